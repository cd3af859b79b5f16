#include "view/comparepage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/core/crt.h"
#include "framework/core/fileio.h"
#include "framework/draw/dc.h"
#include "plot/format.h"
#include "plot/plotbox.h"
#include "inspect/model.h"

namespace {
constexpr int N = fft::kSize;

CString Pair(double re, double im)
{
    return plot::Sci(re, 6) + " " + (std::signbit(im) ? "− " : "+ ") + plot::Sci(std::fabs(im), 6) + "i";
}
} // namespace

BOOL CComparePage::ReadSpectrumFile(const char* lpszPathName, fft::SpectrumText& text, CString& strError)
{
    const CString name = AfxFileNameOf(lpszPathName);
    std::FILE* fp = nullptr;
    if (const errno_t err = fopen_s(&fp, lpszPathName, "r"); err != 0 || fp == nullptr) {
        strError = name + "\nこのファイルを開けませんでした。" + AfxFileErrorReason(err);
        return FALSE;
    }
    std::string content;
    char buf[65536];
    std::size_t got = 0;
    while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) {
        content.append(buf, got);
        if (static_cast<long>(content.size()) > kMaxFileBytes)
            break;
    }
    const errno_t readError = AfxStreamError(fp);
    std::fclose(fp);
    if (readError != 0) {
        strError = name + "\nこのファイルを読み込めませんでした。" + AfxFileErrorReason(readError);
        return FALSE;
    }
    if (static_cast<long>(content.size()) > kMaxFileBytes) {
        strError = name + "\nファイルが大きすぎる(16 MiB まで)。1024行のスペクトルのファイルではない";
        return FALSE;
    }
    fft::SpectrumText parsed = fft::ParseSpectrum(content);
    if (!parsed.bOk) {
        strError = name + "\n" + CString(parsed.strError.c_str());
        return FALSE;
    }
    text = parsed;
    return TRUE;
}

BOOL CComparePage::CompareFile(inspect::InspectionModel& model, const char* lpszPathName, CString& strError)
{
    fft::SpectrumText text;
    if (!ReadSpectrumFile(lpszPathName, text, strError))
        return FALSE;
    std::string error;
    if (!model.KeepComparison(AfxFileNameOf(lpszPathName).GetString(), text, error)) {
        strError = CString(error.c_str());
        return FALSE;
    }
    return TRUE;
}

CString CComparePage::DescribeSummary(const inspect::KeptComparison& kept, int nLine)
{
    using plot::Sci;
    const fft::Comparison& c = kept.comparison;
    switch (nLine) {
    case 0: return CString("他のFFTの出力との比較: ") + kept.name.c_str();
    case 1: {
        CString s = CString("ファイルのスペクトルは") + fft::DescribeForm(c.form) + "に合う";
        if (c.form != fft::SpectrumForm::same)
            s += "。その形にしたTavrelのスペクトルと比べる";
        if (!(c.fit[static_cast<std::size_t>(c.form)] < 1e-3))
            s += "(ただし差が大きく、どの形にもよく合わない)";
        return s;
    }
    case 2:
        return "差の最大: Tavrelのスペクトルと 絶対 " + Sci(c.dOursAbs) + "、相対 " + Sci(c.dOursRel) +
               "。正確なDFTと 絶対 " + Sci(c.dExactAbs) + "、相対 " + Sci(c.dExactRel);
    default:
        return "(相対は、その形にした正確なDFTの大きさの最大値 " + Sci(c.dLargestExact, 4) +
               " との比。正確なDFTは long double による直接の和)";
    }
}

CString CComparePage::DescribeBin(const inspect::KeptComparison& kept, int nBin)
{
    const std::size_t i = static_cast<std::size_t>(std::clamp(nBin, 0, N - 1));
    const fft::Comparison& c = kept.comparison;
    return "ビン" + plot::Int(static_cast<int>(i)) + ": ファイル " + Pair(c.otherRe[i], c.otherIm[i]) +
           "、差 Tavrelと " + plot::Sci(c.diffOurs[i]) + "、正確なDFTと " + plot::Sci(c.diffExact[i]);
}

CString CComparePage::Report(const inspect::KeptComparison& kept)
{
    const fft::Comparison& c = kept.comparison;
    static const char* const kForms[] = {
        "same", "conjugate", "over_n", "conjugate_over_n", "over_root_n", "conjugate_over_root_n"};
    std::string out;
    char line[400];
    if (!kept.error.empty()) {
        out = kept.error + "\n";
        return CString(out.c_str());
    }
    std::snprintf(line, sizeof line,
                  "form %s\ndifference_from_tavrel_absolute %.17g\ndifference_from_tavrel_relative %.17g\n"
                  "difference_from_exact_absolute %.17g\ndifference_from_exact_relative %.17g\n"
                  "largest_exact_modulus %.17g\n",
                  kForms[static_cast<int>(c.form)], c.dOursAbs, c.dOursRel, c.dExactAbs, c.dExactRel, c.dLargestExact);
    out += line;
    out += "bin,file_real,file_imag,tavrel_real,tavrel_imag,exact_real,exact_imag,abs_from_tavrel,abs_from_exact\n";
    for (int n = 0; n < kListed; ++n) {
        const std::size_t i = static_cast<std::size_t>(c.worst[static_cast<std::size_t>(n)]);
        std::snprintf(line, sizeof line, "%d,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g\n", static_cast<int>(i),
                      c.otherRe[i], c.otherIm[i], c.oursRe[i], c.oursIm[i], c.exactRe[i], c.exactIm[i], c.diffOurs[i],
                      c.diffExact[i]);
        out += line;
    }
    return CString(out.c_str());
}

void CComparePage::Draw(CDC* pDC, const inspect::InspectionModel& model, int nBin)
{
    const inspect::KeptComparison* pKept = model.IsLoaded() ? model.GetComparison() : nullptr;
    if (pKept == nullptr) {
        pDC->TextOut(50, 50, CString("入力波形と三角関数をまだ読み込んでいない"));
        pDC->TextOut(50, 80, CString("メニューのFFT→入力波形と三角関数の読込を選択"));
        return;
    }
    const inspect::KeptComparison& kept = *pKept;
    const std::string& error = kept.error;
    if (!error.empty()) {
        pDC->TextOut(50, 50, CString("読み込んだデータとは比べられない:"));
        std::size_t start = 0;
        int y = 80;
        while (start <= error.size()) {
            const std::size_t nl = error.find('\n', start);
            pDC->TextOut(50, y, CString(error.substr(start, nl - start).c_str()));
            y += 25;
            if (nl == std::string::npos)
                break;
            start = nl + 1;
        }
        return;
    }
    const int bin = std::clamp(nBin, 0, N - 1);
    // The summary's lines, a long one wrapped to the picture's width, closer together when
    // they are more than four so that all stand above the plot's title.
    std::vector<CString> lines;
    for (int line = 0; line < 4; ++line)
        for (const CString& part : plot::WrapText(DescribeSummary(kept, line), kPictureWidth - 50 - 10))
            lines.push_back(part);
    const int pitch = std::min(25, (kPlotMidY - 110 - 10) / static_cast<int>(lines.size()));
    for (std::size_t line = 0; line < lines.size(); ++line)
        pDC->TextOut(50, 10 + pitch * static_cast<int>(line), lines[line]);
    pDC->TextOut(100, kPlotMidY - 110,
                 CString("ビンごとの差(赤: Tavrelのスペクトルとの差、緑: "
                         "正確なDFTとの差。大きさの最大値との比を10の累乗の目盛りで)"));
    const plot::PlotBox box(kPlotLeft, kPlotMidY);
    const plot::VerticalAxis decades = plot::VerticalAxis::Decades();
    box.DrawAxes(pDC, decades, plot::HorizontalAxis::Frequency(model.GetSamplingRate(), false));
    box.DrawNyquistMark(pDC);
    box.DrawSeries(pDC, decades, kept.relOurs.data(), 2, plot::kRed);
    box.DrawSeries(pDC, decades, kept.relExact.data(), 1, plot::kGreen);
    box.DrawMarker(pDC, bin, plot::kMarkerColor);
    const std::size_t i = static_cast<std::size_t>(bin);
    const fft::Comparison& c = kept.comparison;
    pDC->TextOut(50, 345, "選択したビン(橙の線) " + DescribeBin(kept, bin));
    pDC->TextOut(70, 370,
                 "Tavrel " + Pair(c.oursRe[i], c.oursIm[i]) + "、正確なDFT " + Pair(c.exactRe[i], c.exactIm[i]));
    pDC->TextOut(50, 405, CString("正確なDFTとの差の大きいビン:"));
    for (int n = 0; n < kListed; ++n)
        pDC->TextOut(70, 430 + 24 * n, DescribeBin(kept, c.worst[static_cast<std::size_t>(n)]));
}
