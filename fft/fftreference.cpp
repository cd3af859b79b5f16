#include "fft/fftreference.h"

#include <cmath>

#include "fft/fftorder.h"
#include "fft/fpenv.h"

namespace fft {

void ReferenceFft(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower,
                  const StepHook& onStep)
{
    const DefaultFpEnvironment fpDefault;
    constexpr int N = kSize;
    constexpr int half = kHalf;
    int stages = 0;
    for (int n = N; n > 1; n /= 2)
        ++stages;

    // Both inputs are copied before anything is written.
    double fReal[N];
    double fImag[N];
    double tri[N];
    for (int n = 0; n < N; ++n) {
        fReal[n] = pInput[n];
        fImag[n] = 0.0;
    }
    for (int n = 0; n < N; ++n)
        tri[n] = pTrig[n];

    // Bit-reversal permutation; each pair is swapped once, when i is the smaller index.
    int j = 0;
    for (int i = 0; i < N - 1; ++i) {
        if (i < j) {
            const double tr = fReal[i];
            fReal[i] = fReal[j];
            fReal[j] = tr;
            const double ti = fImag[i];
            fImag[i] = fImag[j];
            fImag[j] = ti;
        }
        int k = half;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    if (onStep)
        onStep(0, fReal, fImag);

    // Stage s joins transforms of length m/2 into transforms of length m. The twiddle factor
    // of butterfly column r is table entry p = (N/m)*r with its sine at p + 512.
    for (int s = 1; s <= stages; ++s) {
        const int m = static_cast<int>(std::pow(2.0, s));
        const int h = m / 2;
        for (int r = 0; r < h; ++r) {
            const int p = (N / m) * r;
            const double wr = tri[p];
            const double wi = tri[p + half];
            // Add(a, b) is a + b and Mul(a, b) is a * b, with the operands in this order even
            // where both are NaN (fft/fftorder.h).
            for (int k = r; k < N; k += m) {
                const double tr = Mul(fReal[k + h], wr) - Mul(fImag[k + h], wi);
                const double ti = Add(Mul(fReal[k + h], wi), Mul(fImag[k + h], wr));
                const double sumReal = Add(fReal[k], tr);
                fReal[k + h] = fReal[k] - tr;
                fReal[k] = sumReal;
                const double sumImag = Add(fImag[k], ti);
                fImag[k + h] = fImag[k] - ti;
                fImag[k] = sumImag;
            }
        }
        if (onStep)
            onStep(s, fReal, fImag);
    }

    for (int n = 0; n < N; ++n) {
        pReal[n] = fReal[n];
        pImag[n] = fImag[n];
        pPower[n] = Add(Mul(fReal[n], fReal[n]), Mul(fImag[n], fImag[n]));
    }
}

} // namespace fft
