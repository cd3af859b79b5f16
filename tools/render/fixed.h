#pragma once
// The renderer's fixed-point outputs: --fixed FORMAT[:SCHEDULE[:round|trunc[:sat|wrap]]] read
// into a choice of fft/fixedpoint.h, the stage figures as 'name value' lines, the working
// arrays of every step as integers (--fixed-csv), and the table's origin added to the table
// report.

#include <string>

#include "fft/fixedpoint.h"
#include "inspect/fixedfigures.h"

namespace render {

// Reads the value of --fixed into choice; false when it is not one, with the message that says
// what is wrong in why (a text of the catalog, '%1' the value).
bool ParseFixedChoice(const std::string& text, fft::FixedChoice& choice, const char*& why);
// Reads the value of --fixed-scale (a finite number above 0); false when it is not one.
bool ParseFixedScale(const std::string& text, double& scale);

// The choice, the input's and the table's saturations and, for S = 1 to 10, snr_double_S and
// snr_exact_S (dB), saturations_S, wraps_S, largest_S (the largest size against the range)
// and format_S, then the output's format, as 'name value' lines.
std::string FixedFiguresAsText(const inspect::FixedFigures& figures);
// The working arrays after every step as integers: step,index,real,imag.
std::string FixedStepsAsCsv(const fft::FixedTransform& fixed);
// The table report with the table's origin, its evidence and the transform's whole error of
// pInput with a table made each way (table_cost_WAY) and with the loaded one among its
// 'name value' lines.
std::string WithTableOrigin(const std::string& report, const double* pInput, const double* pTrig);

} // namespace render
