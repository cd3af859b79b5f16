// The error at every step: exactly zero where the arithmetic is exact, the step-10 figures
// the accuracy figures, each position's value checked against its DFT of 2^s inputs summed
// directly here, and the growth over the steps within the band on random data.

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "tests/core/transformdata.h"
#include "fft/accuracy.h"
#include "fft/steperrors.h"

namespace {

constexpr int N = fft::kSize;
using coretest::Buffer;

struct Exact {
    const char* name;
    Buffer input;
};
void PrintTo(const Exact& e, std::ostream* os) { *os << e.name; }
class ExactArithmetic : public ::testing::TestWithParam<Exact> {};

TEST_P(ExactArithmetic, HasNoErrorAtAnyStep)
{
    const Buffer table = coretest::TrigTable();
    const fft::StepErrors e = fft::MeasureStepErrors(GetParam().input.data(), table.data());
    for (int s = 0; s < fft::kSteps; ++s) {
        SCOPED_TRACE(s);
        for (int n = 0; n < N; ++n) {
            const std::size_t i = static_cast<std::size_t>(s * N + n);
            ASSERT_EQ(e.absWhole[i], 0.0) << n;
            ASSERT_EQ(e.absRounding[i], 0.0) << n;
        }
        EXPECT_EQ(e.relWhole[static_cast<std::size_t>(s)], 0.0);
        EXPECT_EQ(e.relRounding[static_cast<std::size_t>(s)], 0.0);
    }
    // An impulse keeps modulus 1 at every position; a constant of ones gives 2^s at the first
    // position of each block.
    EXPECT_EQ(e.largest[10], GetParam().name == std::string("Impulse") ? 1.0 : 1024.0);
}

Buffer Impulse()
{
    Buffer b(N);
    b[0] = 1.0;
    return b;
}
INSTANTIATE_TEST_SUITE_P(StepErrors, ExactArithmetic,
                         ::testing::Values(Exact{"Impulse", Impulse()}, Exact{"Constant", Buffer(N, 1.0)}),
                         [](const ::testing::TestParamInfo<Exact>& p) { return std::string(p.param.name); });

TEST(StepErrors, StepTenIsTheAccuracyFigureOfTheShippedData)
{
    const Buffer in = coretest::ShippedData("FloatingIn.txt");
    const Buffer tab = coretest::ShippedData("FloatingTri.txt");
    const fft::StepErrors e = fft::MeasureStepErrors(in.data(), tab.data());
    Buffer re(N), im(N), pw(N);
    fft::ReferenceFft(in.data(), tab.data(), re.data(), im.data(), pw.data());
    const fft::Accuracy a = fft::MeasureAccuracy(in.data(), tab.data(), re.data(), im.data());
    double whole = 0.0, rounding = 0.0;
    for (int n = 0; n < N; ++n) {
        whole = std::max(whole, e.absWhole[static_cast<std::size_t>(10 * N + n)]);
        rounding = std::max(rounding, e.absRounding[static_cast<std::size_t>(10 * N + n)]);
    }
    // The whole error against butterflies with exact twiddles instead of the direct sum: the
    // two references differ by long double rounding only.
    EXPECT_NEAR(whole, a.dWholeAbs, a.dWholeAbs * 1e-6);
    EXPECT_NEAR(e.relWhole[10], a.dWholeRel, a.dWholeRel * 1e-6);
    EXPECT_EQ(rounding, a.dRoundingAbs);
    // Relative to the exact reference's largest modulus, not to that of the same butterflies.
    EXPECT_NEAR(e.relRounding[10], a.dRoundingRel, a.dRoundingRel * 1e-6);
    // Stages 1 and 2 use only the factors of angles 0 and pi/2, which the table holds
    // exactly; from stage 3 on the table's single precision dominates.
    EXPECT_EQ(e.relWhole[1], e.relRounding[1]);
    EXPECT_EQ(e.relWhole[2], e.relRounding[2]);
    for (int s = 3; s <= 10; ++s)
        EXPECT_GT(e.relWhole[static_cast<std::size_t>(s)], 100 * e.relRounding[static_cast<std::size_t>(s)]) << s;
}

// Position b * m + k after step s (m = 2^s): bin k of the m-point DFT, positive exponent, of
// x[r + t * N/m], t = 0 ... m-1, with r the (10 - s)-bit mirror of b; summed directly.
std::complex<long double> BlockDft(const Buffer& x, int s, int pos)
{
    const int m = 1 << s;
    const int b = pos / m, k = pos % m;
    int r = 0;
    for (int bit = 0; bit < 10 - s; ++bit)
        r |= ((b >> bit) & 1) << (10 - s - 1 - bit);
    std::complex<long double> sum = 0.0L;
    for (int t = 0; t < m; ++t) {
        const long double a = 2.0L * std::numbers::pi_v<long double> * ((t * k) % m) / m;
        sum += static_cast<long double>(x[static_cast<std::size_t>(r + t * (N / m))]) *
               std::complex<long double>(std::cos(a), std::sin(a));
    }
    return sum;
}

TEST(StepErrors, EachPositionIsMeasuredAgainstItsDftOfTwoToTheSInputs)
{
    const Buffer x = coretest::UniformBuffer(7, -1.0, 1.0);
    const Buffer tab = coretest::TrigTable();
    const fft::StepErrors e = fft::MeasureStepErrors(x.data(), tab.data());
    std::vector<double> re(static_cast<std::size_t>(11 * N)), im(static_cast<std::size_t>(11 * N));
    Buffer outRe(N), outIm(N), outPw(N);
    fft::ReferenceFft(x.data(), tab.data(), outRe.data(), outIm.data(), outPw.data(),
                      [&](int step, const double* fr, const double* fi) {
                          std::copy(fr, fr + N, re.begin() + step * N);
                          std::copy(fi, fi + N, im.begin() + step * N);
                      });
    for (const int s : {0, 1, 3, 6, 10}) {
        SCOPED_TRACE(s);
        for (int pos = 0; pos < N; pos += (s == 10 ? 37 : 1)) {
            const std::size_t i = static_cast<std::size_t>(s * N + pos);
            const std::complex<long double> exact = BlockDft(x, s, pos);
            const long double want = std::abs(std::complex<long double>(re[i], im[i]) - exact);
            // The direct sum's own rounding in long double: a few 1e-19 of the block's size.
            ASSERT_NEAR(e.absWhole[i], static_cast<double>(want), 1e-17 * (1 << s)) << pos;
        }
    }
}

TEST(StepErrors, GrowthOverTheStepsStaysWithinTheBandOnRandomData)
{
    for (unsigned seed = 11; seed < 16; ++seed) {
        SCOPED_TRACE(seed);
        const Buffer x = coretest::UniformBuffer(seed, -1.0, 1.0);
        const Buffer tab = coretest::TrigTable();
        const fft::StepErrors e = fft::MeasureStepErrors(x.data(), tab.data());
        EXPECT_EQ(e.relRounding[0], 0.0);
        for (int s = 1; s <= 10; ++s) {
            EXPECT_LE(e.relRounding[static_cast<std::size_t>(s)], fft::StepErrorBand(s)) << s;
            EXPECT_LE(e.relWhole[static_cast<std::size_t>(s)], fft::StepErrorBand(s)) << s;
        }
        // And it does grow: the last stage's error is above the first's.
        EXPECT_GT(e.relWhole[10], e.relWhole[1]);
    }
    EXPECT_DOUBLE_EQ(fft::StepErrorBand(4), 8.0 * std::ldexp(1.0, -53));
}

} // namespace
