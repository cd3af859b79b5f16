// A library that, loaded before the program (LD_PRELOAD), starts it in an odd floating-point
// environment, as a driver or plug-in of the process might: rounding toward zero, and on
// x86-64 flush-to-zero and denormals-are-zero.
#include <cfenv>

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

__attribute__((constructor)) void StartOddly()
{
    std::fesetround(FE_TOWARDZERO);
#if defined(__x86_64__)
    _mm_setcsr(_mm_getcsr() | 0x8000 | 0x0040);
#endif
}

} // namespace
