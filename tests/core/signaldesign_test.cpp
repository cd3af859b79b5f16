// The signal designer's samples, tables and file texts against values computed here another
// way (long double, the window formulas by hand, nextafter), the files read back through the
// program's own reader, and the generator's command line: its errors, and that it writes the
// same bytes as the designer's code for the same settings.

#include <sys/wait.h>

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
#include "tools/datagen_cmdline.h"
#include "view/tavrelview.h"

namespace {

using sigdesign::Settings;
using sigdesign::Tone;

// The sum of the tones, the offset and the impulse at sample n, in long double.
long double Expected(const Settings& s, int n)
{
    const long double pi = std::numbers::pi_v<long double>;
    long double v = s.offset;
    for (const Tone& t : s.tones) {
        const long double f = t.inBins ? static_cast<long double>(t.frequency) * 97700.0L / 1024.0L : t.frequency;
        const long double a = 2.0L * pi * f * n / 97700.0L + t.phaseDegrees * pi / 180.0L;
        v += t.amplitude * (t.cosine ? std::cos(a) : std::sin(a));
    }
    if (s.impulse && n == s.impulseAt)
        v += s.impulseValue;
    return v;
}

struct SynthCase {
    const char* name;
    Settings settings;
    double tolerance; // the single-precision rounding of the largest sample, and a little more
};
void PrintTo(const SynthCase& c, std::ostream* os) { *os << c.name; }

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

class Synthesis : public ::testing::TestWithParam<SynthCase> {};

TEST_P(Synthesis, FileReadsBackToTheSumInSinglePrecision)
{
    const SynthCase& c = GetParam();
    double samples[1024];
    ASSERT_TRUE(sigdesign::Synthesize(c.settings, samples));

    coretest::TempDir dir;
    coretest::WriteFile(dir / "FloatingIn.txt", sigdesign::FileText(samples));
    CTavrelView view;
    std::vector<double> read(1024, 1000.5); // no single-precision value: every position is written
    view.ReadDataFile(CString((dir / "FloatingIn.txt").c_str()), read.data());
    for (int n = 0; n < 1024; ++n) {
        ASSERT_EQ(read[n], static_cast<double>(static_cast<float>(read[n]))) << "sample " << n;
        ASSERT_EQ(read[n], samples[n]) << "sample " << n;
        ASSERT_NEAR(read[n], static_cast<double>(Expected(c.settings, n)), c.tolerance) << "sample " << n;
    }
}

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
    EXPECT_NE(a, noise(0.1, 8));
    double sum = 0;
    double squares = 0;
    for (double v : a) {
        sum += v;
        squares += v * v;
    }
    // Over 1024 samples the RMS estimate lies within a few percent, the mean within 0.01.
    EXPECT_NEAR(std::sqrt(squares / 1024), 0.1, 0.01);
    EXPECT_NEAR(sum / 1024, 0.0, 0.01);
}

TEST(Synthesis, SamplesBeyondSinglePrecisionAreRefused)
{
    double samples[1024];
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
    for (int j = 0; j < 512; ++j) {
        const long double a = 2.0L * std::numbers::pi_v<long double> * j / 1024.0L;
        ASSERT_NEAR(shipped[j], static_cast<double>(std::cos(a)), 6e-8) << j;
        ASSERT_NEAR(shipped[512 + j], static_cast<double>(std::sin(a)), 6e-8) << j;
    }
    EXPECT_EQ(shipped[0], 1.0);
    EXPECT_EQ(shipped[256], 0.0);
    EXPECT_FALSE(std::signbit(shipped[256]));
    EXPECT_EQ(shipped[512 + 256], 1.0);

    s.table = sigdesign::Table::negsin;
    sigdesign::MakeTable(s, table);
    for (int j = 0; j < 512; ++j) {
        ASSERT_EQ(table[j], shipped[j]);
        ASSERT_EQ(table[512 + j], -shipped[512 + j] + 0.0);
        ASSERT_FALSE(std::signbit(table[512 + j]) && table[512 + j] == 0.0);
    }

    struct Row {
        int row;
        int ulps;
    };
    for (const Row r : {Row{5, 3}, Row{0, 1}, Row{0, -2}, Row{256, -1}, Row{256, 2}, Row{700, -5}}) {
        s.table = sigdesign::Table::perturb;
        s.perturbRow = r.row;
        s.perturbUlps = r.ulps;
        sigdesign::MakeTable(s, table);
        float want = static_cast<float>(shipped[r.row]);
        for (int k = 0; k < std::abs(r.ulps); ++k)
            want = std::nextafter(want, r.ulps > 0 ? 2.0f : -2.0f);
        for (int j = 0; j < 1024; ++j)
            ASSERT_EQ(table[j], j == r.row ? static_cast<double>(want) : shipped[j])
                << r.row << " " << r.ulps << " at " << j;
    }
    EXPECT_EQ(sigdesign::MoveByUlps(std::numeric_limits<float>::max(), 4), std::numeric_limits<float>::max());
    EXPECT_EQ(sigdesign::MoveByUlps(-std::numeric_limits<float>::max(), -4), -std::numeric_limits<float>::max());
}

// ---------------------------------------------------------------------------------------
// The generator's command line

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

TEST(Arguments, ErrorsAreRefusedWithAReason)
{
    const char* const bad[] = {
        "--bogus",
        "--tone",
        "--tone abc",
        "--tone 100:1:2:3",
        "--tone nan",
        "--tone 1e400",
        "--offset inf",
        "--noise -1",
        "--noise 0.1:-1",
        "--noise 0.1:2147483648",
        "--impulse 1024",
        "--impulse -1",
        "--impulse 3:x",
        "--window kaiser",
        "--table perturb:1024:1",
        "--table perturb:3",
        "--table perturb:3:16777217",
        "--table sometimes",
        "dir1 dir2",
        "--tone 1 --tone 2 --tone 3 --tone 4 --tone 5 --tone 6 --tone 7 --tone 8 --cos-tone 9",
    };
    for (const char* line : bad) {
        datagen::Arguments out;
        std::string error;
        EXPECT_FALSE(datagen::ParseArguments(Words(line), out, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(Arguments, OptionsAsTheyAreWritten)
{
    datagen::Arguments out;
    std::string error;
    ASSERT_TRUE(datagen::ParseArguments({}, out, error)) << error;
    EXPECT_EQ(out.settings, sigdesign::ShippedSettings());
    EXPECT_TRUE(out.folder.empty());

    ASSERT_TRUE(datagen::ParseArguments(Words("--window hann out"), out, error)) << error;
    Settings hann = sigdesign::ShippedSettings();
    hann.window = sigdesign::Window::hann;
    EXPECT_EQ(out.settings, hann);
    EXPECT_EQ(out.folder, "out");

    ASSERT_TRUE(datagen::ParseArguments(
        Words("--tone 63bin --cos-tone 1000:0.5:-90 --offset +0.25 --noise 0.01:42 --impulse 3 --table perturb:7:-2"),
        out, error))
        << error;
    Settings want;
    want.tones = {Tone{63.0, true, 1.0, 0.0, false}, Tone{1000.0, false, 0.5, -90.0, true}};
    want.offset = 0.25;
    want.noiseRms = 0.01;
    want.noiseSeed = 42;
    want.impulse = true;
    want.impulseAt = 3;
    want.table = sigdesign::Table::perturb;
    want.perturbRow = 7;
    want.perturbUlps = -2;
    EXPECT_EQ(out.settings, want);

    ASSERT_TRUE(datagen::ParseArguments(Words("--offset 0"), out, error));
    EXPECT_TRUE(out.settings.tones.empty());
    ASSERT_TRUE(datagen::ParseArguments(Words("--help --bogus"), out, error));
    EXPECT_TRUE(out.help);
}

// The designer's code writes these bytes; the generator, given the options that the designer
// shows for the same settings, must write the same.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Arguments, GeneratorWritesTheDesignersBytes)
{
    std::vector<Settings> rows;
    for (const sigdesign::Preset& p : sigdesign::Presets())
        rows.push_back(p.settings);
    Settings busy;
    busy.tones = {Tone{0.1, false, 1.0 / 3.0, 12.345, false}, Tone{62.5, true, 0.3, 0.0, true}};
    busy.offset = -0.125;
    busy.noiseRms = 0.05;
    busy.noiseSeed = 2024;
    busy.impulse = true;
    busy.impulseAt = 1023;
    busy.impulseValue = 0.5;
    busy.window = sigdesign::Window::flattop;
    busy.table = sigdesign::Table::perturb;
    busy.perturbRow = 600;
    busy.perturbUlps = 100;
    rows.push_back(busy);
    Settings silent = With({});
    silent.table = sigdesign::Table::negsin;
    silent.window = sigdesign::Window::blackman;
    rows.push_back(silent);

    for (const Settings& s : rows) {
        const std::string options = datagen::CommandOptions(s);
        datagen::Arguments parsed;
        std::string error;
        ASSERT_TRUE(datagen::ParseArguments(Words(options), parsed, error)) << options << ": " << error;
        EXPECT_EQ(parsed.settings, s) << options;

        coretest::TempDir dir;
        const std::string command = std::string(TAVREL_DATAGEN) + " " + options + " " + dir.path().string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        double samples[1024];
        double table[1024];
        ASSERT_TRUE(sigdesign::Synthesize(s, samples));
        sigdesign::MakeTable(s, table);
        EXPECT_EQ(ReadAll(dir / "FloatingIn.txt"), sigdesign::FileText(samples)) << options;
        EXPECT_EQ(ReadAll(dir / "FloatingTri.txt"), sigdesign::FileText(table)) << options;
    }
}

TEST(Arguments, GeneratorKeepsTheTableAndRefusesBadOptionsWritingNothing)
{
    coretest::TempDir dir;
    coretest::WriteFile(dir / "FloatingTri.txt", "old table\n");
    const std::string gen = TAVREL_DATAGEN;
    ASSERT_EQ(std::system((gen + " --table keep --tone 63bin " + dir.path().string()).c_str()), 0);
    EXPECT_EQ(ReadAll(dir / "FloatingTri.txt"), "old table\n");
    coretest::WriteFile(dir / "FloatingIn.txt", "old input\n");
    const int rc = std::system((gen + " --tone 100:1e39 " + dir.path().string() + " 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    EXPECT_EQ(ReadAll(dir / "FloatingIn.txt"), "old input\n");
    const int bad = std::system((gen + " --window kaiser " + dir.path().string() + " 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(bad), 2);
    EXPECT_EQ(ReadAll(dir / "FloatingIn.txt"), "old input\n");
}

} // namespace
