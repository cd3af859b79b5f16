// The power plot in decibels and its menu item, beside the view's linear plots.

#include <cmath>
#include <cstdio>

#include "framework/docview/app.h"
#include "framework/docview/frame.h"
#include "res/resource.h"
#include "fft/powerdb.h"
#include "view/powergraph.h"
#include "view/tavrelview.h"

namespace {
const char* const kSection = "Settings";
const char* const kEntry = "PowerDb";
constexpr int kBoxWidth = 1024;
constexpr int kHalfHeight = 80;
constexpr COLORREF kGridColor = 0x00C8C8C8;
constexpr COLORREF kBlue = 0x00FF0000;

// The vertical offset of a level: 0 dB on the top edge, the floor on the bottom edge.
int DbOffset(double dLevel, double dFloor)
{
    const double q = -kHalfHeight + (2.0 * kHalfHeight) * (dLevel / dFloor);
    return static_cast<int>(std::lround(q < -kHalfHeight ? -kHalfHeight : q > kHalfHeight ? kHalfHeight : q));
}
} // namespace

BOOL PowerDbSetting()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->GetProfileInt(kSection, kEntry, 0) == 1 ? TRUE : FALSE;
}

CString PowerDbReadout(const double* pPower, int k)
{
    const double reference = powerdb::Reference(pPower, FFT_SIZE);
    const double floorDb = powerdb::FloorDb(reference);
    const double level = powerdb::LevelDb(pPower[k], reference, floorDb);
    char text[64];
    if (level <= floorDb)
        std::snprintf(text, sizeof text, "、下限 %.1f dB", floorDb);
    else
        std::snprintf(text, sizeof text, "、%.2f dB", level);
    return CString(text);
}

void CTavrelView::OnViewPowerDb()
{
    m_bPowerDb = m_bPowerDb ? FALSE : TRUE;
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kSection, kEntry, m_bPowerDb ? 1 : 0);
    InvalidateRect(nullptr, TRUE);
}

void CTavrelView::OnUpdateViewPowerDb(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bPowerDb); }

void CTavrelView::DrawPowerDbGraph(CDC* pDC, int nLeft, int nMidY, double* pData, BOOL bScaleX10)
{
    const int nPoints = bScaleX10 ? 102 : FFT_SIZE;
    const int nStep = bScaleX10 ? 10 : 1;
    // The largest power of the whole spectrum is 0 dB, in the tenfold view as well.
    const double reference = powerdb::Reference(pData, FFT_SIZE);
    const double floorDb = powerdb::FloorDb(reference);
    char tmpchar[16];

    // The scale labels where the linear plot has its own: 0 dB, half the floor, the floor.
    pDC->TextOut(nLeft - 55, nMidY - 88, CString("    0dB"));
    std::snprintf(tmpchar, sizeof tmpchar, "%5.0fdB", floorDb / 2);
    pDC->TextOut(nLeft - 55, nMidY - 8, CString(tmpchar));
    std::snprintf(tmpchar, sizeof tmpchar, "%5.0fdB", floorDb);
    pDC->TextOut(nLeft - 55, nMidY + 72, CString(tmpchar));

    for (int i = 0; i <= 8; ++i) {
        double freq = i * m_dSamplingRate;
        freq = freq / 8;
        if (bScaleX10)
            freq = freq / 10;
        std::snprintf(tmpchar, sizeof tmpchar, "%7.0f", std::round(freq));
        pDC->TextOut(nLeft + kBoxWidth * i / 8 - 30, nMidY + 88, CString(tmpchar));
    }
    pDC->TextOut(nLeft + 1054, nMidY + 88, CString("[Hz]"));

    CPen myPen;
    myPen.CreatePen(PS_SOLID, 1, kGridColor);
    CPen* pOldPen = pDC->SelectObject(&myPen);
    pDC->MoveTo(nLeft, nMidY);
    pDC->LineTo(nLeft + kBoxWidth, nMidY);
    pDC->MoveTo(nLeft, nMidY - kHalfHeight);
    pDC->LineTo(nLeft + kBoxWidth, nMidY - kHalfHeight);
    pDC->MoveTo(nLeft, nMidY + kHalfHeight);
    pDC->LineTo(nLeft + kBoxWidth, nMidY + kHalfHeight);
    pDC->MoveTo(nLeft, nMidY - kHalfHeight);
    pDC->LineTo(nLeft, nMidY + kHalfHeight);
    for (int i = 1; i <= 7; ++i) {
        pDC->MoveTo(nLeft + kBoxWidth * i / 8, nMidY - kHalfHeight);
        pDC->LineTo(nLeft + kBoxWidth * i / 8, nMidY + kHalfHeight);
    }
    pDC->MoveTo(nLeft + kBoxWidth, nMidY - kHalfHeight);
    pDC->LineTo(nLeft + kBoxWidth, nMidY + kHalfHeight);
    pDC->SelectObject(pOldPen);
    myPen.DeleteObject();

    myPen.CreatePen(PS_SOLID, 1, kBlue);
    pOldPen = pDC->SelectObject(&myPen);
    for (int d = 0; d <= nPoints - 2; ++d) {
        pDC->MoveTo(nLeft + d * nStep, nMidY + DbOffset(powerdb::LevelDb(pData[d], reference, floorDb), floorDb));
        pDC->LineTo(nLeft + (d + 1) * nStep,
                    nMidY + DbOffset(powerdb::LevelDb(pData[d + 1], reference, floorDb), floorDb));
    }
    pDC->SelectObject(pOldPen);
    myPen.DeleteObject();
}
