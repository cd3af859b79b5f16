#pragma once
// ExactReference: the exact spectrum that the accuracy figures and the comparison with another
// transform are measured against, the long double direct DFT of the input with exact twiddle
// factors (fft/accuracy.h's DirectDftLongDouble). The inspection model computes it once per
// change of the input and hands it to every measurement that needs it.

#include <vector>

#include "fft/fftreference.h"

namespace inspect {

struct ExactReference {
    std::vector<long double> re = std::vector<long double>(fft::kSize);
    std::vector<long double> im = std::vector<long double>(fft::kSize);
};

} // namespace inspect
