// The signal designer's samples, tables and file texts against values computed here another
// way (long double, the window formulas by hand, nextafter), and the files read back through
// the program's own reader. The generator's command line is tested in datagen_test.cpp.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/coretest.h"
#include "fft/signaldesign.h"
#include "view/tavrelview.h"

namespace {

using sigdesign::Settings;
using sigdesign::Tone;

// The sum of the tones, the offset and the impulse at sample n, in long double.
long double Expected(const Settings& s, int n)
{
    // Knows tones, offset and the single impulse only. A row that sets a window, noise or further
    // impulses needs those terms added here, or the comparison fails.
    const long double pi = std::numbers::pi_v<long double>;
    long double v = s.offset;
    for (const Tone& t : s.tones) {
        // A bin is 97700 / 1024 Hz, about 95.41, so bin 63 is 6010.84 Hz. The sampling rate then
        // cancels in the angle below, leaving 63 * n / 1024 turns.
        const long double f = t.inBins ? static_cast<long double>(t.frequency) * 97700.0L / 1024.0L : t.frequency;
        const long double a = 2.0L * pi * f * n / 97700.0L + t.phaseDegrees * pi / 180.0L;
        v += t.amplitude * (t.cosine ? std::cos(a) : std::sin(a));
    }
    // The impulse adds to whatever the tones give at that sample; it does not replace it.
    if (s.impulse && n == s.impulseAt)
        v += s.impulseValue;
    return v;
}

struct SynthCase {
    const char* name;
    Settings settings;
    double tolerance; // the single-precision rounding of the largest sample, and a little more
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages instead
// of the struct's raw bytes.
void PrintTo(const SynthCase& c, std::ostream* os) { *os << c.name; }

// Everything not passed here keeps the default of Settings, so a test changes just the fields it
// is about.
Settings With(std::vector<Tone> tones, double offset = 0.0)
{
    Settings s;
    s.tones = std::move(tones);
    s.offset = offset;
    return s;
}

Settings Impulse(int at, double value)
{
    Settings s;
    s.impulse = true;
    s.impulseAt = at;
    s.impulseValue = value;
    return s;
}

// The rows run as Rows/Synthesis, while the plain tests below are in the suite Synthesis. A filter
// of Synthesis.* therefore leaves the rows out.
class Synthesis : public ::testing::TestWithParam<SynthCase> {};

// Takes each row the whole way: samples, file text, file on disk, the view's reader, and back to
// numbers, which are then held against Expected.
TEST_P(Synthesis, FileReadsBackToTheSumInSinglePrecision)
{
    const SynthCase& c = GetParam();
    double samples[1024];
    // Must stop here on a refusal, since the steps below would otherwise write out an array that
    // need not have been filled.
    ASSERT_TRUE(sigdesign::Synthesize(c.settings, samples));

    coretest::TempDir dir;
    coretest::WriteFile(dir / "FloatingIn.txt", sigdesign::FileText(samples));
    CTavrelView view;
    std::vector<double> read(1024, 1000.5); // no single-precision value: every position is written
    view.ReadDataFile(CString((dir / "FloatingIn.txt").c_str()), read.data());
    for (int n = 0; n < 1024; ++n) {
        // Narrowing to float and widening again must change nothing, which holds only for values
        // that single precision can represent. A NaN fails too, as it is unequal to itself.
        ASSERT_EQ(read[n], static_cast<double>(static_cast<float>(read[n]))) << "sample " << n;
        // Equality with no tolerance: the text has to carry enough digits to bring back the very
        // same value.
        ASSERT_EQ(read[n], samples[n]) << "sample " << n;
        ASSERT_NEAR(read[n], static_cast<double>(Expected(c.settings, n)), c.tolerance) << "sample " << n;
    }
}

// The tolerances follow the size of the samples. Between 1 and 2 a float is off by at most about
// 6e-8, so the sum that can reach 1.25 gets 2e-7, while the impulse of -0.75 is exact in binary
// and gets 0. The names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, Synthesis,
    ::testing::Values(
        SynthCase{"shipped_sine", sigdesign::ShippedSettings(), 1e-7},
        SynthCase{"bin_63", With({Tone{63.0, true, 1.0, 0.0, false}}), 1e-7},
        SynthCase{"cosine_with_phase", With({Tone{1000.0, false, 0.25, 30.0, true}}), 3e-8},
        SynthCase{"two_tones_and_offset",
                  With({Tone{6000.0, false, 0.5, 0.0, false}, Tone{6300.0, false, 0.5, 90.0, false}}, 0.25), 2e-7},
        SynthCase{"above_half_the_rate", With({Tone{60000.0, false, 1.0, 0.0, false}}), 1e-7},
        SynthCase{
            "eight_tones",
            With({Tone{100, false, 0.1, 0, false}, Tone{200, false, 0.1, 10, true}, Tone{300, false, 0.1, 20, false},
                  Tone{400, false, 0.1, 30, true}, Tone{5.5, true, 0.1, 40, false}, Tone{6.25, true, 0.1, 50, true},
                  Tone{70, true, 0.1, 60, false}, Tone{511, true, 0.1, 70, true}}),
            1e-7},
        SynthCase{"impulse", Impulse(17, -0.75), 0.0}, SynthCase{"nothing", With({}), 0.0}),
    [](const ::testing::TestParamInfo<SynthCase>& row) { return std::string(row.param.name); });

TEST(Synthesis, ShippedSettingsMakeTheShippedFilesByteForByte)
{
    double samples[1024];
    double table[1024];
    const Settings s = sigdesign::ShippedSettings();
    ASSERT_TRUE(sigdesign::Synthesize(s, samples));
    sigdesign::MakeTable(s, table);
    // Binary mode keeps line endings as they are on disk. A file that cannot be opened leaves its
    // text empty, so the comparison below fails instead of passing unnoticed.
    std::ifstream in(coretest::SourceDir() / "data" / "FloatingIn.txt", std::ios::binary);
    std::ifstream tri(coretest::SourceDir() / "data" / "FloatingTri.txt", std::ios::binary);
    std::stringstream inText;
    std::stringstream triText;
    inText << in.rdbuf();
    triText << tri.rdbuf();
    EXPECT_EQ(sigdesign::FileText(samples), inText.str());
    EXPECT_EQ(sigdesign::FileText(table), triText.str());
}

// The window formulas' values at a few samples, worked out by hand from the coefficients.
TEST(Synthesis, WindowsAtChosenSamples)
{
    struct Row {
        sigdesign::Window w;
        int n;
        double value;
    };
    // The period is 1024, not 1023, so sample 512 is the exact peak and 256 a quarter turn. There
    // the odd cosines vanish, and flattop keeps 0.21557895 - 0.277263158 + 0.006947368, Blackman
    // 0.42 - 0.08 = 0.34.
    const Row rows[] = {
        {sigdesign::Window::rect, 300, 1.0},
        {sigdesign::Window::hann, 0, 0.0},
        {sigdesign::Window::hann, 256, 0.5},
        {sigdesign::Window::hann, 512, 1.0},
        {sigdesign::Window::hamming, 0, 0.08},
        {sigdesign::Window::hamming, 512, 1.0},
        {sigdesign::Window::hamming, 256, 0.54},
        {sigdesign::Window::blackman, 0, 0.0},
        {sigdesign::Window::blackman, 512, 1.0},
        {sigdesign::Window::blackman, 256, 0.34},
        {sigdesign::Window::flattop, 0, -0.000421051},
        {sigdesign::Window::flattop, 512, 1.000000003},
        {sigdesign::Window::flattop, 256, 0.21557895 - 0.277263158 + 0.006947368},
    };
    // 1e-12 is far below single-precision rounding, so the window itself must be computed in
    // double; only the finished samples are narrowed.
    for (const Row& r : rows)
        EXPECT_NEAR(sigdesign::WindowAt(r.w, r.n), r.value, 1e-12) << sigdesign::WindowName(r.w) << " at " << r.n;

    // The window multiplies the whole sum: an offset of 1 under Hann is the window itself.
    Settings s = With({}, 1.0);
    s.window = sigdesign::Window::hann;
    double samples[1024];
    ASSERT_TRUE(sigdesign::Synthesize(s, samples));
    for (int n : {0, 100, 256, 512, 700, 1023}) {
        const long double w = 0.5L - 0.5L * std::cos(2.0L * std::numbers::pi_v<long double> * n / 1024.0L);
        EXPECT_NEAR(samples[n], static_cast<double>(w), 6e-8) << n;
    }
}

TEST(Synthesis, NoiseIsReproducibleBySeedAndHasTheAskedRms)
{
    // Uses EXPECT_TRUE because the ASSERT macros return void, which a lambda returning a vector
    // cannot do.
    auto noise = [](double rms, std::int64_t seed) {
        Settings s = With({});
        s.noiseRms = rms;
        s.noiseSeed = seed;
        std::vector<double> v(1024);
        EXPECT_TRUE(sigdesign::Synthesize(s, v.data()));
        return v;
    };
    const std::vector<double> a = noise(0.1, 7);
    EXPECT_EQ(a, noise(0.1, 7));
    // Compares whole vectors, so a single differing sample is enough.
    EXPECT_NE(a, noise(0.1, 8));
    double sum = 0;
    double squares = 0;
    for (double v : a) {
        sum += v;
        squares += v * v;
    }
    // Over 1024 samples the RMS estimate lies within a few percent, the mean within 0.01.
    EXPECT_NEAR(std::sqrt(squares / 1024), 0.1, 0.01);
    // For independent samples the mean strays by about 0.1 / 32 = 0.003, so the bound is some
    // three times that. The seed is fixed, so the outcome does not vary from run to run.
    EXPECT_NEAR(sum / 1024, 0.0, 0.01);
}

// Samples whose exact value is 0 or +-1 (a whole number of quarter turns) are written so, not
// as the rounding error of a large angle; and a frequency beyond the sampling rate makes
// exactly the samples of the tone it aliases to.
TEST(Synthesis, WholeQuarterTurnsAreExact)
{
    struct Row {
        const char* name;
        Settings settings;
        int n;
        double value;
    };
    // At sample 0 the Blackman terms 0.42 - 0.5 + 0.08 cancel on paper but leave about -1e-17 in
    // double arithmetic. The last row demands a true 0.
    Settings blackman = With({}, 1.0);
    blackman.window = sigdesign::Window::blackman;
    // The angles count in turns. At sample 977 a 6000 Hz tone has made 6000 * 977 / 97700 = 60
    // whole turns; 62.5 bins at sample 512 make 31.25 turns, hence 1.
    const Row rows[] = {
        {"the shipped sine at sin(120 pi)", sigdesign::ShippedSettings(), 977, 0.0},
        {"bin 63 at half a turn", With({Tone{63.0, true, 1.0, 0.0, false}}), 512, 0.0},
        {"bin 256 at a quarter turn", With({Tone{256.0, true, 1.0, 0.0, false}}), 1, 1.0},
        {"bin 256 at three quarters", With({Tone{256.0, true, 1.0, 0.0, false}}), 3, -1.0},
        {"a cosine on bin 256", With({Tone{256.0, true, 1.0, 0.0, true}}), 1, 0.0},
        {"half a bin", With({Tone{62.5, true, 1.0, 0.0, false}}), 512, 1.0},
        {"a phase of 180 degrees", With({Tone{1000.0, false, 1.0, 180.0, false}}), 0, 0.0},
        {"a phase of -90 degrees on a cosine", With({Tone{1000.0, false, 1.0, -90.0, true}}), 0, 0.0},
        {"24425 Hz, a quarter of the rate", With({Tone{24425.0, false, 1.0, 0.0, false}}), 2, 0.0},
        {"the Blackman window at sample 0", blackman, 0, 0.0},
    };
    for (const Row& r : rows) {
        double samples[1024];
        ASSERT_TRUE(sigdesign::Synthesize(r.settings, samples)) << r.name;
        EXPECT_EQ(samples[r.n], r.value) << r.name;
        // -0.0 compares equal to 0.0, so the check above cannot tell them apart and the sign bit
        // is looked at separately.
        EXPECT_FALSE(std::signbit(samples[r.n]) && samples[r.n] == 0.0) << r.name << ": a negative zero";
    }

    struct Alias {
        double frequency;
        bool inBins;
        double same; // the frequency it aliases to
    };
    // Whole multiples of the rate, or of 1024 bins, must drop out before the frequency is
    // multiplied by n: 1e308 * 2 already overflows a double. fmod is exact, so the expected
    // frequency carries no rounding of its own. -91700 is 6000 - 97700.
    for (const Alias a : {Alias{6000.0 + 97700.0 * 3, false, 6000.0}, Alias{-91700.0, false, 6000.0},
                          Alias{63.0 + 1024.0 * 5, true, 63.0}, Alias{1e308, false, std::fmod(1e308, 97700.0)},
                          Alias{1e300, true, std::fmod(1e300, 1024.0)}}) {
        double samples[1024];
        double want[1024];
        ASSERT_TRUE(sigdesign::Synthesize(With({Tone{a.frequency, a.inBins, 1.0, 0.0, false}}), samples));
        ASSERT_TRUE(sigdesign::Synthesize(With({Tone{a.same, a.inBins, 1.0, 0.0, false}}), want));
        for (int n = 0; n < 1024; ++n)
            ASSERT_EQ(samples[n], want[n]) << a.frequency << (a.inBins ? " bins" : " Hz") << " at " << n;
    }
}

// The noises and impulses that the command line adds beyond the designer's one of each.
TEST(Synthesis, FurtherNoisesAndImpulsesAdd)
{
    Settings one = With({});
    one.noiseRms = 0.1;
    one.noiseSeed = 7;
    Settings two = one;
    two.moreNoise = {sigdesign::Noise{0.2, 8}};
    // impulseValue stays at its default, which the expected sum below takes as 1.0. The further
    // impulse of 2.0 falls on the same sample 3, so both must count there.
    two.impulse = true;
    two.impulseAt = 3;
    two.moreImpulses = {sigdesign::Impulse{3, 2.0}, sigdesign::Impulse{9, -1.0}};
    double a[1024];
    double b[1024];
    ASSERT_TRUE(sigdesign::Synthesize(one, a));
    ASSERT_TRUE(sigdesign::Synthesize(two, b));
    for (int n = 0; n < 1024; ++n) {
        // In the order the sum is made: the noises, then the impulses as given.
        double want = 0.1 * sigdesign::NoiseAt(7, n) + 0.2 * sigdesign::NoiseAt(8, n);
        // Added one at a time from the left, as double addition rounds after each step and want +
        // 3.0 could differ in the last bit.
        if (n == 3)
            want = want + 1.0 + 2.0;
        if (n == 9)
            want += -1.0;
        // The sum is narrowed once, at the end. Rounding each noise or impulse to float first
        // could give another value, and the comparison is exact.
        ASSERT_EQ(b[n], static_cast<double>(static_cast<float>(want)) + 0.0) << n;
        ASSERT_EQ(a[n], static_cast<double>(static_cast<float>(0.1 * sigdesign::NoiseAt(7, n))) + 0.0) << n;
    }
}

TEST(Synthesis, SamplesBeyondSinglePrecisionAreRefused)
{
    double samples[1024];
    // The largest float is about 3.4e38. A sine of amplitude 1e39 passes that near its peak, while
    // 1e38 stays within it.
    EXPECT_FALSE(sigdesign::Synthesize(With({Tone{1000.0, false, 1e39, 0.0, false}}), samples));
    EXPECT_TRUE(sigdesign::Synthesize(With({Tone{1000.0, false, 1e38, 0.0, false}}), samples));
}

// ---------------------------------------------------------------------------------------
// The table variants

TEST(Table, VariantsAgainstTheShippedTableAndNextafter)
{
    double shipped[1024];
    double table[1024];
    Settings s;
    sigdesign::MakeTable(s, shipped);
    // The first 512 entries are the cosines and the next 512 the sines of the same angles, over
    // half a turn.
    for (int j = 0; j < 512; ++j) {
        const long double a = 2.0L * std::numbers::pi_v<long double> * j / 1024.0L;
        ASSERT_NEAR(shipped[j], static_cast<double>(std::cos(a)), 6e-8) << j;
        ASSERT_NEAR(shipped[512 + j], static_cast<double>(std::sin(a)), 6e-8) << j;
    }
    EXPECT_EQ(shipped[0], 1.0);
    // The cosine of a quarter turn computed from a rounded pi is a tiny nonzero number; the table
    // must hold a plain positive 0.
    EXPECT_EQ(shipped[256], 0.0);
    EXPECT_FALSE(std::signbit(shipped[256]));
    EXPECT_EQ(shipped[512 + 256], 1.0);

    s.table = sigdesign::Table::negsin;
    sigdesign::MakeTable(s, table);
    for (int j = 0; j < 512; ++j) {
        ASSERT_EQ(table[j], shipped[j]);
        ASSERT_EQ(table[512 + j], -shipped[512 + j] + 0.0);
        // Negating the sine of 0 at position 512 would give -0.0, which the equality above lets
        // through.
        ASSERT_FALSE(std::signbit(table[512 + j]) && table[512 + j] == 0.0);
    }

    struct Row {
        int row;
        int ulps;
    };
    // The rows cover both directions and the awkward places. From 1.0, one step up is 2^-23 but
    // one step down only 2^-24; from the 0 at row 256, a step leads to the smallest subnormal of
    // either sign.
    for (const Row r : {Row{5, 3}, Row{0, 1}, Row{0, -2}, Row{256, -1}, Row{256, 2}, Row{700, -5}}) {
        s.table = sigdesign::Table::perturb;
        s.perturbRow = r.row;
        s.perturbUlps = r.ulps;
        // Each variant is built afresh, so the change made for one row must not show up in the
        // next; the loop below checks the other 1023 entries for that.
        sigdesign::MakeTable(s, table);
        float want = static_cast<float>(shipped[r.row]);
        // Targets of 2 and -2 lie outside the table's range of -1 to 1, so nextafter keeps moving
        // the same way for these few steps.
        for (int k = 0; k < std::abs(r.ulps); ++k)
            want = std::nextafter(want, r.ulps > 0 ? 2.0f : -2.0f);
        for (int j = 0; j < 1024; ++j)
            ASSERT_EQ(table[j], j == r.row ? static_cast<double>(want) : shipped[j])
                << r.row << " " << r.ulps << " at " << j;
    }
    // At the largest finite float a further step would be infinity; the move stops there instead,
    // and likewise at the negative end.
    EXPECT_EQ(sigdesign::MoveByUlps(std::numeric_limits<float>::max(), 4), std::numeric_limits<float>::max());
    EXPECT_EQ(sigdesign::MoveByUlps(-std::numeric_limits<float>::max(), -4), -std::numeric_limits<float>::max());
}

} // namespace
