/*
 * Computes the 1024-point transform in 16-bit or 32-bit integers and measures how far each step
 * strays from more precise references. FixedFft quantises the table and the input, permutes the
 * input, then runs ten butterfly stages, storing the arrays after each step and counting the
 * values that left the range. MeasureFixedStages scales those stored integers back by the halvings
 * done so far and compares them with double and long double steps laid out the same way, the
 * latter as ExactSteps produces them.
 */
#include "fft/fixedpoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fft/accuracy.h"
#include "fft/trigcheck.h"

namespace fft {

namespace {

// The range of a W-bit value and what leaving it does.
struct Range {
    int nBits;
    std::int64_t lo;
    std::int64_t hi;
    bool saturate;

    // v brought into the range; nSat or nWrap counts it when it had to be.
    std::int64_t Fit(std::int64_t v, int& nSat, int& nWrap) const
    {
        if (v >= lo && v <= hi)
            return v;
        if (saturate) {
            ++nSat;
            return v < lo ? lo : hi;
        }
        // Wrapping keeps the low nBits bits and reads them as two's complement: with 16 bits,
        // 40000 becomes 40000 - 65536 = -25536, where saturation would give 32767.
        ++nWrap;
        const std::uint64_t mask = (std::uint64_t{1} << nBits) - 1;
        const std::uint64_t low = static_cast<std::uint64_t>(v) & mask;
        const std::uint64_t signBit = std::uint64_t{1} << (nBits - 1);
        return low >= signBit ? static_cast<std::int64_t>(low) - static_cast<std::int64_t>(std::uint64_t{1} << nBits)
                              : static_cast<std::int64_t>(low);
    }
};

// floor(v + 1/2) limited to [lo, hi], computed without rounding the sum; a value not a number
// becomes 0. Counts a limited value or one not a number.
std::int64_t Quantise(double v, const Range& range, int& nSat)
{
    // NaN must be caught first: it fails both range comparisons, and converting it to an integer
    // is undefined.
    if (std::isnan(v)) {
        ++nSat;
        return 0;
    }
    if (v >= static_cast<double>(range.hi) + 1.0) {
        ++nSat;
        return range.hi;
    }
    if (v < static_cast<double>(range.lo) - 0.5) {
        ++nSat;
        return range.lo;
    }
    double r = std::floor(v);
    if (v - r >= 0.5) // exact: v and its floor lie within one binade's spacing
        r += 1.0;
    const auto q = static_cast<std::int64_t>(r);
    // Values from hi + 0.5 up to hi + 1 pass the first check but round to hi + 1; in q15, 32767.6
    // becomes 32768 and is limited here.
    if (q > range.hi) {
        ++nSat;
        return range.hi;
    }
    return q;
}

} // namespace

int FractionBits(const FixedChoice& choice) { return choice.width == FixedWidth::q15 ? 15 : 31; }

double InputScale(const FixedChoice& choice)
{
    // A scale of zero, below zero or NaN selects the default 2^F.
    return choice.scale > 0.0 ? choice.scale : std::ldexp(1.0, FractionBits(choice));
}

int HalvingsUpTo(const FixedChoice& choice, int nStep)
{
    int n = 0;
    for (int s = 1; s <= nStep && s <= kStages; ++s)
        n += choice.halve[static_cast<std::size_t>(s - 1)] ? 1 : 0;
    return n;
}

// Each halving moves one bit from the fraction to the integer part, so the two numbers keep the
// sum F + 1: q15 starts as 1.15 and is 4.12 after three halvings.
std::string FormatAfter(const FixedChoice& choice, int nStep)
{
    const int a = HalvingsUpTo(choice, nStep);
    return std::to_string(1 + a) + "." + std::to_string(FractionBits(choice) - a);
}

FixedTransform FixedFft(const double* pInput, const double* pTrig, const FixedChoice& choice)
{
    constexpr int N = kSize;
    const int F = FractionBits(choice);
    const int W = F + 1;
    const Range range{W, -(std::int64_t{1} << F), (std::int64_t{1} << F) - 1, choice.saturate};
    const double scale = InputScale(choice);
    // Half of the last kept bit, added before the shift, rounds a product to nearest. With 0 the
    // shift alone rounds towards minus infinity, so a product of -1 gives -1, not 0.
    const std::int64_t productHalf = choice.round ? std::int64_t{1} << (F - 1) : 0;
    const std::int64_t halfHalf = choice.round ? 1 : 0;

    FixedTransform out;
    // A table value of 1.0 has no q15 or q31 form: in q15 it scales to 32768, is stored as 32767
    // and adds one to tableSaturations.
    for (int n = 0; n < N; ++n)
        out.table[static_cast<std::size_t>(n)] = Quantise(std::ldexp(pTrig[n], F), range, out.tableSaturations);

    std::vector<std::int64_t> re(N);
    std::vector<std::int64_t> im(N, 0);
    for (int n = 0; n < N; ++n)
        re[static_cast<std::size_t>(n)] = Quantise(pInput[n] * scale, range, out.inputSaturations);

    // The bit reversal of the reference loops.
    int j = 0;
    // j runs through the bit-reversed counterparts of i: 0, 512, 256, 768 and so on. The loop must
    // stop before i = N - 1, where j has all its bits set and the inner loop would bring both j
    // and k to 0 and never end.
    for (int i = 0; i < N - 1; ++i) {
        if (i < j) {
            std::swap(re[static_cast<std::size_t>(i)], re[static_cast<std::size_t>(j)]);
            std::swap(im[static_cast<std::size_t>(i)], im[static_cast<std::size_t>(j)]);
        }
        int k = kHalf;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
    auto keep = [&](int nStep) {
        const auto at = static_cast<std::size_t>(nStep) * N;
        std::copy(re.begin(), re.end(), out.real.begin() + static_cast<std::ptrdiff_t>(at));
        std::copy(im.begin(), im.end(), out.imag.begin() + static_cast<std::ptrdiff_t>(at));
    };
    keep(0);

    for (int s = 1; s <= kStages; ++s) {
        int& nSat = out.saturations[static_cast<std::size_t>(s)];
        int& nWrap = out.wraps[static_cast<std::size_t>(s)];
        const bool halve = choice.halve[static_cast<std::size_t>(s - 1)];
        // Even in q31 the sum fits 64 bits, as |a * b| is at most 2^62. Fit is needed for -1 times
        // -1: in q15, -32768 * -32768 shifted by 15 is 32768, one above the range.
        const auto product = [&](std::int64_t a, std::int64_t b) {
            return range.Fit((a * b + productHalf) >> F, nSat, nWrap);
        };
        // Halving does not rule out overflow when rounding is on: in q15, 32767 - (-32768) = 65535
        // rounds to 32768, which Fit must still limit or wrap.
        const auto result = [&](std::int64_t sum) {
            return range.Fit(halve ? (sum + halfHalf) >> 1 : sum, nSat, nWrap);
        };
        const int m = 1 << s;
        const int h = m / 2;
        for (int r = 0; r < h; ++r) {
            // In stage 3, m is 8, so column 3 takes its cosine from entry 128 * 3 = 384 and its
            // sine from 896.
            const int p = (N / m) * r;
            const std::int64_t wr = out.table[static_cast<std::size_t>(p)];
            const std::int64_t wi = out.table[static_cast<std::size_t>(p + kHalf)];
            for (int k = r; k < N; k += m) {
                const auto a = static_cast<std::size_t>(k);
                const auto b = static_cast<std::size_t>(k + h);
                // The two products are each brought into range before they are combined, and their
                // sum or difference again. One butterfly can thus add up to ten to the stage's
                // counts: four products, two combinations and four results.
                const std::int64_t tr = range.Fit(product(re[b], wr) - product(im[b], wi), nSat, nWrap);
                const std::int64_t ti = range.Fit(product(re[b], wi) + product(im[b], wr), nSat, nWrap);
                // The upper values are saved because re[a] and im[a] are overwritten before the
                // differences that need them are formed.
                const std::int64_t xr = re[a];
                const std::int64_t xi = im[a];
                re[a] = result(xr + tr);
                re[b] = result(xr - tr);
                im[a] = result(xi + ti);
                im[b] = result(xi - ti);
            }
        }
        keep(s);
    }
    return out;
}

// The four reference arrays must hold kStages + 1 steps of kSize values each, in the order of
// FixedTransform. The signal is the reference's energy, and the noise is the energy of the
// fixed-point values' deviation from it.
FixedStageFigures MeasureFixedStages(const FixedTransform& fixed, const FixedChoice& choice, const double* pDoubleReal,
                                     const double* pDoubleImag, const long double* pExactReal,
                                     const long double* pExactImag)
{
    FixedStageFigures figures;
    const int F = FractionBits(choice);
    const long double full = std::ldexp(1.0L, F);
    const auto snr = [](long double signal, long double noise) {
        // No deviation gives infinity, also for an all-zero signal, where the division would be
        // 0/0.
        if (noise == 0.0L)
            return std::numeric_limits<double>::infinity();
        return static_cast<double>(10.0L * std::log10(signal / noise));
    };
    for (int s = 0; s <= kStages; ++s) {
        // One unit of the step's integers in the transform's units.
        const long double unit = std::ldexp(1.0L, HalvingsUpTo(choice, s) - F) * (full / InputScale(choice));
        long double sigD = 0.0L;
        long double noiseD = 0.0L;
        long double sigE = 0.0L;
        long double noiseE = 0.0L;
        std::int64_t largest = 0;
        for (int n = 0; n < kSize; ++n) {
            const auto at = static_cast<std::size_t>(s) * kSize + static_cast<std::size_t>(n);
            const std::int64_t ir = fixed.real[at];
            const std::int64_t ii = fixed.imag[at];
            largest = std::max({largest, ir < 0 ? -ir : ir, ii < 0 ? -ii : ii});
            const long double vr = static_cast<long double>(ir) * unit;
            const long double vi = static_cast<long double>(ii) * unit;
            const long double dr = pDoubleReal[at];
            const long double di = pDoubleImag[at];
            sigD += dr * dr + di * di;
            noiseD += (vr - dr) * (vr - dr) + (vi - di) * (vi - di);
            const long double er = pExactReal[at];
            const long double ei = pExactImag[at];
            sigE += er * er + ei * ei;
            noiseE += (vr - er) * (vr - er) + (vi - ei) * (vi - ei);
        }
        const auto i = static_cast<std::size_t>(s);
        figures.snrDouble[i] = snr(sigD, noiseD);
        figures.snrExact[i] = snr(sigE, noiseE);
        // A fraction of full scale: 1.0 is reached when a value sits at the lower limit, -2^F.
        figures.largest[i] = static_cast<double>(static_cast<long double>(largest) / full);
    }
    return figures;
}

void ExactSteps(const double* pInput, bool bNegativeSine, std::vector<long double>& real,
                std::vector<long double>& imag)
{
    std::vector<long double> table(kSize);
    for (int n = 0; n < kSize; ++n)
        table[static_cast<std::size_t>(n)] = ExactTrigValue(n, bNegativeSine);
    // Earlier contents and sizes of the output vectors are discarded; room for all 11 steps must
    // exist before the hook copies into them.
    real.assign(static_cast<std::size_t>(kStages + 1) * kSize, 0.0L);
    imag.assign(real.size(), 0.0L);
    std::vector<long double> re(kSize);
    std::vector<long double> im(kSize);
    // The hook copies from re and im, the same arrays handed over for the output, so it depends on
    // their holding the current step's values at each call.
    ButterfliesLongDouble(pInput, table.data(), re.data(), im.data(), [&](int nStep) {
        const auto at = static_cast<std::ptrdiff_t>(nStep) * kSize;
        std::copy(re.begin(), re.end(), real.begin() + at);
        std::copy(im.begin(), im.end(), imag.begin() + at);
    });
}

} // namespace fft
