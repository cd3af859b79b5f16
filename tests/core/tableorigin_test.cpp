// Where a trig table came from: tables made here by each way of making one are named as that
// way, in both layouts of the sine.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "fft/accuracy.h"
#include "fft/tableorigin.h"
#include "tests/core/transformdata.h"

using coretest::Buffer;

namespace {

constexpr int N = fft::kSize;
constexpr double kStep = 2.0 * std::numbers::pi / N;

// A table from a cos/sin pair maker of angle j (0 to 511).
Buffer FromPairs(const std::function<void(int, double&, double&)>& pair, double sign)
{
    Buffer t(N);
    for (int j = 0; j < N / 2; ++j) {
        double c = 0, s = 0;
        pair(j, c, s);
        t[j] = c;
        t[N / 2 + j] = sign * s;
    }
    return t;
}

// The exact pair in long double, the angle brought into the first quadrant.
void ExactPair(int j, long double& c, long double& s)
{
    const long double a = 2.0L * std::numbers::pi_v<long double> * (j % 256) / N;
    const long double ca = std::cos(a), sa = std::sin(a);
    c = j < 256 ? ca : -sa;
    s = j < 256 ? sa : ca;
}

Buffer RoundedSingle(double sign)
{
    return FromPairs(
        [](int j, double& c, double& s) {
            long double ec, es;
            ExactPair(j, ec, es);
            c = static_cast<float>(ec);
            s = static_cast<float>(es);
        },
        sign);
}

// cos and sin by short Taylor series in double on the first octant (an error of up to 0.4 of a
// single-precision ulp), then rounded to single precision.
Buffer SingleOfDouble(double sign)
{
    const auto cosT = [](double a) {
        const double a2 = a * a;
        return 1 - a2 / 2 * (1 - a2 / 12 * (1 - a2 / 30 * (1 - a2 / 56)));
    };
    const auto sinT = [](double a) {
        const double a2 = a * a;
        return a * (1 - a2 / 6 * (1 - a2 / 20 * (1 - a2 / 42 * (1 - a2 / 72))));
    };
    return FromPairs(
        [&](int j, double& c, double& s) {
            const int r = j % 256;
            double cr = r <= 128 ? cosT(r * kStep) : sinT((256 - r) * kStep);
            double sr = r <= 128 ? sinT(r * kStep) : cosT((256 - r) * kStep);
            c = static_cast<float>(j < 256 ? cr : -sr);
            s = static_cast<float>(j < 256 ? sr : cr);
        },
        sign);
}

// Each pair rotated from the one before by the step's cos and sin.
Buffer NaiveRecurrence(double sign)
{
    const double C = std::cos(kStep), S = std::sin(kStep);
    double c = 1, s = 0;
    return FromPairs(
        [&](int, double& oc, double& os) {
            oc = c;
            os = s;
            const double nc = c * C - s * S;
            s = s * C + c * S;
            c = nc;
        },
        sign);
}

// The step as a small correction: alpha = 2 sin^2(d/2), beta = sin d.
Buffer StableRecurrence(double sign)
{
    const double h = std::sin(kStep / 2);
    const double alpha = 2 * h * h, beta = std::sin(kStep);
    double c = 1, s = 0;
    return FromPairs(
        [&](int, double& oc, double& os) {
            oc = c;
            os = s;
            const double nc = c - (alpha * c + beta * s);
            s = s - (alpha * s - beta * c);
            c = nc;
        },
        sign);
}

// Each exact value (the sine with its sign) to nearest on the grid of 2^-bits, 1.0 limited to the
// largest value below it.
Buffer Quantised(int bits, double sign)
{
    Buffer t(N);
    for (int j = 0; j < N / 2; ++j) {
        long double ec, es;
        ExactPair(j, ec, es);
        const long double top = 1.0L - std::ldexp(1.0L, -bits);
        const auto q = [&](long double v) {
            return static_cast<double>(std::min(top, std::floor(std::ldexp(v, bits) + 0.5L) / std::ldexp(1.0L, bits)));
        };
        t[j] = q(ec);
        t[N / 2 + j] = q(sign * es);
    }
    return t;
}

Buffer Noisy(double sign)
{
    Buffer t = coretest::TrigTable(sign);
    const Buffer noise = coretest::UniformBuffer(3, -1e-6, 1e-6);
    for (int n = 0; n < N; ++n)
        t[n] += noise[n];
    return t;
}

} // namespace

TEST(TableOrigin, TablesMadeByEachMethodAreNamedAsThatMethod)
{
    struct Case {
        const char* made;
        std::function<Buffer(double)> make;
        fft::TableOrigin origin;
    } cases[] = {
        {"rounded single", RoundedSingle, fft::TableOrigin::roundedSingle},
        {"single of a double computation", SingleOfDouble, fft::TableOrigin::singleOfDouble},
        {"naive recurrence", NaiveRecurrence, fft::TableOrigin::naiveRecurrence},
        {"stable recurrence", StableRecurrence, fft::TableOrigin::stableRecurrence},
        {"q15", [](double sign) { return Quantised(15, sign); }, fft::TableOrigin::q15},
        {"q31", [](double sign) { return Quantised(31, sign); }, fft::TableOrigin::q31},
        {"cos and sin of each angle in double", [](double sign) { return coretest::TrigTable(sign); },
         fft::TableOrigin::none},
        {"noise of 1e-6", Noisy, fft::TableOrigin::none},
    };
    for (const Case& c : cases)
        for (const double sign : {1.0, -1.0}) {
            SCOPED_TRACE(std::string(c.made) + (sign < 0 ? ", -sin" : ", +sin"));
            const fft::TableOriginReport r = fft::FindTableOrigin(c.make(sign).data());
            EXPECT_EQ(fft::TableOriginName(r.origin), std::string(fft::TableOriginName(c.origin))) << r.evidence;
            EXPECT_FALSE(r.evidence.empty());
        }
}

// The shipped table is the single-precision rounding of cos and sin computed in double; each
// row came out the nearest single.
TEST(TableOrigin, TheShippedTableIsRoundedSingle)
{
    const Buffer trig = coretest::ShippedData("FloatingTri.txt");
    const fft::TableOriginReport r = fft::FindTableOrigin(trig.data());
    EXPECT_EQ(r.origin, fft::TableOrigin::roundedSingle) << r.evidence;
    EXPECT_EQ(r.nNearestSingle, N);
    EXPECT_LE(r.dLargestUlpsSingle, 0.5);
}

// Each way the transform's tables are made is named as that way (the best table of doubles as
// none of the others), and what each costs the transform of the shipped input comes in the
// order of their precision; the loaded table's cost is the accuracy's whole error.
TEST(TableOrigin, EachWaysTableIsNamedAsItsWayAndCostsTheTransformItsPrecision)
{
    const Buffer in = coretest::ShippedData("FloatingIn.txt");
    const Buffer trig = coretest::ShippedData("FloatingTri.txt");
    const fft::TableOrigin named[fft::kTableWays] = {
        fft::TableOrigin::none, fft::TableOrigin::stableRecurrence, fft::TableOrigin::naiveRecurrence,
        fft::TableOrigin::q31,  fft::TableOrigin::roundedSingle,    fft::TableOrigin::q15};
    for (int w = 0; w < fft::kTableWays; ++w)
        for (const bool negative : {false, true}) {
            SCOPED_TRACE(std::string(fft::TableWayName(w)) + (negative ? ", -sin" : ", +sin"));
            Buffer t(N);
            fft::MakeTableByWay(w, negative, t.data());
            const fft::TableOriginReport r = fft::FindTableOrigin(t.data());
            EXPECT_EQ(fft::TableOriginName(r.origin), std::string(fft::TableOriginName(named[w]))) << r.evidence;
        }

    for (const double sign : {1.0, -1.0}) {
        Buffer table = trig;
        for (int j = N / 2; j < N; ++j)
            table[j] *= sign;
        const auto costs = fft::TableCosts(in.data(), table.data());
        // rounded double: the double arithmetic alone, about 2^-53
        EXPECT_LT(costs[0].dWholeRel, 1e-15);
        for (int w = 1; w < fft::kTableWays; ++w)
            EXPECT_GT(costs[w].dWholeRel, 2 * costs[w - 1].dWholeRel) << costs[w].name;
        EXPECT_NEAR(costs[3].dWholeRel, std::ldexp(1.0, -31), std::ldexp(1.0, -31)); // q31
        EXPECT_NEAR(costs[5].dWholeRel, std::ldexp(1.0, -15), std::ldexp(1.0, -15)); // q15
        EXPECT_STREQ(costs[fft::kTableWays].name, "loaded");
        EXPECT_EQ(costs[fft::kTableWays].dWholeRel, costs[4].dWholeRel); // the shipped table is rounded single
    }
    Buffer re(N), im(N), pw(N);
    fft::ReferenceFft(in.data(), trig.data(), re.data(), im.data(), pw.data());
    EXPECT_EQ(fft::TableCosts(in.data(), trig.data())[fft::kTableWays].dWholeRel,
              fft::MeasureAccuracy(in.data(), trig.data(), re.data(), im.data()).dWholeRel);
}
