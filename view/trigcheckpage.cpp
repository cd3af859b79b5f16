#include "view/trigcheckpage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/draw/dc.h"
#include "plot/format.h"
#include "plot/plotbox.h"
#include "inspect/model.h"

namespace {
constexpr int N = fft::kSize;

CString Value(long double v)
{
    if (std::isnan(v))
        return CString("NaN");
    if (std::isinf(v))
        return CString(v > 0 ? "∞" : "-∞");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%+.12Lf", v);
    return CString(buf);
}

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
    box.DrawMarker(pDC, nMarked, plot::kMarkerColor);
}
} // namespace

CString CTrigCheckPage::DescribeSummary(const inspect::TableCheck& table, int nLine)
{
    using plot::Int;
    const fft::TrigCheck& c = table.check;
    switch (nLine) {
    case 0:
        return "三角関数の表の検査: 各行の値と、0〜511行は cos(2πj/1024)、512〜1023行は sin(2πj/1024) の正確な値との差";
    case 1:
        if (c.bNegativeSine)
            return "右半分は −sin(2πj/1024) を表す表として検査した(通常の順変換の表。この表による変換は負の指数になる)";
        return "右半分は +sin(2πj/1024) を表す表として検査した(データファイルの形。この表による変換は正の指数になる)";
    default: {
        const int w = c.worst[0];
        return "単精度で正しく丸めた値の行 " + Int(c.nRoundedSingle) + "/1024、倍精度で正しく丸めた値の行 " +
               Int(c.nRoundedDouble) + "/1024。誤差の最大は" + Int(w) + "行の " +
               Ulps(c.rows[static_cast<std::size_t>(w)].dUlpsSingle) + " ulp(単精度)";
    }
    }
}

CString CTrigCheckPage::DescribeRow(const inspect::TableCheck& table, int nRow)
{
    using plot::Int;
    const fft::TrigRow& r = table.check.rows[static_cast<std::size_t>(std::clamp(nRow, 0, N - 1))];
    return Int(r.nRow) + "行: 読んだ値 " + Value(r.dRead) + "、正確な値 " + Value(r.exact) + "、誤差 " +
           Ulps(r.dUlpsSingle) + " ulp(単精度)、" + Ulps(r.dUlpsDouble) + " ulp(倍精度)";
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
    out += "row,read,exact,ulps_single,ulps_double\n";
    for (int i = 0; i < kListed; ++i) {
        const fft::TrigRow& r = c.rows[static_cast<std::size_t>(c.worst[static_cast<std::size_t>(i)])];
        std::snprintf(line, sizeof line, "%d,%.17g,%.21Lg,%.17g,%.17g\n", r.nRow, r.dRead, r.exact, r.dUlpsSingle,
                      r.dUlpsDouble);
        out += line;
    }
    return CString(out.c_str());
}

void CTrigCheckPage::Draw(CDC* pDC, const inspect::InspectionModel& model, int nRow)
{
    if (!model.IsLoaded()) {
        pDC->TextOut(50, 50, CString("入力波形と三角関数をまだ読み込んでいない"));
        pDC->TextOut(50, 80, CString("メニューのFFT→入力波形と三角関数の読込を選択"));
        return;
    }
    const inspect::TableCheck& table = model.GetTableCheck();
    const int row = std::clamp(nRow, 0, N - 1);
    for (int line = 0; line < 3; ++line)
        pDC->TextOut(50, 10 + 25 * line, DescribeSummary(table, line));

    pDC->TextOut(100, kSingleMidY - 110,
                 CString("単精度のulpで測った各行の誤差((読んだ値−正確な値)÷ulp。正しく丸めた値は±0.5以内)"));
    DrawRows(pDC, kSingleMidY, plot::WideNiceScale(table.single.data(), N), table.single.data(), N, "[行]", row);

    pDC->TextOut(100, kDoubleMidY - 110, CString("倍精度のulpで測った各行の誤差(単精度の1ulpは倍精度の2^29ulp)"));
    DrawRows(pDC, kDoubleMidY, plot::WideNiceScale(table.dbl.data(), N), table.dbl.data(), N, "[行]", row);

    pDC->TextOut(100, kIdentityMidY - 110, CString("各組(j, j+512)の cos²+sin²−1(単位は 2^-23、単精度で1のulp)"));
    DrawRows(pDC, kIdentityMidY, plot::WideNiceScale(table.identity.data(), N), table.identity.data(), N / 2, "[j]",
             2 * (row % (N / 2)));

    pDC->TextOut(50, 780, "選択した行(橙の線) " + DescribeRow(table, row));
    pDC->TextOut(50, 815, CString("誤差の大きい行:"));
    for (int i = 0; i < kListed; ++i)
        pDC->TextOut(70, 840 + 24 * i, DescribeRow(table, table.check.worst[static_cast<std::size_t>(i)]));
}
