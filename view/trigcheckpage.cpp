#include "view/trigcheckpage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/draw/dc.h"
#include "view/checkplot.h"
#include "view/tavrelview.h"

namespace {
constexpr int N = FFT_SIZE;
constexpr COLORREF kMarker = RGB(255, 128, 0); // the chosen row, orange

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

// A number that reads back exactly; a NaN as "nan", whatever its sign bit.
std::string Number(double v)
{
    if (std::isnan(v))
        return "nan";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

CString Ulps(double v)
{
    if (std::isfinite(v) && std::fabs(v) < 1e6)
        return checkplot::Fixed(v, 3);
    return checkplot::Sci(v, 3);
}
} // namespace

CTrigCheckPage::CTrigCheckPage() : m_trig(N), m_single(N), m_double(N), m_identity(N) {}

BOOL CTrigCheckPage::Compute(const double* pTrig)
{
    if (m_bComputed && std::memcmp(m_trig.data(), pTrig, sizeof(double) * N) == 0)
        return FALSE;
    std::memcpy(m_trig.data(), pTrig, sizeof(double) * N);
    m_check = fft::CheckTrigTable(pTrig);
    for (int n = 0; n < N; ++n) {
        m_single[static_cast<std::size_t>(n)] = m_check.rows[static_cast<std::size_t>(n)].dUlpsSingle;
        m_double[static_cast<std::size_t>(n)] = m_check.rows[static_cast<std::size_t>(n)].dUlpsDouble;
        m_identity[static_cast<std::size_t>(n)] = std::ldexp(m_check.identity[static_cast<std::size_t>(n / 2)], 23);
    }
    m_nSingleScale = checkplot::ScaleFor(m_single.data(), N);
    m_nDoubleScale = checkplot::ScaleFor(m_double.data(), N);
    m_nIdentityScale = checkplot::ScaleFor(m_identity.data(), N);
    m_bComputed = TRUE;
    return TRUE;
}

CString CTrigCheckPage::DescribeSummary(int nLine) const
{
    using checkplot::Int;
    const fft::TrigCheck& c = m_check;
    switch (nLine) {
    case 0:
        return "三角関数の表の検査: 各行の値と、0〜511行は cos(2πj/1024)、512〜1023行は sin(2πj/1024) の正確な値との差";
    case 1:
        if (!c.bSineFits)
            return c.bNegativeSine ? "右半分は sin にも −sin にも合わない。近い方の −sin(2πj/1024) の表として検査した"
                                   : "右半分は sin にも −sin にも合わない。近い方の +sin(2πj/1024) の表として検査した";
        if (c.bNegativeSine)
            return "右半分は −sin(2πj/1024) を表す表として検査した(通常の順変換の表。この表による変換は負の指数になる)";
        return "右半分は +sin(2πj/1024) を表す表として検査した(データファイルの形。この表による変換は正の指数になる)";
    default: {
        const int w = c.worst[0];
        const fft::TrigRow& r = c.rows[static_cast<std::size_t>(w)];
        const CString counts = "単精度で正しく丸めた値の行 " + Int(c.nRoundedSingle) +
                               "/1024、倍精度で正しく丸めた値の行 " + Int(c.nRoundedDouble) + "/1024。誤差の最大は" +
                               Int(w) + "行の ";
        // At an exact 0 the error is said as it is, as in the row's own line.
        if (r.bExactZero && r.dRead != 0.0)
            return counts + "絶対誤差 " + checkplot::Sci(r.dAbsError, 3) + "(正確な値が0)";
        return counts + Ulps(r.dUlpsSingle) + " ulp(単精度)";
    }
    }
}

CString CTrigCheckPage::DescribeRow(int nRow) const
{
    using checkplot::Int;
    const fft::TrigRow& r = m_check.rows[static_cast<std::size_t>(std::clamp(nRow, 0, N - 1))];
    // At an exact 0 no ulp means anything: the error is said as it is.
    if (r.bExactZero && r.dRead != 0.0)
        return Int(r.nRow) + "行: 読んだ値 " + Value(r.dRead) + "、正確な値 " + Value(r.exact) + "、誤差 " +
               checkplot::Sci(r.dAbsError, 3) + "(正確な値が0なので絶対誤差)";
    return Int(r.nRow) + "行: 読んだ値 " + Value(r.dRead) + "、正確な値 " + Value(r.exact) + "、誤差 " +
           Ulps(r.dUlpsSingle) + " ulp(単精度)、" + Ulps(r.dUlpsDouble) + " ulp(倍精度)";
}

CString CTrigCheckPage::Report() const
{
    const fft::TrigCheck& c = m_check;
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
        const bool zero = r.bExactZero && r.dRead != 0.0;
        std::snprintf(line, sizeof line, "%.21Lg", r.exact);
        out += std::to_string(r.nRow) + "," + Number(r.dRead) + "," + line + "," +
               (zero ? std::string() : Number(r.dUlpsSingle)) + "," + (zero ? std::string() : Number(r.dUlpsDouble)) +
               "," + Number(r.dAbsError) + "\n";
    }
    return CString(out.c_str());
}

void CTrigCheckPage::Draw(CDC* pDC, CTavrelView& view, int nRow)
{
    if (!view.m_bLoaded || !m_bComputed) {
        pDC->TextOut(50, 50, CString("入力波形と三角関数をまだ読み込んでいない"));
        pDC->TextOut(50, 80, CString("メニューのFFT→入力波形と三角関数の読込を選択"));
        return;
    }
    const int row = std::clamp(nRow, 0, N - 1);
    for (int line = 0; line < 3; ++line)
        pDC->TextOut(50, 10 + 25 * line, DescribeSummary(line));

    pDC->TextOut(100, kSingleMidY - 110,
                 CString("単精度のulpで測った各行の誤差((読んだ値−正確な値)÷ulp。正しく丸めた値は±0.5以内)"));
    checkplot::DrawPositionGraph(pDC, view, kPlotLeft, kSingleMidY, m_nSingleScale, m_single.data(), N, "[行]");
    checkplot::DrawMarker(pDC, kPlotLeft, kSingleMidY, row, kMarker);

    pDC->TextOut(100, kDoubleMidY - 110, CString("倍精度のulpで測った各行の誤差(単精度の1ulpは倍精度の2^29ulp)"));
    checkplot::DrawPositionGraph(pDC, view, kPlotLeft, kDoubleMidY, m_nDoubleScale, m_double.data(), N, "[行]");
    checkplot::DrawMarker(pDC, kPlotLeft, kDoubleMidY, row, kMarker);

    pDC->TextOut(100, kIdentityMidY - 110, CString("各組(j, j+512)の cos²+sin²−1(単位は 2^-23、単精度で1のulp)"));
    checkplot::DrawPositionGraph(pDC, view, kPlotLeft, kIdentityMidY, m_nIdentityScale, m_identity.data(), N / 2,
                                 "[j]");
    checkplot::DrawMarker(pDC, kPlotLeft, kIdentityMidY, 2 * (row % (N / 2)), kMarker);

    pDC->TextOut(50, 780, "選択した行(橙の線) " + DescribeRow(row));
    pDC->TextOut(50, 815, CString("誤差の大きい行:"));
    for (int i = 0; i < kListed; ++i)
        pDC->TextOut(70, 840 + 24 * i, DescribeRow(m_check.worst[static_cast<std::size_t>(i)]));
}
