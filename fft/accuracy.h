#pragma once
// How exact the program's spectrum is. Two references are computed from the same input, both
// in long double:
//   (a) the direct sum X[k] = sum over n of x[n] * e^(+2*pi*i*n*k/1024) with exact twiddle
//       factors (cosl and sinl of the angle, not the table): the transform that the table of
//       cos(2*pi*j/1024) and sin(2*pi*j/1024) stands for. The difference from it is the whole
//       error, from the table's single-precision entries and the double arithmetic together.
//   (b) the transform's own butterflies, in the same order, with the twiddle factors read from
//       the same table: the difference from it is the rounding of double arithmetic alone.
// Each difference is measured as the largest modulus |X[k] - R[k]| over the 1024 bins, and
// relative to the reference's largest modulus max |R[k]| (0 when both are 0). A value that is
// not finite anywhere gives figures that are not numbers or infinite, as arithmetic gives.
//
// Plain C++ with no drawing and no framework, so that its tests link it alone.

#include <functional>

#include "fft/trigcheck.h"

namespace fft {

struct WideSteps; // fft/widereference.h

struct Accuracy {
    double dWholeAbs{0.0};               // (a) largest |X[k] - R[k]|
    double dWholeRel{0.0};               // (a) that, divided by the largest |R[k]|
    double dRoundingAbs{0.0};            // (b) largest |X[k] - R[k]|
    double dRoundingRel{0.0};            // (b) that, divided by the largest |R[k]|
    TableSign sign{TableSign::positive}; // the exponent of reference (a)
    bool bSineFits{true};                // FALSE when the table fits neither sign
    int nNonFinite{0};                   // bins left out: NaN or infinite
};

// Reference (a): the direct sum of pInput's 1024 samples with exact twiddle factors (the
// upper half as the mirror of the lower, the input being real).
void DirectDftLongDouble(const double* pInput, long double* pReal, long double* pImag);
// The same with the exponent of the sign given.
void DirectDftLongDouble(const double* pInput, long double* pReal, long double* pImag, TableSign sign);

// Reference (b): the reference loops of fft/fftreference.h, done in long double with the
// twiddle factors of the table pTrig.
void ButterfliesLongDouble(const double* pInput, const double* pTrig, long double* pReal, long double* pImag);
// The same with the twiddle factors of pTable (the table's layout, in long double), the
// working arrays being pReal and pImag themselves: onStep, when given, is told the step each
// time they hold one, 0 after the bit reversal and s after stage s.
void ButterfliesLongDouble(const double* pInput, const long double* pTable, long double* pReal, long double* pImag,
                           const std::function<void(int)>& onStep);

// The four figures of the spectrum pReal/pImag (1024 values each), the program's transform of
// pInput with the table pTrig, against the exact DFT of the sign the table's rows vote for.
// Two passes of 5120 butterflies in 128 bits: a few milliseconds.
Accuracy MeasureAccuracy(const double* pInput, const double* pTrig, const double* pReal, const double* pImag);
// The same against the exact DFT of the sign given (bSineFits is then TRUE).
Accuracy MeasureAccuracy(const double* pInput, const double* pTrig, const double* pReal, const double* pImag,
                         TableSign sign);
// The same against references already made, for a caller that shares them with other
// measurements: exact, WideButterflies(pInput, nullptr, vote.sign, ...), and table,
// WideButterflies(pInput, pTrig, vote.sign, ...) (fft/widereference.h); the last step each
// keeps is the spectrum measured against.
Accuracy MeasureAccuracy(const double* pReal, const double* pImag, const WideSteps& exact, const WideSteps& table,
                         const SineVote& vote);

// The accuracy certificate, in the manner of the standard benchmark of FFT accuracy: the
// relative forward errors of the program's transform against the exact DFT (in 128 bits, of
// the exponent the table implements), in three norms over the bins,
//   L1 = sum |X - R| / sum |R|,  L2 = sqrt(sum |X - R|^2 / sum |R|^2),  Linf = max |X - R| / max |R|,
// on the loaded input and on kCertificateInputs inputs drawn evenly from [-0.5, 0.5) (from
// the 64-bit Mersenne twister seeded with 1, 2, ...: the same inputs on every machine; the
// largest of each norm over them is given), each with the table as loaded and with the
// correctly rounded table of the same sign (the exact values rounded to double). Beside them
// the growth envelopes 2^-53 * sqrt(log2 N) and 2^-53 * log2 N, that a sound FFT's errors
// stay near. Bins that are not finite are counted and left out of the norms.
inline constexpr int kCertificateInputs = 4;

struct ForwardErrors {
    double dL1{0.0};
    double dL2{0.0};
    double dLinf{0.0};
    int nNonFinite{0}; // bins left out (over every input, for the random ones)
};

struct AccuracyCertificate {
    double dEnvelopeSqrtLog{0.0}; // 2^-53 * sqrt(10)
    double dEnvelopeLog{0.0};     // 2^-53 * 10
    ForwardErrors dataTable, dataRounded, randomTable, randomRounded;
    TableSign sign{TableSign::positive};
    bool bSineFits{true};
};

// The certificate of the transform of pInput with the table pTrig (kSize values each): 5
// exact DFTs in 128 bits and 10 transforms, some milliseconds; the renderer's, never the
// paint's.
AccuracyCertificate MeasureCertificate(const double* pInput, const double* pTrig);

// The uniform input of seed nSeed in [-0.5, 0.5), kSize values.
void CertificateInput(unsigned nSeed, double* pInput);

} // namespace fft
