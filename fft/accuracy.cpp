#include "fft/accuracy.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "fft/fftreference.h"
#include "fft/fpenv.h"

namespace fft {

namespace {
constexpr int N = kSize;

struct Difference {
    double dAbs{0.0};
    double dRel{0.0};
};

// The largest modulus of the differences between the spectrum and the reference, alone and
// divided by the largest modulus of the reference.
Difference Compare(const double* pReal, const double* pImag, const long double* pRefReal, const long double* pRefImag)
{
    long double largestDiff = 0.0L;
    long double largestRef = 0.0L;
    bool notANumber = false;
    for (int k = 0; k < N; ++k) {
        const long double dr = static_cast<long double>(pReal[k]) - pRefReal[k];
        const long double di = static_cast<long double>(pImag[k]) - pRefImag[k];
        const long double diff = std::hypot(dr, di);
        const long double ref = std::hypot(pRefReal[k], pRefImag[k]);
        // A comparison with a NaN is false: the NaN is remembered instead of passed over.
        notANumber = notANumber || std::isnan(diff) || std::isnan(ref);
        if (diff > largestDiff)
            largestDiff = diff;
        if (ref > largestRef)
            largestRef = ref;
    }
    if (notANumber)
        return {std::nan(""), std::nan("")};
    Difference d;
    d.dAbs = static_cast<double>(largestDiff);
    if (largestDiff == 0.0L)
        d.dRel = 0.0;
    else
        d.dRel = static_cast<double>(largestDiff / largestRef); // infinite against a zero reference
    return d;
}
} // namespace

void DirectDftLongDouble(const double* pInput, long double* pReal, long double* pImag)
{
    const DefaultFpEnvironment fpDefault;
    // The 1024 exact twiddle factors of the whole circle; n*k is taken modulo 1024, which is
    // exact, so every product uses the factor of its own angle.
    long double wr[N];
    long double wi[N];
    const long double turn = 2.0L * std::numbers::pi_v<long double> / N;
    for (int j = 0; j < N; ++j) {
        wr[j] = std::cos(turn * j);
        wi[j] = std::sin(turn * j);
    }
    // The input is real, so X[N - k] is the complex conjugate of X[k]: the sums are formed
    // for k = 0 ... N/2 and mirrored, which halves the work of the reference.
    for (int k = 0; k <= N / 2; ++k) {
        long double sumReal = 0.0L;
        long double sumImag = 0.0L;
        for (int n = 0; n < N; ++n) {
            const int j = (n * k) & (N - 1);
            const long double x = pInput[n];
            sumReal += x * wr[j];
            sumImag += x * wi[j];
        }
        pReal[k] = sumReal;
        pImag[k] = sumImag;
    }
    for (int k = N / 2 + 1; k < N; ++k) {
        pReal[k] = pReal[N - k];
        pImag[k] = -pImag[N - k];
    }
}

void ButterfliesLongDouble(const double* pInput, const long double* pTable, long double* pReal, long double* pImag,
                           const std::function<void(int)>& onStep)
{
    const DefaultFpEnvironment fpDefault;
    long double* fReal = pReal;
    long double* fImag = pImag;
    for (int n = 0; n < N; ++n) {
        fReal[n] = pInput[n];
        fImag[n] = 0.0L;
    }
    int j = 0;
    for (int i = 0; i < N - 1; ++i) {
        if (i < j) {
            const long double tr = fReal[i];
            fReal[i] = fReal[j];
            fReal[j] = tr;
            const long double ti = fImag[i];
            fImag[i] = fImag[j];
            fImag[j] = ti;
        }
        int k = kHalf;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    if (onStep)
        onStep(0);
    for (int s = 1; s <= kStages; ++s) {
        const int m = 1 << s;
        const int h = m / 2;
        for (int r = 0; r < h; ++r) {
            const int p = (N / m) * r;
            const long double wr = pTable[p];
            const long double wi = pTable[p + kHalf];
            for (int k = r; k < N; k += m) {
                const long double tr = fReal[k + h] * wr - fImag[k + h] * wi;
                const long double ti = fReal[k + h] * wi + fImag[k + h] * wr;
                const long double sumReal = fReal[k] + tr;
                fReal[k + h] = fReal[k] - tr;
                fReal[k] = sumReal;
                const long double sumImag = fImag[k] + ti;
                fImag[k + h] = fImag[k] - ti;
                fImag[k] = sumImag;
            }
        }
        if (onStep)
            onStep(s);
    }
}

void ButterfliesLongDouble(const double* pInput, const double* pTrig, long double* pReal, long double* pImag)
{
    // A double widens to long double exactly: the same twiddle factors.
    long double table[N];
    for (int n = 0; n < N; ++n)
        table[n] = pTrig[n];
    ButterfliesLongDouble(pInput, table, pReal, pImag, {});
}

Accuracy MeasureAccuracy(const double* pInput, const double* pTrig, const double* pReal, const double* pImag)
{
    long double exactReal[N];
    long double exactImag[N];
    DirectDftLongDouble(pInput, exactReal, exactImag);
    return MeasureAccuracy(pInput, pTrig, pReal, pImag, exactReal, exactImag);
}

Accuracy MeasureAccuracy(const double* pInput, const double* pTrig, const double* pReal, const double* pImag,
                         const long double* pExactReal, const long double* pExactImag)
{
    const DefaultFpEnvironment fpDefault;
    long double refReal[N];
    long double refImag[N];
    Accuracy a;
    const Difference whole = Compare(pReal, pImag, pExactReal, pExactImag);
    a.dWholeAbs = whole.dAbs;
    a.dWholeRel = whole.dRel;
    ButterfliesLongDouble(pInput, pTrig, refReal, refImag);
    const Difference rounding = Compare(pReal, pImag, refReal, refImag);
    a.dRoundingAbs = rounding.dAbs;
    a.dRoundingRel = rounding.dRel;
    return a;
}

} // namespace fft
