/*
 * Turns the finished check of the trig table into words, plain text and a page of plots; the
 * errors themselves arrive already computed. Draw takes the check from the model, limits the
 * chosen row to the table and sets the summary above the three plots, with the row's description
 * and the worst rows below. One function words both the chosen row and the listed rows, so they
 * read alike. Report gives the same check as text with enough digits to read the numbers back,
 * while the page rounds for the eye. Both find the worst rows through check.worst, which holds row
 * indices.
 */
#include "view/trigcheckpage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/core/lang.h"
#include "framework/draw/dc.h"
#include "plot/format.h"
#include "plot/plotbox.h"
#include "inspect/model.h"

namespace {
constexpr int N = fft::kSize;

CString Value(long double v)
{
    // NaN and the infinities get their spelling here, because what snprintf prints for them
    // differs between C libraries.
    if (std::isnan(v))
        return CString("NaN");
    if (std::isinf(v))
        return CString(v > 0 ? "∞" : "-∞");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%+.12Lf", v);
    return CString(buf);
}

// A number that reads back exactly; a NaN as "nan", whatever its sign bit.
std::string Number(double v)
{
    if (std::isnan(v))
        return "nan";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Three decimals below a million, scientific from there on; infinity and NaN fail the first test
// and also go to Sci. Both forms occur in practice: an error of half a single ulp is 0.500 in
// single ulps but 2^28 = 268435456 in double ulps.
CString Ulps(double v)
{
    if (std::isfinite(v) && std::fabs(v) < 1e6)
        return plot::Fixed(v, 3);
    return plot::Sci(v, 3);
}
// A plot over the rows (or pairs) with the chosen one marked in orange.
void DrawRows(CDC* pDC, int nMidY, double dScale, const double* pData, int nLastLabel, const char* lpszUnit,
              int nMarked)
{
    const plot::PlotBox box(CTrigCheckPage::kPlotLeft, nMidY);
    const plot::VerticalAxis vertical = plot::VerticalAxis::Linear(dScale);
    box.DrawAxes(pDC, vertical, plot::HorizontalAxis::Positions(nLastLabel, lpszUnit));
    box.DrawSeries(pDC, vertical, pData, 1, plot::kBlue);
    // nMarked is a position along the axis, not a label: the pair plot passes twice its pair
    // number. Drawn last, the marker lies over the series.
    box.DrawMarker(pDC, nMarked, plot::kMarkerColor);
}
} // namespace

CString CTrigCheckPage::DescribeSummary(const inspect::TableCheck& table, int nLine)
{
    using plot::Int;
    const fft::TrigCheck& c = table.check;
    switch (nLine) {
    case 0:
        return AfxTr(
            "三角関数の表の検査: 各行の値と、0〜511行は cos(2πj/1024)、512〜1023行は sin(2πj/1024) の正確な値との差");
    case 1:
        // The misfit is asked first, since bNegativeSine is set either way and then tells only
        // which sign was nearer.
        if (!c.bSineFits)
            return AfxTr(c.bNegativeSine
                             ? "右半分は sin にも −sin にも合わない。近い方の −sin(2πj/1024) の表として検査した"
                             : "右半分は sin にも −sin にも合わない。近い方の +sin(2πj/1024) の表として検査した");
        if (c.bNegativeSine)
            return AfxTr(
                "右半分は −sin(2πj/1024) を表す表として検査した(通常の順変換の表。この表による変換は負の指数になる)");
        return AfxTr(
            "右半分は +sin(2πj/1024) を表す表として検査した(データファイルの形。この表による変換は正の指数になる)");
    default: {
        // The exact value is 0 at row 256, cos(π/2), and at row 512, sin(0). If such a row leads
        // the list and was not read as 0, its absolute error is shown; if it was read as 0, the
        // ulp wording serves.
        const int w = c.worst[0];
        const fft::TrigRow& r = c.rows[static_cast<std::size_t>(w)];
        // At an exact 0 the error is said as it is, as in the row's own line.
        if (r.bExactZero && r.dRead != 0.0)
            return AfxWords(
                       "単精度で正しく丸めた値の行 %1/1024、倍精度で正しく丸めた値の行 %2/1024。誤差の最大は%3行の "
                       "絶対誤差 %4(正確な値が0)",
                       {Int(c.nRoundedSingle).GetString(), Int(c.nRoundedDouble).GetString(), Int(w).GetString(),
                        plot::Sci(r.dAbsError, 3).GetString()})
                .c_str();
        return AfxWords("単精度で正しく丸めた値の行 %1/1024、倍精度で正しく丸めた値の行 %2/1024。誤差の最大は%3行の %4 "
                        "ulp(単精度)",
                        {Int(c.nRoundedSingle).GetString(), Int(c.nRoundedDouble).GetString(), Int(w).GetString(),
                         Ulps(r.dUlpsSingle).GetString()})
            .c_str();
    }
    }
}

CString CTrigCheckPage::DescribeRow(const inspect::TableCheck& table, int nRow)
{
    using plot::Int;
    // A row outside the table is drawn to its nearest end, so -1 describes row 0 and 2000
    // describes row 1023.
    const fft::TrigRow& r = table.check.rows[static_cast<std::size_t>(std::clamp(nRow, 0, N - 1))];
    // At an exact 0 no ulp means anything: the error is said as it is.
    if (r.bExactZero && r.dRead != 0.0)
        return AfxWords("%1行: 読んだ値 %2、正確な値 %3、誤差 %4(正確な値が0なので絶対誤差)",
                        {Int(r.nRow).GetString(), Value(r.dRead).GetString(), Value(r.exact).GetString(),
                         plot::Sci(r.dAbsError, 3).GetString()})
            .c_str();
    return AfxWords("%1行: 読んだ値 %2、正確な値 %3、誤差 %4 ulp(単精度)、%5 ulp(倍精度)",
                    {Int(r.nRow).GetString(), Value(r.dRead).GetString(), Value(r.exact).GetString(),
                     Ulps(r.dUlpsSingle).GetString(), Ulps(r.dUlpsDouble).GetString()})
        .c_str();
}

CString CTrigCheckPage::Report(const inspect::TableCheck& table)
{
    const fft::TrigCheck& c = table.check;
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line,
                  "sine %s\nrows_correctly_rounded_single %d\nrows_correctly_rounded_double %d\n"
                  "rows_within_half_ulp_single %d\nlargest_identity_pair %d\nlargest_identity %.17g\n",
                  c.bNegativeSine ? "negative" : "positive", c.nRoundedSingle, c.nRoundedDouble, c.nWithinHalfSingle,
                  c.nLargestIdentity, c.dLargestIdentity);
    out += line;
    // A row whose exact value is 0 has its absolute error in place of the ulps.
    out += "row,read,exact,ulps_single,ulps_double,abs_error\n";
    for (int i = 0; i < kListed; ++i) {
        const fft::TrigRow& r = c.rows[static_cast<std::size_t>(c.worst[static_cast<std::size_t>(i)])];
        // For these rows both ulp fields stay empty but their commas remain, so each line keeps
        // the six columns of the heading.
        const bool zero = r.bExactZero && r.dRead != 0.0;
        // The buffer can be reused because the summary is already in out. 21 significant digits
        // are enough to read back a long double with a 64-bit significand.
        std::snprintf(line, sizeof line, "%.21Lg", r.exact);
        out += std::to_string(r.nRow) + "," + Number(r.dRead) + "," + line + "," +
               (zero ? std::string() : Number(r.dUlpsSingle)) + "," + (zero ? std::string() : Number(r.dUlpsDouble)) +
               "," + Number(r.dAbsError) + "\n";
    }
    return CString(out.c_str());
}

void CTrigCheckPage::Draw(CDC* pDC, const inspect::InspectionModel& model, int nRow)
{
    // The check is fetched only past this return, so an unloaded model yields just the two lines
    // of instruction.
    if (!model.IsLoaded()) {
        pDC->TextOut(50, 50, CString(AfxTr("入力波形と三角関数をまだ読み込んでいない")));
        pDC->TextOut(50, 80, CString(AfxTr("メニューのFFT→入力波形と三角関数の読込を選択")));
        return;
    }
    const inspect::TableCheck& table = model.GetTableCheck();
    const int row = std::clamp(nRow, 0, N - 1);
    for (int line = 0; line < 3; ++line)
        pDC->TextOut(50, 10 + 25 * line, DescribeSummary(table, line));

    pDC->TextOut(100, kSingleMidY - 110,
                 CString(AfxTr("単精度のulpで測った各行の誤差((読んだ値−正確な値)÷ulp。正しく丸めた値は±0.5以内)")));
    // Each plot takes its scale from its own data, so equal heights in two plots do not mean equal
    // errors.
    DrawRows(pDC, kSingleMidY, plot::WideNiceScale(table.single.data(), N), table.single.data(), N, AfxTr("[行]"), row);

    pDC->TextOut(100, kDoubleMidY - 110,
                 CString(AfxTr("倍精度のulpで測った各行の誤差(単精度の1ulpは倍精度の2^29ulp)")));
    DrawRows(pDC, kDoubleMidY, plot::WideNiceScale(table.dbl.data(), N), table.dbl.data(), N, AfxTr("[行]"), row);

    pDC->TextOut(100, kIdentityMidY - 110,
                 CString(AfxTr("各組(j, j+512)の cos²+sin²−1(単位は 2^-23、単精度で1のulp)")));
    // The series spans N positions while the labels run to N / 2, so pair j stands at position 2j.
    // Row 700 belongs to pair 700 % 512 = 188 and is marked at 376, as is row 188.
    DrawRows(pDC, kIdentityMidY, plot::WideNiceScale(table.identity.data(), N), table.identity.data(), N / 2, "[j]",
             2 * (row % (N / 2)));

    pDC->TextOut(50, 780, AfxWords("選択した行(橙の線) %1", {DescribeRow(table, row).GetString()}).c_str());
    pDC->TextOut(50, 815, CString(AfxTr("誤差の大きい行:")));
    // The eighth line starts at 840 + 24 * 7 = 1008, within the picture's height of 1040; a larger
    // kListed needs a taller picture.
    for (int i = 0; i < kListed; ++i)
        pDC->TextOut(70, 840 + 24 * i, DescribeRow(table, table.check.worst[static_cast<std::size_t>(i)]));
}
