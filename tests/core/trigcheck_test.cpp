// The trig table checked row by row: against exact values computed here another way (a
// power series of the unreduced angle in long double), on the shipped table, on a table of
// the usual forward transform, and on tables with one wrong row.

#include <cmath>
#include <numbers>
#include <random>

#include <gtest/gtest.h>

#include "tests/core/transformdata.h"
#include "fft/trigcheck.h"

namespace {

constexpr int N = fft::kSize;
using coretest::Buffer;

// cos and sin of 2*pi*j/1024 for j = 0 ... 511 by their power series about 0, summed until
// the terms vanish; good to a few 1e-18 over [0, pi), the terms' cancellation included.
long double SeriesCos(int j)
{
    const long double x = std::numbers::pi_v<long double> * j / 512;
    long double term = 1.0L, sum = 0.0L;
    for (int k = 0; k < 60; ++k) {
        sum += term;
        term *= -x * x / ((2 * k + 1) * (2 * k + 2));
    }
    return sum;
}
long double SeriesSin(int j)
{
    const long double x = std::numbers::pi_v<long double> * j / 512;
    long double term = x, sum = 0.0L;
    for (int k = 0; k < 60; ++k) {
        sum += term;
        term *= -x * x / ((2 * k + 2) * (2 * k + 3));
    }
    return sum;
}
long double Exact(int row, double sign) { return row < N / 2 ? SeriesCos(row) : sign * SeriesSin(row - N / 2); }

// One ulp of float and of double at x, for |x| of at least 2^-60, from its binary exponent.
long double FloatUlp(long double x) { return std::ldexp(1.0L, std::ilogb(x) - 23); }
long double DoubleUlp(long double x) { return std::ldexp(1.0L, std::ilogb(x) - 52); }

Buffer Shipped() { return coretest::ShippedData("FloatingTri.txt"); }

TEST(TrigCheck, ShippedTableRowByRowAgainstSeries)
{
    const Buffer t = Shipped();
    const fft::TrigCheck c = fft::CheckTrigTable(t.data());
    EXPECT_FALSE(c.bNegativeSine);
    int rounded = 0;
    int doubleRounded = 0;
    for (int n = 0; n < N; ++n) {
        const fft::TrigRow& r = c.rows[static_cast<std::size_t>(n)];
        const long double ex = Exact(n, 1.0);
        SCOPED_TRACE(n);
        EXPECT_EQ(r.dRead, t[static_cast<std::size_t>(n)]);
        EXPECT_NEAR(static_cast<double>(r.exact), static_cast<double>(ex), 3e-17);
        if (std::fabs(ex) < 1e-15L) {
            // Rows 256 and 512: exactly 0, held exactly by the shipped table.
            EXPECT_EQ(r.dRead, 0.0);
            EXPECT_EQ(r.dUlpsSingle, 0.0);
            EXPECT_EQ(r.dUlpsDouble, 0.0);
            ++rounded;
            ++doubleRounded;
            continue;
        }
        const long double diff = static_cast<long double>(r.dRead) - ex;
        EXPECT_NEAR(r.dUlpsSingle, static_cast<double>(diff / FloatUlp(ex)), 1e-6);
        // The series is good to a few 1e-18 only, a fraction of a double ulp of the smallest rows.
        EXPECT_NEAR(r.dUlpsDouble, static_cast<double>(diff / DoubleUlp(ex)),
                    static_cast<double>(3e-18L / DoubleUlp(ex)));
        // The shipped rows are floats: correctly rounded when no float lies nearer to ex.
        const float f = static_cast<float>(r.dRead);
        const bool best = std::fabs(static_cast<long double>(std::nextafter(f, 2.0f)) - ex) >= std::fabs(diff) &&
                          std::fabs(static_cast<long double>(std::nextafter(f, -2.0f)) - ex) >= std::fabs(diff);
        rounded += best ? 1 : 0;
        doubleRounded += r.dRead == static_cast<double>(ex) ? 1 : 0;
        EXPECT_EQ(best, std::fabs(r.dUlpsSingle) <= 0.5);
    }
    EXPECT_EQ(c.nRoundedSingle, rounded);
    EXPECT_EQ(c.nWithinHalfSingle, rounded);
    EXPECT_EQ(c.nRoundedDouble, doubleRounded);
    // Only the exact numbers 0, 1/2 and 1 (and their negatives) are doubles as well.
    EXPECT_LE(c.nRoundedDouble, 12);
}

TEST(TrigCheck, TableOfTheUsualForwardTransformIsCheckedAsMinusSine)
{
    Buffer t = Shipped();
    for (int j = N / 2; j < N; ++j)
        t[static_cast<std::size_t>(j)] = -t[static_cast<std::size_t>(j)];
    const fft::TrigCheck minus = fft::CheckTrigTable(t.data());
    const fft::TrigCheck plus = fft::CheckTrigTable(Shipped().data());
    EXPECT_TRUE(minus.bNegativeSine);
    for (int n = 0; n < N; ++n) {
        SCOPED_TRACE(n);
        const double sign = n < N / 2 ? 1.0 : -1.0;
        EXPECT_EQ(minus.rows[static_cast<std::size_t>(n)].dUlpsSingle,
                  sign * plus.rows[static_cast<std::size_t>(n)].dUlpsSingle + 0.0);
        EXPECT_NEAR(static_cast<double>(minus.rows[static_cast<std::size_t>(n)].exact),
                    static_cast<double>(Exact(n, -1.0)), 3e-17);
    }
    EXPECT_EQ(minus.nRoundedSingle, plus.nRoundedSingle);
    EXPECT_EQ(minus.worst, plus.worst);
}

struct WrongRow {
    const char* name;
    int row;
    double (*change)(double);
    double minUlps; // the row's error in ulps of single precision at least
};
void PrintTo(const WrongRow& w, std::ostream* os) { *os << w.name; }

class OneWrongRow : public ::testing::TestWithParam<WrongRow> {};

TEST_P(OneWrongRow, IsListedFirst)
{
    const WrongRow& w = GetParam();
    Buffer t = Shipped();
    t[static_cast<std::size_t>(w.row)] = w.change(t[static_cast<std::size_t>(w.row)]);
    const fft::TrigCheck c = fft::CheckTrigTable(t.data());
    EXPECT_FALSE(c.bNegativeSine);
    EXPECT_EQ(c.worst[0], w.row);
    // A NaN row counts as the worst of all.
    EXPECT_FALSE(std::fabs(c.rows[static_cast<std::size_t>(w.row)].dUlpsSingle) < w.minUlps);
    EXPECT_EQ(c.nRoundedSingle, fft::CheckTrigTable(Shipped().data()).nRoundedSingle - 1);
}

double OneFloatUlpUp(double v) { return std::nextafter(static_cast<float>(v), 2.0f); }
double OneFloatUlpDown(double v) { return std::nextafter(static_cast<float>(v), -2.0f); }
double Halved(double v) { return v / 2; }
double Negated(double v) { return -v; }
double NotANumber(double) { return std::nan(""); }

INSTANTIATE_TEST_SUITE_P(TrigCheck, OneWrongRow,
                         ::testing::Values(WrongRow{"OneUlpUpNearOne", 3, OneFloatUlpUp, 0.5},
                                           WrongRow{"OneUlpDownSmallCosine", 255, OneFloatUlpDown, 0.5},
                                           WrongRow{"OneUlpUpSine", 512 + 40, OneFloatUlpUp, 0.5},
                                           WrongRow{"HalvedSine", 512 + 300, Halved, 1e6},
                                           WrongRow{"NegatedCosine", 100, Negated, 1e6},
                                           WrongRow{"NotANumber", 700, NotANumber, 0.0}),
                         [](const ::testing::TestParamInfo<WrongRow>& p) { return std::string(p.param.name); });

TEST(TrigCheck, GrossErrorBeforeOneUlp)
{
    Buffer t = Shipped();
    t[10] = OneFloatUlpUp(t[10]);
    t[900] = 0.25;
    const fft::TrigCheck c = fft::CheckTrigTable(t.data());
    EXPECT_EQ(c.worst[0], 900);
    EXPECT_EQ(c.worst[1], 10);
}

TEST(TrigCheck, IdentityOfEachPair)
{
    Buffer t = Shipped();
    // A correctly rounded pair misses 1 by at most about 2^-24 (each square by 2^-25 of it).
    const fft::TrigCheck ok = fft::CheckTrigTable(t.data());
    EXPECT_LE(std::fabs(ok.dLargestIdentity), std::ldexp(1.0, -23));
    // Cosine 1.5 times too large at pair 100: cos^2 + sin^2 - 1 = 1.25 cos^2 there.
    t[100] *= 1.5;
    const fft::TrigCheck c = fft::CheckTrigTable(t.data());
    const double cos100 = static_cast<double>(SeriesCos(100));
    EXPECT_EQ(c.nLargestIdentity, 100);
    EXPECT_NEAR(c.identity[100], 1.25 * cos100 * cos100, 1e-6);
    EXPECT_EQ(c.identity[101], ok.identity[101]);
}

// The ulp as Harrison and Goldberg count it: the gap between the two numbers around x, the
// lower one at a power of two; the smallest spacing at 0 and at the smallest normal number.
TEST(TrigCheck, UlpIsTheGapAroundTheExactValueTheLowerAtPowersOfTwo)
{
    const struct {
        long double x;
        int digits, minExp, ulpExp;
    } cases[] = {{1.0L, 24, -126, -24},       {-1.0L, 24, -126, -24},         {1.5L, 24, -126, -23},
                 {0.5L, 24, -126, -25},       {0.75L, 24, -126, -24},         {0.0L, 24, -126, -149},
                 {0x1p-126L, 24, -126, -149}, {0x1p-140L, 24, -126, -149},    {1.0L, 53, -1022, -53},
                 {0.999L, 53, -1022, -53},    {0x1p-1022L, 53, -1022, -1074}, {0.0L, 53, -1022, -1074}};
    for (const auto& c : cases)
        EXPECT_EQ(fft::UlpAt(c.x, c.digits, c.minExp), std::ldexp(1.0L, c.ulpExp)) << static_cast<double>(c.x);
}

// Correctly rounded and within half an ulp are the same rows, whatever the rows hold: the
// float just below 1 is one ulp from 1, not half of one.
TEST(TrigCheck, WithinHalfAnUlpIsCorrectlyRounded)
{
    Buffer t = Shipped();
    t[0] = std::nextafter(1.0f, 0.0f);
    t[768] = std::nextafter(1.0f, 2.0f); // sin(pi/2) = 1, one float above
    std::mt19937 gen(26);
    for (int n = 1; n < N; n += 7)
        if (n != 768)
            for (int k = static_cast<int>(gen() % 5) - 2; k != 0; k += k > 0 ? -1 : 1)
                t[static_cast<std::size_t>(n)] =
                    std::nextafter(static_cast<float>(t[static_cast<std::size_t>(n)]), k > 0 ? 2.0f : -2.0f);
    const fft::TrigCheck c = fft::CheckTrigTable(t.data());
    EXPECT_EQ(c.rows[0].dUlpsSingle, -1.0);
    EXPECT_EQ(c.rows[768].dUlpsSingle, 2.0);
    int within = 0;
    for (const fft::TrigRow& r : c.rows) {
        const bool rounded = r.dRead == static_cast<double>(static_cast<float>(r.exact));
        EXPECT_EQ(std::fabs(r.dUlpsSingle) <= 0.5, rounded) << "row " << r.nRow;
        within += rounded ? 1 : 0;
    }
    EXPECT_EQ(c.nWithinHalfSingle, c.nRoundedSingle);
    EXPECT_EQ(c.nRoundedSingle, within);
    EXPECT_LT(within, N - 100);
}

// cos(pi/2) = 0 as a float computation leaves it: its absolute error, no count of ulps.
TEST(TrigCheck, ExactZeroHasItsAbsoluteError)
{
    Buffer t = Shipped();
    t[256] = -4.37113883e-08;
    const fft::TrigCheck c = fft::CheckTrigTable(t.data());
    const fft::TrigRow& r = c.rows[256];
    EXPECT_TRUE(r.bExactZero);
    EXPECT_EQ(r.exact, 0.0L);
    EXPECT_EQ(r.dAbsError, -4.37113883e-08);
    EXPECT_TRUE(c.rows[512].bExactZero); // sin(0)
    EXPECT_FALSE(c.rows[100].bExactZero);
    EXPECT_EQ(c.rows[512].dAbsError, 0.0);
}

} // namespace
