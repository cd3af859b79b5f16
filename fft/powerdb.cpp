#include "fft/powerdb.h"

#include <cmath>
#include <limits>

namespace powerdb {

double Reference(const double* pPower, int n)
{
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        if (std::isfinite(pPower[i]) && pPower[i] > largest)
            largest = pPower[i];
    return largest;
}

double FloorDb(double dReference)
{
    if (!(dReference > 0.0))
        return kFloorDb;
    // The smallest positive double against the reference: below it nothing can be held.
    const double lowest = 10.0 * (std::log10(std::numeric_limits<double>::denorm_min()) - std::log10(dReference));
    return lowest > kFloorDb ? lowest : kFloorDb;
}

double FloorDb(double dReference, double dChosenDb)
{
    const double chosen = dChosenDb < kFloorDb ? kFloorDb : dChosenDb > kHighestFloorDb ? kHighestFloorDb : dChosenDb;
    const double lowest = FloorDb(dReference);
    return lowest > chosen ? lowest : chosen;
}

double LevelDb(double dPower, double dReference, double dFloor)
{
    if (std::isinf(dPower) && dPower > 0)
        return 0.0;
    if (!(dPower > 0.0) || !(dReference > 0.0))
        return dFloor; // zero, negative or NaN: no level
    // The difference of the logarithms, which stays finite where the quotient would underflow.
    const double level = 10.0 * (std::log10(dPower) - std::log10(dReference));
    if (level > 0.0)
        return 0.0;
    return level < dFloor ? dFloor : level;
}

} // namespace powerdb
