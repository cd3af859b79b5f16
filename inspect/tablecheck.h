#pragma once
// TableCheck: the trig table checked row by row (fft/trigcheck.h), with the three series that
// the table check plots: each row's error in ulps of single and of double precision, and the
// identity cos^2 + sin^2 - 1 of each pair in units of 2^-23 (the ulp of 1 in single
// precision), each pair on two neighbouring positions so that the series has 1024 points.

#include <vector>

#include "fft/trigcheck.h"

namespace inspect {

struct TableCheck {
    fft::TrigCheck check;
    std::vector<double> single = std::vector<double>(fft::kSize);
    std::vector<double> dbl = std::vector<double>(fft::kSize);
    std::vector<double> identity = std::vector<double>(fft::kSize);
};

// The check of the table pTrig (kSize values).
TableCheck CheckTable(const double* pTrig);
// The same with the rows' vote on the table's sign given.
TableCheck CheckTable(const double* pTrig, const fft::SineVote& vote);

} // namespace inspect
