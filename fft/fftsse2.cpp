// The engine's SSE2 path: two lanes, the baseline of every x86-64 processor.
#include "fft/fftpasses.h"
#include "fft/fftpaths.h"

#if defined(__x86_64__)
#include <emmintrin.h>

namespace fft::detail {
namespace {

struct Sse2 {
    using Reg = __m128d;
    static constexpr int kLog = 1;
    static Reg Load(const double* p) { return _mm_loadu_pd(p); }
    static void Store(double* p, Reg v) { _mm_storeu_pd(p, v); }
    static Reg Broadcast(double x) { return _mm_set1_pd(x); }
    static Reg Zero() { return _mm_setzero_pd(); }
    // In assembly, so that a stays the first operand (see fftengine.h).
    static Reg Add(Reg a, Reg b)
    {
        __asm__("addpd %1, %0" : "+x"(a) : "x"(b));
        return a;
    }
    static Reg Mul(Reg a, Reg b)
    {
        __asm__("mulpd %1, %0" : "+x"(a) : "x"(b));
        return a;
    }
    static Reg Sub(Reg a, Reg b) { return _mm_sub_pd(a, b); }
    // The butterfly in one block, each operation with its operands in the written order (the
    // destination is the first operand): tr = br*wr - bi*wi, ti = br*wi + bi*wr,
    // br = ar - tr, ar = ar + tr, bi = ai - ti, ai = ai + ti.
    static void Butterfly(Reg& ar, Reg& ai, Reg& br, Reg& bi, Reg wr, Reg wi)
    {
        Reg t0;
        Reg t1;
        Reg t2;
        __asm__(
            "movapd %[br], %[t0]\n\t"
            "mulpd %[wr], %[t0]\n\t" // t0 = br*wr
            "movapd %[bi], %[t1]\n\t"
            "mulpd %[wi], %[t1]\n\t" // t1 = bi*wi
            "movapd %[br], %[t2]\n\t"
            "mulpd %[wi], %[t2]\n\t" // t2 = br*wi
            "mulpd %[wr], %[bi]\n\t" // bi = bi*wr
            "subpd %[t1], %[t0]\n\t" // tr = t0 - t1
            "addpd %[bi], %[t2]\n\t" // ti = t2 + bi*wr
            "movapd %[ar], %[br]\n\t"
            "subpd %[t0], %[br]\n\t" // br = ar - tr
            "addpd %[t0], %[ar]\n\t" // ar = ar + tr
            "movapd %[ai], %[bi]\n\t"
            "subpd %[t2], %[bi]\n\t" // bi = ai - ti
            "addpd %[t2], %[ai]"     // ai = ai + ti
            : [ar] "+x"(ar), [ai] "+x"(ai), [br] "+x"(br), [bi] "+x"(bi), [t0] "=&x"(t0), [t1] "=&x"(t1), [t2] "=&x"(t2)
            : [wr] "x"(wr), [wi] "x"(wi));
    }
    // The butterfly of the first stage, where the imaginary parts are still zero: bi*wi and
    // bi*wr are the same products zwi = 0*wi and zwr = 0*wr in every butterfly, computed
    // once; the sums are those of the butterfly above, in the same order:
    // tr = br*wr - zwi, ti = br*wi + zwr, br = ar - tr, ar = ar + tr, bi = 0 - ti, ai = 0 + ti.
    static void FirstButterfly(Reg& ar, Reg& ai, Reg& br, Reg& bi, Reg wr, Reg wi, Reg zwi, Reg zwr)
    {
        Reg t0;
        Reg t2;
        __asm__("movapd %[br], %[t0]\n\t"
                "mulpd %[wr], %[t0]\n\t" // t0 = br*wr
                "movapd %[br], %[t2]\n\t"
                "mulpd %[wi], %[t2]\n\t"  // t2 = br*wi
                "subpd %[zwi], %[t0]\n\t" // tr = t0 - 0*wi
                "addpd %[zwr], %[t2]\n\t" // ti = t2 + 0*wr
                "movapd %[ar], %[br]\n\t"
                "subpd %[t0], %[br]\n\t" // br = ar - tr
                "addpd %[t0], %[ar]\n\t" // ar = ar + tr
                "movapd %[ai], %[bi]\n\t"
                "subpd %[t2], %[bi]\n\t" // bi = ai - ti
                "addpd %[t2], %[ai]"     // ai = ai + ti
                : [ar] "+x"(ar), [ai] "+x"(ai), [br] "+x"(br), [bi] "+x"(bi), [t0] "=&x"(t0), [t2] "=&x"(t2)
                : [wr] "x"(wr), [wi] "x"(wi), [zwi] "x"(zwi), [zwr] "x"(zwr));
    }
    static Reg LoadStrided(const double* p, int stride) { return stride == 1 ? Load(p) : _mm_set_pd(p[stride], p[0]); }
    static void Transpose(Reg* v)
    {
        const Reg lo = _mm_unpacklo_pd(v[0], v[1]);
        v[1] = _mm_unpackhi_pd(v[0], v[1]);
        v[0] = lo;
    }
};

} // namespace

void RunSse2(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    Run<Sse2, false, InOrder<2>, InOrder<2>, InOrder<2>, InOrder<3>>(pInput, pTrig, pReal, pImag, pPower);
}

} // namespace fft::detail
#endif
