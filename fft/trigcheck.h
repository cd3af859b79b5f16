#pragma once
// How exact the trig table is, row by row. Row j of the table (j = 0 ... 511) stands for
// cos(2*pi*j/1024) and row 512 + j for sin(2*pi*j/1024), or for -sin(2*pi*j/1024) in a table
// made for the usual forward transform; which of the two a table holds is decided by its
// rows, each row voting for the sign it lies nearer to. Each row's value is measured against
// the exact value of its function (in long double, the angle reduced to the first quadrant, so
// that 0, 1/2 and 1 come out exactly) in units in the last place (ulps) of single and of
// double precision: a row that holds the correctly rounded value lies within half an ulp, and
// no other value does (UlpAt). An exact value of 0 has no ulp that means anything (any other
// value is very many of the format's smallest spacing off): such a row reports its absolute
// error instead.
//
// Plain C++ with no drawing and no framework, so that its tests link it alone.

#include <array>

#include "fft/fftreference.h"

namespace fft {

// Which exponent a table implements: a right half of +sin gives the program's own transform,
// with e^(+2*pi*i*n*k/1024); a right half of -sin the usual forward transform, with
// e^(-2*pi*i*n*k/1024). Every exact reference of a transform with a table is the DFT of the
// exponent its table implements.
enum class TableSign { positive, negative };

// The rows' vote on the sign (fft/trigcheck.cpp): each row 513 ... 1023 votes for the sign
// it lies nearer to, a tie keeps +sin. The sign fits when at least half of those rows lie
// within kSineFitTolerance of its exact values, as any table of rounded sines does; a table
// that is far from both (random values, a scaled or missing table) fits neither, and the
// nearer one is taken and named.
inline constexpr double kSineFitTolerance = 0x1p-20;
struct SineVote {
    TableSign sign{TableSign::positive};
    bool bFits{true};
    int nPositive{0}; // the rows nearer to +sin
    int nNegative{0}; // the rows nearer to -sin
};
SineVote VoteTableSign(const double* pTrig);
// What an exact reference of that sign is, in words to follow a figure: empty for a table of
// +sin, the program's own form, else in brackets which exponent was taken and why.
const char* DescribeTableSign(TableSign sign, bool bFits);

struct TrigRow {
    int nRow{0};
    double dRead{0.0};       // the table's value
    long double exact{0.0L}; // the exact value of the row's function
    double dUlpsSingle{0.0}; // (read - exact) in ulps of single precision
    double dUlpsDouble{0.0}; // (read - exact) in ulps of double precision
    bool bExactZero{false};  // the exact value is 0: dAbsError is the row's error, the ulps 0 or
                             // the count of the format's smallest spacings
    double dAbsError{0.0};   // read - exact
};

struct TrigCheck {
    // TRUE when the right half is checked as -sin (the table of the usual forward
    // transform), FALSE for +sin, the layout of the data file.
    bool bNegativeSine{false};
    // FALSE when the table is far from both signs (VoteTableSign).
    bool bSineFits{true};
    std::array<TrigRow, kSize> rows{};
    // cos^2 + sin^2 - 1 of the pair (j, 512 + j), from the table's values, for j = 0 ... 511.
    std::array<double, kHalf> identity{};
    // The rows, the worst first: by the size of the error in ulps (a NaN is the worst), equal
    // errors by row number.
    std::array<int, kSize> worst{};
    int nRoundedSingle{0};        // rows that hold exactly their correctly rounded float
    int nRoundedDouble{0};        // rows that hold exactly their correctly rounded double
    int nWithinHalfSingle{0};     // rows within half an ulp of single precision
    double dLargestIdentity{0.0}; // the largest |cos^2 + sin^2 - 1|
    int nLargestIdentity{0};      // its pair j
};

// The exact value that row nRow of a table stands for, with the sine's sign as given.
long double ExactTrigValue(int nRow, bool bNegativeSine);

// The unit in the last place of the format with nDigits binary digits and smallest normal
// exponent nMinExp (24 and -126 for float, 53 and -1022 for double) at the exact value x, as
// Harrison and Goldberg count it: the gap between the two numbers of the format that lie
// closest around x. Within a binade [2^e, 2^(e+1)) that is 2^(e - nDigits + 1); at a power of
// two 2^e itself it is the lower gap, 2^(e - nDigits), the smaller of the two. So a value is
// within half an ulp of x exactly when it is x correctly rounded (x being no midpoint, as no
// row's exact value is: the only rational cosines of these angles are 0, +-1/2 and +-1), and
// the number just below 1 is one ulp from 1, not half of one. At 0 and among the subnormal
// numbers the gap is the smallest spacing, 2^(nMinExp - nDigits + 1).
long double UlpAt(long double x, int nDigits, int nMinExp);

// The check of the table pTrig (kSize values).
TrigCheck CheckTrigTable(const double* pTrig);
// The same with the rows' vote on the sign (VoteTableSign of pTrig) given, for a caller that
// has it already.
TrigCheck CheckTrigTable(const double* pTrig, const SineVote& vote);

} // namespace fft
