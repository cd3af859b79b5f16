#pragma once
// The numbers that the pictures beside the main screens write, in one place: every text uses
// the full stop as the decimal point, and a number that is not finite reads "NaN", "∞" or
// "-∞" instead of the C library's words.

#include "framework/core/cstring.h"

namespace plot {

// n in decimal digits, "-" before a negative one.
CString Int(int n);
// v as "%.*e" with nDigits digits after the point.
CString Sci(double v, int nDigits = 2);
// v as "%.*f" with nDecimals digits after the point.
CString Fixed(double v, int nDecimals);
// n right-aligned in 7 places: a tick label under a plot box, centred on its tick.
CString TickLabel(int n);

} // namespace plot
