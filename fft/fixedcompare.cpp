/*
 * Finds the arithmetic settings under which the fixed-point transform reproduces a file of integer
 * spectrum values. MatchFixed runs FixedFft once for each combination of schedule, rounding and
 * overflow rule, compares the last step's integers with the file's rows and keeps the best choice
 * together with its output and differences. That choice can then be written out as words, or
 * passed to IntegersInUnits to turn the file's integers into values on the transform's own scale.
 */
#include "fft/fixedcompare.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace fft {

namespace {
std::vector<std::array<bool, kStages>> Schedules()
{
    std::vector<std::array<bool, kStages>> out;
    std::array<bool, kStages> h{};
    h.fill(true);
    out.push_back(h);
    h.fill(false);
    out.push_back(h);
    // k stops at 9 because 10 halving stages would repeat the schedule "all" and 0 would repeat
    // "none"; the 20 schedules are therefore distinct and nMatching counts no choice twice.
    for (int first = 0; first < 2; ++first)
        for (int k = 1; k < kStages; ++k) {
            for (int s = 0; s < kStages; ++s)
                h[static_cast<std::size_t>(s)] = first != 0 ? s < k : s >= kStages - k;
            out.push_back(h);
        }
    return out;
}
} // namespace

std::string FixedChoiceWords(const FixedChoice& choice)
{
    std::string out = choice.width == FixedWidth::q15 ? "q15:" : "q31:";
    int halving = 0;
    for (const bool b : choice.halve)
        halving += b ? 1 : 0;
    if (halving == kStages)
        out += "all";
    else if (halving == 0)
        out += "none";
    else
        for (const bool b : choice.halve)
            out += b ? '1' : '0';
    out += choice.round ? ":round" : ":trunc";
    out += choice.saturate ? ":sat" : ":wrap";
    return out;
}

FixedMatch MatchFixed(const double* pInput, const double* pTrig, const SpectrumText& other)
{
    FixedMatch best;
    // A file of 513 rows is compared over positions 0 to 512; with another row count all 1024
    // positions are read.
    const int rows = other.nRows == kHalf + 1 ? kHalf + 1 : kSize;
    best.nRows = rows;
    bool any = false;
    // Step 10 starts at 10 * 1024 = 10240 in the transform's arrays, which hold the steps one
    // after another.
    const std::size_t last = static_cast<std::size_t>(kStages) * kSize;
    for (const auto& schedule : Schedules())
        for (const bool round : {true, false})
            for (const bool saturate : {true, false}) {
                FixedChoice choice;
                choice.width = other.format == SpectrumFormat::q31 ? FixedWidth::q31 : FixedWidth::q15;
                choice.halve = schedule;
                choice.round = round;
                choice.saturate = saturate;
                const FixedTransform t = FixedFft(pInput, pTrig, choice);
                ++best.nSearched;
                std::int64_t largest = 0;
                int differing = 0;
                for (int k = 0; k < rows; ++k) {
                    const std::size_t i = static_cast<std::size_t>(k);
                    const std::int64_t d =
                        std::max(std::llabs(static_cast<std::int64_t>(other.re[i]) - t.real[last + i]),
                                 std::llabs(static_cast<std::int64_t>(other.im[i]) - t.imag[last + i]));
                    largest = std::max(largest, d);
                    differing += d != 0 ? 1 : 0;
                }
                if (differing == 0)
                    ++best.nMatching;
                // The first exact match replaces a nearest one and is then kept, while the loops
                // run on to complete nMatching. Among inexact choices the comparisons are strict,
                // so a tie keeps the earlier choice.
                const bool better =
                    !any || (differing == 0 && !best.bExact) ||
                    (!best.bExact &&
                     (largest < best.nLargestLsb || (largest == best.nLargestLsb && differing < best.nRowsDiffering)));
                if (!better)
                    continue;
                any = true;
                best.bExact = differing == 0;
                best.choice = choice;
                best.nLargestLsb = largest;
                best.nRowsDiffering = differing;
                // The emulation's output is kept for all 1024 positions, but a position beyond the
                // compared rows gets difference 0.
                for (int k = 0; k < kSize; ++k) {
                    const std::size_t i = static_cast<std::size_t>(k);
                    best.emuRe[i] = t.real[last + i];
                    best.emuIm[i] = t.imag[last + i];
                    best.lsb[i] = k < rows
                                      ? std::max(std::llabs(static_cast<std::int64_t>(other.re[i]) - t.real[last + i]),
                                                 std::llabs(static_cast<std::int64_t>(other.im[i]) - t.imag[last + i]))
                                      : 0;
                }
            }
    return best;
}

SpectrumText IntegersInUnits(const SpectrumText& other, const FixedChoice& choice)
{
    SpectrumText out = other;
    out.format = SpectrumFormat::floating;
    // With q15, ten halvings and scale 32768 the unit is 1024 / 32768 = 1/32, so the integer 32
    // becomes 1.0.
    const double unit = std::ldexp(1.0, HalvingsUpTo(choice, kStages)) / InputScale(choice);
    for (int k = 0; k < kSize; ++k) {
        out.re[static_cast<std::size_t>(k)] *= unit;
        out.im[static_cast<std::size_t>(k)] *= unit;
    }
    return out;
}

} // namespace fft
