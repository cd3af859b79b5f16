// The engine's SSE2 path: two lanes, the baseline of every x86-64 processor.
#include "view/fftpasses.h"
#include "view/fftpaths.h"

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
    Run<Sse2, 3, 3, 3>(pInput, pTrig, pReal, pImag, pPower);
}

} // namespace fft::detail
#endif
