#pragma once
// The plots of the check windows (the trig table, the error at every step, another
// transform's output): the view's own plotter box, with its horizontal labels replaced by
// row or array positions and, for a plot of sizes spread over many orders of magnitude, its
// vertical labels by powers of ten. Drawing only: every value comes computed.

#include "framework/core/cstring.h"

class CDC;
class CTavrelView;

namespace checkplot {

// The smallest of 1, 2, 5, 10, 20, 50, ... up to 2000000000 that no finite |value| of the
// nCount values exceeds; larger values are drawn on the edge of their side.
int ScaleFor(const double* pData, int nCount);

// pData (1024 values) in the view's blue plot at (nLeft, nMidY) of scale nScale, its
// horizontal labels counting positions 0 to nLastLabel in eight equal steps, with the unit
// text lpszUnit at the axis' end.
void DrawPositionGraph(CDC* pDC, CTavrelView& view, int nLeft, int nMidY, int nScale, double* pData, int nLastLabel,
                       const char* lpszUnit);

// Two series of sizes (1024 values each, 0 or more) in one box on a scale of powers of ten:
// the top edge stands for 1e0 (and for sizes above it and NaN), the zero line for 1e-10 and
// the bottom edge for 1e-20 (and for 0); pFirst in red, pSecond in green over it. bFreqAxis labels the horizontal axis
// with the spectrum's frequencies, else with the positions 0 to 1024.
void DrawLogGraph(CDC* pDC, CTavrelView& view, int nLeft, int nMidY, const double* pFirst, const double* pSecond,
                  BOOL bFreqAxis);

// A thin vertical line of colour crColor over a plot box at position nPos (0 to 1023).
void DrawMarker(CDC* pDC, int nLeft, int nMidY, int nPos, COLORREF crColor);

// A number for the check windows' texts: "%.*e" (or the words of NaN and infinities).
CString Sci(double v, int nDigits = 2);
CString Fixed(double v, int nDecimals);
CString Int(int n);

} // namespace checkplot
