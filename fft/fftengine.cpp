#include "fft/fftengine.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <mutex>

#include "fft/fftorder.h"
#include "fft/fpenv.h"
#include "fft/fftpasses.h"
#include "fft/fftpaths.h"

namespace fft {
namespace detail {
namespace {

// One double per "vector": the engine's passes in plain C++, the path for every processor,
// with the sums and products of the reference loops (fft/fftorder.h).
struct Scalar {
    using Reg = double;
    static constexpr int kLog = 0;
    static Reg Load(const double* p) { return *p; }
    static void Store(double* p, Reg v) { *p = v; }
    static Reg Broadcast(double x) { return x; }
    static Reg Zero() { return 0.0; }
    static Reg Add(Reg a, Reg b) { return fft::Add(a, b); }
    static Reg Mul(Reg a, Reg b) { return fft::Mul(a, b); }
    static Reg Sub(Reg a, Reg b) { return a - b; }
    static Reg LoadStrided(const double* p, int) { return *p; }
    static void Transpose(Reg*) {}
};

} // namespace

void RunScalar(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    Run<Scalar, false, InOrder<3>, InOrder<3>, InOrder<2>, InOrder<2>>(pInput, pTrig, pReal, pImag, pPower);
}

} // namespace detail

namespace {

bool ProcessorHas(Path path)
{
#if defined(__x86_64__)
    // The processor's feature bits, with the system's support for the wider registers (the
    // compiler's run-time library checks that the system saves them).
    __builtin_cpu_init();
    switch (path) {
    case Path::Scalar: return true;
    case Path::Sse2: return true; // part of every x86-64 processor
    case Path::Avx2: return __builtin_cpu_supports("avx2") != 0;
    case Path::Avx512: return __builtin_cpu_supports("avx512f") != 0;
    }
    return false;
#else
    return path == Path::Scalar;
#endif
}

// Looked up once: the processor does not change while the program runs.
const std::vector<Path>& Available()
{
    static const std::vector<Path> paths = [] {
        std::vector<Path> list;
        for (const Path path : kAllPaths)
            if (ProcessorHas(path))
                list.push_back(path);
        return list;
    }();
    return paths;
}

} // namespace

const char* PathName(Path path)
{
    switch (path) {
    case Path::Scalar: return "scalar";
    case Path::Sse2: return "SSE2";
    case Path::Avx2: return "AVX2";
    case Path::Avx512: return "AVX-512";
    }
    return "?";
}

bool PathAvailable(Path path)
{
    for (const Path p : Available())
        if (p == path)
            return true;
    return false;
}

std::vector<Path> AvailablePaths() { return Available(); }

Path FastestPath() { return Available().back(); }

namespace {

using Runner = void (*)(const double*, const double*, double*, double*, double*);

// The entry point of a path; a path the processor cannot run gives the scalar path's.
Runner RunnerOf(Path path)
{
    if (!PathAvailable(path))
        return detail::RunScalar;
    switch (path) {
#if defined(__x86_64__)
    case Path::Sse2: return detail::RunSse2;
    case Path::Avx2: return detail::RunAvx2;
    case Path::Avx512: return detail::RunAvx512;
#endif
    default: return detail::RunScalar;
    }
}

// The paths whose results the tests have spoiled, one bit each.
std::atomic<unsigned> g_spoiled{0};

// The tests' spoiling of a result of the path, where they asked for it.
void SpoilIfAsked(Path path, double* pReal)
{
    if ((g_spoiled.load(std::memory_order_relaxed) & (1U << static_cast<int>(path))) != 0)
        pReal[0] = std::bit_cast<double>(std::bit_cast<std::uint64_t>(pReal[0]) ^ 1U);
}

// The path by its runner.
void RunPath(Path path, const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    RunnerOf(path)(pInput, pTrig, pReal, pImag, pPower);
    SpoilIfAsked(path, pReal);
}

// The self-check's case, made without any sine or cosine: values from a fixed sequence of
// 64-bit integers (splitmix64), with 53 significant bits each.
struct CheckCase {
    double input[kSize];
    double table[kSize];
};

double Nan(std::uint64_t payload, bool negative)
{
    return std::bit_cast<double>((negative ? 0xfff0000000000000ULL : 0x7ff0000000000000ULL) | payload);
}

CheckCase MakeCheckCase()
{
    CheckCase c{};
    std::uint64_t state = 0x54617672656c2121ULL;
    const auto next = [&state] {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    };
    // In [-1, 1), with every bit of the significand in use.
    const auto unit = [&next] {
        return static_cast<double>(static_cast<std::int64_t>(next() >> 10) - (1LL << 53)) * 0x1p-53;
    };
    // Inputs near 2^-520: the butterflies work in the normal range, the powers (squares near
    // 2^-1040) are subnormal and rounded as such.
    for (double& x : c.input)
        x = unit() * 0x1p-520;
    for (double& t : c.table)
        t = unit();
    c.table[0] = 0x1.fffffep-1; // every stage's first twiddle: not one, so no product is exact
    c.table[kHalf] = -0.0;      // ... and its sine a negative zero
    // Entries that only the last stage reads (r odd): NaNs meet NaNs of other payloads and
    // signs, a signalling NaN is quieted, infinities meet finite values, a tiny factor gives
    // products that underflow to zeros of either sign.
    c.table[1] = Nan(0x8000000000123, false);
    c.table[kHalf + 1] = Nan(0x8000000000456, true);
    c.table[3] = Nan(0x0000000000007, false);
    c.table[kHalf + 3] = std::numeric_limits<double>::infinity();
    c.table[5] = -std::numeric_limits<double>::infinity();
    c.table[kHalf + 5] = 0x1p-600;
    c.table[7] = -0x1p-1060;
    c.table[kHalf + 7] = 0.0;
    return c;
}

// Makes the choice of ChosenPath; -1 stands for the loops. The runner of the choice is kept
// beside it for EngineFft.
std::mutex g_choiceMutex;
std::atomic<int> g_chosen{-2}; // -2: not chosen yet
std::atomic<Runner> g_chosenRunner{nullptr};

void RunReference(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    ReferenceFft(pInput, pTrig, pReal, pImag, pPower);
}

int Choose()
{
    const std::lock_guard<std::mutex> lock(g_choiceMutex);
    int chosen = g_chosen.load(std::memory_order_acquire);
    if (chosen != -2)
        return chosen;
    const std::vector<Path>& paths = Available();
    chosen = -1;
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        if (PathPassesSelfCheck(*it)) {
            chosen = static_cast<int>(*it);
            break;
        }
        const auto narrower = std::next(it);
        if (narrower != paths.rend())
            std::fprintf(stderr,
                         "Tavrel: the transform's %s path gives other results than the textbook loops on this "
                         "machine; the %s path is checked in its place.\n",
                         PathName(*it), PathName(*narrower));
        else
            std::fprintf(stderr,
                         "Tavrel: the transform's %s path gives other results than the textbook loops on this "
                         "machine; the textbook loops compute the transform.\n",
                         PathName(*it));
    }
    g_chosenRunner.store(chosen < 0 ? RunReference : RunnerOf(static_cast<Path>(chosen)), std::memory_order_release);
    g_chosen.store(chosen, std::memory_order_release);
    return chosen;
}

} // namespace

bool PathPassesSelfCheck(Path path)
{
    if (!PathAvailable(path))
        return false;
    const DefaultFpEnvironment fpDefault;
    static const CheckCase c = MakeCheckCase();
    // Three outputs of each, in one block: compared in one go.
    std::vector<double> want(3 * kSize);
    std::vector<double> got(3 * kSize);
    ReferenceFft(c.input, c.table, want.data(), want.data() + kSize, want.data() + 2 * kSize);
    RunPath(path, c.input, c.table, got.data(), got.data() + kSize, got.data() + 2 * kSize);
    return std::memcmp(want.data(), got.data(), want.size() * sizeof(double)) == 0;
}

std::optional<Path> ChosenPath()
{
    int chosen = g_chosen.load(std::memory_order_acquire);
    if (chosen == -2)
        chosen = Choose();
    if (chosen < 0)
        return std::nullopt;
    return static_cast<Path>(chosen);
}

void EngineFft(Path path, const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    const DefaultFpEnvironment fpDefault;
    RunPath(path, pInput, pTrig, pReal, pImag, pPower);
}

void EngineFft(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    const DefaultFpEnvironment fpDefault;
    Runner runner = g_chosenRunner.load(std::memory_order_acquire);
    if (runner == nullptr) {
        ChosenPath();
        runner = g_chosenRunner.load(std::memory_order_acquire);
    }
    runner(pInput, pTrig, pReal, pImag, pPower);
    if (g_spoiled.load(std::memory_order_relaxed) != 0)
        if (const std::optional<Path> path = ChosenPath())
            SpoilIfAsked(*path, pReal);
}

namespace testing {

void SpoilPaths(std::initializer_list<Path> paths)
{
    unsigned bits = 0;
    for (const Path path : paths)
        bits |= 1U << static_cast<int>(path);
    g_spoiled.store(bits);
}

void ForgetChosenPath()
{
    const std::lock_guard<std::mutex> lock(g_choiceMutex);
    g_chosenRunner.store(nullptr, std::memory_order_release);
    g_chosen.store(-2, std::memory_order_release);
}

} // namespace testing

} // namespace fft
