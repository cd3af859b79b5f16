#include "view/fftengine.h"

#include "view/fftorder.h"
#include "view/fpenv.h"
#include "view/fftpasses.h"
#include "view/fftpaths.h"

namespace fft {
namespace detail {
namespace {

// One double per "vector": the engine's passes in plain C++, the path for every processor,
// with the sums and products of the reference loops (view/fftorder.h).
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

} // namespace

void EngineFft(Path path, const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    const DefaultFpEnvironment fpDefault;
    RunnerOf(path)(pInput, pTrig, pReal, pImag, pPower);
}

void EngineFft(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    const DefaultFpEnvironment fpDefault;
    // Chosen once: the processor does not change while the program runs.
    static const Runner fastest = RunnerOf(FastestPath());
    fastest(pInput, pTrig, pReal, pImag, pPower);
}

} // namespace fft
