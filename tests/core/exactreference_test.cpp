// The exact references of the accuracy figures: measured against the DFT of the exponent the
// table implements, for a table of +sin and of -sin alike, and named when a table fits
// neither; and the rounding-alone figure against the same butterflies done here in 256 bits.

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <mpfr.h>

#include "tests/core/transformdata.h"
#include "fft/accuracy.h"
#include "fft/compare.h"
#include "fft/steperrors.h"
#include "fft/trigcheck.h"

namespace {

constexpr int N = fft::kSize;
using coretest::Buffer;

// The shipped table with its right half negated: the table of the usual forward transform.
Buffer NegatedSine(Buffer t)
{
    for (int j = N / 2; j < N; ++j)
        t[static_cast<std::size_t>(j)] = -t[static_cast<std::size_t>(j)];
    return t;
}

// numpy's forward DFT X[k] = sum x[n] e^(-2 pi i n k / N), summed directly in long double
// here, written as np.savetxt writes index, real and imaginary parts.
std::string ForwardDftText(const Buffer& x)
{
    std::string out = "# index real imag\n";
    char row[200];
    for (int k = 0; k < N; ++k) {
        long double sr = 0.0L, si = 0.0L;
        for (int n = 0; n < N; ++n) {
            const long double a = 2.0L * 3.14159265358979323846264338327950288L * ((n * k) % N) / N;
            sr += x[static_cast<std::size_t>(n)] * std::cos(a);
            si -= x[static_cast<std::size_t>(n)] * std::sin(a);
        }
        std::snprintf(row, sizeof row, "%d %.18e %.18e\n", k, static_cast<double>(sr), static_cast<double>(si));
        out += row;
    }
    return out;
}

struct Table {
    const char* name;
    bool negative;
};
void PrintTo(const Table& t, std::ostream* os) { *os << t.name; }

class EitherSign : public ::testing::TestWithParam<Table> {};

TEST_P(EitherSign, EveryExactFigureIsMeasuredAgainstTheTablesOwnExponent)
{
    const Buffer in = coretest::ShippedData("FloatingIn.txt");
    const Buffer shipped = coretest::ShippedData("FloatingTri.txt");
    const Buffer tab = GetParam().negative ? NegatedSine(shipped) : shipped;
    const fft::TableSign sign = GetParam().negative ? fft::TableSign::negative : fft::TableSign::positive;

    const fft::SineVote vote = fft::VoteTableSign(tab.data());
    EXPECT_EQ(vote.sign, sign);
    EXPECT_TRUE(vote.bFits);

    coretest::Spectrum s;
    fft::ReferenceFft(in.data(), tab.data(), s.re.data(), s.im.data(), s.pw.data());
    const fft::Accuracy a = fft::MeasureAccuracy(in.data(), tab.data(), s.re.data(), s.im.data());
    EXPECT_EQ(a.sign, sign);
    EXPECT_TRUE(a.bSineFits);
    EXPECT_LT(a.dWholeRel, 1e-7);
    EXPECT_GT(a.dWholeRel, 1e-9); // the table's single precision shows
    EXPECT_LT(a.dRoundingRel, 1e-14);

    const fft::StepErrors e = fft::MeasureStepErrors(in.data(), tab.data());
    EXPECT_EQ(e.sign, sign);
    for (int step = 0; step < fft::kSteps; ++step)
        EXPECT_LT(e.relWhole[static_cast<std::size_t>(step)], 1e-7) << "step " << step;
    // Step 3 is the first whose twiddle factors are not 0, 1 and -1, and its sines are negated.
    double worst = 0.0;
    for (int n = 0; n < N; ++n)
        worst = std::max(worst, e.absWhole[static_cast<std::size_t>(3 * N + n)]);
    EXPECT_LT(worst, 1e-5);

    const fft::SpectrumText text = fft::ParseSpectrum(ForwardDftText(in));
    ASSERT_TRUE(text.bOk) << text.strError;
    const fft::Comparison c = fft::CompareSpectrum(in.data(), tab.data(), text);
    ASSERT_TRUE(c.bOk) << c.strError;
    // A forward DFT rounded to double: the exact DFT to within double's rounding.
    EXPECT_LT(c.dExactRel, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(ExactReference, EitherSign,
                         ::testing::Values(Table{"PlusSine", false}, Table{"MinusSine", true}),
                         [](const ::testing::TestParamInfo<Table>& p) { return std::string(p.param.name); });

TEST(ExactReference, TableOfNeitherSignIsMeasuredAgainstTheNearerAndSaysSo)
{
    const Buffer in = coretest::ShippedData("FloatingIn.txt");
    Buffer tab = coretest::UniformBuffer(7, -1.0, 1.0);
    const fft::SineVote vote = fft::VoteTableSign(tab.data());
    EXPECT_FALSE(vote.bFits);
    EXPECT_EQ(vote.sign, vote.nNegative > vote.nPositive ? fft::TableSign::negative : fft::TableSign::positive);
    coretest::Spectrum s;
    fft::ReferenceFft(in.data(), tab.data(), s.re.data(), s.im.data(), s.pw.data());
    const fft::Accuracy a = fft::MeasureAccuracy(in.data(), tab.data(), s.re.data(), s.im.data());
    EXPECT_FALSE(a.bSineFits);
    EXPECT_EQ(a.sign, vote.sign);
    EXPECT_NE(std::string(fft::DescribeTableSign(a.sign, a.bSineFits)).find("sin にも −sin にも合わない"),
              std::string::npos);
    EXPECT_FALSE(fft::CheckTrigTable(tab.data()).bSineFits);
    // One wrong row in a good table still fits.
    Buffer one = coretest::ShippedData("FloatingTri.txt");
    one[700] = 0.25;
    EXPECT_TRUE(fft::VoteTableSign(one.data()).bFits);
    EXPECT_STREQ(fft::DescribeTableSign(fft::TableSign::positive, true), "");
}

// A NaN in row 1 of the table reaches only the last stage's butterfly of column 1: bins 1
// and 513 are NaN, counted and left out, and the other 1022 give the figures.
TEST(ExactReference, NotANumberBinsAreCountedAndLeftOut)
{
    const Buffer in = coretest::ShippedData("FloatingIn.txt");
    Buffer tab = coretest::ShippedData("FloatingTri.txt");
    coretest::Spectrum good;
    fft::ReferenceFft(in.data(), tab.data(), good.re.data(), good.im.data(), good.pw.data());
    const fft::Accuracy shipped = fft::MeasureAccuracy(in.data(), tab.data(), good.re.data(), good.im.data());
    tab[1] = std::nan("");
    coretest::Spectrum s;
    fft::ReferenceFft(in.data(), tab.data(), s.re.data(), s.im.data(), s.pw.data());
    const fft::Accuracy a = fft::MeasureAccuracy(in.data(), tab.data(), s.re.data(), s.im.data());
    EXPECT_EQ(a.nNonFinite, 2);
    EXPECT_TRUE(std::isfinite(a.dWholeRel));
    EXPECT_LE(a.dWholeAbs, shipped.dWholeAbs);
    EXPECT_GT(a.dWholeAbs, shipped.dWholeAbs / 10);
    EXPECT_EQ(shipped.nNonFinite, 0);
    // Every bin not a number: figures that are not numbers either.
    Buffer nanInput = in;
    nanInput[0] = std::nan("");
    fft::ReferenceFft(nanInput.data(), tab.data(), s.re.data(), s.im.data(), s.pw.data());
    const fft::Accuracy none = fft::MeasureAccuracy(nanInput.data(), tab.data(), s.re.data(), s.im.data());
    EXPECT_EQ(none.nNonFinite, N);
    EXPECT_TRUE(std::isnan(none.dWholeRel));
}

// The certificate's norms on the shipped data, against the direct sum in long double done
// here; the correctly rounded table within the growth envelope on random inputs.
TEST(ExactReference, CertificateNormsAgainstADirectSum)
{
    const Buffer in = coretest::ShippedData("FloatingIn.txt");
    const Buffer tab = coretest::ShippedData("FloatingTri.txt");
    const fft::AccuracyCertificate c = fft::MeasureCertificate(in.data(), tab.data());
    EXPECT_EQ(c.dEnvelopeSqrtLog, std::ldexp(std::sqrt(10.0), -53));
    EXPECT_EQ(c.dEnvelopeLog, std::ldexp(10.0, -53));

    coretest::Spectrum s;
    fft::ReferenceFft(in.data(), tab.data(), s.re.data(), s.im.data(), s.pw.data());
    long double d1 = 0, r1 = 0, d2 = 0, r2 = 0, dm = 0, rm = 0;
    const long double turn = 2.0L * 3.14159265358979323846264338327950288L / N;
    for (int k = 0; k < N; ++k) {
        long double er = 0.0L, ei = 0.0L;
        for (int n = 0; n < N; ++n) {
            er += in[static_cast<std::size_t>(n)] * std::cos(turn * ((n * k) % N));
            ei += in[static_cast<std::size_t>(n)] * std::sin(turn * ((n * k) % N));
        }
        const long double d =
            std::hypot(s.re[static_cast<std::size_t>(k)] - er, s.im[static_cast<std::size_t>(k)] - ei);
        const long double r = std::hypot(er, ei);
        d1 += d;
        r1 += r;
        d2 += d * d;
        r2 += r * r;
        dm = std::max(dm, d);
        rm = std::max(rm, r);
    }
    EXPECT_NEAR(c.dataTable.dL1, static_cast<double>(d1 / r1), c.dataTable.dL1 * 1e-8);
    EXPECT_NEAR(c.dataTable.dL2, static_cast<double>(std::sqrt(d2 / r2)), c.dataTable.dL2 * 1e-8);
    EXPECT_NEAR(c.dataTable.dLinf, static_cast<double>(dm / rm), c.dataTable.dLinf * 1e-8);
    EXPECT_EQ(c.dataTable.dLinf, fft::MeasureAccuracy(in.data(), tab.data(), s.re.data(), s.im.data()).dWholeRel);

    // The shipped table's single precision against double's own rounding.
    EXPECT_GT(c.randomTable.dL2, 1e-9);
    EXPECT_LT(c.randomTable.dL2, 1e-7);
    EXPECT_GT(c.randomRounded.dL2, 0.0);
    EXPECT_LT(c.randomRounded.dL2, c.dEnvelopeLog);
    EXPECT_LT(c.dataRounded.dLinf, c.dEnvelopeLog);
    EXPECT_EQ(c.randomTable.nNonFinite + c.dataRounded.nNonFinite, 0);

    // The inputs: the same on every machine, in [-0.5, 0.5).
    Buffer x(N), y(N);
    fft::CertificateInput(1, x.data());
    fft::CertificateInput(1, y.data());
    EXPECT_EQ(x, y);
    fft::CertificateInput(2, y.data());
    EXPECT_NE(x, y);
    double sum = 0.0;
    for (double v : x) {
        EXPECT_GE(v, -0.5);
        EXPECT_LT(v, 0.5);
        sum += v;
    }
    EXPECT_LT(std::fabs(sum / N), 0.05);
}

// The rounding alone: the program's butterflies against the same butterflies with the same
// table, here in 256 bits with every difference taken in 256 bits.
TEST(ExactReference, RoundingAloneIsRightToTheLastDigitsOfDouble)
{
    const Buffer in = coretest::ShippedData("FloatingIn.txt");
    const Buffer tab = coretest::ShippedData("FloatingTri.txt");
    coretest::Spectrum s;
    fft::ReferenceFft(in.data(), tab.data(), s.re.data(), s.im.data(), s.pw.data());
    const fft::Accuracy a = fft::MeasureAccuracy(in.data(), tab.data(), s.re.data(), s.im.data());

    constexpr mpfr_prec_t bits = 256;
    std::vector<mpfr_t> re(N), im(N);
    mpfr_t tr, ti, t, best, mod;
    for (int n = 0; n < N; ++n) {
        mpfr_init2(re[static_cast<std::size_t>(n)], bits);
        mpfr_init2(im[static_cast<std::size_t>(n)], bits);
    }
    mpfr_inits2(bits, tr, ti, t, best, mod, static_cast<mpfr_ptr>(nullptr));
    // Input in bit-reversed order.
    for (int n = 0; n < N; ++n) {
        int r = 0;
        for (int b = 0; b < fft::kStages; ++b)
            r |= ((n >> b) & 1) << (fft::kStages - 1 - b);
        mpfr_set_d(re[static_cast<std::size_t>(r)], in[static_cast<std::size_t>(n)], MPFR_RNDN);
        mpfr_set_zero(im[static_cast<std::size_t>(r)], 1);
    }
    for (int m = 2; m <= N; m *= 2)
        for (int r = 0; r < m / 2; ++r) {
            const double wr = tab[static_cast<std::size_t>(N / m * r)];
            const double wi = tab[static_cast<std::size_t>(N / m * r + N / 2)];
            for (int k = r; k < N; k += m) {
                mpfr_ptr ar = re[static_cast<std::size_t>(k)], ai = im[static_cast<std::size_t>(k)];
                mpfr_ptr br = re[static_cast<std::size_t>(k + m / 2)], bi = im[static_cast<std::size_t>(k + m / 2)];
                mpfr_mul_d(tr, br, wr, MPFR_RNDN);
                mpfr_mul_d(t, bi, wi, MPFR_RNDN);
                mpfr_sub(tr, tr, t, MPFR_RNDN);
                mpfr_mul_d(ti, br, wi, MPFR_RNDN);
                mpfr_mul_d(t, bi, wr, MPFR_RNDN);
                mpfr_add(ti, ti, t, MPFR_RNDN);
                mpfr_sub(br, ar, tr, MPFR_RNDN);
                mpfr_add(ar, ar, tr, MPFR_RNDN);
                mpfr_sub(bi, ai, ti, MPFR_RNDN);
                mpfr_add(ai, ai, ti, MPFR_RNDN);
            }
        }
    mpfr_set_zero(best, 1);
    for (int k = 0; k < N; ++k) {
        mpfr_d_sub(tr, s.re[static_cast<std::size_t>(k)], re[static_cast<std::size_t>(k)], MPFR_RNDN);
        mpfr_d_sub(ti, s.im[static_cast<std::size_t>(k)], im[static_cast<std::size_t>(k)], MPFR_RNDN);
        mpfr_hypot(mod, tr, ti, MPFR_RNDN);
        mpfr_max(best, best, mod, MPFR_RNDN);
    }
    const double reference = mpfr_get_d(best, MPFR_RNDN);
    for (int n = 0; n < N; ++n) {
        mpfr_clear(re[static_cast<std::size_t>(n)]);
        mpfr_clear(im[static_cast<std::size_t>(n)]);
    }
    mpfr_clears(tr, ti, t, best, mod, static_cast<mpfr_ptr>(nullptr));
    ASSERT_GT(reference, 0.0);
    // Right to double's own rounding of the figure, not to long double's three digits.
    EXPECT_NEAR(a.dRoundingAbs, reference, reference * 1e-15);
}

} // namespace
