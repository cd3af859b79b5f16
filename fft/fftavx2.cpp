// The engine's AVX2 path: four lanes. Its passes alone are compiled for AVX2 (without FMA);
// it runs only where the processor reports AVX2.

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>
#include <functional>

#include "fft/fftpaths.h"
#include "fft/fftreference.h"

TAVREL_FFT_TARGET_BEGIN("avx2")
#include "fft/fftpasses.h"

namespace fft::detail {
namespace {

struct Avx2 {
    using Reg = __m256d;
    static constexpr int kLog = 2;
    static Reg Load(const double* p) { return _mm256_loadu_pd(p); }
    static void Store(double* p, Reg v) { _mm256_storeu_pd(p, v); }
    static Reg Broadcast(double x) { return _mm256_set1_pd(x); }
    static Reg Zero() { return _mm256_setzero_pd(); }
    // In assembly, so that a stays the first operand (see fftengine.h).
    static Reg Add(Reg a, Reg b)
    {
        Reg r;
        __asm__("vaddpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
        return r;
    }
    static Reg Mul(Reg a, Reg b)
    {
        Reg r;
        __asm__("vmulpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
        return r;
    }
    static Reg Sub(Reg a, Reg b) { return _mm256_sub_pd(a, b); }
    // The butterfly in one block, each operation with its operands in the written order:
    // tr = br*wr - bi*wi, ti = br*wi + bi*wr, br = ar - tr, ar = ar + tr, bi = ai - ti,
    // ai = ai + ti. The four products come first, so that they overlap.
    static void Butterfly(Reg& ar, Reg& ai, Reg& br, Reg& bi, Reg wr, Reg wi)
    {
        Reg t0;
        Reg t1;
        Reg t2;
        Reg t3;
        __asm__("vmulpd %[wr], %[br], %[t0]\n\t"
                "vmulpd %[wi], %[bi], %[t1]\n\t"
                "vmulpd %[wi], %[br], %[t2]\n\t"
                "vmulpd %[wr], %[bi], %[t3]\n\t"
                "vsubpd %[t1], %[t0], %[t0]\n\t"
                "vaddpd %[t3], %[t2], %[t2]\n\t"
                "vsubpd %[t0], %[ar], %[br]\n\t"
                "vaddpd %[t0], %[ar], %[ar]\n\t"
                "vsubpd %[t2], %[ai], %[bi]\n\t"
                "vaddpd %[t2], %[ai], %[ai]"
                : [ar] "+x"(ar), [ai] "+x"(ai), [br] "+x"(br), [bi] "+x"(bi), [t0] "=&x"(t0), [t1] "=&x"(t1),
                  [t2] "=&x"(t2), [t3] "=&x"(t3)
                : [wr] "xm"(wr), [wi] "xm"(wi));
    }
    // The same butterfly for a twiddle factor used for the last time: bi*wr and bi*wi go into
    // the twiddle registers, so that only two temporaries are needed. The same operations:
    // tr = br*wr - bi*wi, ti = br*wi + bi*wr, br = ar - tr, ar = ar + tr, bi = ai - ti,
    // ai = ai + ti.
    static void ButterflyUse(Reg& ar, Reg& ai, Reg& br, Reg& bi, Reg wr, Reg wi)
    {
        Reg t0;
        Reg t1;
        __asm__("vmulpd %[wr], %[br], %[t0]\n\t"
                "vmulpd %[wi], %[br], %[t1]\n\t"
                "vmulpd %[wr], %[bi], %[wr]\n\t"
                "vmulpd %[wi], %[bi], %[wi]\n\t"
                "vsubpd %[wi], %[t0], %[t0]\n\t"
                "vaddpd %[wr], %[t1], %[t1]\n\t"
                "vsubpd %[t0], %[ar], %[br]\n\t"
                "vaddpd %[t0], %[ar], %[ar]\n\t"
                "vsubpd %[t1], %[ai], %[bi]\n\t"
                "vaddpd %[t1], %[ai], %[ai]"
                : [ar] "+x"(ar), [ai] "+x"(ai), [br] "+x"(br), [bi] "+x"(bi), [t0] "=&x"(t0), [t1] "=&x"(t1),
                  [wr] "+x"(wr), [wi] "+x"(wi));
    }
    // The butterfly of the first stage, where the imaginary parts are still zero: bi*wi and
    // bi*wr are the same products zwi = 0*wi and zwr = 0*wr in every butterfly, computed
    // once; the sums are those of the butterfly above, in the same order:
    // tr = br*wr - zwi, ti = br*wi + zwr, br = ar - tr, ar = ar + tr, bi = 0 - ti, ai = 0 + ti.
    static void FirstButterfly(Reg& ar, Reg& ai, Reg& br, Reg& bi, Reg wr, Reg wi, Reg zwi, Reg zwr)
    {
        Reg t0;
        Reg t2;
        __asm__("vmulpd %[wr], %[br], %[t0]\n\t"
                "vmulpd %[wi], %[br], %[t2]\n\t"
                "vsubpd %[zwi], %[t0], %[t0]\n\t"
                "vaddpd %[zwr], %[t2], %[t2]\n\t"
                "vsubpd %[t0], %[ar], %[br]\n\t"
                "vaddpd %[t0], %[ar], %[ar]\n\t"
                "vsubpd %[t2], %[ai], %[bi]\n\t"
                "vaddpd %[t2], %[ai], %[ai]"
                : [ar] "+x"(ar), [ai] "+x"(ai), [br] "+x"(br), [bi] "+x"(bi), [t0] "=&x"(t0), [t2] "=&x"(t2)
                : [wr] "xm"(wr), [wi] "xm"(wi), [zwi] "xm"(zwi), [zwr] "xm"(zwr));
    }
    static Reg LoadStrided(const double* p, int stride)
    {
        if (stride == 1)
            return Load(p);
        if (stride == 2) {
            // Lane k from the unaligned load at p + k, whose lane k is p[2k]: blends run on
            // every pipe, so this takes no slot from the additions.
            Reg r = _mm256_loadu_pd(p);
            r = _mm256_blend_pd(r, _mm256_loadu_pd(p + 1), 0x2);
            r = _mm256_blend_pd(r, _mm256_loadu_pd(p + 2), 0x4);
            return _mm256_blend_pd(r, _mm256_loadu_pd(p + 3), 0x8);
        }
        return _mm256_set_pd(p[3 * stride], p[2 * stride], p[stride], p[0]);
    }
    // Round one exchanges bit 0 of vector and lane index (within 128-bit halves), round two
    // bit 1 (whole halves).
    static void Transpose(Reg* v)
    {
        const Reg a = _mm256_unpacklo_pd(v[0], v[1]);
        const Reg b = _mm256_unpackhi_pd(v[0], v[1]);
        const Reg c = _mm256_unpacklo_pd(v[2], v[3]);
        const Reg d = _mm256_unpackhi_pd(v[2], v[3]);
        v[0] = _mm256_permute2f128_pd(a, c, 0x20);
        v[1] = _mm256_permute2f128_pd(b, d, 0x20);
        v[2] = _mm256_permute2f128_pd(a, c, 0x31);
        v[3] = _mm256_permute2f128_pd(b, d, 0x31);
    }
};

void Passes(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    Run<Avx2, true, InOrder<2>, Pipelined<2>, Pipelined<2>, Pipelined<2>>(pInput, pTrig, pReal, pImag, pPower);
}

} // namespace
} // namespace fft::detail
TAVREL_FFT_TARGET_END()

namespace fft::detail {

void RunAvx2(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    Passes(pInput, pTrig, pReal, pImag, pPower);
}

} // namespace fft::detail
#endif
