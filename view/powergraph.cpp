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
const char* const kFloorEntry = "PowerDbFloor";
} // namespace

double PowerDbFloorSetting()
{
    CWinApp* pApp = AfxGetApp();
    const int floor = pApp != nullptr ? pApp->GetProfileInt(kSection, kFloorEntry, -320) : -320;
    // A stored value out of range is replaced, not clamped: -50 gives kFloorDb, not -60.
    return floor >= -320 && floor <= -60 ? static_cast<double>(floor) : powerdb::kFloorDb;
}

void WritePowerDbFloorSetting(double dFloorDb)
{
    // The cast drops any fraction toward zero, so -99.5 is kept as -99. The range is not checked
    // here, only when the value is read back.
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kSection, kFloorEntry, static_cast<int>(dFloorDb));
}

std::vector<double> PowerDbFloors() { return {-60.0, -80.0, -100.0, -120.0, -160.0, -200.0, -240.0, -280.0, -320.0}; }

BOOL PowerDbSetting()
{
    CWinApp* pApp = AfxGetApp();
    // Only a stored 1 turns the option on; any other number, such as 2, reads as off.
    return pApp != nullptr && pApp->GetProfileInt(kSection, kEntry, 0) == 1 ? TRUE : FALSE;
}

void WritePowerDbSetting(BOOL bOn)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kSection, kEntry, bOn ? 1 : 0);
}

CString PowerDbReadout(const double* pPower, int k, double dChosenDb)
{
    // The reference is taken over all FFT_SIZE values, so pPower must hold that many even though
    // one bin is read out.
    const double reference = powerdb::Reference(pPower, FFT_SIZE);
    const double floorDb = powerdb::FloorDb(reference, dChosenDb);
    const double level = powerdb::LevelDb(pPower[k], reference, floorDb);
    char text[64];
    // The comparison uses the floor from FloorDb, not dChosenDb, since the two can differ.
    if (level <= floorDb)
        std::snprintf(text, sizeof text, AfxTr("、下限 %.1f dB"), floorDb);
    else
        std::snprintf(text, sizeof text, AfxTr("、%.2f dB"), level);
    return CString(text);
}
