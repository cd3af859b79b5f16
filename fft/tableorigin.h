#pragma once
// Where a trig table came from, read from its errors against the exact values (fft/trigcheck.h's
// exact values, the sine's sign from the table's vote): their size, whether every row is a value
// of a narrower format, and how they grow along the table. The rules, in this order:
//  - quantised to q15 (q31): every row is a multiple of 2^-15 (2^-31) within half a step of its
//    exact value (the row of 1.0 may hold the format's largest value, 1 - 2^-15);
//  - correctly rounded single precision: every row is the single-precision number nearest to
//    its exact value;
//  - single-precision values of a double computation: every row is a single-precision number
//    within one unit in the last place (ulp) of single precision, and some are not the nearest:
//    values computed with an error below a single ulp, then rounded to single;
//  - otherwise the errors are measured along the angle: the error of the pair of rows j and
//    512 + j (the modulus of their two errors) in the blocks of rows j = 2^k ... 2^(k+1) - 1
//    (k = 2 ... 8, root mean square), and the slope of log2 of those against k. A naive
//    angle-addition recurrence (each pair rotated from the one before) carries its errors along
//    and grows them like the row: a slope of kNaiveSlope or more. A stable recurrence (the step
//    taken as a small correction, as 1 - 2 sin^2(d/2) and sin d) grows them more slowly, nearer
//    the square root of the row: a slope from kStableSlope up to kNaiveSlope. Either needs an
//    error larger than the rounding of double precision: a largest pair error above
//    kRoundingLimit units of 2^-53, and errors that the next row carries: the root mean square
//    of the change of the pair's error from row j - 1 to row j below kCarried times that of the
//    error itself (an error made afresh at every row, as a direct computation of each angle
//    makes, changes by about 1.4 times its size);
//  - none of these.
//
// Plain C++ with no drawing and no framework, so that its tests link it alone.

#include <array>
#include <string>

#include "fft/fftreference.h"

namespace fft {

enum class TableOrigin { q15, q31, roundedSingle, singleOfDouble, naiveRecurrence, stableRecurrence, none };

inline constexpr double kNaiveSlope = 1.0;
inline constexpr double kCarried = 0.5;
inline constexpr double kStableSlope = 0.2;
inline constexpr double kRoundingLimit = 2.0;

struct TableOriginReport {
    TableOrigin origin{TableOrigin::none};
    bool bSingleValues{false};    // every row is a single-precision number
    int nNearestSingle{0};        // rows that hold their nearest single-precision number
    double dLargestUlpsSingle{0}; // the largest error in ulps of single precision
    double dLargestPair{0};       // the largest error of a pair of rows, in units of 2^-53
    double dSlope{0};             // the growth of the pairs' errors along the table (see above)
    double dChange{0};            // their changes from row to row against their size (see above)
    std::string evidence;         // the figures that decided it, in one line
};

// The origin's name in the renderer's report: q15, q31, rounded-single, single-of-double,
// naive-recurrence, stable-recurrence or none.
const char* TableOriginName(TableOrigin origin);

// The origin of the table pTrig (kSize values).
TableOriginReport FindTableOrigin(const double* pTrig);

// What a better (or worse) table buys: the tables that each way of making one gives, and the
// whole error of the transform of an input with each (the largest |X[k] - R[k]| over the
// largest |R[k]|, R the exact DFT, as fft/accuracy.h measures it). The ways, in their order:
//   rounded-double     each value the double nearest to it (the best a table of doubles holds)
//   stable-recurrence  the pair before corrected: c - (a*c + b*s), s - (a*s - b*c) with
//                      a = 2 sin^2(d/2), b = sin d, d = 2*pi/1024, in double
//   naive-recurrence   the pair before rotated by cos d and sin d, in double
//   q31                to nearest on the grid of 2^-31, 1.0 limited to 1 - 2^-31
//   rounded-single     each value the single-precision number nearest to it (single-precision
//                      values of a double computation are these in all but rare rows)
//   q15                to nearest on the grid of 2^-15, 1.0 limited to 1 - 2^-15
// The sine's sign is that of the loaded table (bNegativeSine, fft/trigcheck.h).
inline constexpr int kTableWays = 6;
const char* TableWayName(int nWay);
void MakeTableByWay(int nWay, bool bNegativeSine, double* pOut);

struct TableCost {
    const char* name;
    double dWholeRel;
};
// The cost of each way for the transform of pInput (kSize values), then ([kTableWays]) that of
// the table pTrig itself, named "loaded".
std::array<TableCost, kTableWays + 1> TableCosts(const double* pInput, const double* pTrig);

} // namespace fft
