#include "view/checkplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/draw/dc.h"
#include "view/stages.h"
#include "view/tavrelview.h"

namespace checkplot {

namespace {
constexpr int N = FFT_SIZE;

// A device context that passes every call on to another, except the texts whose top lies on
// one of the given rows: the plotter's labels that a check plot writes itself.
class LabelFilterDC final : public CDC {
public:
    LabelFilterDC(CDC* pTarget, std::vector<int> rows) : m_pTarget(pTarget), m_rows(std::move(rows)) {}

    BOOL TextOut(int x, int y, const CString& str) override
    {
        if (std::find(m_rows.begin(), m_rows.end(), y) != m_rows.end())
            return TRUE;
        return m_pTarget->TextOut(x, y, str);
    }
    CPoint MoveTo(int x, int y) override { return m_pTarget->MoveTo(x, y); }
    BOOL LineTo(int x, int y) override { return m_pTarget->LineTo(x, y); }
    CPen* SelectObject(CPen* pPen) override { return m_pTarget->SelectObject(pPen); }

private:
    CDC* m_pTarget;
    std::vector<int> m_rows;
};

CString TickLabel(int n)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%7d", n);
    return CString(buf);
}

void PositionLabels(CDC* pDC, int nLeft, int nMidY, int nLast, const char* lpszUnit)
{
    for (int i = 0; i <= 8; ++i)
        pDC->TextOut(nLeft + N * i / 8 - 30, nMidY + 88, TickLabel(nLast * i / 8));
    pDC->TextOut(nLeft + 1054, nMidY + 88, CString(lpszUnit));
}

// A size on the scale of powers of ten: 10 at 1e0 and above, 0 at 1e-10, -10 at 1e-20 and
// below. A size that is not a number stands on the top edge, as the largest of all: it is an
// error that no figure can measure (the texts say NaN).
double Decades(double v)
{
    if (std::isnan(v))
        return 10.0;
    if (!(v > 1e-20))
        return -10.0;
    return std::min(std::log10(v) + 10.0, 10.0);
}
} // namespace

int ScaleFor(const double* pData, int nCount)
{
    double largest = 0.0;
    for (int n = 0; n < nCount; ++n)
        if (std::isfinite(pData[n]))
            largest = std::max(largest, std::fabs(pData[n]));
    return NiceScale(largest);
}

void DrawPositionGraph(CDC* pDC, CTavrelView& view, int nLeft, int nMidY, int nScale, double* pData, int nLastLabel,
                       const char* lpszUnit)
{
    LabelFilterDC filter(pDC, {nMidY + 88});
    view.DrawGraph(&filter, nLeft, nMidY, nScale, pData, FALSE, FALSE);
    PositionLabels(pDC, nLeft, nMidY, nLastLabel, lpszUnit);
}

void DrawLogGraph(CDC* pDC, CTavrelView& view, int nLeft, int nMidY, const double* pFirst, const double* pSecond,
                  BOOL bFreqAxis)
{
    std::vector<double> first(N), second(N);
    for (int n = 0; n < N; ++n) {
        first[static_cast<std::size_t>(n)] = Decades(pFirst[n]);
        second[static_cast<std::size_t>(n)] = Decades(pSecond[n]);
    }
    std::vector<int> rows{nMidY - 88, nMidY + 72, nMidY - 8};
    if (!bFreqAxis)
        rows.push_back(nMidY + 88);
    LabelFilterDC filter(pDC, rows);
    view.DrawComplexGraph(&filter, nLeft, nMidY, 10, first.data(), second.data(), bFreqAxis, FALSE);
    pDC->TextOut(nLeft - 55, nMidY - 88, CString("   1e0"));
    pDC->TextOut(nLeft - 55, nMidY - 8, CString(" 1e-10"));
    pDC->TextOut(nLeft - 55, nMidY + 72, CString(" 1e-20"));
    if (!bFreqAxis)
        PositionLabels(pDC, nLeft, nMidY, N, "[位置]");
}

void DrawMarker(CDC* pDC, int nLeft, int nMidY, int nPos, COLORREF crColor)
{
    CPen myPen;
    myPen.CreatePen(PS_SOLID, 1, crColor);
    CPen* pOld = pDC->SelectObject(&myPen);
    pDC->MoveTo(nLeft + std::clamp(nPos, 0, N - 1), nMidY - 80);
    pDC->LineTo(nLeft + std::clamp(nPos, 0, N - 1), nMidY + 81);
    pDC->SelectObject(pOld);
    myPen.DeleteObject();
}

CString Sci(double v, int nDigits)
{
    if (std::isnan(v))
        return CString("NaN");
    if (std::isinf(v))
        return CString(v > 0 ? "∞" : "-∞");
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", nDigits, v);
    return CString(buf);
}

CString Fixed(double v, int nDecimals)
{
    if (std::isnan(v))
        return CString("NaN");
    if (std::isinf(v))
        return CString(v > 0 ? "∞" : "-∞");
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", nDecimals, v);
    return CString(buf);
}

CString Int(int n)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", n);
    return CString(buf);
}

} // namespace checkplot
