// The transform against truths found another way: known transforms, a direct sum in long
// double, and the guarantees the run command relies on (inputs untouched, identical repeats,
// outputs that may share storage with the inputs).

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/aliasing.h"
#include "tests/core/coretest.h"
#include "tests/core/shippeddata.h"
#include "tests/core/transformdata.h"
#include "fft/compare.h"
#include "fft/fftengine.h"
#include "inspect/model.h"
#include "fft/steperrors.h"
#include "fft/trigcheck.h"
#include "view/tavrelview.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

constexpr int N = FFT_SIZE;
using coretest::Buffer;
using coretest::ShippedFile;
using coretest::Spectrum;

enum class Table { Sine, MinusSine, Shipped };

Buffer TableOf(Table t)
{
    switch (t) {
    case Table::Sine: return coretest::TrigTable(1.0);
    case Table::MinusSine: return coretest::TrigTable(-1.0);
    case Table::Shipped: return ShippedFile("FloatingTri.txt");
    }
    return {};
}

Spectrum Transform(Buffer input, Buffer trig)
{
    Spectrum s;
    CTavrelView view;
    view.ComputeFft(input.data(), trig.data(), s.re.data(), s.im.data(), s.pw.data());
    return s;
}

Buffer Signal(double (*f)(int))
{
    Buffer x(N);
    for (int n = 0; n < N; ++n)
        x[static_cast<std::size_t>(n)] = f(n);
    return x;
}

Buffer RandomSignal(unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    Buffer x(N);
    for (double& v : x)
        v = dist(gen);
    return x;
}

double Bin8Sine(int n) { return std::sin(2.0 * std::numbers::pi * 8 * n / N); }
double Bin8Cosine(int n) { return std::cos(2.0 * std::numbers::pi * 8 * n / N); }

// ---------------------------------------------------------------------------------------
// Known transforms

struct Expected {
    double re;
    double im;
};

struct KnownCase {
    const char* name;
    Table table;
    Buffer (*input)();
    Expected (*expected)(int k); // every output, when the transform is known exactly
    int peak;                    // else the bin of the largest power in the lower half,
    double peakMin, peakMax;     // and the range of that power
};

// Names the row in test listings.
void PrintTo(const KnownCase& c, std::ostream* os) { *os << c.name; }

std::vector<KnownCase> KnownCases()
{
    // clang-format off
    return {
        {"Zeros", Table::Sine, [] { return Buffer(N); }, [](int) { return Expected{0, 0}; }, 0, 0, 0},
        {"Constant", Table::Sine, [] { return Buffer(N, 1.0); },
         [](int k) { return Expected{k == 0 ? 1024.0 : 0.0, 0}; }, 0, 0, 0},
        {"Impulse", Table::Sine, [] { return Signal([](int n) { return n == 0 ? 1.0 : 0.0; }); },
         [](int) { return Expected{1, 0}; }, 0, 0, 0},
        {"SineAtBin8", Table::Sine, [] { return Signal(Bin8Sine); },
         [](int k) { return Expected{0, k == 8 ? 512.0 : k == N - 8 ? -512.0 : 0.0}; }, 0, 0, 0},
        {"SineAtBin8MinusSineTable", Table::MinusSine, [] { return Signal(Bin8Sine); },
         [](int k) { return Expected{0, k == 8 ? -512.0 : k == N - 8 ? 512.0 : 0.0}; }, 0, 0, 0},
        {"CosineAtBin8", Table::Sine, [] { return Signal(Bin8Cosine); },
         [](int k) { return Expected{k == 8 || k == N - 8 ? 512.0 : 0.0, 0}; }, 0, 0, 0},
        // 6000 Hz lies 62.89 steps of 97700/1024 Hz up: the peak is at 63 (and 1024 - 63).
        {"Shipped6000HzSine", Table::Sine, [] { return ShippedFile("FloatingIn.txt"); }, nullptr, 63, 2.4e5, 2.6e5},
        {"Shipped6000HzSineShippedTable", Table::Shipped, [] { return ShippedFile("FloatingIn.txt"); }, nullptr, 63,
         2.4e5, 2.6e5},
    };
    // clang-format on
}

class CoreFftKnown : public ::testing::TestWithParam<KnownCase> {};

TEST_P(CoreFftKnown, MatchesTheKnownTransform)
{
    const KnownCase& c = GetParam();
    const Spectrum s = Transform(c.input(), TableOf(c.table));

    for (int k = 0; k < N; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // The power is the plain sum of the two squares.
        ASSERT_EQ(s.pw[i], s.re[i] * s.re[i] + s.im[i] * s.im[i]) << "bin " << k;
        // A real input gives a mirrored spectrum.
        const auto mirror = static_cast<std::size_t>((N - k) % N);
        ASSERT_NEAR(s.re[i], s.re[mirror], 1e-9) << "bin " << k;
        ASSERT_NEAR(s.im[i], -s.im[mirror], 1e-9) << "bin " << k;
        if (c.expected != nullptr) {
            const Expected e = c.expected(k);
            ASSERT_NEAR(s.re[i], e.re, 1e-9) << "bin " << k;
            ASSERT_NEAR(s.im[i], e.im, 1e-9) << "bin " << k;
            ASSERT_NEAR(s.pw[i], e.re * e.re + e.im * e.im, 1e-6) << "bin " << k;
        }
    }
    EXPECT_NEAR(s.im[0], 0.0, 1e-9);
    EXPECT_NEAR(s.im[N / 2], 0.0, 1e-9);

    if (c.expected == nullptr) {
        const auto lower = std::max_element(s.pw.begin() + 1, s.pw.begin() + N / 2);
        const auto upper = std::max_element(s.pw.begin() + N / 2, s.pw.end());
        EXPECT_EQ(lower - s.pw.begin(), c.peak);
        EXPECT_EQ(upper - s.pw.begin(), N - c.peak);
        EXPECT_GE(*lower, c.peakMin);
        EXPECT_LE(*lower, c.peakMax);
        // Leakage: the sine lies between two bins, so both neighbours carry much of it.
        EXPECT_GT(s.pw[static_cast<std::size_t>(c.peak - 1)], 1e3);
        EXPECT_GT(s.pw[static_cast<std::size_t>(c.peak + 1)], 1e3);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CoreFftKnown, ::testing::ValuesIn(KnownCases()),
                         [](const ::testing::TestParamInfo<KnownCase>& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------
// Against a direct sum in long double

// X[k] = sum of x[n] e^(sign 2 pi i n k / N), each angle reduced exactly before its cosine.
void DirectDft(const Buffer& x, int sign, std::vector<long double>& re, std::vector<long double>& im)
{
    re.assign(N, 0.0L);
    im.assign(N, 0.0L);
    const long double step = 2.0L * std::numbers::pi_v<long double> / N;
    for (int k = 0; k < N; ++k) {
        for (int n = 0; n < N; ++n) {
            const long double angle = step * static_cast<long double>((n * k) % N);
            re[static_cast<std::size_t>(k)] += x[static_cast<std::size_t>(n)] * std::cos(angle);
            im[static_cast<std::size_t>(k)] += sign * x[static_cast<std::size_t>(n)] * std::sin(angle);
        }
    }
}

TEST(CoreFftDirect, AgreesWithTheDirectSumForEitherTable)
{
    const Buffer x = RandomSignal(20261222);
    // The table with +sin gives the positive exponent; with -sin the usual forward transform.
    for (const auto& [table, sign] : {std::pair{Table::Sine, +1}, std::pair{Table::MinusSine, -1}}) {
        SCOPED_TRACE(sign > 0 ? "+sin table" : "-sin table");
        std::vector<long double> re;
        std::vector<long double> im;
        DirectDft(x, sign, re, im);
        const Spectrum s = Transform(x, TableOf(table));
        long double worst = 0;
        for (std::size_t k = 0; k < N; ++k) {
            worst = std::max(worst, std::fabs(s.re[k] - re[k]));
            worst = std::max(worst, std::fabs(s.im[k] - im[k]));
            const long double power = re[k] * re[k] + im[k] * im[k];
            ASSERT_LE(std::fabs(s.pw[k] - power), 1e-11L * (1 + power)) << "bin " << k;
        }
        // Ten stages of rounding on sums of size ~20: the error is a few units of 1e-14 (2.3e-14
        // measured); a wrong twiddle, sign or order would be off by far more.
        EXPECT_LE(worst, 1e-13L);
    }
}

// ---------------------------------------------------------------------------------------
// What the run command relies on

TEST(CoreFftContract, InputsUnchangedAndRepeatsIdenticalBitForBit)
{
    const Buffer x = RandomSignal(7);
    const Buffer t = TableOf(Table::Sine);
    Buffer input = x;
    Buffer trig = t;
    CTavrelView view;
    Spectrum first;
    Spectrum second;
    view.ComputeFft(input.data(), trig.data(), first.re.data(), first.im.data(), first.pw.data());
    EXPECT_EQ(std::memcmp(input.data(), x.data(), N * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(trig.data(), t.data(), N * sizeof(double)), 0);
    // Stale contents in the outputs must not matter either.
    std::fill(second.re.begin(), second.re.end(), 99.0);
    view.ComputeFft(input.data(), trig.data(), second.re.data(), second.im.data(), second.pw.data());
    EXPECT_EQ(std::memcmp(first.re.data(), second.re.data(), N * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(first.im.data(), second.im.data(), N * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(first.pw.data(), second.pw.data(), N * sizeof(double)), 0);
}

TEST(CoreFftContract, OutputsMayShareStorageWithTheInputs)
{
    const Buffer x = RandomSignal(11);
    const Buffer t = TableOf(Table::Sine);
    const Spectrum want = Transform(x, t);

    for (const coretest::InputAliasing& alias : coretest::kInputAliasings) {
        SCOPED_TRACE(alias.name);
        Buffer input = x;
        Buffer trig = t;
        Spectrum s;
        double* re = coretest::OutputOf(alias.re, s.re, input, trig);
        double* im = coretest::OutputOf(alias.im, s.im, input, trig);
        double* pw = coretest::OutputOf(alias.pw, s.pw, input, trig);
        CTavrelView view;
        view.ComputeFft(input.data(), trig.data(), re, im, pw);
        EXPECT_EQ(std::memcmp(re, want.re.data(), N * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(im, want.im.data(), N * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(pw, want.pw.data(), N * sizeof(double)), 0);
    }
}

// ---------------------------------------------------------------------------------------
// The floating-point environment the process was started in

// Everything the run command and the stages window compute from the shipped files.
struct Everything {
    Buffer input = Buffer(N);
    Buffer trig = Buffer(N);
    Spectrum spectrum;
    Spectrum tiny; // of the input scaled down to subnormal numbers, which flush-to-zero loses
    Buffer steps;
    fft::Accuracy accuracy;
    // The checks beside them: the error at every step, the table's identity, another
    // transform's spectrum read from its text and compared.
    Buffer stepWhole, stepRounding, tableIdentity, otherRe, compareExact;
};

// The flags raised while the program computes go to *flags (view and stages are made first:
// only what the program computes counts). tiny: subnormal samples, transformed as well.
Everything LoadRunAndStages(const Buffer& tiny, int* flags)
{
    Everything e;
    const coretest::BoxRecorder recorder;
    CTavrelView view;
    inspect::InspectionModel model;
    const std::string in = (coretest::SourceDir() / "data" / "FloatingIn.txt").string();
    const std::string tri = (coretest::SourceDir() / "data" / "FloatingTri.txt").string();
    std::feclearexcept(FE_ALL_EXCEPT);
    view.ReadDataFile(in.c_str(), e.input.data());
    view.ReadDataFile(tri.c_str(), e.trig.data());
    view.ComputeFft(e.input.data(), e.trig.data(), e.spectrum.re.data(), e.spectrum.im.data(), e.spectrum.pw.data());
    model.Load(e.input.data(), e.trig.data(), view.m_dSamplingRate);
    const inspect::Stages& stages = model.GetStages();
    e.accuracy = model.GetAccuracy();
    const fft::StepErrors errors = fft::MeasureStepErrors(e.input.data(), e.trig.data());
    const fft::TrigCheck table = fft::CheckTrigTable(e.trig.data());
    std::string text;
    for (int k = 0; k < N; ++k)
        text += std::to_string(k) + " 0.1 " + std::to_string(k) + ".3\n";
    const fft::SpectrumText other = fft::ParseSpectrum(text);
    const fft::Comparison compared = fft::CompareSpectrum(e.input.data(), e.trig.data(), other);
    *flags = std::fetestexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(other.bOk) << other.strError;
    e.stepWhole = errors.absWhole;
    e.stepRounding = errors.absRounding;
    e.tableIdentity.assign(table.identity.begin(), table.identity.end());
    e.otherRe.assign(other.re.begin(), other.re.end());
    e.compareExact.assign(compared.diffExact.begin(), compared.diffExact.end());
    Buffer samples = tiny;
    view.ComputeFft(samples.data(), e.trig.data(), e.tiny.re.data(), e.tiny.im.data(), e.tiny.pw.data());
    EXPECT_TRUE(recorder.boxes().empty());
    for (int step = 0; step < inspect::Stages::kSteps; ++step)
        for (const double* a : {stages.GetReal(step), stages.GetImag(step)})
            e.steps.insert(e.steps.end(), a, a + N);
    return e;
}

bool SameBits(const Buffer& a, const Buffer& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

#if defined(__x86_64__)
constexpr unsigned int kFlushToZero = 0x8000;
constexpr unsigned int kDenormalsAreZero = 0x0040;
#endif

// A library in the process (a driver, a plug-in) may have set flush-to-zero, denormals-are-zero
// or another rounding mode: reading, transform, stages, accuracy figures and checks are still
// those of the default environment, bit for bit, and the caller's environment is given back
// with no flag of the computation's raised.
TEST(CoreFftEnvironment, ReadRunAndStagesAsInTheDefaultEnvironment)
{
    int flags = 0;
    Buffer tiny = ShippedFile("FloatingIn.txt");
    for (double& v : tiny)
        v = std::ldexp(v, -1040);
    const Everything want = LoadRunAndStages(tiny, &flags);
    struct Odd {
        const char* name;
        int rounding;
        bool flushToZero;
    };
    const Odd odds[] = {
        {"toward zero", FE_TOWARDZERO, false},
        {"upward", FE_UPWARD, false},
#if defined(__x86_64__)
        {"flush-to-zero and denormals-are-zero", FE_TONEAREST, true},
        {"toward zero with flush-to-zero and denormals-are-zero", FE_TOWARDZERO, true},
#endif
    };
    for (const Odd& odd : odds) {
        SCOPED_TRACE(odd.name);
        std::fenv_t saved;
        std::fegetenv(&saved);
        std::fesetround(odd.rounding);
#if defined(__x86_64__)
        if (odd.flushToZero)
            _mm_setcsr(_mm_getcsr() | kFlushToZero | kDenormalsAreZero);
        const unsigned int mxcsr = _mm_getcsr();
#endif
        const Everything got = LoadRunAndStages(tiny, &flags);
        const int rounding = std::fegetround();
#if defined(__x86_64__)
        const unsigned int mxcsrAfter = _mm_getcsr();
#endif
        std::fesetenv(&saved);

        EXPECT_EQ(rounding, odd.rounding) << "the rounding mode was not given back";
        EXPECT_EQ(flags, 0) << "flags of the computation were left raised";
#if defined(__x86_64__)
        EXPECT_EQ(mxcsrAfter, mxcsr) << "the SSE control and status register was not given back";
#endif
        EXPECT_TRUE(SameBits(got.input, want.input)) << "the input file reads otherwise";
        EXPECT_TRUE(SameBits(got.trig, want.trig)) << "the table file reads otherwise";
        EXPECT_TRUE(SameBits(got.spectrum.re, want.spectrum.re));
        EXPECT_TRUE(SameBits(got.spectrum.im, want.spectrum.im));
        EXPECT_TRUE(SameBits(got.spectrum.pw, want.spectrum.pw));
        EXPECT_TRUE(SameBits(got.tiny.re, want.tiny.re)) << "subnormal samples transform otherwise";
        EXPECT_TRUE(SameBits(got.tiny.im, want.tiny.im)) << "subnormal samples transform otherwise";
        EXPECT_TRUE(SameBits(got.steps, want.steps)) << "the stages differ";
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got.accuracy.dWholeRel),
                  std::bit_cast<std::uint64_t>(want.accuracy.dWholeRel));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got.accuracy.dRoundingRel),
                  std::bit_cast<std::uint64_t>(want.accuracy.dRoundingRel));
        EXPECT_TRUE(SameBits(got.stepWhole, want.stepWhole)) << "the step errors differ";
        EXPECT_TRUE(SameBits(got.stepRounding, want.stepRounding)) << "the step errors differ";
        EXPECT_TRUE(SameBits(got.tableIdentity, want.tableIdentity)) << "the table check differs";
        EXPECT_TRUE(SameBits(got.otherRe, want.otherRe)) << "another transform's spectrum reads otherwise";
        EXPECT_TRUE(SameBits(got.compareExact, want.compareExact)) << "the comparison differs";
    }
}

// The run command's transform and the program's reader are what the transform's own tests
// hold to the loops and the pinned spectra (they link the transform alone): ComputeFft gives
// EngineFft's bits on the shipped data and the hard cases, and the view's reader reads the
// shipped files to the bits that those tests read them to.
TEST(CoreFftEngine, ComputeFftIsTheEngineAndTheReaderReadsTheShippedBits)
{
    const Buffer in = coretest::ShippedFile("FloatingIn.txt");
    const Buffer tri = coretest::ShippedFile("FloatingTri.txt");
    for (const auto& [file, read] : {std::pair{"FloatingIn.txt", &in}, std::pair{"FloatingTri.txt", &tri}}) {
        const Buffer plain = coretest::ShippedData(file);
        ASSERT_EQ(plain.size(), read->size()) << file;
        EXPECT_EQ(std::memcmp(plain.data(), read->data(), read->size() * sizeof(double)), 0) << file;
    }
    for (const pinned::Case& c : pinned::Cases(in, tri)) {
        SCOPED_TRACE(c.name);
        Buffer x = c.input;
        Buffer t = c.table;
        coretest::Spectrum byView, byEngine;
        CTavrelView view;
        view.ComputeFft(x.data(), t.data(), byView.re.data(), byView.im.data(), byView.pw.data());
        fft::EngineFft(c.input.data(), c.table.data(), byEngine.re.data(), byEngine.im.data(), byEngine.pw.data());
        EXPECT_TRUE(SameBits(byView.re, byEngine.re));
        EXPECT_TRUE(SameBits(byView.im, byEngine.im));
        EXPECT_TRUE(SameBits(byView.pw, byEngine.pw));
    }
}

} // namespace
