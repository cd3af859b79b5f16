// The engine's AVX-512 path: eight lanes. Its passes alone are compiled for AVX-512F; they run
// only where the processor reports AVX-512F.

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>
#include <functional>

#include "fft/fftpaths.h"
#include "fft/fftreference.h"

TAVREL_FFT_TARGET_BEGIN("avx512f")
#include "fft/fftpasses.h"

namespace fft::detail {
namespace {

// The lane sources of the three transpose rounds (lower and upper vector of each pair) and
// the even elements of two vectors, as permutex2var indexes: 0-7 pick from the first
// vector, 8-15 from the second.
struct Indexes {
    alignas(64) long long exchange[3][2][8];
    alignas(64) long long evens[8];
};
constexpr Indexes MakeIndexes()
{
    Indexes x{};
    for (int b = 0; b < 3; ++b)
        for (int l = 0; l < 8; ++l) {
            x.exchange[b][0][l] = ExchangeSource(3, b, false, l);
            x.exchange[b][1][l] = ExchangeSource(3, b, true, l);
        }
    for (int l = 0; l < 8; ++l)
        x.evens[l] = 2 * l;
    return x;
}
constexpr Indexes kIndexes = MakeIndexes();

struct Avx512 {
    using Reg = __m512d;
    static constexpr int kLog = 3;
    static Reg Load(const double* p) { return _mm512_loadu_pd(p); }
    static void Store(double* p, Reg v) { _mm512_storeu_pd(p, v); }
    static Reg Broadcast(double x) { return _mm512_set1_pd(x); }
    static Reg Zero() { return _mm512_setzero_pd(); }
    // In assembly, so that a stays the first operand (see fftengine.h).
    static Reg Add(Reg a, Reg b)
    {
        Reg r;
        __asm__("vaddpd %2, %1, %0" : "=v"(r) : "v"(a), "v"(b));
        return r;
    }
    static Reg Mul(Reg a, Reg b)
    {
        Reg r;
        __asm__("vmulpd %2, %1, %0" : "=v"(r) : "v"(a), "v"(b));
        return r;
    }
    static Reg Sub(Reg a, Reg b) { return _mm512_sub_pd(a, b); }
    static Reg Permute(Reg lo, const long long* index, Reg hi)
    {
        return _mm512_permutex2var_pd(lo, _mm512_load_si512(index), hi);
    }
    // Lanes p[0], p[s], ..., p[7s]: the even elements of the stride-s/2 lanes from p and
    // from p + 4s.
    static Reg LoadStrided(const double* p, int stride)
    {
        if (stride == 1)
            return Load(p);
        const int half = stride / 2;
        return Permute(LoadStrided(p, half), kIndexes.evens, LoadStrided(p + 4 * stride, half));
    }
    static void Transpose(Reg* v)
    {
        for (int b = 0; b < 3; ++b)
            for (int t = 0; t < 8; ++t) {
                if ((t & (1 << b)) != 0)
                    continue;
                const Reg lo = v[t];
                const Reg hi = v[t + (1 << b)];
                v[t] = Permute(lo, kIndexes.exchange[b][0], hi);
                v[t + (1 << b)] = Permute(lo, kIndexes.exchange[b][1], hi);
            }
    }
};

void Passes(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    Run<Avx512, false, InOrder<4>, InOrder<3>>(pInput, pTrig, pReal, pImag, pPower);
}

} // namespace
} // namespace fft::detail
TAVREL_FFT_TARGET_END()

namespace fft::detail {

void RunAvx512(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    Passes(pInput, pTrig, pReal, pImag, pPower);
}

} // namespace fft::detail
#endif
