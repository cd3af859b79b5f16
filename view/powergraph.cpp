// The power plot in decibels and its menu item, beside the view's linear plots.

#include <cstdio>
#include <vector>

#include "framework/docview/app.h"
#include "framework/window/frame.h"
#include "res/resource.h"
#include "fft/powerdb.h"
#include "plot/plotbox.h"
#include "view/powergraph.h"
#include "view/tavrelview.h"

namespace {
const char* const kSection = "Settings";
const char* const kEntry = "PowerDb";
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
    // The largest power of the whole spectrum is 0 dB, in the tenfold view as well.
    const double reference = powerdb::Reference(pData, FFT_SIZE);
    const double floorDb = powerdb::FloorDb(reference);
    std::vector<double> levels(FFT_SIZE);
    for (int k = 0; k < FFT_SIZE; ++k)
        levels[static_cast<std::size_t>(k)] = powerdb::LevelDb(pData[k], reference, floorDb);
    // The scale labels where the linear plot has its own: 0 dB, half the floor, the floor.
    const plot::PlotBox box(nLeft, nMidY, bScaleX10 != FALSE);
    const plot::VerticalAxis decibels = plot::VerticalAxis::Decibels(floorDb);
    box.DrawAxes(pDC, decibels, plot::HorizontalAxis::Frequency(m_dSamplingRate, bScaleX10 != FALSE));
    box.DrawSeries(pDC, decibels, levels.data(), 1, plot::kBlue);
}
