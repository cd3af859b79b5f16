// The decibel option of the power plot: the profile's value and the readout's text.

#include <cstdio>

#include "framework/core/lang.h"
#include "framework/docview/app.h"
#include "fft/powerdb.h"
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

void WritePowerDbSetting(BOOL bOn)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kSection, kEntry, bOn ? 1 : 0);
}

CString PowerDbReadout(const double* pPower, int k)
{
    const double reference = powerdb::Reference(pPower, FFT_SIZE);
    const double floorDb = powerdb::FloorDb(reference);
    const double level = powerdb::LevelDb(pPower[k], reference, floorDb);
    char text[64];
    if (level <= floorDb)
        std::snprintf(text, sizeof text, AfxTr("、下限 %.1f dB"), floorDb);
    else
        std::snprintf(text, sizeof text, AfxTr("、%.2f dB"), level);
    return CString(text);
}
