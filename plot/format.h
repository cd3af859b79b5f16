#pragma once
// The numbers that the pictures beside the main screens write, in one place: every text uses
// the full stop as the decimal point, and a number that is not finite reads "NaN", "∞" or
// "-∞" instead of the C library's words.

#include <vector>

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

// How wide text is drawn in the contexts' fixed-pitch font, 16 units high: 8 units a character
// of ASCII, 16 any other.
inline constexpr int kCharWidth = 8;
inline constexpr int kWideCharWidth = 16;
int TextWidth(const CString& text);
// text in lines at most nWidth units wide: broken after "。" or "、", before "(" or "(", or
// else between two characters that are not ASCII, or at a space; a line starts with none of
// "。、)」" and a word of ASCII is never cut while the room allows. A text that fits is one line.
std::vector<CString> WrapText(const CString& text, int nWidth);

} // namespace plot
