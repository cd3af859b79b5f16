/*
 * Reads another transform's spectrum from a file, hands it to the inspection model for comparison
 * and presents the kept result as sentences, plain text and a drawn page. CompareFile drives the
 * reading: it goes through ReadSpectrumFile, applies a stated number format and only then calls
 * the model. DescribeSummary, DescribeBin, Report and Draw work from the kept comparison and
 * compute no differences themselves. Draw takes its wording from the two describing methods.
 * Reading failures come back as FALSE with a text in strError, while an error stored in the kept
 * comparison takes the place of the results in Report and Draw.
 */
#include "view/comparepage.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "framework/core/lang.h"
#include "framework/core/crt.h"
#include "framework/core/fileio.h"
#include "framework/draw/dc.h"
#include "plot/format.h"
#include "plot/plotbox.h"
#include "inspect/model.h"

namespace {
constexpr int N = fft::kSize;

// A number that reads back exactly; a NaN as "nan", whatever its sign bit.
std::string Number(double v)
{
    if (std::isnan(v))
        return "nan";
    // The longest result of this format is 24 characters, such as a negative number with 17 digits
    // and a three-digit exponent, so 40 leaves room.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The sentence on a device's integer spectrum: the fixed-point choice it matches bit for bit,
// or the nearest one and how far it is, in LSB.
CString DescribeMatch(const inspect::KeptComparison& kept)
{
    // Meant for integer spectra only: DescribeSummary checks bInteger before calling, and a format
    // other than q31 is worded as q15.
    const fft::FixedMatch& m = kept.fixed;
    const std::string format = kept.text.format == fft::SpectrumFormat::q31 ? "q31" : "q15";
    const std::string choice = fft::FixedChoiceWords(m.choice);
    char text[512];
    // The text AfxTr returns is itself the format string, so a translation must keep the same
    // conversions in the same order. The order differs between the two sentences: the choice comes
    // before the searched count in the first and after it in the second.
    if (m.bExact)
        std::snprintf(
            text, sizeof text,
            AfxTr(
                "ファイルの%sの整数は、固定小数点のバタフライ %s の出力とビットまで一致する(調べた%d通りのうち%d通りで一致)"),
            format.c_str(), choice.c_str(), m.nSearched, m.nMatching);
    else
        std::snprintf(
            text, sizeof text,
            AfxTr(
                "ファイルの%sの整数は、調べた%d通りの固定小数点のバタフライのどれともビットまでは一致しない。最も近いのは %s で、差は最大 %lld LSB、違うビンは%d個"),
            format.c_str(), m.nSearched, choice.c_str(), static_cast<long long>(m.nLargestLsb), m.nRowsDiffering);
    return CString(text);
}

// Writes a complex number with its sign set apart from the imaginary part: for im = -2 the
// separate minus is written and then the size 2, so the sign never appears twice. The sign bit is
// tested rather than im < 0, which keeps the minus of a negative zero visible.
CString Pair(double re, double im)
{
    return plot::Sci(re, 6) + " " + (std::signbit(im) ? "− " : "+ ") + plot::Sci(std::fabs(im), 6) + "i";
}
} // namespace

// Reads the whole file into memory first and parses it afterwards. The checks in between run from
// the most specific cause to the least, so that the reader is told why the reading stopped and not
// merely that the shortened content does not parse.
BOOL CComparePage::ReadSpectrumFile(const char* lpszPathName, fft::SpectrumText& text, CString& strError)
{
    const CString name = AfxFileNameOf(lpszPathName);
    std::FILE* fp = nullptr;
    // A null stream counts as a failure even when the error number is 0.
    if (const errno_t err = fopen_s(&fp, lpszPathName, "r"); err != 0 || fp == nullptr) {
        strError = name + "\n" + AfxWithFileErrorReason(AfxTr("このファイルを開けませんでした。"), err);
        return FALSE;
    }
    std::string content;
    char buf[65536];
    std::size_t got = 0;
    while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) {
        content.append(buf, got);
        // Tested after the append, so content can pass the limit by at most one buffer of 65536
        // bytes. That excess is what the size check below recognises, and leaving here keeps an
        // endless source from filling the memory.
        if (static_cast<long>(content.size()) > kMaxFileBytes)
            break;
    }
    // The error must be taken from the stream before it is closed.
    const errno_t readError = AfxStreamError(fp);
    std::fclose(fp);
    // A run of more than AFX_MAX_WORD_LENGTH characters without white space (a device of
    // zeros, a number of 100 kB) ends the reading: said with its line.
    if (readError == EOVERFLOW) {
        const auto line = std::count(content.begin(), content.end(), '\n') + 1;
        strError =
            name + "\n" +
            AfxWords("%1行目に空白のない%2文字を超える並びがある。数としても長すぎ、スペクトルのファイルではない",
                     {std::to_string(line), std::to_string(AFX_MAX_WORD_LENGTH)})
                .c_str();
        return FALSE;
    }
    // Any other read error is reported before the size and the contents are judged, since what was
    // read may be only a part of the file.
    if (readError != 0) {
        strError = name + "\n" + AfxWithFileErrorReason(AfxTr("このファイルを読み込めませんでした。"), readError);
        return FALSE;
    }
    // A file of exactly 16 MiB, 16777216 bytes, still passes; one byte more is refused.
    if (static_cast<long>(content.size()) > kMaxFileBytes) {
        strError = name + "\n" + AfxTr("ファイルが大きすぎる(16 MiB まで)。1024行のスペクトルのファイルではない");
        return FALSE;
    }
    // A named pipe that nobody writes to yet reads as nothing at all.
    std::error_code ec;
    // Only an empty pipe gets this message; an empty ordinary file goes on to the parser. The
    // error code argument keeps is_fifo from throwing on a file system error.
    if (content.empty() && std::filesystem::is_fifo(lpszPathName, ec)) {
        strError = name + "\n" +
                   AfxTr("名前付きパイプから何も読めなかった(書き込むプログラムがまだないか、何も書かずに閉じた)");
        return FALSE;
    }
    fft::SpectrumText parsed = fft::ParseSpectrum(content);
    if (!parsed.bOk) {
        strError = name + "\n" + CString(parsed.strError.c_str());
        return FALSE;
    }
    // The caller's text is assigned only here, so every failure above leaves it as it was.
    text = parsed;
    return TRUE;
}

// Works on a local text and reaches the model last, so a file that cannot be read, or does not
// suit the stated format, never touches the comparison the model holds.
BOOL CComparePage::CompareFile(inspect::InspectionModel& model, const char* lpszPathName, CString& strError,
                               const fft::SpectrumFormat* pStated)
{
    fft::SpectrumText text;
    if (!ReadSpectrumFile(lpszPathName, text, strError))
        return FALSE;
    // A null pStated leaves the format as the parser found it.
    if (pStated != nullptr && !fft::StateSpectrumFormat(text, *pStated)) {
        strError = AfxFileNameOf(lpszPathName) + "\n" + CString(text.strError.c_str());
        return FALSE;
    }
    std::string error;
    // The model's reason is passed on as it is; unlike the two failures above, the file's name is
    // not put before it here.
    if (!model.KeepComparison(AfxFileNameOf(lpszPathName).GetString(), text, error)) {
        strError = CString(error.c_str());
        return FALSE;
    }
    return TRUE;
}

// Does not look at kept.error, so the caller has to rule out a failed comparison first, as Draw
// does.
CString CComparePage::DescribeSummary(const inspect::KeptComparison& kept, int nLine)
{
    using plot::Sci;
    const fft::Comparison& c = kept.comparison;
    switch (nLine) {
    case 0: return AfxWords("他のFFTの出力との比較: %1", {kept.name}).c_str();
    case 1: {
        // For integers the fixed-point match takes the place of the sentence on the form.
        if (kept.bInteger)
            return DescribeMatch(kept);
        // The form found against the exact DFT, or, when none fits, the nearest one. The
        // form's words come from the transform's comparison, in the program's language.
        const std::string form = fft::DescribeForm(c.form);
        const std::string residual = Sci(c.dResidual).GetString();
        if (!c.bFits)
            return AfxWords("ファイルのスペクトルはどの形にも合わない。最も近いのは「%1」で、正確なDFTとの差は相対 "
                            "%2。その形で比べる",
                            {form, residual})
                .c_str();
        // One departure from the plain form is enough: conjugated, scaled, in another order or not
        // of full layout. The sentence then adds that Tavrel's spectrum was put into that form
        // before comparing; for a plain form the shorter sentence below is used.
        if (c.form.bConjugate || c.form.scale != fft::FormScale::one || c.form.order != fft::FormOrder::natural ||
            c.form.layout != fft::FormLayout::full)
            return AfxWords("ファイルのスペクトルは「%1」の形に合う(正確なDFTとの差 相対 "
                            "%2)。その形にしたTavrelのスペクトルと比べる",
                            {form, residual})
                .c_str();
        return AfxWords("ファイルのスペクトルは「%1」の形に合う(正確なDFTとの差 相対 %2)", {form, residual}).c_str();
    }
    case 2:
        return AfxWords("差の最大: Tavrelのスペクトルと 絶対 %1、相対 %2。正確なDFTと 絶対 %3、相対 %4",
                        {Sci(c.dOursAbs).GetString(), Sci(c.dOursRel).GetString(), Sci(c.dExactAbs).GetString(),
                         Sci(c.dExactRel).GetString()})
            .c_str();
    default:
        return AfxWords(
                   "(相対は、その形にした正確なDFTの大きさの最大値 %1 との比。正確なDFTは128ビットの精度で求めた値)",
                   {Sci(c.dLargestExact, 4).GetString()})
                   .c_str() +
               CString(AfxTr(fft::DescribeTableSign(c.sign, c.bSineFits)));
    }
}

CString CComparePage::DescribeBin(const inspect::KeptComparison& kept, int nBin)
{
    // A bin out of range is moved to the nearest end, so -1 describes bin 0 and 2000 describes bin
    // 1023.
    const std::size_t i = static_cast<std::size_t>(std::clamp(nBin, 0, N - 1));
    const fft::Comparison& c = kept.comparison;
    const std::string bin = plot::Int(static_cast<int>(i)).GetString();
    const std::string file = Pair(c.otherRe[i], c.otherIm[i]).GetString();
    const std::string ours = plot::Sci(c.diffOurs[i]).GetString();
    const std::string exact = plot::Sci(c.diffExact[i]).GetString();
    // Only integer spectra have a difference in LSB for the bin, hence the longer sentence.
    if (kept.bInteger)
        return AfxWords("ビン%1: ファイル %2、差 Tavrelと %3、正確なDFTと %4、固定小数点のバタフライと %5 LSB",
                        {bin, file, ours, exact, std::to_string(static_cast<long long>(kept.fixed.lsb[i]))})
            .c_str();
    return AfxWords("ビン%1: ファイル %2、差 Tavrelと %3、正確なDFTと %4", {bin, file, ours, exact}).c_str();
}

// Builds lines of a key, a space and the value, followed by a table with commas. The keys do not
// pass through AfxTr and so stay the same in every language.
CString CComparePage::Report(const inspect::KeptComparison& kept)
{
    const fft::Comparison& c = kept.comparison;
    std::string out;
    // A failed comparison has no figures to report, so its reason is the whole text.
    if (!kept.error.empty()) {
        out = kept.error + "\n";
        return CString(out.c_str());
    }
    // A device's integers: their format, the choice they match bit for bit (or none and the
    // nearest), and the differences in LSB; the rest compares them in the transform's units.
    if (kept.bInteger) {
        const fft::FixedMatch& m = kept.fixed;
        out += std::string("format ") + (kept.text.format == fft::SpectrumFormat::q31 ? "q31" : "q15") + "\n";
        out += "fixed_match " + (m.bExact ? fft::FixedChoiceWords(m.choice) : std::string("none")) + "\n";
        if (!m.bExact)
            out += "fixed_nearest " + fft::FixedChoiceWords(m.choice) + "\n";
        out += "fixed_choices_matching " + std::to_string(m.nMatching) + "\nfixed_choices_searched " +
               std::to_string(m.nSearched) + "\nlargest_difference_lsb " + std::to_string(m.nLargestLsb) +
               "\nbins_differing " + std::to_string(m.nRowsDiffering) + "\n";
        // The bins are listed either completely or not at all: with 8 differing bins all 8 are
        // written, with 9 only the count above tells of them.
        for (int k = 0; k < m.nRows; ++k)
            if (m.lsb[static_cast<std::size_t>(k)] != 0 && m.nRowsDiffering <= kListed)
                out += "bin_difference_lsb " + std::to_string(k) + " " +
                       std::to_string(m.lsb[static_cast<std::size_t>(k)]) + "\n";
    }
    // The form first: the one that fits, or none and then the nearest with its residual.
    if (c.bFits)
        out += "form " + fft::FormWords(c.form) + "\n";
    else
        out +=
            "form none\nnearest " + fft::FormWords(c.form, false) + "\nnearest_residual " + Number(c.dResidual) + "\n";
    out += "difference_from_tavrel_absolute " + Number(c.dOursAbs) + "\ndifference_from_tavrel_relative " +
           Number(c.dOursRel) + "\ndifference_from_exact_absolute " + Number(c.dExactAbs) +
           "\ndifference_from_exact_relative " + Number(c.dExactRel) + "\nlargest_exact_modulus " +
           Number(c.dLargestExact) + "\n";
    // The columns of the program's and the exact values name the form they were put into.
    const std::string form = fft::FormColumn(c.form);
    // The nine column names must keep the order of the values written below: the bin, three
    // complex numbers as real and imaginary parts, then the two absolute differences.
    out += "bin,file_real,file_imag,tavrel_" + form + "_real,tavrel_" + form + "_imag,exact_" + form + "_real,exact_" +
           form + "_imag,abs_from_tavrel,abs_from_exact\n";
    // Rows follow the order of worst, not that of the bin numbers, and stop early when the
    // comparison has fewer than kListed rows.
    for (int n = 0; n < std::min(kListed, c.nRows); ++n) {
        const std::size_t i = static_cast<std::size_t>(c.worst[static_cast<std::size_t>(n)]);
        out += std::to_string(i);
        for (const double v : {c.otherRe[i], c.otherIm[i], c.oursRe[i], c.oursIm[i], c.exactRe[i], c.exactIm[i],
                               c.diffOurs[i], c.diffExact[i]})
            out += "," + Number(v);
        out += "\n";
    }
    return CString(out.c_str());
}

void CComparePage::Draw(CDC* pDC, const inspect::InspectionModel& model, int nBin)
{
    // The model is asked for its comparison only once data are loaded; without data or without a
    // comparison the page shows how to load them.
    const inspect::KeptComparison* pKept = model.IsLoaded() ? model.GetComparison() : nullptr;
    if (pKept == nullptr) {
        pDC->TextOut(50, 50, CString(AfxTr("入力波形と三角関数をまだ読み込んでいない")));
        pDC->TextOut(50, 80, CString(AfxTr("メニューのFFT→入力波形と三角関数の読込を選択")));
        return;
    }
    const inspect::KeptComparison& kept = *pKept;
    const std::string& error = kept.error;
    if (!error.empty()) {
        pDC->TextOut(50, 50, CString(AfxTr("読み込んだデータとは比べられない:")));
        std::size_t start = 0;
        int y = 80;
        // Draws the reason one line at a time, 25 units apart: two lines stand at y = 80 and 105.
        // On the last line find returns npos, the substring then runs to the end of the text and
        // the loop is left.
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
    // Clamped here as well as in DescribeBin, because the marker and the direct reads of the
    // arrays below use the number too.
    const int bin = std::clamp(nBin, 0, N - 1);
    // The summary's lines, a long one wrapped to the picture's width, closer together when
    // they are more than four so that all stand above the plot's title.
    std::vector<CString> lines;
    for (int line = 0; line < 4; ++line)
        for (const CString& part : plot::WrapText(DescribeSummary(kept, line), kPictureWidth - 50 - 10))
            lines.push_back(part);
    // The space above the title is 225 - 110 - 10 = 105 units. Four lines would get 26 each and
    // are held to 25; five get 21 and six get 17.
    const int pitch = std::min(25, (kPlotMidY - 110 - 10) / static_cast<int>(lines.size()));
    for (std::size_t line = 0; line < lines.size(); ++line)
        pDC->TextOut(50, 10 + pitch * static_cast<int>(line), lines[line]);
    pDC->TextOut(100, kPlotMidY - 110,
                 CString(AfxTr("ビンごとの差(赤: Tavrelのスペクトルとの差、緑: "
                               "正確なDFTとの差。大きさの最大値との比を10の累乗の目盛りで)")));
    const plot::PlotBox box(kPlotLeft, kPlotMidY);
    const plot::VerticalAxis decades = plot::VerticalAxis::Decades();
    box.DrawAxes(pDC, decades, plot::HorizontalAxis::Frequency(model.GetSamplingRate(), false));
    box.DrawNyquistMark(pDC);
    // The order decides what stays visible: the green series is drawn over the red one, and the
    // marker of the chosen bin over both.
    box.DrawSeries(pDC, decades, kept.relOurs.data(), 2, plot::kRed);
    box.DrawSeries(pDC, decades, kept.relExact.data(), 1, plot::kGreen);
    box.DrawMarker(pDC, bin, plot::kMarkerColor);
    const std::size_t i = static_cast<std::size_t>(bin);
    const fft::Comparison& c = kept.comparison;
    pDC->TextOut(50, 345, AfxWords("選択したビン(橙の線) %1", {DescribeBin(kept, bin).GetString()}).c_str());
    pDC->TextOut(70, 370,
                 AfxWords("Tavrel %1、正確なDFT %2",
                          {Pair(c.oursRe[i], c.oursIm[i]).GetString(), Pair(c.exactRe[i], c.exactIm[i]).GetString()})
                     .c_str());
    pDC->TextOut(50, 405, CString(AfxTr("正確なDFTとの差の大きいビン:")));
    for (int n = 0; n < kListed; ++n)
        pDC->TextOut(70, 430 + 24 * n, DescribeBin(kept, c.worst[static_cast<std::size_t>(n)]));
}
