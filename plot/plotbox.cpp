#include "plot/plotbox.h"

#include <algorithm>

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

PlotBox::PlotBox(int nLeft, int nMidY, bool bTenfold)
    : m_nLeft(nLeft), m_nMidY(nMidY), m_nPoints(bTenfold ? kTenfoldPoints : kWidth),
      m_nStep(bTenfold ? kTenfoldStep : 1)
{
}

PlotBox::PlotBox(int nLeft, int nMidY, int nPoints, int nStep)
    : m_nLeft(nLeft), m_nMidY(nMidY), m_nPoints(std::max(nPoints, 1)), m_nStep(std::max(nStep, 1))
{
}

void PlotBox::DrawAxes(CDC* pDC, const VerticalAxis& vertical, const HorizontalAxis& horizontal) const
{
    for (const VerticalAxis::Label& label : vertical.Labels())
        pDC->TextOut(m_nLeft + label.dx, m_nMidY + label.dy, label.text);
    for (int i = 0; i <= HorizontalAxis::kTicks; ++i)
        pDC->TextOut(m_nLeft + kWidth * i / HorizontalAxis::kTicks + kTickLabelDx, m_nMidY + kLabelBelow,
                     horizontal.Label(i));
    pDC->TextOut(m_nLeft + kUnitDx, m_nMidY + kLabelBelow, horizontal.Unit());

    if (!vertical.Ticks().empty()) {
        const PenScope ticks(pDC, 1, kNyquistColor);
        for (const int offset : vertical.Ticks()) {
            pDC->MoveTo(m_nLeft - VerticalAxis::kLabelGap + 2, m_nMidY + offset);
            pDC->LineTo(m_nLeft - 1, m_nMidY + offset);
        }
    }
    const PenScope pen(pDC, 1, kGridColor);
    const int right = m_nLeft + kWidth;
    // The zero line, the top and bottom edges, then the columns from left to right.
    for (const int y : {m_nMidY, Top(), Bottom()}) {
        pDC->MoveTo(m_nLeft, y);
        pDC->LineTo(right, y);
    }
    for (int i = 0; i <= HorizontalAxis::kTicks; ++i) {
        const int x = m_nLeft + kWidth * i / HorizontalAxis::kTicks;
        pDC->MoveTo(x, Top());
        pDC->LineTo(x, Bottom());
    }
}

void PlotBox::DrawSeries(CDC* pDC, const VerticalAxis& vertical, const double* pData, int nWidth,
                         COLORREF crColor) const
{
    const PenScope pen(pDC, nWidth, crColor);
    for (int d = 0; d <= m_nPoints - 2; ++d) {
        pDC->MoveTo(m_nLeft + d * m_nStep, m_nMidY + vertical.Offset(pData[d]));
        pDC->LineTo(m_nLeft + (d + 1) * m_nStep, m_nMidY + vertical.Offset(pData[d + 1]));
    }
    for (int d = 0; d < m_nPoints; ++d) {
        const int beyond = vertical.Beyond(pData[d]);
        if (beyond == 0)
            continue;
        const int x = m_nLeft + d * m_nStep;
        const int edge = beyond > 0 ? Top() - kBeyondGap : Bottom() + kBeyondGap;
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
        pDC->MoveTo(x, Top());
        pDC->LineTo(x, Bottom());
    }
    const CString text("fs/2");
    pDC->TextOut(x - TextWidth(text) / 2, m_nMidY + kLabelBelow + kNyquistBelow, text);
}

void PlotBox::DrawMarker(CDC* pDC, int nIndex, COLORREF crColor) const
{
    const PenScope pen(pDC, 1, crColor);
    const int x = XOf(std::clamp(nIndex, 0, m_nPoints - 1));
    pDC->MoveTo(x, Top());
    pDC->LineTo(x, Bottom() + 1);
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
    if (dx < 0 || dx > kWidth || point.y < Top() || point.y > Bottom())
        return -1;
    if (m_nStep == 1)
        return std::min(dx, m_nPoints - 1);
    return std::min((dx + m_nStep / 2) / m_nStep, m_nPoints - 1);
}

} // namespace plot
