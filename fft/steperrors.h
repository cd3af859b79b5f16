#pragma once
// The error at every step of the transform. After the bit-reversal permutation and s
// butterfly stages, the working arrays hold 1024 / 2^s DFTs of 2^s points each: position
// b * 2^s + k holds bin k of the DFT of the inputs x[r], x[r + 1024/2^s], x[r + 2 * 1024/2^s],
// ..., with r the (10 - s)-bit mirror of b. Each position's value is compared with two
// references of it, both computed in 128 bits by the same butterflies in the same order
// (fft/widereference.h):
//   (a) with exact twiddle factors of the exponent the table implements (the sign its rows
//       vote for, fft/trigcheck.h): the whole error, from the table's entries and the double
//       arithmetic together;
//   (b) with the twiddle factors of the table itself: the rounding of double arithmetic alone.
// A difference is the modulus |value - reference|, alone and divided by the step's largest
// modulus of reference (a) (0 when both are 0). Where the arithmetic is exact (an impulse, a
// constant with a table whose entries for angle 0 are 1 and 0) both errors are exactly 0.
// The references' own rounding is about 2^-75 of what is measured.
//
// A well-behaved FFT's largest relative error grows like eps * sqrt(s) over the stages (eps
// = 2^-53, the rounding unit of double); kBandFactor * eps * sqrt(s) is the band drawn for
// comparison, wide enough for the largest of 1024 errors that grow like that.
//
// Plain C++ with no drawing and no framework, so that its tests link it alone.

#include <vector>

#include "fft/fftreference.h"
#include "fft/trigcheck.h"

namespace fft {

struct WideSteps; // fft/widereference.h

inline constexpr int kSteps = kStages + 1;
inline constexpr double kBandFactor = 4.0;

struct StepErrors {
    // [step * kSize + position]: the whole error (a) and the rounding alone (b), absolute.
    std::vector<double> absWhole = std::vector<double>(static_cast<std::size_t>(kSteps) * kSize);
    std::vector<double> absRounding = std::vector<double>(static_cast<std::size_t>(kSteps) * kSize);
    // Per step: the largest modulus of reference (a), and the largest relative errors.
    std::vector<double> largest = std::vector<double>(kSteps);
    std::vector<double> relWhole = std::vector<double>(kSteps);
    std::vector<double> relRounding = std::vector<double>(kSteps);
    TableSign sign{TableSign::positive}; // the exponent of reference (a)
    bool bSineFits{true};                // FALSE when the table fits neither sign
};

// The band's upper edge at step s: kBandFactor * 2^-53 * sqrt(s).
double StepErrorBand(int nStep);

// The errors of the transform of pInput with the table pTrig (kSize values each), from the
// transform's own steps. About 2 * 5120 long double butterflies and the steps themselves.
StepErrors MeasureStepErrors(const double* pInput, const double* pTrig);
// The same with reference (a) of the sign given.
StepErrors MeasureStepErrors(const double* pInput, const double* pTrig, TableSign sign);
// The same from the transform's steps already taken: pStepsReal and pStepsImag hold the working
// arrays after every step, [step * kSize + position], as ReferenceFft's step hook sees them.
StepErrors MeasureStepErrors(const double* pInput, const double* pTrig, const double* pStepsReal,
                             const double* pStepsImag);
// The same from the steps and from references already made, for a caller that shares them:
// whole, WideButterflies(pInput, nullptr, vote.sign, true), and rounding,
// WideButterflies(pInput, pTrig, vote.sign, true) (fft/widereference.h), every step kept.
StepErrors MeasureStepErrors(const double* pStepsReal, const double* pStepsImag, const WideSteps& whole,
                             const WideSteps& rounding, const SineVote& vote);

} // namespace fft
