#pragma once
// ExactReference: the exact spectrum that the accuracy figures, the error at every step and the
// comparison with another transform are measured against: the transform's butterflies in 128
// bits with exact twiddle factors of the exponent the table implements (the sign its rows vote
// for, fft/trigcheck.h), every step kept, the last being the exact DFT (fft/widereference.h).
// TableReference: the same butterflies in 128 bits with the table's own twiddle factors, what
// the rounding of double arithmetic alone is measured against. The inspection model computes
// each once per change of what it depends on and hands it to every measurement that needs it.

#include "fft/trigcheck.h"
#include "fft/widereference.h"

namespace inspect {

struct ExactReference {
    fft::SineVote vote; // the sign of the exponent, as the table's rows vote
    fft::WideSteps steps;
};

struct TableReference {
    fft::WideSteps steps;
};

} // namespace inspect
