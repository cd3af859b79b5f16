#pragma once
// The transform's readable reference: the plain radix-2 loops of the 1024-point FFT exactly
// as the program defines them, one butterfly at a time in the textbook order. Every faster
// way of computing the transform is tested against these loops bit for bit, and the stages
// window shows the working arrays that these loops go through, so what a learner sees is
// what the transform does.
//
// Contract (the same as CTavrelView::ComputeFft): X[k] = sum over n of x[n] * w^(nk) with a
// positive exponent and no 1/N factor, w = T[p] + i*T[512 + p] read from the trig table T;
// real[k] = Re X[k], imag[k] = Im X[k], power[k] = real[k]^2 + imag[k]^2. The inputs are
// copied first and never written, so an output may share storage with an input. The outputs
// are written last, real, imaginary and power of position 0, then of position 1 and so on:
// outputs that are one array, or overlap in part, end holding what that order leaves. Each
// product and sum is rounded to double on its own (this library is compiled without fused
// multiply-add), in a fixed order and with its operands in the written order (so that a NaN
// that meets another comes out the same in every build, fft/fftorder.h): the same inputs
// give the same bits on every machine.

#include <functional>

namespace fft {

// The transform length, the half length and the number of butterfly stages.
inline constexpr int kSize = 1024;
inline constexpr int kHalf = kSize / 2;
inline constexpr int kStages = 10;

// Called with the two working arrays (kSize doubles each) after the bit-reversal
// permutation (step 0) and after each butterfly stage s (step s, 1 to kStages). Step
// kStages holds the finished spectrum.
using StepHook = std::function<void(int step, const double* fReal, const double* fImag)>;

// The transform by the textbook loops; onStep, when given, sees every step.
void ReferenceFft(const double* pInput, const double* pTrig, double* pReal, double* pImag, double* pPower,
                  const StepHook& onStep = {});

} // namespace fft
