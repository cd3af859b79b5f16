#include "view/stages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/lang.h"
#include "framework/draw/dc.h"
#include "plot/format.h"
#include "plot/plotbox.h"
#include "inspect/model.h"

namespace {
constexpr int N = fft::kSize;

std::string Int(int n) { return plot::Int(n).GetString(); }

// The table positions of a stage's twiddle factors, from first + 0 on in steps of d, h of
// them: all of them when there are few, else the first ones and the last with the step.
std::string Positions(int first, int d, int h)
{
    std::string s;
    if (h <= 4) {
        for (int r = 0; r < h; ++r)
            s += (r > 0 ? ", " : "") + Int(first + d * r);
        return s;
    }
    return Int(first) + ", " + Int(first + d) + ", " + Int(first + 2 * d) + ", …, " + Int(first + d * (h - 1));
}

// Where the tick labels and the unit stand under a plot box, as the box puts its own.
constexpr int kTickLabelDx = -30;
constexpr int kLabelBelow = 88;
// The rows of a zoomed view's values inside the box: the real parts under its top edge (below
// the selection's triangle), the imaginary parts over its bottom edge.
constexpr int kRealRowBelowTop = 12;
constexpr int kImagRowAboveBottom = 28;
// The zoom's line ends at the box's right edge.
constexpr int kZoomLineY = 60;

// v in at most nGlyphs characters: as many significant digits as fit, up to 4.
CString FitValue(double v, int nGlyphs)
{
    if (!std::isfinite(v))
        return plot::Sci(v);
    char buf[32];
    for (int digits = 4; digits >= 1; --digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (static_cast<int>(std::strlen(buf)) <= nGlyphs)
            return CString(buf);
    }
    std::snprintf(buf, sizeof buf, "%.0e", v);
    return CString(buf);
}

// The frequency of bin k in whole hertz, as the frequency axis writes it: in the 7 places of a
// tick label (bPadded), or as it is under a position of its own.
CString Hertz(int k, double dSamplingRate, bool bPadded)
{
    char buf[32];
    const double hz = std::round(k * dSamplingRate / N);
    if (bPadded)
        std::snprintf(buf, sizeof buf, "%7.0f", hz);
    else
        std::snprintf(buf, sizeof buf, "%.0f", hz);
    return CString(buf);
}

// Text centred on x with its top at y.
void CentredText(CDC* pDC, int x, int y, const CString& text) { pDC->TextOut(x - plot::TextWidth(text) / 2, y, text); }
} // namespace

int CStepZoom::GetSpan() const { return m_nFactor > 1 ? N / m_nFactor : N; }

plot::PlotBox CStepZoom::Box(bool bTenfold) const
{
    if (m_nFactor <= 1)
        return plot::PlotBox(CFftStages::kPlotLeft, CFftStages::kPlotMidY, bTenfold);
    return plot::PlotBox(CFftStages::kPlotLeft, CFftStages::kPlotMidY, std::min(GetSpan() + 1, N - m_nFirst),
                         m_nFactor);
}

int CStepZoom::XOf(bool bTenfold, int nIndex) const
{
    const int first = m_nFactor > 1 ? m_nFirst : 0;
    return nIndex < first ? -1 : Box(bTenfold).XOf(nIndex - first);
}

int CStepZoom::IndexAt(bool bTenfold, CPoint point) const
{
    const int at = Box(bTenfold).IndexAt(point);
    return at < 0 ? -1 : at + (m_nFactor > 1 ? m_nFirst : 0);
}

BOOL CStepZoom::ZoomAbout(int nSteps, int nIndex, int x, bool bTenfold)
{
    // The tenfold view shows about a tenth already: in from it to x16, out from x16 to it.
    constexpr int kTenfoldLeast = 16;
    int factor = m_nFactor;
    for (; nSteps > 0 && factor < kMaxFactor; --nSteps)
        factor = factor == 1 && bTenfold ? kTenfoldLeast : factor * 2;
    for (; nSteps < 0 && factor > 1; ++nSteps)
        factor = bTenfold && factor <= kTenfoldLeast ? 1 : factor / 2;
    if (factor == m_nFactor)
        return FALSE;
    m_nFactor = factor;
    if (factor == 1) {
        m_nFirst = 0;
        return TRUE;
    }
    const int dx = std::clamp(x - CFftStages::kPlotLeft, 0, plot::PlotBox::kWidth);
    const int index = std::clamp(nIndex, 0, N - 1);
    m_nFirst = std::clamp(index - (dx + factor / 2) / factor, 0, N - GetSpan());
    return TRUE;
}

BOOL CStepZoom::Reset()
{
    if (m_nFactor == 1)
        return FALSE;
    m_nFactor = 1;
    m_nFirst = 0;
    return TRUE;
}

BOOL CStepZoom::Follow(int nIndex)
{
    if (m_nFactor <= 1 || (nIndex >= m_nFirst && nIndex < m_nFirst + GetSpan()))
        return FALSE;
    m_nFirst = std::clamp(nIndex - GetSpan() / 2, 0, N - GetSpan());
    return TRUE;
}

BOOL CStepZoom::Pan(int nPositions)
{
    if (m_nFactor <= 1)
        return FALSE;
    const int first =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(m_nFirst) + nPositions, 0, N - GetSpan()));
    if (first == m_nFirst)
        return FALSE;
    m_nFirst = first;
    return TRUE;
}

int CFftStages::GetScale(const inspect::Stages& stages, int nStep) { return plot::NiceScale(stages.GetLargest(nStep)); }

CString CFftStages::DescribeStep(int nStep, int nLine)
{
    const int s = std::clamp(nStep, 0, kSteps - 1);
    if (s == 0) {
        if (nLine == 0)
            return AfxTr("ステップ0: ビット反転の並べ替え(位置iに、iの10ビットを逆の順に並べた番号の標本を置く)");
        return AfxTr("回転因子はまだ使わない。虚数はすべて0");
    }
    const int m = 1 << s;
    const int h = m / 2;
    const int d = N / m; // the step between the table positions of the stage
    if (nLine == 0) {
        const std::string pair = h == 1 ? AfxWords("隣り合う2点", {}) : AfxWords("%1離れた2点", {Int(h)});
        const std::string made = s == fft::kStages ? AfxWords("%1点のDFT、つまりスペクトルができる", {Int(m)})
                                                   : AfxWords("%1点のDFTが%2個できる", {Int(m), Int(N / m)});
        return AfxWords("ステップ%1: 第%1段のバタフライ演算(幅m=%2。%3を組にして512組を計算し、%4)",
                        {Int(s), Int(m), pair, made})
            .c_str();
    }
    return AfxWords("使う回転因子は%1個: 三角関数の表のp=%2(コサイン)とp+512=%3(サイン)",
                    {Int(h), Positions(0, d, h), Positions(fft::kHalf, d, h)})
        .c_str();
}

CString CFftStages::DescribeAccuracy(const fft::Accuracy& a, int nLine)
{
    switch (nLine) {
    case 0:
        return AfxTr(
            "精度: ステップ10のスペクトルと、128ビットの精度で求めた次の値との差の最大(相対は大きさの最大値との比)");
    case 1:
        return AfxWords("(a) 正確な回転因子による正確なDFT: 絶対 %1、相対 %2(表の単精度と double の丸めを合わせた誤差)",
                        {plot::Sci(a.dWholeAbs).GetString(), plot::Sci(a.dWholeRel).GetString()})
                   .c_str() +
               CString(AfxTr(fft::DescribeTableSign(a.sign, a.bSineFits)));
    default:
        if (a.nNonFinite > 0)
            return AfxWords("(b) 同じ表による同じバタフライ演算: 絶対 %1、相対 %2(double "
                            "の丸めだけによる誤差)。NaN か無限大のビン %3 個は除いた",
                            {plot::Sci(a.dRoundingAbs).GetString(), plot::Sci(a.dRoundingRel).GetString(),
                             plot::Int(a.nNonFinite).GetString()})
                .c_str();
        return AfxWords("(b) 同じ表による同じバタフライ演算: 絶対 %1、相対 %2(double の丸めだけによる誤差)",
                        {plot::Sci(a.dRoundingAbs).GetString(), plot::Sci(a.dRoundingRel).GetString()})
            .c_str();
    }
}

CString CFftStages::DescribeFixed(const inspect::FixedFigures& fixed, int nStep)
{
    const fft::FixedChoice& c = fixed.choice;
    const int s = std::clamp(nStep, 0, kSteps - 1);
    std::string schedule;
    for (const bool b : c.halve)
        schedule += b ? '1' : '0';
    char text[400];
    // One whole sentence for each rounding and overflow, so that each translates as it stands.
    std::snprintf(
        text, sizeof text,
        AfxTr(
            c.round
                ? (c.saturate
                       ? "青と紫は固定小数点 %s の実数と虚数(形式 %s、半分にする段 %s、積は丸め、和は飽和)を倍精度と同じ単位にしたもの"
                       : "青と紫は固定小数点 %s の実数と虚数(形式 %s、半分にする段 %s、積は丸め、和は折り返し)を倍精度と同じ単位にしたもの")
                : (c.saturate
                       ? "青と紫は固定小数点 %s の実数と虚数(形式 %s、半分にする段 %s、積は切り捨て、和は飽和)を倍精度と同じ単位にしたもの"
                       : "青と紫は固定小数点 %s の実数と虚数(形式 %s、半分にする段 %s、積は切り捨て、和は折り返し)を倍精度と同じ単位にしたもの")),
        c.width == fft::FixedWidth::q15 ? "q15" : "q31", fft::FormatAfter(c, s).c_str(), schedule.c_str());
    return CString(text);
}

CString CFftStages::DescribeZoom(const CStepZoom& zoom, int nStep)
{
    if (!zoom.IsZoomed())
        return CString();
    const int first = zoom.GetFirst();
    const int last = std::min(first + zoom.GetSpan(), N - 1);
    const bool bins = std::clamp(nStep, 0, kSteps - 1) == fft::kStages;
    const bool values = zoom.GetFactor() >= CStepZoom::kValuesFactor;
    const char* form =
        bins ? (values ? "拡大 ×%1: k=%2〜%3。上の数が実数、下が虚数" : "拡大 ×%1: k=%2〜%3(0で全体に戻す)")
             : (values ? "拡大 ×%1: 位置%2〜%3。上の数が実数、下が虚数" : "拡大 ×%1: 位置%2〜%3(0で全体に戻す)");
    return AfxWords(form, {Int(zoom.GetFactor()), Int(first), Int(last)}).c_str();
}

void CFftStages::Draw(CDC* pDC, const inspect::InspectionModel& model, int nStep, const inspect::FixedFigures* pFixed,
                      const CStepZoom& zoom)
{
    if (!model.IsLoaded()) {
        pDC->TextOut(50, 50, CString(AfxTr("入力波形と三角関数をまだ読み込んでいない")));
        pDC->TextOut(50, 80, CString(AfxTr("メニューのFFT→入力波形と三角関数の読込を選択")));
        return;
    }
    const int s = std::clamp(nStep, 0, kSteps - 1);
    const inspect::Stages& stages = model.GetStages();
    pDC->TextOut(50, 10, DescribeStep(s, 0));
    pDC->TextOut(50, 35, DescribeStep(s, 1));
    const bool tenfold = model.IsScaleX10();
    const plot::PlotBox box = zoom.Box(tenfold);
    const plot::VerticalAxis vertical = plot::VerticalAxis::Linear(GetScale(stages, s));
    const bool zoomed = zoom.IsZoomed() != FALSE;
    // The line over the box, and where it ends, for the zoom's line after it.
    const CString heading(s == fft::kStages
                              ? AfxTr("この時点の配列=スペクトル(赤が実数、緑が虚数。FFTの実行の結果と同じ)")
                              : AfxTr("この時点の配列(赤が実数、緑が虚数)"));
    pDC->TextOut(100, 60, heading);
    if (s == fft::kStages) {
        if (!zoomed) {
            box.DrawAxes(pDC, vertical, plot::HorizontalAxis::Frequency(model.GetSamplingRate(), tenfold));
            box.DrawNyquistMark(pDC);
        }
    } else {
        // Before the last stage the arrays are not yet a spectrum: the axis counts positions.
        if (!zoomed)
            box.DrawAxes(pDC, vertical, plot::HorizontalAxis::Positions(box.Points(), AfxTr("[位置]")));
    }
    const int first = zoomed ? zoom.GetFirst() : 0;
    if (zoomed)
        DrawZoomedAxes(pDC, model, s, zoom, box, vertical, 100 + plot::TextWidth(heading));
    if (zoomed && zoom.GetFactor() >= CStepZoom::kValuesFactor) {
        // Few enough positions to write each one's values in the box, under the traces, which
        // stay whole over them.
        const int glyphs = (zoom.GetFactor() - 8) / plot::kCharWidth;
        for (int d = 0; d < box.Points(); ++d) {
            const int x = box.XOf(d);
            CentredText(pDC, x, box.Top() + kRealRowBelowTop, FitValue(stages.GetReal(s)[first + d], glyphs));
            CentredText(pDC, x, box.Bottom() - kImagRowAboveBottom, FitValue(stages.GetImag(s)[first + d], glyphs));
        }
    }
    box.DrawSeries(pDC, vertical, stages.GetReal(s) + first, 2, plot::kRed);
    box.DrawSeries(pDC, vertical, stages.GetImag(s) + first, 1, plot::kGreen);
    if (pFixed != nullptr) {
        // One unit of the step's integers in the transform's units (fft/fixedpoint.h).
        const double unit = std::ldexp(1.0, fft::HalvingsUpTo(pFixed->choice, s)) / fft::InputScale(pFixed->choice);
        std::vector<double> re(N), im(N);
        const auto at = static_cast<std::size_t>(s) * N;
        for (std::size_t i = 0; i < static_cast<std::size_t>(N); ++i) {
            re[i] = static_cast<double>(pFixed->fixed.real[at + i]) * unit;
            im[i] = static_cast<double>(pFixed->fixed.imag[at + i]) * unit;
        }
        box.DrawSeries(pDC, vertical, re.data() + first, 1, kFixedRealColor);
        box.DrawSeries(pDC, vertical, im.data() + first, 1, kFixedImagColor);
        pDC->TextOut(100, 270, DescribeFixed(*pFixed, s));
    }
    for (int line = 0; line < 3; ++line)
        pDC->TextOut(50, 290 + 25 * line, DescribeAccuracy(model.GetAccuracy(), line));
}

void CFftStages::DrawZoomedAxes(CDC* pDC, const inspect::InspectionModel& model, int nStep, const CStepZoom& zoom,
                                const plot::PlotBox& box, const plot::VerticalAxis& vertical, int nHeadingEnd)
{
    const bool bins = nStep == fft::kStages;
    const double rate = model.GetSamplingRate();
    box.DrawAxes(pDC, vertical, plot::HorizontalAxis::Unlabelled(bins ? "[Hz]" : AfxTr("[位置]")));
    const int first = zoom.GetFirst();
    const int y = box.MidY() + kLabelBelow;
    if (zoom.GetFactor() >= CStepZoom::kValuesFactor) {
        // Each position's own number (at the last step its frequency) under it.
        for (int d = 0; d < box.Points(); ++d)
            CentredText(pDC, box.XOf(d), y, bins ? Hertz(first + d, rate, false) : plot::Int(first + d));
    } else {
        // The ticks' positions, as the whole view labels its own.
        for (int i = 0; i <= plot::HorizontalAxis::kTicks; ++i) {
            const int at = first + zoom.GetSpan() * i / plot::HorizontalAxis::kTicks;
            pDC->TextOut(box.Left() + plot::PlotBox::kWidth * i / plot::HorizontalAxis::kTicks + kTickLabelDx, y,
                         bins ? Hertz(at, rate, true) : plot::TickLabel(at));
        }
    }
    // The half of the sampling rate, where the spectrum mirrors itself, when it is in view.
    const int nyquist = zoom.XOf(model.IsScaleX10(), fft::kHalf);
    if (bins && nyquist >= 0) {
        CPen pen(PS_SOLID, 1, plot::kNyquistColor);
        CPen* pOld = pDC->SelectObject(&pen);
        pDC->MoveTo(nyquist, box.Top());
        pDC->LineTo(nyquist, box.Bottom());
        pDC->SelectObject(pOld);
        pen.DeleteObject();
        CentredText(pDC, nyquist, y + 16, CString("fs/2"));
    }
    // At the box's right edge, after the line over the box; only the factor where the whole
    // line would run into it.
    CString line = DescribeZoom(zoom, nStep);
    const int right = box.Left() + plot::PlotBox::kWidth;
    if (right - plot::TextWidth(line) < nHeadingEnd + 2 * plot::kCharWidth)
        line = AfxWords("拡大 ×%1", {Int(zoom.GetFactor())}).c_str();
    pDC->TextOut(right - plot::TextWidth(line), kZoomLineY, line);
}
