#include "fft/accuracy.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "fft/fftreference.h"
#include "fft/fpenv.h"
#include "fft/widereference.h"

namespace fft {

namespace {
constexpr int N = kSize;

struct Difference {
    double dAbs{0.0};
    double dRel{0.0};
    int nNonFinite{0};
};

// The largest modulus of the differences between the spectrum and the reference, alone and
// divided by the largest modulus of the reference, over the bins where both are finite.
Difference Compare(const double* pReal, const double* pImag, const WideSteps& ref)
{
    long double largestDiff = 0.0L;
    long double largestRef = 0.0L;
    Difference d;
    for (int k = 0; k < N; ++k) {
        const WideValue& rr = ref.Re(0, k);
        const WideValue& ri = ref.Im(0, k);
        if (!std::isfinite(pReal[k]) || !std::isfinite(pImag[k]) || !std::isfinite(rr.hi) || !std::isfinite(ri.hi)) {
            ++d.nNonFinite;
            continue;
        }
        largestDiff = std::max(largestDiff, WideDifference(pReal[k], pImag[k], rr, ri));
        largestRef = std::max(largestRef, WideModulus(rr, ri));
    }
    if (d.nNonFinite == N)
        return {std::nan(""), std::nan(""), N};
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
    DirectDftLongDouble(pInput, pReal, pImag, TableSign::positive);
}

void DirectDftLongDouble(const double* pInput, long double* pReal, long double* pImag, TableSign sign)
{
    const DefaultFpEnvironment fpDefault;
    // The 1024 exact twiddle factors of the whole circle; n*k is taken modulo 1024, which is
    // exact, so every product uses the factor of its own angle.
    long double wr[N];
    long double wi[N];
    const long double turn = 2.0L * std::numbers::pi_v<long double> / N;
    for (int j = 0; j < N; ++j) {
        wr[j] = std::cos(turn * j);
        wi[j] = sign == TableSign::negative ? -std::sin(turn * j) : std::sin(turn * j);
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
    const SineVote vote = VoteTableSign(pTrig);
    Accuracy a = MeasureAccuracy(pInput, pTrig, pReal, pImag, vote.sign);
    a.bSineFits = vote.bFits;
    return a;
}

Accuracy MeasureAccuracy(const double* pInput, const double* pTrig, const double* pReal, const double* pImag,
                         TableSign sign)
{
    const DefaultFpEnvironment fpDefault;
    Accuracy a;
    a.sign = sign;
    const Difference whole = Compare(pReal, pImag, WideButterflies(pInput, nullptr, sign, false));
    a.dWholeAbs = whole.dAbs;
    a.dWholeRel = whole.dRel;
    const Difference rounding = Compare(pReal, pImag, WideButterflies(pInput, pTrig, sign, false));
    a.dRoundingAbs = rounding.dAbs;
    a.dRoundingRel = rounding.dRel;
    a.nNonFinite = std::max(whole.nNonFinite, rounding.nNonFinite);
    return a;
}

} // namespace fft
