/*
 * Puts figures on the error of a double-precision 1024-point transform by comparing its spectrum
 * with references computed in a wider format. MeasureAccuracy compares a given spectrum twice,
 * against a reference with exact twiddle factors and against one built from the caller's table, so
 * that the table's share of the error can be told from the rounding. MeasureCertificate runs
 * ReferenceFft itself, on the given input and on seeded random ones, with the given table and a
 * correctly rounded one. The long double transforms are further references, which the measurements
 * here do not call.
 */
#include "fft/accuracy.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "fft/fftreference.h"
#include "fft/fpenv.h"
#include "fft/widereference.h"

namespace fft {

namespace {
constexpr int N = kSize;

// What Compare returns: both errors are NaN when no bin could be compared, and nNonFinite counts
// the bins left out.
struct Difference {
    double dAbs{0.0};
    double dRel{0.0};
    int nNonFinite{0};
};

// The largest modulus of the differences between the spectrum and the reference, alone and
// divided by the largest modulus of the reference, over the bins where both are finite. The
// reference's spectrum is the last step it keeps.
Difference Compare(const double* pReal, const double* pImag, const WideSteps& ref)
{
    long double largestDiff = 0.0L;
    long double largestRef = 0.0L;
    Difference d;
    const int last = ref.nSteps - 1;
    for (int k = 0; k < N; ++k) {
        const WideValue& rr = ref.Re(last, k);
        const WideValue& ri = ref.Im(last, k);
        // A NaN has to be caught here, because std::max(largest, NaN) keeps the old value and the
        // bad bin would vanish from the result.
        if (!std::isfinite(pReal[k]) || !std::isfinite(pImag[k]) || !std::isfinite(rr.hi) || !std::isfinite(ri.hi)) {
            ++d.nNonFinite;
            continue;
        }
        largestDiff = std::max(largestDiff, WideDifference(pReal[k], pImag[k], rr, ri));
        // The two maxima may come from different bins, so dRel is not the worst error of a single
        // bin: a difference of 1e-13 in a bin of modulus 1 counts as 1e-15 when the largest bin is
        // 100.
        largestRef = std::max(largestRef, WideModulus(rr, ri));
    }
    // With no bin compared both maxima are still zero, which would read as a perfect match.
    if (d.nNonFinite == N)
        return {std::nan(""), std::nan(""), N};
    d.dAbs = static_cast<double>(largestDiff);
    // Tested before dividing, since an all-zero spectrum that is matched exactly would give 0/0, a
    // NaN.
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
            // The mask equals the modulo only because N is a power of two: n = 3, k = 400 gives
            // 1200 & 1023 = 176. The product stays below 1023 * 512 + 1, well within an int.
            const int j = (n * k) & (N - 1);
            const long double x = pInput[n];
            sumReal += x * wr[j];
            sumImag += x * wi[j];
        }
        pReal[k] = sumReal;
        pImag[k] = sumImag;
    }
    // Bins 0 and N/2 are their own mirror images and are left alone; k = 513 reads bin 511,
    // already written above.
    for (int k = N / 2 + 1; k < N; ++k) {
        pReal[k] = pReal[N - k];
        pImag[k] = -pImag[N - k];
    }
}

// Works in place in pReal and pImag, so onStep can read the state there: step 0 is the reordered
// input, step s the result of stage s. The table holds the cosines in its first half and the sines
// in its second.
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
    // j follows i with its bits reversed: i = 1, 2, 3 give j = 512, 256, 768. Swapping only when i
    // < j exchanges a pair once instead of undoing it. The loop must stop before i = N - 1, where
    // j has all bits set: k would fall to 0 and the inner loop would never end.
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
            // Stage s uses every (N/m)-th factor of the one table: for s = 3, m = 8 and r = 3, p =
            // 128 * 3 = 384 and its sine is at 896. As r < h, p stays in the cosine half.
            const int p = (N / m) * r;
            const long double wr = pTable[p];
            const long double wi = pTable[p + kHalf];
            for (int k = r; k < N; k += m) {
                const long double tr = fReal[k + h] * wr - fImag[k + h] * wi;
                const long double ti = fReal[k + h] * wi + fImag[k + h] * wr;
                // Held back because fReal[k] is still needed for the difference on the next line.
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
    const DefaultFpEnvironment fpDefault;
    return MeasureAccuracy(pReal, pImag, WideButterflies(pInput, nullptr, vote.sign, false),
                           WideButterflies(pInput, pTrig, vote.sign, false), vote);
}

Accuracy MeasureAccuracy(const double* pInput, const double* pTrig, const double* pReal, const double* pImag,
                         TableSign sign)
{
    const DefaultFpEnvironment fpDefault;
    // No vote is taken here, so bSineFits reports only the value a fresh SineVote starts with.
    SineVote vote;
    vote.sign = sign;
    return MeasureAccuracy(pReal, pImag, WideButterflies(pInput, nullptr, sign, false),
                           WideButterflies(pInput, pTrig, sign, false), vote);
}

// Both references must come from the same input and sign as the spectrum, or the figures measure
// that mismatch instead of the error.
Accuracy MeasureAccuracy(const double* pReal, const double* pImag, const WideSteps& exact, const WideSteps& table,
                         const SineVote& vote)
{
    const DefaultFpEnvironment fpDefault;
    Accuracy a;
    a.sign = vote.sign;
    a.bSineFits = vote.bFits;
    const Difference whole = Compare(pReal, pImag, exact);
    a.dWholeAbs = whole.dAbs;
    a.dWholeRel = whole.dRel;
    const Difference rounding = Compare(pReal, pImag, table);
    a.dRoundingAbs = rounding.dAbs;
    a.dRoundingRel = rounding.dRel;
    // A bad bin of the spectrum is counted in both comparisons, so the larger count is taken and
    // not the sum.
    a.nNonFinite = std::max(whole.nNonFinite, rounding.nNonFinite);
    return a;
}

namespace {
// The three norms of the difference of the spectrum (re, im) from the exact spectrum.
ForwardErrors Norms(const double* pReal, const double* pImag, const WideSteps& exact)
{
    ForwardErrors f;
    long double sumDiff = 0.0L, sumRef = 0.0L, sumDiff2 = 0.0L, sumRef2 = 0.0L, maxDiff = 0.0L, maxRef = 0.0L;
    for (int k = 0; k < N; ++k) {
        // Reads step 0, where Compare reads the last one, so the reference must keep the spectrum
        // as its first step.
        const WideValue& rr = exact.Re(0, k);
        const WideValue& ri = exact.Im(0, k);
        if (!std::isfinite(pReal[k]) || !std::isfinite(pImag[k]) || !std::isfinite(rr.hi) || !std::isfinite(ri.hi)) {
            ++f.nNonFinite;
            continue;
        }
        const long double d = WideDifference(pReal[k], pImag[k], rr, ri);
        const long double r = WideModulus(rr, ri);
        sumDiff += d;
        sumRef += r;
        sumDiff2 += d * d;
        sumRef2 += r * r;
        maxDiff = std::max(maxDiff, d);
        maxRef = std::max(maxRef, r);
    }
    auto ratio = [&f](long double d, long double r) {
        if (f.nNonFinite == N)
            return std::nan("");
        return d == 0.0L ? 0.0 : static_cast<double>(d / r); // infinite against a zero reference
    };
    f.dL1 = ratio(sumDiff, sumRef);
    // The root is taken after the division, so a ratio of squares of 4e-32 becomes 2e-16; a NaN
    // passes through.
    f.dL2 = std::sqrt(ratio(sumDiff2, sumRef2));
    f.dLinf = ratio(maxDiff, maxRef);
    return f;
}

// The larger of each norm, a NaN the largest; the bins left out added.
void Worst(ForwardErrors& into, const ForwardErrors& e)
{
    // std::max alone would depend on the order of its arguments when one is a NaN. Each norm is
    // kept separately, so the three may stem from different inputs.
    auto larger = [](double a, double b) { return std::isnan(a) || std::isnan(b) ? std::nan("") : std::max(a, b); };
    into.dL1 = larger(into.dL1, e.dL1);
    into.dL2 = larger(into.dL2, e.dL2);
    into.dLinf = larger(into.dLinf, e.dLinf);
    into.nNonFinite += e.nNonFinite;
}

// The errors of the program's transform of pInput with both tables against its exact DFT.
void Measure(const double* pInput, const double* pTable, const double* pRounded, TableSign sign, ForwardErrors& table,
             ForwardErrors& rounded)
{
    // The exact spectrum does not depend on the table under test, so one reference serves both
    // runs.
    const WideSteps exact = WideButterflies(pInput, nullptr, sign, false);
    std::vector<double> re(N), im(N), power(N);
    ReferenceFft(pInput, pTable, re.data(), im.data(), power.data());
    table = Norms(re.data(), im.data(), exact);
    ReferenceFft(pInput, pRounded, re.data(), im.data(), power.data());
    rounded = Norms(re.data(), im.data(), exact);
}
} // namespace

void CertificateInput(unsigned nSeed, double* pInput)
{
    // The generator's 64 bits are the same everywhere; the top 53 make the fraction.
    std::mt19937_64 gen(nSeed);
    // 53 bits fit a double exactly, so the fraction lies in [0, 1) and the sample in [-0.5, 0.5):
    // a draw of 2^63 becomes 2^52, then 0.5, then 0.
    for (int n = 0; n < N; ++n)
        pInput[n] = std::ldexp(static_cast<double>(gen() >> 11), -53) - 0.5;
}

AccuracyCertificate MeasureCertificate(const double* pInput, const double* pTrig)
{
    const DefaultFpEnvironment fpDefault;
    AccuracyCertificate c;
    const SineVote vote = VoteTableSign(pTrig);
    c.sign = vote.sign;
    c.bSineFits = vote.bFits;
    const double log2n = kStages;
    // With 10 stages the two envelopes are about 3.5e-16 and 1.1e-15. They are recorded beside the
    // errors, not tested against them.
    c.dEnvelopeSqrtLog = std::ldexp(1.0, -53) * std::sqrt(log2n);
    c.dEnvelopeLog = std::ldexp(1.0, -53) * log2n;
    std::vector<double> rounded(N);
    // Built with the voted sign, so that both tables are measured against an exact spectrum of the
    // same sign.
    CorrectlyRoundedTable(vote.sign, rounded.data());
    Measure(pInput, pTrig, rounded.data(), vote.sign, c.dataTable, c.dataRounded);
    std::vector<double> input(N);
    // The seeds are fixed, so a repeated run measures the same inputs; their worst errors stay
    // apart from those of pInput.
    for (unsigned seed = 1; seed <= static_cast<unsigned>(kCertificateInputs); ++seed) {
        CertificateInput(seed, input.data());
        ForwardErrors table, withRounded;
        Measure(input.data(), pTrig, rounded.data(), vote.sign, table, withRounded);
        Worst(c.randomTable, table);
        Worst(c.randomRounded, withRounded);
    }
    return c;
}

} // namespace fft
