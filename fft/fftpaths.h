#pragma once
// The entry points of the engine's paths, one per source file, each running the whole
// transform with the contract of ReferenceFft. fftengine.cpp calls a path only where the
// processor can run it.
//
// The AVX2 and AVX-512 sources compile their passes for those instruction sets by target
// attributes on their functions alone (a region between TAVREL_FFT_TARGET_BEGIN and
// TAVREL_FFT_TARGET_END), never by flags for the whole file or for the build machine: the
// entry points themselves, the headers before the region and everything else of the program
// stay baseline x86-64, so nothing compiled for a wider processor can stand in for code that
// runs everywhere.

namespace fft::detail {

void RunScalar(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower);
#if defined(__x86_64__)
void RunSse2(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower);
void RunAvx2(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower);
void RunAvx512(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower);
#endif

} // namespace fft::detail

#define TAVREL_FFT_PRAGMA(x) _Pragma(#x)
#if defined(__clang__)
#define TAVREL_FFT_TARGET_BEGIN(isa)                                                                                   \
    TAVREL_FFT_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define TAVREL_FFT_TARGET_END() TAVREL_FFT_PRAGMA(clang attribute pop)
#else
#define TAVREL_FFT_TARGET_BEGIN(isa) TAVREL_FFT_PRAGMA(GCC push_options) TAVREL_FFT_PRAGMA(GCC target(isa))
#define TAVREL_FFT_TARGET_END() TAVREL_FFT_PRAGMA(GCC pop_options)
#endif
