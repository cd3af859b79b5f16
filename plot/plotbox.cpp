#include "plot/plotbox.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "plot/format.h"

namespace plot {

namespace {
// Where the horizontal labels stand: centred on their ticks, under the box; the unit after it.
constexpr int kTickLabelDx = -30;
constexpr int kLabelBelow = 88;
constexpr int kUnitDx = 1054;
// The marks of values beyond the box: kBeyondMark units long, kBeyondGap outside its edge.
constexpr int kBeyondMark = 5;
constexpr int kBeyondGap = 2;
// "fs/2" under the frequency label of its tick.
constexpr int kNyquistBelow = 16;

// A pen made, selected and, at the end of the scope, put back and deleted.
class PenScope {
public:
    PenScope(CDC* pDC, int nWidth, COLORREF crColor) : m_pDC(pDC)
    {
        m_pen.CreatePen(PS_SOLID, nWidth, crColor);
        m_pOld = m_pDC->SelectObject(&m_pen);
    }
    ~PenScope()
    {
        m_pDC->SelectObject(m_pOld);
        m_pen.DeleteObject();
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    CDC* m_pDC;
    CPen m_pen;
    CPen* m_pOld{nullptr};
};
} // namespace

PlotBox::PlotBox(int nLeft, int nMidY, bool bTenfold, int nMargin)
    : m_nLeft(nLeft), m_nMidY(nMidY), m_nPoints(bTenfold ? kTenfoldPoints : kWidth),
      m_nStep(bTenfold ? kTenfoldStep : 1), m_nMargin(std::max(nMargin, 0))
{
}

PlotBox::PlotBox(int nLeft, int nMidY, int nPoints, int nStep)
    : m_nLeft(nLeft), m_nMidY(nMidY), m_nPoints(std::max(nPoints, 1)), m_nStep(std::max(nStep, 1)), m_nMargin(0)
{
}

void PlotBox::DrawAxes(CDC* pDC, const VerticalAxis& vertical, const HorizontalAxis& horizontal) const
{
    const int m = m_nMargin;
    for (const VerticalAxis::Label& label : vertical.Labels())
        pDC->TextOut(m_nLeft - m + label.dx, m_nMidY + label.dy, label.text);
    for (int i = 0; i <= HorizontalAxis::kTicks; ++i)
        pDC->TextOut(m_nLeft + kWidth * i / HorizontalAxis::kTicks + kTickLabelDx, m_nMidY + kLabelBelow + m,
                     horizontal.Label(i));
    pDC->TextOut(m_nLeft + kUnitDx + m, m_nMidY + kLabelBelow + m, horizontal.Unit());

    if (!vertical.Ticks().empty()) {
        const PenScope ticks(pDC, 1, kNyquistColor);
        for (const int offset : vertical.Ticks()) {
            pDC->MoveTo(m_nLeft - m - VerticalAxis::kLabelGap + 2, m_nMidY + offset);
            pDC->LineTo(m_nLeft - m - 1, m_nMidY + offset);
        }
    }
    const PenScope pen(pDC, 1, kGridColor);
    const int right = m_nLeft + kWidth;
    // The zero line, the top and bottom edges, then the columns from left to right.
    for (const int y : {m_nMidY, Top() - m, Bottom() + m}) {
        pDC->MoveTo(m_nLeft - m, y);
        pDC->LineTo(right + m, y);
    }
    // With a margin the frame's sides stand apart from the first and last columns, which are
    // left out: a point there is drawn on white.
    for (int i = 0; i <= HorizontalAxis::kTicks; ++i) {
        int x = m_nLeft + kWidth * i / HorizontalAxis::kTicks;
        if (m > 0 && (i == 0 || i == HorizontalAxis::kTicks))
            x += i == 0 ? -m : m;
        pDC->MoveTo(x, Top() - m);
        pDC->LineTo(x, Bottom() + m);
    }
}

void PlotBox::DrawSeries(CDC* pDC, const VerticalAxis& vertical, const double* pData, int nWidth,
                         COLORREF crColor) const
{
    const PenScope pen(pDC, nWidth, crColor);
    // Each point's height is worked out once, for the segments on both sides of it.
    std::array<int, kWidth> y;
    for (int d = 0; d < m_nPoints; ++d)
        y[static_cast<std::size_t>(d)] = m_nMidY + vertical.Offset(pData[d]);
    for (int d = 0; d <= m_nPoints - 2; ++d) {
        pDC->MoveTo(m_nLeft + d * m_nStep, y[static_cast<std::size_t>(d)]);
        pDC->LineTo(m_nLeft + (d + 1) * m_nStep, y[static_cast<std::size_t>(d) + 1]);
    }
    for (int d = 0; d < m_nPoints; ++d) {
        const int beyond = vertical.Beyond(pData[d]);
        if (beyond == 0)
            continue;
        const int x = m_nLeft + d * m_nStep;
        const int edge = beyond > 0 ? Top() - m_nMargin - kBeyondGap : Bottom() + m_nMargin + kBeyondGap;
        pDC->MoveTo(x, edge);
        pDC->LineTo(x, edge - beyond * (kBeyondMark - 1));
    }
}

void PlotBox::DrawNyquistMark(CDC* pDC) const
{
    if (m_nStep != 1)
        return;
    const int x = m_nLeft + kWidth / 2;
    {
        const PenScope pen(pDC, 1, kNyquistColor);
        pDC->MoveTo(x, Top() - m_nMargin);
        pDC->LineTo(x, Bottom() + m_nMargin);
    }
    const CString text("fs/2");
    pDC->TextOut(x - TextWidth(text) / 2, m_nMidY + kLabelBelow + m_nMargin + kNyquistBelow, text);
}

void PlotBox::DrawMarker(CDC* pDC, int nIndex, COLORREF crColor) const
{
    const PenScope pen(pDC, 1, crColor);
    const int x = XOf(std::clamp(nIndex, 0, m_nPoints - 1));
    pDC->MoveTo(x, Top() - m_nMargin);
    pDC->LineTo(x, Bottom() + m_nMargin + 1);
}

int PlotBox::XOf(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nPoints)
        return -1;
    return m_nLeft + m_nStep * nIndex;
}

int PlotBox::IndexAt(CPoint point) const
{
    const int dx = point.x - m_nLeft;
    if (dx < -m_nMargin || dx > kWidth + m_nMargin || point.y < Top() - m_nMargin || point.y > Bottom() + m_nMargin)
        return -1;
    if (dx < 0)
        return 0;
    if (m_nStep == 1)
        return std::min(dx, m_nPoints - 1);
    return std::min((dx + m_nStep / 2) / m_nStep, m_nPoints - 1);
}

} // namespace plot
