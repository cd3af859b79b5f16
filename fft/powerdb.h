#pragma once
// The power spectrum in decibels: each bin's power relative to the largest, 10*log10(P/Pmax),
// so the largest bin stands at 0 dB and the side bins of a tone that falls between two bins
// (leakage), invisible on a linear axis, stand out tens of decibels down.
//
// A power of zero has no level (it would be minus infinity); it is drawn at the floor, the
// lowest level shown: -320 dB, or the lowest level that double precision can hold under the
// largest power (the smallest positive double against it), whichever is higher. Every level
// below the floor is drawn at the floor. A NaN power is drawn at the floor as well, an
// infinite one at 0 dB; the largest power is the largest finite one.

namespace powerdb {

inline constexpr double kFloorDb = -320.0;

// The largest finite power of the n values, 0 when none is positive.
double Reference(const double* pPower, int n);
// The floor for that reference, in dB (negative); kFloorDb when the reference is 0.
double FloorDb(double dReference);
// The floor with a chosen one (dChosenDb, from kFloorDb to kHighestFloorDb) instead of
// kFloorDb: the chosen one, or higher where double precision ends above it.
inline constexpr double kHighestFloorDb = -60.0;
double FloorDb(double dReference, double dChosenDb);
// The level of dPower in dB against the reference, within [floor, 0].
double LevelDb(double dPower, double dReference, double dFloor);

} // namespace powerdb
