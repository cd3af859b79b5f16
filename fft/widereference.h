#pragma once
// The references of the accuracy figures, in 128-bit binary floating point (MPFR): the
// transform's own butterflies in the same order, with the twiddle factors either read from
// the table or exact (the cosine and sine of their angles to 128 bits, with the sign of the
// exponent the table implements). With exact twiddle factors and 128 bits the butterflies
// stand for the exact DFT: their own error is about 2^-125 of the largest modulus, far below
// any difference of a double transform. Every value is kept as two long doubles whose sum
// carries its 128 bits, so that a difference from a double value is right to long double's
// 64 bits of that difference, and not to the few digits that one long double leaves of it.
//
// Plain C++ with no drawing and no framework, so that its tests link it alone.

#include <cstddef>
#include <vector>

#include "fft/fftreference.h"
#include "fft/trigcheck.h"

namespace fft {

// The precision of the references, in bits.
inline constexpr int kWideBits = 128;

// A 128-bit value as hi + lo, two long doubles with |lo| below one ulp of hi.
struct WideValue {
    long double hi{0.0L};
    long double lo{0.0L};
};

// Working arrays of the wide butterflies: [step * kSize + position] for every step kept.
struct WideSteps {
    int nSteps{0};
    std::vector<WideValue> re;
    std::vector<WideValue> im;
    const WideValue& Re(int step, int n) const { return re[Index(step, n)]; }
    const WideValue& Im(int step, int n) const { return im[Index(step, n)]; }
    static std::size_t Index(int step, int n)
    {
        return static_cast<std::size_t>(step) * kSize + static_cast<std::size_t>(n);
    }
};

// The transform of pInput by the butterflies in kWideBits bits: with the twiddle factors of
// the table pTrig, or, when pTrig is null, with the exact ones of the exponent sign. With
// bAllSteps every step 0 ... kStages is kept, else only the finished spectrum (as step 0).
WideSteps WideButterflies(const double* pInput, const double* pTrig, TableSign sign, bool bAllSteps);

// The trig table of the sign given with every entry correctly rounded to double (MPFR's
// cosine and sine of the angle, rounded once to 53 bits).
void CorrectlyRoundedTable(TableSign sign, double* pTable);

// |x - r| for the complex double x = xr + i*xi and the wide value r, in long double.
long double WideDifference(double xr, double xi, const WideValue& rr, const WideValue& ri);
// |r| in long double.
long double WideModulus(const WideValue& rr, const WideValue& ri);

} // namespace fft
