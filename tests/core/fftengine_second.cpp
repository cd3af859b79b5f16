// The engine of the second build (tests/core/CMakeLists.txt): the engine's sources compiled
// again with inlining off, in a namespace of their own, so that they link beside the
// program's engine. This file is compiled with that namespace too and hands the engine's
// tests its transform by path number.
#include "fft/fftengine.h"

void SecondEngineFft(int path, const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower)
{
    fft::EngineFft(static_cast<fft::Path>(path), pInput, pTrig, pReal, pImag, pPower);
}
