#include "view/steperrorspage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "framework/core/lang.h"
#include "framework/draw/dc.h"
#include "plot/format.h"
#include "plot/plotbox.h"
#include "inspect/model.h"

namespace {
constexpr int N = fft::kSize;
constexpr int kPlotLeft = 80;
// The growth curve's box: one column of 40 units a step, ten units a power of ten over twelve
// powers of ten, from 1e-6 at the top unless the errors reach higher (then from the power of
// ten above the largest of them) to 1e-18 below that.
constexpr int kGrowthLeft = 80;
constexpr int kGrowthStep = 40;
constexpr int kGrowthHeight = 120;
constexpr double kGrowthTopDecade = -6.0;
constexpr int kUnitsPerDecade = 10;
constexpr int kGrowthDecades = kGrowthHeight / kUnitsPerDecade;

constexpr COLORREF kGrey = plot::kGridColor;
constexpr COLORREF kRed = plot::kRed;
constexpr COLORREF kGreen = plot::kGreen;
constexpr COLORREF kBand = RGB(190, 210, 255);
constexpr COLORREF kBandEdge = RGB(0, 0, 255);
constexpr COLORREF kMarker = plot::kMarkerColor;

// The power of ten at the growth box's top for these errors: -6, or higher to hold them all.
double GrowthTop(const fft::StepErrors& errors)
{
    double largest = 0.0;
    for (int s = 0; s <= fft::kStages; ++s)
        for (const double v :
             {errors.relWhole[static_cast<std::size_t>(s)], errors.relRounding[static_cast<std::size_t>(s)]})
            if (std::isfinite(v))
                largest = std::max(largest, v);
    if (!(largest > 0.0))
        return kGrowthTopDecade;
    return std::max(kGrowthTopDecade, std::ceil(std::log10(largest)));
}

// The height in the growth box of a relative error, from its top when the top is 1e(dTop);
// 0 and below the bottom on the bottom edge; a value that is not a number (an error no figure
// measures) on the top edge.
int GrowthY(double v, double dTop)
{
    if (std::isnan(v) || std::isinf(v))
        return 0;
    if (!(v > 0.0))
        return kGrowthHeight;
    const double units = (dTop - std::log10(v)) * kUnitsPerDecade;
    return static_cast<int>(std::clamp(units, 0.0, static_cast<double>(kGrowthHeight)));
}

// "1e-6" and the like, for the growth box's labels.
CString Decade(double d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "1e%d", static_cast<int>(d));
    return CString(buf);
}

void Line(CDC* pDC, COLORREF cr, int nWidth, int x1, int y1, int x2, int y2)
{
    CPen pen;
    pen.CreatePen(PS_SOLID, nWidth, cr);
    CPen* pOld = pDC->SelectObject(&pen);
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
    // The old pen goes back first, since a pen must not be deleted while it is selected.
    pDC->SelectObject(pOld);
    pen.DeleteObject();
}
} // namespace

CString CStepErrorsPage::DescribeStep(const inspect::StepErrorFigures& figures, int nStep, int nLine)
{
    const fft::StepErrors& errors = figures.errors;
    using plot::Sci;
    const int s = std::clamp(nStep, 0, fft::kSteps - 1);
    const std::size_t si = static_cast<std::size_t>(s);
    if (nLine == 0)
        return AfxWords("ステップ%1の各位置の誤差(赤: 正確な回転因子による128ビットの値との差、緑: "
                        "同じ表による128ビットの値との差)",
                        {plot::Int(s).GetString()})
                   .c_str() +
               CString(AfxTr(fft::DescribeTableSign(figures.errors.sign, figures.errors.bSineFits)));
    double whole = 0.0, rounding = 0.0;
    for (int n = 0; n < N; ++n) {
        whole = std::max(whole, errors.absWhole[si * N + static_cast<std::size_t>(n)]);
        rounding = std::max(rounding, errors.absRounding[si * N + static_cast<std::size_t>(n)]);
    }
    return AfxWords("最大: 全体の誤差 絶対 %1、相対 %2。丸めだけ 絶対 %3、相対 %4(相対はこのステップの大きさの最大値 "
                    "%5 との比)",
                    {Sci(whole).GetString(), Sci(errors.relWhole[si]).GetString(), Sci(rounding).GetString(),
                     Sci(errors.relRounding[si]).GetString(), Sci(errors.largest[si], 3).GetString()})
        .c_str();
}

void CStepErrorsPage::Draw(CDC* pDC, const inspect::InspectionModel& model, int nStep, int nTop)
{
    if (!model.IsLoaded())
        return;
    const inspect::StepErrorFigures& figures = model.GetStepErrors();
    const int s = std::clamp(nStep, 0, fft::kSteps - 1);
    pDC->TextOut(50, nTop + 5, DescribeStep(figures, s, 0));
    pDC->TextOut(50, nTop + 30, DescribeStep(figures, s, 1));
    const std::size_t at = static_cast<std::size_t>(s) * N;
    const plot::PlotBox box(kPlotLeft, nTop + 150);
    const plot::VerticalAxis decades = plot::VerticalAxis::Decades();
    box.DrawAxes(pDC, decades, plot::HorizontalAxis::Positions(N, AfxTr("[位置]")));
    box.DrawSeries(pDC, decades, &figures.relWhole[at], 2, plot::kRed);
    box.DrawSeries(pDC, decades, &figures.relRounding[at], 1, plot::kGreen);
    DrawGrowth(pDC, figures.errors, s, nTop + 262);
}

void CStepErrorsPage::DrawGrowth(CDC* pDC, const fft::StepErrors& errors, int nStep, int nTop)
{
    const int right = kGrowthLeft + kGrowthStep * fft::kStages;
    const int bottom = nTop + kGrowthHeight;
    const double top = GrowthTop(errors);
    // The band: from the bottom up to kBandFactor * eps * sqrt(s), shaded every other unit.
    {
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, kBand);
        CPen* pOld = pDC->SelectObject(&pen);
        for (int x = kGrowthLeft + 1; x < right; x += 2) {
            const double s = static_cast<double>(x - kGrowthLeft) / kGrowthStep;
            const double edge = fft::kBandFactor * std::ldexp(1.0, -53) * std::sqrt(s);
            pDC->MoveTo(x, bottom);
            pDC->LineTo(x, nTop + GrowthY(edge, top));
        }
        pDC->SelectObject(pOld);
        pen.DeleteObject();
    }
    for (int i = 0; i <= fft::kStages; ++i)
        Line(pDC, kGrey, 1, kGrowthLeft + kGrowthStep * i, nTop, kGrowthLeft + kGrowthStep * i, bottom);
    for (int d = 0; d * kUnitsPerDecade <= kGrowthHeight; d += 6)
        Line(pDC, kGrey, 1, kGrowthLeft, nTop + d * kUnitsPerDecade, right, nTop + d * kUnitsPerDecade);
    Line(pDC, kMarker, 1, kGrowthLeft + kGrowthStep * nStep, nTop, kGrowthLeft + kGrowthStep * nStep, bottom + 1);
    // The band's edge and the two curves, one point a step.
    for (int s = 1; s <= fft::kStages; ++s) {
        const int x0 = kGrowthLeft + kGrowthStep * (s - 1);
        const int x1 = x0 + kGrowthStep;
        const std::size_t a = static_cast<std::size_t>(s - 1);
        const std::size_t b = static_cast<std::size_t>(s);
        Line(pDC, kBandEdge, 1, x0, nTop + GrowthY(fft::StepErrorBand(s - 1), top), x1,
             nTop + GrowthY(fft::StepErrorBand(s), top));
        Line(pDC, kRed, 2, x0, nTop + GrowthY(errors.relWhole[a], top), x1, nTop + GrowthY(errors.relWhole[b], top));
        Line(pDC, kGreen, 1, x0, nTop + GrowthY(errors.relRounding[a], top), x1,
             nTop + GrowthY(errors.relRounding[b], top));
    }
    // The labels of the top, the middle and the bottom, ending before the box.
    for (int d = 0; d <= kGrowthDecades; d += kGrowthDecades / 2) {
        const CString label = Decade(top - d);
        pDC->TextOut(kGrowthLeft - plot::TextWidth(label) - plot::VerticalAxis::kLabelGap,
                     nTop + d * kUnitsPerDecade - 8, label);
    }
    for (int i = 0; i <= fft::kStages; i += 2)
        pDC->TextOut(kGrowthLeft + kGrowthStep * i - 4 * (i >= 10 ? 2 : 1), bottom + 6, plot::Int(i));
    pDC->TextOut(right + 20, bottom + 6, CString(AfxTr("[ステップ]")));
    const int textX = right + 40;
    pDC->TextOut(textX, nTop, CString(AfxTr("各ステップの相対誤差の最大(赤: 全体、緑: 丸めだけ)")));
    pDC->TextOut(textX, nTop + 25, CString(AfxTr("青い帯: よいFFTの誤差が収まる範囲")));
    pDC->TextOut(textX, nTop + 50,
                 AfxWords("(%1·ε·√s まで、ε=2^-53)", {plot::Fixed(fft::kBandFactor, 0).GetString()}).c_str());
    const std::size_t si = static_cast<std::size_t>(nStep);
    pDC->TextOut(
        textX, nTop + 85,
        AfxWords("ステップ%1: 全体 %2、丸めだけ %3、帯 %4",
                 {plot::Int(nStep).GetString(), plot::Sci(errors.relWhole[si]).GetString(),
                  plot::Sci(errors.relRounding[si]).GetString(), plot::Sci(fft::StepErrorBand(nStep)).GetString()})
            .c_str());
}
