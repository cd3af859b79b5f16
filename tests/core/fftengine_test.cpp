// Every path of the transform engine against the textbook loops, bit for bit, on inputs and
// tables chosen to break a fast transform: special values that must spread exactly as the
// loops spread them, tables that do not hold 1 and 0 where a fast transform would like to
// skip a multiplication, outputs that share storage with the inputs, and the shipped data.
// A path this processor cannot run is reported as skipped. The transform's libraries alone:
// the run command's transform is EngineFft (the program's tests hold the view to it).

#include <bit>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/aliasing.h"
#include "tests/core/pinnedcases.h"
#include "tests/core/pinnedspectra.h"
#include "tests/core/transformdata.h"
#include "fft/fftengine.h"
#include "fft/fftorder.h"
#include "fft/fftreference.h"

namespace fft {
// Names the path in test listings.
void PrintTo(Path path, std::ostream* os) { *os << PathName(path); }
} // namespace fft

#if defined(TAVREL_SECOND_ENGINE)
// This program tests the engine's second build, compiled with inlining off (see
// tests/core/CMakeLists.txt), against the program's own textbook loops.
void SecondEngineFft(int path, const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower);
#endif

namespace {

constexpr int N = fft::kSize;

// The engine under test on the named path.
void RunEngine(fft::Path path, const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
#if defined(TAVREL_SECOND_ENGINE)
    SecondEngineFft(static_cast<int>(path), pInput, pTrig, pReal, pImag, pPower);
#else
    fft::EngineFft(path, pInput, pTrig, pReal, pImag, pPower);
#endif
}
using coretest::Buffer;
using coretest::RandomBits;
using coretest::ShippedData;
using coretest::Spectrum;

Buffer SineTable() { return coretest::TrigTable(); }

double Nan(std::uint64_t payload, bool negative = false)
{
    return std::bit_cast<double>((negative ? 0xfff0000000000000ULL : 0x7ff0000000000000ULL) | payload);
}

struct HardCase {
    const char* name;
    Buffer (*input)();
    Buffer (*table)();
};
void PrintTo(const HardCase& c, std::ostream* os) { *os << c.name; }

const std::vector<HardCase>& HardCases()
{
    // clang-format off
    static const std::vector<HardCase> cases = {
        {"Impulse", [] { Buffer x(N); x[0] = 1.0; return x; }, SineTable},
        {"Constant", [] { return Buffer(N, 1.0); }, SineTable},
        {"Sine", [] {
             Buffer x(N);
             for (int n = 0; n < N; ++n)
                 x[static_cast<std::size_t>(n)] = std::sin(2.0 * std::numbers::pi * 8 * n / N);
             return x;
         }, SineTable},
        {"RandomInputRandomTable", [] { return coretest::UniformBuffer(1, -1.0, 1.0); }, [] { return coretest::UniformBuffer(2, -2.0, 2.0); }},
        {"RandomBitsInputAndTable", [] { return RandomBits(3); }, [] { return RandomBits(4); }},
        // Sums of such values overflow to infinities, and infinities meet to make NaNs.
        {"NearOverflow", [] { return coretest::UniformBuffer(5, -DBL_MAX, DBL_MAX); }, SineTable},
        {"NearOverflowTable", [] { return coretest::UniformBuffer(6, -1.0, 1.0); }, [] { return coretest::UniformBuffer(7, -DBL_MAX, DBL_MAX); }},
        {"Subnormals", [] { return coretest::UniformBuffer(8, -4 * DBL_TRUE_MIN, 4 * DBL_TRUE_MIN); }, SineTable},
        {"SubnormalProducts", [] { return coretest::UniformBuffer(9, -1e-160, 1e-160); },
         [] { return coretest::UniformBuffer(10, -1e-150, 1e-150); }},
        // Zeros of both signs, and a table of signed zeros: which zero comes out depends on
        // every operation's rounding and operand order.
        {"SignedZeros", [] {
             Buffer x(N);
             for (int n = 0; n < N; ++n)
                 x[static_cast<std::size_t>(n)] = (n * 7) % 3 == 0 ? -0.0 : 0.0;
             return x;
         }, [] {
             Buffer t(N);
             for (int n = 0; n < N; ++n)
                 t[static_cast<std::size_t>(n)] = n % 5 == 0 ? 0.0 : -0.0;
             return t;
         }},
        {"SignedZerosSineTable", [] {
             Buffer x(N, -0.0);
             x[17] = 0.0;
             return x;
         }, SineTable},
        // NaNs of different signs and payloads (one signalling) meet each other and infinities.
        {"InfAndNanInInput", [] {
             Buffer x = coretest::UniformBuffer(11, -1.0, 1.0);
             x[0] = Nan(0x8000000000001);
             x[512] = Nan(0x8000000000002, true);
             x[3] = std::numeric_limits<double>::infinity();
             x[515] = -std::numeric_limits<double>::infinity();
             x[100] = Nan(0x0000000000005); // signalling
             x[612] = Nan(0x8000000abcdef);
             x[1023] = Nan(0xfffffffffffff, true);
             return x;
         }, SineTable},
        {"InfAndNanInTable", [] { return coretest::UniformBuffer(12, -1.0, 1.0); }, [] {
             Buffer t = SineTable();
             t[0] = Nan(0x8000000000007);
             t[512] = Nan(0x8000000000008, true);
             t[256] = std::numeric_limits<double>::infinity();
             t[768] = -std::numeric_limits<double>::infinity();
             t[1] = Nan(0x0000000000009); // signalling
             t[1000] = Nan(0x80000000000aa, true);
             return t;
         }},
        {"NanInInputAndTable", [] {
             Buffer x = coretest::UniformBuffer(13, -1.0, 1.0);
             x[1] = Nan(0x8000000000011);
             x[513] = Nan(0x8000000000012, true);
             return x;
         }, [] {
             Buffer t = SineTable();
             t[0] = Nan(0x8000000000013);
             t[256] = Nan(0x8000000000014, true);
             return t;
         }},
        // The table is the user's: at r = 0 it need not hold 1 and 0, and the multiplication
        // by it may never be skipped.
        {"TableNotOneAndZeroAtStart", [] { return coretest::UniformBuffer(14, -1.0, 1.0); }, [] {
             Buffer t = SineTable();
             t[0] = 0.75;
             t[512] = -0.5;
             return t;
         }},
        {"TableNegativeZerosAtStart", [] { Buffer x(N, 0.0); x[5] = 1.0; return x; }, [] {
             Buffer t = SineTable();
             t[0] = 1.0;
             t[512] = -0.0;
             return t;
         }},
        {"ShippedData", [] { return ShippedData("FloatingIn.txt"); }, [] { return ShippedData("FloatingTri.txt"); }},
    };
    // clang-format on
    return cases;
}

Spectrum Reference(const Buffer& x, const Buffer& t)
{
    Spectrum s;
    fft::ReferenceFft(x.data(), t.data(), s.re.data(), s.im.data(), s.pw.data());
    return s;
}

// The first output whose bits differ, or an empty string.
std::string FirstDifference(const Spectrum& want, const double* re, const double* im, const double* pw)
{
    const struct {
        const char* name;
        const double* want;
        const double* got;
    } parts[] = {{"real", want.re.data(), re}, {"imag", want.im.data(), im}, {"power", want.pw.data(), pw}};
    for (const auto& part : parts)
        for (int k = 0; k < N; ++k) {
            const auto a = std::bit_cast<std::uint64_t>(part.want[k]);
            const auto b = std::bit_cast<std::uint64_t>(part.got[k]);
            if (a != b) {
                char text[160];
                std::snprintf(text, sizeof text, "%s[%d]: %.17g (0x%016llx) where the loops give %.17g (0x%016llx)",
                              part.name, k, part.got[k], static_cast<unsigned long long>(b), part.want[k],
                              static_cast<unsigned long long>(a));
                return text;
            }
        }
    return {};
}

std::string PathTestName(fft::Path path)
{
    std::string name;
    for (const char* c = fft::PathName(path); *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)) != 0)
            name += *c;
    return name;
}

void SkipUnlessAvailable(fft::Path path)
{
    if (!fft::PathAvailable(path))
        GTEST_SKIP() << "this processor cannot run the " << fft::PathName(path) << " path";
}

class CoreFftEngine : public ::testing::TestWithParam<std::tuple<fft::Path, HardCase>> {};

TEST_P(CoreFftEngine, SameBitsAsTheTextbookLoops)
{
    const auto& [path, c] = GetParam();
    SkipUnlessAvailable(path);
    const Buffer x = c.input();
    const Buffer t = c.table();
    const Spectrum want = Reference(x, t);

    Buffer input = x;
    Buffer trig = t;
    Spectrum got;
    RunEngine(path, input.data(), trig.data(), got.re.data(), got.im.data(), got.pw.data());
    EXPECT_EQ(FirstDifference(want, got.re.data(), got.im.data(), got.pw.data()), "");
    EXPECT_EQ(std::memcmp(input.data(), x.data(), N * sizeof(double)), 0) << "the input was changed";
    EXPECT_EQ(std::memcmp(trig.data(), t.data(), N * sizeof(double)), 0) << "the table was changed";
}

INSTANTIATE_TEST_SUITE_P(Paths, CoreFftEngine,
                         ::testing::Combine(::testing::ValuesIn(fft::kAllPaths), ::testing::ValuesIn(HardCases())),
                         [](const ::testing::TestParamInfo<std::tuple<fft::Path, HardCase>>& row) {
                             return PathTestName(std::get<0>(row.param)) + "_" + std::get<1>(row.param).name;
                         });

// An output over an input: the loops copy both inputs before they write anything, so the
// result is that of separate buffers. The last pass of the engine reads the table while it
// writes, which is where this would go wrong.
class CoreFftEngineSharing : public ::testing::TestWithParam<fft::Path> {};

TEST_P(CoreFftEngineSharing, OutputsMayShareStorageWithTheInputs)
{
    const fft::Path path = GetParam();
    SkipUnlessAvailable(path);
    const Buffer x = coretest::UniformBuffer(21, -1.0, 1.0);
    const Buffer t = SineTable();
    const Spectrum want = Reference(x, t);

    for (const coretest::InputAliasing& alias : coretest::kInputAliasings) {
        SCOPED_TRACE(alias.name);
        Buffer input = x;
        Buffer trig = t;
        Spectrum s;
        double* re = coretest::OutputOf(alias.re, s.re, input, trig);
        double* im = coretest::OutputOf(alias.im, s.im, input, trig);
        double* pw = coretest::OutputOf(alias.pw, s.pw, input, trig);
        RunEngine(path, input.data(), trig.data(), re, im, pw);
        EXPECT_EQ(FirstDifference(want, re, im, pw), "");
    }
}

// The engine works inside the real and imaginary outputs when they are arrays of their own;
// where two outputs are one array, it must work elsewhere and leave that array as the loops
// do (the later output of each position over the earlier); where one starts inside another,
// the memory must end as the loops' order of writes leaves it. Outputs at any alignment: the
// working arrays are then not aligned either.
TEST_P(CoreFftEngineSharing, OutputsOverEachOtherEndAsTheLoopsLeaveThem)
{
    const fft::Path path = GetParam();
    SkipUnlessAvailable(path);
    // Any bits (NaNs and infinities spread through most outputs), and values that stay finite.
    const Buffer inputs[] = {RandomBits(22), coretest::UniformBuffer(24, -1.0, 1.0)};
    const Buffer t = coretest::UniformBuffer(23, -1.5, 1.5);

    enum class Alias {
        ImagOverReal,
        PowerOverImag,
        PowerOverReal,
        AllThree,
        SeparateUnaligned,
        ImagOneAfterReal,
        ImagOneBeforeReal,
        PowerTwoAfterImag,
        PowerOneAfterReal,
        ImagHalfwayIntoReal,
        AllThreeStaggered,
    };
    for (const Alias alias :
         {Alias::ImagOverReal, Alias::PowerOverImag, Alias::PowerOverReal, Alias::AllThree, Alias::SeparateUnaligned,
          Alias::ImagOneAfterReal, Alias::ImagOneBeforeReal, Alias::PowerTwoAfterImag, Alias::PowerOneAfterReal,
          Alias::ImagHalfwayIntoReal, Alias::AllThreeStaggered}) {
        SCOPED_TRACE(static_cast<int>(alias));
        // Three outputs in one block, one double past an alignment, so that each may start
        // at another output or at a place no vector load would choose.
        auto outputs = [alias](std::vector<double>& block) {
            double* re = block.data() + 1;
            double* im = re + N;
            double* pw = im + N;
            switch (alias) {
            case Alias::ImagOverReal: im = re; break;
            case Alias::PowerOverImag: pw = im; break;
            case Alias::PowerOverReal: pw = re; break;
            case Alias::AllThree: im = pw = re; break;
            case Alias::SeparateUnaligned: break;
            case Alias::ImagOneAfterReal: im = re + 1; break;
            case Alias::ImagOneBeforeReal: im = re - 1; break;
            case Alias::PowerTwoAfterImag: pw = im + 2; break;
            case Alias::PowerOneAfterReal: pw = re + 1; break;
            case Alias::ImagHalfwayIntoReal: im = re + N / 2; break;
            case Alias::AllThreeStaggered:
                im = re + 1;
                pw = re + 2;
                break;
            }
            return std::tuple{re, im, pw};
        };
        for (const Buffer& x : inputs) {
            std::vector<double> want(3 * N + 1, 0.0);
            std::vector<double> got(3 * N + 1, 0.0);
            const auto [wr, wi, wp] = outputs(want);
            fft::ReferenceFft(x.data(), t.data(), wr, wi, wp);
            const auto [gr, gi, gp] = outputs(got);
            RunEngine(path, x.data(), t.data(), gr, gi, gp);
            for (std::size_t n = 0; n < want.size(); ++n)
                ASSERT_EQ(std::bit_cast<std::uint64_t>(got[n]), std::bit_cast<std::uint64_t>(want[n])) << "at " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CoreFftEngineSharing, ::testing::ValuesIn(fft::kAllPaths),
                         [](const ::testing::TestParamInfo<fft::Path>& row) { return PathTestName(row.param); });

// The engine as the run command calls it runs the widest path, with the loops' bits.
TEST(CoreFftEngineChoice, EngineFftRunsTheWidestPathWithTheSameBits)
{
    const std::vector<fft::Path> paths = fft::AvailablePaths();
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.front(), fft::Path::Scalar);
    EXPECT_EQ(fft::FastestPath(), paths.back());
#if defined(__x86_64__)
    EXPECT_TRUE(fft::PathAvailable(fft::Path::Sse2));
#endif
    for (const HardCase& c : HardCases()) {
        SCOPED_TRACE(c.name);
        Buffer x = c.input();
        Buffer t = c.table();
        const Spectrum want = Reference(x, t);
        Spectrum got;
        fft::EngineFft(x.data(), t.data(), got.re.data(), got.im.data(), got.pw.data());
        EXPECT_EQ(FirstDifference(want, got.re.data(), got.im.data(), got.pw.data()), "");
    }
}

// Every path this processor can run passes its self-check in this build.
TEST(CoreFftEngineChoice, EveryPathPassesItsSelfCheckHere)
{
    for (const fft::Path path : fft::kAllPaths) {
        SCOPED_TRACE(fft::PathName(path));
        EXPECT_EQ(fft::PathPassesSelfCheck(path), fft::PathAvailable(path));
    }
    EXPECT_EQ(fft::ChosenPath(), fft::FastestPath());
}

// A path that computes wrong here (its results spoiled by the test hook) fails its self-check
// and is never used: the next narrower path is checked in its place, down to the loops, the
// program says so once on standard error, and the run command's results keep the loops'
// bits.
TEST(CoreFftEngineChoice, APathThatFailsItsSelfCheckIsNeverUsed)
{
    const std::vector<fft::Path> paths = fft::AvailablePaths();
    // The widest path spoiled, then the widest two, ... then all of them.
    for (std::size_t spoiled = 1; spoiled <= paths.size(); ++spoiled) {
        const std::vector<fft::Path> bad(paths.end() - static_cast<std::ptrdiff_t>(spoiled), paths.end());
        SCOPED_TRACE(std::to_string(spoiled) + " paths spoiled");
        struct Restore {
            ~Restore()
            {
                fft::testing::SpoilPaths({});
                fft::testing::ForgetChosenPath();
            }
        } restore;
        switch (spoiled) {
        case 1: fft::testing::SpoilPaths({bad[0]}); break;
        case 2: fft::testing::SpoilPaths({bad[0], bad[1]}); break;
        case 3: fft::testing::SpoilPaths({bad[0], bad[1], bad[2]}); break;
        default: fft::testing::SpoilPaths({bad[0], bad[1], bad[2], bad[3]}); break;
        }
        fft::testing::ForgetChosenPath();
        for (const fft::Path path : bad)
            EXPECT_FALSE(fft::PathPassesSelfCheck(path)) << fft::PathName(path);

        ::testing::internal::CaptureStderr();
        const std::optional<fft::Path> chosen = fft::ChosenPath();
        for (const HardCase& c : HardCases()) {
            SCOPED_TRACE(c.name);
            Buffer x = c.input();
            Buffer t = c.table();
            const Spectrum want = Reference(x, t);
            Spectrum got;
            fft::EngineFft(x.data(), t.data(), got.re.data(), got.im.data(), got.pw.data());
            EXPECT_EQ(FirstDifference(want, got.re.data(), got.im.data(), got.pw.data()), "");
        }
        const std::string said = ::testing::internal::GetCapturedStderr();

        if (spoiled < paths.size())
            EXPECT_EQ(chosen, paths[paths.size() - spoiled - 1]);
        else
            EXPECT_EQ(chosen, std::nullopt) << "the loops compute the transform";
        for (const fft::Path path : bad) {
            const std::string name = std::string("transform's ") + fft::PathName(path) + " path";
            const std::size_t at = said.find(name);
            EXPECT_NE(at, std::string::npos) << said;
            EXPECT_EQ(said.find(name, at + 1), std::string::npos) << "said more than once:\n" << said;
        }
    }
}

// The loops' spectra of the shipped data and four hard cases, made once outside the build
// with the loops compiled without optimisation (pinnedspectra_gen.cpp): the loops of this
// build, and the run command's transform, give those bits. So no flag of a build can change
// the loops and the engine alike without a test saying so.
TEST(CorePinnedSpectra, TheLoopsAndTheRunCommandGiveThePinnedBits)
{
    const pinned::Buffer in = ShippedData("FloatingIn.txt");
    const pinned::Buffer tri = ShippedData("FloatingTri.txt");
    ASSERT_FALSE(in.empty() || tri.empty());

    const std::vector<pinned::Case> cases = pinned::Cases(in, tri);
    ASSERT_EQ(cases.size(), std::size(pinned::kPinned));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const pinned::Case& c = cases[i];
        const pinned::PinnedSpectrum& pin = pinned::kPinned[i];
        SCOPED_TRACE(c.name);
        ASSERT_STREQ(c.name, pin.name);
        Buffer x = c.input;
        Buffer t = c.table;
        Spectrum byEngine;
        fft::EngineFft(x.data(), t.data(), byEngine.re.data(), byEngine.im.data(), byEngine.pw.data());
        for (const auto& [who, s] :
             {std::pair{"the loops", Reference(c.input, c.table)}, std::pair{"EngineFft", byEngine}}) {
            SCOPED_TRACE(who);
            const Buffer* parts[] = {&s.re, &s.im, &s.pw};
            for (int part = 0; part < 3; ++part) {
                SCOPED_TRACE(part == 0 ? "real" : part == 1 ? "imag" : "power");
                for (std::size_t j = 0; j < std::size(pinned::kSampled); ++j) {
                    const auto k = static_cast<std::size_t>(pinned::kSampled[j]);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>((*parts[part])[k]), pin.sampled[part][j]) << "output " << k;
                }
                EXPECT_EQ(pinned::Fingerprint(parts[part]->data()), pin.fingerprint[part]);
            }
        }
    }
}

#if defined(__x86_64__)
// Where two NaNs meet, the first operand's comes out, in every build, whatever order the
// compiler would like: the loops' results carry the same NaN bits from every compiler.
TEST(CoreFftEngineChoice, SumsAndProductsKeepTheFirstOperandsNan)
{
    const double a = Nan(0x8000000000123);
    const double b = Nan(0x8000000000456, true);
    for (const auto& [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        volatile double vx = x; // not known to the compiler
        volatile double vy = y;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fft::Add(vx, vy)), std::bit_cast<std::uint64_t>(x));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(fft::Mul(vx, vy)), std::bit_cast<std::uint64_t>(x));
    }
}
#endif

} // namespace
