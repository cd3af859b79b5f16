#pragma once
// The transform's butterflies in fixed point, as a microcontroller or a signal processor runs
// them: the same decimation-in-time loops as fft/fftreference.h (the same bit reversal, the
// same stages, columns and butterflies in the same order, twiddle factor p = (N/m)*r of the
// table's rows p and 512 + p), on two's complement integers of W = 16 bits (q15, F = 15
// fraction bits) or W = 32 bits (q31, F = 31). Every value is an integer v in [-2^(W-1),
// 2^(W-1) - 1]; it stands for v / 2^F times the input's scale (below).
//
// Exactly, so that anyone can reproduce the bits:
//  - The table: row t of the loaded table becomes q(t) = floor(t * 2^F + 1/2) (to nearest, ties
//    upward), computed exactly, then limited to the range: 1.0 becomes 2^F - 1 (0x7FFF in q15),
//    -1.0 stays -2^F. A limited row, and a row that is not a number (which becomes 0), is
//    counted among the table's saturations.
//  - The input: sample x becomes floor(x * scale + 1/2), limited to the range the same way (x *
//    scale is one double product: exact for the default scale 2^F, which makes a sample of 1.0
//    the format's largest value; the sum with 1/2 is not rounded). A limited sample (1.0 itself
//    among them) and one that is not a number (it becomes 0) are counted among the input's
//    saturations. The imaginary parts start at 0.
//  - A product a*b of two W-bit values is formed exactly (2W bits: 32 for q15, 64 for q31), then
//    brought back to F fraction bits: rounded, (a*b + 2^(F-1)) >> F, or truncated, a*b >> F
//    (arithmetic shifts: toward minus infinity). Only (-2^F) * (-2^F) leaves the range after
//    that; it is then limited or wrapped as a sum is.
//  - A butterfly, with x = value k and y = value k + h of the working arrays and w = (wr, wi):
//      tr = P(yr*wr) - P(yi*wi),   ti = P(yr*wi) + P(yi*wr)       (P: the product above)
//      value k = x + t,            value k + h = x - t             (real and imaginary parts)
//    tr and ti are W-bit values (each sum limited or wrapped). The four results are formed
//    exactly (W + 1 bits); at a stage that halves, the exact sum is halved before it is brought
//    into the range, rounded as the products are ((s + 1) >> 1, or s >> 1 when truncating), so
//    a halving stage loses no sum to overflow but one bit of every value.
//  - A sum (and a product, and a halved sum) outside [-2^(W-1), 2^(W-1) - 1] either saturates
//    (becomes the nearer end of the range; counted as a saturation of its stage) or wraps (keeps
//    its low W bits as two's complement does; counted as a wrap of its stage).
//  - The format: each halving stage moves the binary point one place right, so after a stages
//    that halve the values carry 1 + a integer bits (the sign among them) and F - a fraction
//    bits: a q15 transform halving at every stage takes 1.15 in and gives 11.5 out. Value v
//    after step s stands for v * 2^(a_s - F) * (2^F / scale) of the double transform.
//
// Plain C++ with no drawing and no framework, so that its tests link it alone.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fft/fftreference.h"

namespace fft {

enum class FixedWidth { q15, q31 };

struct FixedChoice {
    FixedWidth width{FixedWidth::q15};
    std::array<bool, kStages> halve{true, true, true, true, true, true, true, true, true, true}; // stage s at [s - 1]
    bool round{true};    // products and halvings to nearest (ties upward), else truncated
    bool saturate{true}; // sums that leave the range saturate, else wrap
    double scale{0.0};   // the input's scale; 0 for 2^F
};

// The choice's fraction bits F (15 or 31) and its input scale (scale, or 2^F when 0).
int FractionBits(const FixedChoice& choice);
double InputScale(const FixedChoice& choice);
// The number of halving stages among stages 1 to nStep.
int HalvingsUpTo(const FixedChoice& choice, int nStep);
// The format after step nStep as "integer.fraction" bits, such as "11.5".
std::string FormatAfter(const FixedChoice& choice, int nStep);

struct FixedTransform {
    // The working arrays after every step, [step * kSize + position], steps 0 to 10.
    std::vector<std::int64_t> real = std::vector<std::int64_t>(static_cast<std::size_t>(kStages + 1) * kSize);
    std::vector<std::int64_t> imag = std::vector<std::int64_t>(static_cast<std::size_t>(kStages + 1) * kSize);
    // The table as quantised, [row].
    std::vector<std::int64_t> table = std::vector<std::int64_t>(kSize);
    int inputSaturations{0};
    int tableSaturations{0};
    // Per stage s at [s] (s = 1 to 10; [0] stays 0).
    std::array<int, kStages + 1> saturations{};
    std::array<int, kStages + 1> wraps{};
};

// The fixed-point transform of pInput with the table pTrig (kSize values each).
FixedTransform FixedFft(const double* pInput, const double* pTrig, const FixedChoice& choice);

// What each step keeps, measured against two references of the same steps given as
// [step * kSize + position] arrays: the double transform's own steps and exact ones (the same
// butterflies with exact twiddle factors, in long double). The signal-to-noise ratio is
// 10 log10(sum |ref|^2 / sum |fixed - ref|^2) over the step's 1024 values, the fixed value
// brought back to the transform's units first; +infinity when the two agree exactly.
struct FixedStageFigures {
    std::array<double, kStages + 1> snrDouble{};
    std::array<double, kStages + 1> snrExact{};
    // The largest |real| or |imag| as a fraction of 2^(W-1), the format's largest size.
    std::array<double, kStages + 1> largest{};
};

FixedStageFigures MeasureFixedStages(const FixedTransform& fixed, const FixedChoice& choice, const double* pDoubleReal,
                                     const double* pDoubleImag, const long double* pExactReal,
                                     const long double* pExactImag);

// The exact steps of pInput: the transform's butterflies in long double with exact twiddle
// factors, the sine's sign as bNegativeSine says (fft/trigcheck.h), [step * kSize + position].
void ExactSteps(const double* pInput, bool bNegativeSine, std::vector<long double>& real,
                std::vector<long double>& imag);

} // namespace fft
