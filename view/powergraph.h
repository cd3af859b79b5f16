#pragma once
// The decibel option of the power plot, beside the view: the profile's value that keeps it
// between runs and the readout's text for a bin's level.

#include <vector>

#include "framework/core/cstring.h"

// The option as the profile keeps it (section "Settings", value "PowerDb", 0 or 1); off when
// there is no application or no value.
BOOL PowerDbSetting();
// Keeps the option in the profile, for the next run.
void WritePowerDbSetting(BOOL bOn);
// The floor chosen for the decibel view, in whole dB from -320 to -60 (section "Settings",
// value "PowerDbFloor"); -320 when there is none or it is out of that range.
double PowerDbFloorSetting();
void WritePowerDbFloorSetting(double dFloorDb);
// The floors the box offers, from the highest.
std::vector<double> PowerDbFloors();
// "、<level> dB" for bin k of the power spectrum pPower (FFT_SIZE values): its level against
// the largest power, or "、下限 <floor> dB" for a bin at the floor (the chosen dChosenDb, or
// higher where double precision ends above it).
CString PowerDbReadout(const double* pPower, int k, double dChosenDb = -320.0);
