#include "plot/format.h"

#include <cmath>
#include <cstdio>

namespace plot {

namespace {
// The words of a number that is not finite, or nullptr for a finite one.
const char* NotFinite(double v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "∞" : "-∞";
    return nullptr;
}
} // namespace

CString Int(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    return CString(buf);
}

CString Sci(double v, int nDigits)
{
    if (const char* words = NotFinite(v))
        return CString(words);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", nDigits, v);
    return CString(buf);
}

CString Fixed(double v, int nDecimals)
{
    if (const char* words = NotFinite(v))
        return CString(words);
    // The largest double has 309 digits before the point.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", nDecimals, v);
    return CString(buf);
}

CString TickLabel(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%7d", n);
    return CString(buf);
}

} // namespace plot
