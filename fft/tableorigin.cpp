/*
 * Classifies a trig table by its errors against the exact values, and also makes tables in known
 * ways to show what each costs the transform. FindTableOrigin gathers its figures in passes over
 * the rows and then takes the first rule that holds, so the order of its tests is part of the
 * result. TableCosts runs one input through the table of each way and then through the loaded
 * table, all against a single exact DFT. Way numbers tie kWayNames, MakeTableByWay and TableCosts
 * together.
 */
#include "fft/tableorigin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "fft/accuracy.h"
#include "fft/trigcheck.h"
#include "fft/widereference.h"

namespace fft {

namespace {

// Whether every row is a multiple of 2^-nBits within half a step of its exact value (the row of
// an exact 1.0 may hold the largest value below it).
bool OnGrid(const double* pTrig, const long double* pExact, int nBits)
{
    const long double step = std::ldexp(1.0L, -nBits);
    for (int n = 0; n < kSize; ++n) {
        const long double v = pTrig[n];
        // Scaling by a power of two leaves the digits alone, so a grid value becomes a whole
        // number. In q15, cos(pi/4) is 23170.475 steps; a row of 23170 / 32768 is whole and 0.475
        // of a step off, so it passes.
        const long double scaled = std::ldexp(v, nBits);
        if (!std::isfinite(v) || scaled != std::floor(scaled))
            return false;
        const long double e = std::fabs(v - pExact[n]);
        // 1 - step is a full step from 1.0 and would fail the half-step test. Only +1 gets this
        // allowance: -1 lies on the grid and must be met exactly.
        const bool topRow = pExact[n] == 1.0L && v == 1.0L - step;
        if (e > step / 2 && !topRow)
            return false;
    }
    return true;
}

} // namespace

const char* TableOriginName(TableOrigin origin)
{
    switch (origin) {
    case TableOrigin::q15: return "q15";
    case TableOrigin::q31: return "q31";
    case TableOrigin::roundedSingle: return "rounded-single";
    case TableOrigin::singleOfDouble: return "single-of-double";
    case TableOrigin::naiveRecurrence: return "naive-recurrence";
    case TableOrigin::stableRecurrence: return "stable-recurrence";
    case TableOrigin::none: break;
    }
    return "none";
}

TableOriginReport FindTableOrigin(const double* pTrig)
{
    TableOriginReport r;
    // The sign must be settled first: measured against +sin, a right half of -sin would show
    // errors of up to 2 and match no rule.
    const bool bNegativeSine = CheckTrigTable(pTrig).bNegativeSine;
    long double exact[kSize];
    bool finite = true;
    r.bSingleValues = true;
    for (int n = 0; n < kSize; ++n) {
        exact[n] = ExactTrigValue(n, bNegativeSine);
        const double v = pTrig[n];
        finite = finite && std::isfinite(v);
        // A value is single precision when it survives the trip through float unchanged. Rows that
        // fail are skipped, so the two figures below describe the whole table only while
        // bSingleValues is still TRUE.
        if (!std::isfinite(v) || static_cast<double>(static_cast<float>(v)) != v) {
            r.bSingleValues = false;
            continue;
        }
        if (static_cast<float>(v) == static_cast<float>(exact[n]))
            ++r.nNearestSingle;
        const long double ulps = std::fabs(v - exact[n]) / UlpAt(exact[n], 24, -126);
        r.dLargestUlpsSingle = std::max(r.dLargestUlpsSingle, static_cast<double>(ulps));
    }

    // The pairs' errors along the angle, in units of 2^-53, and their growth.
    const long double unit = std::ldexp(1.0L, -53);
    double sumK = 0, sumL = 0, sumKK = 0, sumKL = 0;
    int nBlocks = 0;
    // Blocks run from rows 4 ... 7 (k = 2) to rows 256 ... 511 (k = 8). With a row that is not
    // finite the loop doesn't run, and the pair error and slope stay 0.
    for (int k = 2; k <= 8 && finite; ++k) {
        long double squares = 0;
        for (int j = 1 << k; j < (2 << k); ++j) {
            const long double ec = (pTrig[j] - exact[j]) / unit;
            const long double es = (pTrig[kHalf + j] - exact[kHalf + j]) / unit;
            squares += ec * ec + es * es;
            r.dLargestPair = std::max(r.dLargestPair, static_cast<double>(std::sqrt(ec * ec + es * es)));
        }
        const double rms = static_cast<double>(std::sqrt(squares / (1 << k)));
        // The floor of 1e-3 keeps the logarithm finite for a block without error, which then
        // counts as about -9.97.
        const double l = std::log2(std::max(rms, 1e-3));
        sumK += k;
        sumL += l;
        sumKK += static_cast<double>(k) * k;
        sumKL += k * l;
        ++nBlocks;
    }
    // Least-squares slope of l against k. With all seven blocks the sums of k and k * k are 35 and
    // 203, so the divisor is 7 * 203 - 35 * 35 = 196. Errors that double from block to block give
    // a slope of 1, errors that grow by sqrt(2) give 0.5.
    if (nBlocks > 1)
        r.dSlope = (nBlocks * sumKL - sumK * sumL) / (nBlocks * sumKK - sumK * sumK);
    // How much of each pair's error the next pair carries: the changes from row to row against
    // the errors themselves.
    if (finite) {
        long double changes = 0;
        long double errors = 0;
        // Row 0 has no row before it and serves only as the neighbour of row 1. The errors are
        // left unscaled because only their ratio is used.
        for (int j = 1; j < kHalf; ++j) {
            const long double ec = pTrig[j] - exact[j];
            const long double es = pTrig[kHalf + j] - exact[kHalf + j];
            const long double dc = ec - (pTrig[j - 1] - exact[j - 1]);
            const long double ds = es - (pTrig[kHalf + j - 1] - exact[kHalf + j - 1]);
            changes += dc * dc + ds * ds;
            errors += ec * ec + es * es;
        }
        // A table without error gets 0, which counts as carried; the limit on the largest pair
        // error is what keeps it out of the recurrence rules.
        r.dChange = errors > 0 ? static_cast<double>(std::sqrt(changes / errors)) : 0.0;
    }

    char line[320];
    if (finite && OnGrid(pTrig, exact, 15)) {
        r.origin = TableOrigin::q15;
        std::snprintf(line, sizeof line, "every row a multiple of 2^-15 within half a step of its exact value");
    } else if (finite && OnGrid(pTrig, exact, 31)) {
        r.origin = TableOrigin::q31;
        std::snprintf(line, sizeof line, "every row a multiple of 2^-31 within half a step of its exact value");
    } else if (r.bSingleValues && r.nNearestSingle == kSize) {
        // Has to come before the one-ulp rule, which a table of nearest singles also meets.
        r.origin = TableOrigin::roundedSingle;
        std::snprintf(line, sizeof line, "every row the single-precision number nearest to its exact value");
    } else if (r.bSingleValues && r.dLargestUlpsSingle <= 1.0) {
        r.origin = TableOrigin::singleOfDouble;
        std::snprintf(line, sizeof line,
                      "every row a single-precision number within %.3g ulp of single precision, %d of %d rows "
                      "the nearest",
                      r.dLargestUlpsSingle, r.nNearestSingle, kSize);
    } else if (finite && r.dLargestPair > kRoundingLimit && r.dChange < kCarried && r.dSlope >= kNaiveSlope) {
        r.origin = TableOrigin::naiveRecurrence;
        std::snprintf(line, sizeof line,
                      "errors up to %.3g units of 2^-53 carried from row to row (changing by %.2f of their size) "
                      "and growing like row^%.2f (like the row)",
                      r.dLargestPair, r.dChange, r.dSlope);
    } else if (finite && r.dLargestPair > kRoundingLimit && r.dChange < kCarried && r.dSlope >= kStableSlope) {
        // Slopes of kNaiveSlope and above were taken by the branch before, so here the slope lies
        // between the two limits.
        r.origin = TableOrigin::stableRecurrence;
        std::snprintf(line, sizeof line,
                      "errors up to %.3g units of 2^-53 carried from row to row (changing by %.2f of their size) "
                      "and growing like row^%.2f (more slowly than the row)",
                      r.dLargestPair, r.dChange, r.dSlope);
    } else {
        r.origin = TableOrigin::none;
        std::snprintf(line, sizeof line,
                      "%s; largest pair error %.3g units of 2^-53, changing by %.2f of its size from row to row, "
                      "growing like row^%.2f",
                      !finite           ? "rows that are not numbers"
                      : r.bSingleValues ? "single-precision numbers more than one ulp off"
                                        : "not single-precision numbers",
                      r.dLargestPair, r.dChange, r.dSlope);
    }
    r.evidence = line;
    return r;
}

namespace {
// The position is the way number that MakeTableByWay switches on; reordering the names means
// changing its cases too.
const char* const kWayNames[kTableWays] = {
    "rounded-double", "stable-recurrence", "naive-recurrence", "q31", "rounded-single", "q15"};

// The pairs of angle j = 0 ... 511 by a recurrence; bStable chooses the corrected step.
void Recurrence(bool bStable, bool bNegativeSine, double* pOut)
{
    const double d = 2.0 * std::numbers::pi / kSize;
    const double h = std::sin(d / 2);
    // This is 1 - cos d, about 1.9e-5, written without the subtraction of two nearly equal numbers
    // that would lose its low digits.
    const double a = 2 * h * h;
    const double b = std::sin(d);
    const double cd = std::cos(d);
    double c = 1;
    double s = 0;
    for (int j = 0; j < kHalf; ++j) {
        pOut[j] = c;
        // The sign is applied only to the stored value; the recurrence itself runs on +sin, so
        // tables of either sign carry the same errors.
        pOut[kHalf + j] = bNegativeSine ? -s : s;
        // Kept aside because the step of s still needs the old c. From c = 1, s = 0 the stable
        // step gives 1 - a and b, the naive one cd and sd's value b.
        const double nc = bStable ? c - (a * c + b * s) : c * cd - s * b;
        s = bStable ? s - (a * s - b * c) : s * cd + c * b;
        c = nc;
    }
}
} // namespace

const char* TableWayName(int nWay) { return nWay >= 0 && nWay < kTableWays ? kWayNames[nWay] : "loaded"; }

void MakeTableByWay(int nWay, bool bNegativeSine, double* pOut)
{
    if (nWay == 1 || nWay == 2) {
        Recurrence(nWay == 1, bNegativeSine, pOut);
        return;
    }
    for (int n = 0; n < kSize; ++n) {
        const long double exact = ExactTrigValue(n, bNegativeSine);
        switch (nWay) {
        case 0: pOut[n] = static_cast<double>(exact); break;
        // Rounded straight from long double to float; going through double first could round twice
        // and miss the nearest single.
        case 4: pOut[n] = static_cast<double>(static_cast<float>(exact)); break;
        default: {
            // Way 3 is q31; any other number that gets here, way 5 included, is made as q15.
            const int bits = nWay == 3 ? 31 : 15;
            const long double step = std::ldexp(1.0L, -bits);
            // Adding a half before floor rounds to nearest, ties upwards. In q15 an exact 1.0
            // becomes 32768 steps and is limited to 32767, while -1.0 stays -32768.
            pOut[n] = static_cast<double>(std::min(1.0L - step, std::floor(exact / step + 0.5L) * step));
        }
        }
    }
}

std::array<TableCost, kTableWays + 1> TableCosts(const double* pInput, const double* pTrig)
{
    // Every table is measured against the exact DFT of the exponent the loaded table's rows
    // vote for, made once in 128 bits; each table's own butterflies in 128 bits give its
    // rounding alone.
    const SineVote vote = VoteTableSign(pTrig);
    const bool bNegativeSine = vote.sign == TableSign::negative;
    const WideSteps exact = WideButterflies(pInput, nullptr, vote.sign, false);
    std::array<TableCost, kTableWays + 1> costs{};
    std::vector<double> table(kSize);
    std::vector<double> re(kSize);
    std::vector<double> im(kSize);
    std::vector<double> pw(kSize);
    // The round after the last way, w == kTableWays, measures the loaded table, and TableWayName
    // answers "loaded" for that number. The buffers are overwritten in each round.
    for (int w = 0; w <= kTableWays; ++w) {
        if (w < kTableWays)
            MakeTableByWay(w, bNegativeSine, table.data());
        else
            std::copy(pTrig, pTrig + kSize, table.begin());
        ReferenceFft(pInput, table.data(), re.data(), im.data(), pw.data());
        // The made tables were given the loaded table's sign, so the one vote holds for each of
        // them.
        const WideSteps own = WideButterflies(pInput, table.data(), vote.sign, false);
        const Accuracy a = MeasureAccuracy(re.data(), im.data(), exact, own, vote);
        costs[static_cast<std::size_t>(w)] = {TableWayName(w), a.dWholeRel};
    }
    return costs;
}

} // namespace fft
