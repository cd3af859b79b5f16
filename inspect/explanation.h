#pragma once
// One value of the transform's steps followed through it: how the transform computed the value
// at position i after step s, and which positions of the other steps it came from and goes to.
//
// The numbers are those of the steps that Stages took from the transform's own loops: the
// two inputs are the working arrays after step s - 1, the twiddle factor is the table's entry,
// and the products are formed as the loops form them, so the words can never disagree with
// the transform. This file knows nothing of drawing; view/selectionpane.h draws it.

#include <cstdint>
#include <string>
#include <vector>

#include "fft/fixedpoint.h"

namespace inspect {

class Stages;

// How the value at position nIndex after step nStep came to be.
struct Explanation {
    int step{0};
    int index{0};
    double re{0.0}; // the value as the step holds it
    double im{0.0};
    // Step 0: the input sample that the bit-reversal permutation put there.
    int sample{0}; // the 10 bits of the position in the opposite order
    double input{0.0};
    // Steps 1 to 10: the butterfly of span m = 2^step that wrote it, on positions top = k and
    // bottom = k + m/2, with the twiddle factor w = wr + i*wi from table positions p and
    // p + 512. a (ar, ai) is the top's value and b (br, bi) the bottom's after step - 1;
    // tr = br*wr - bi*wi and ti = br*wi + bi*wr are b times w. The top receives a + (tr, ti),
    // the bottom a - (tr, ti).
    int span{0};
    int top{0};
    int bottom{0};
    bool sum{true}; // the value is the top's sum, else the bottom's difference
    int p{0};
    double wr{0.0};
    double wi{0.0};
    double ar{0.0};
    double ai{0.0};
    double br{0.0};
    double bi{0.0};
    double tr{0.0};
    double ti{0.0};
};

// The explanation of position nIndex (0 to 1023) after step nStep (0 to 10) of stages that
// have been computed; both are limited to their ranges.
Explanation Explain(const Stages& stages, int nStep, int nIndex);

// The explanation in Japanese, one line each, every value with 17 significant digits so that
// it reads back as the same double; each value stands after "name = ".
std::vector<std::string> ExplanationLines(const Explanation& e);

// The same value in the fixed-point butterflies (fft/fixedpoint.h), its integer arithmetic
// done again from the steps the transform kept, by the rules written at FixedFft: the inputs,
// the twiddle factor as integers, each product before and after rounding, b times w, the sum
// or difference before the halving, the halving, and what bringing each into the range did.
struct FixedExplanation {
    int step{0};
    int index{0};
    std::int64_t re{0}; // the value as the step holds it
    std::int64_t im{0};
    int sample{0}; // step 0: the input sample put there
    // Steps 1 to 10, named as in Explanation.
    int top{0};
    int bottom{0};
    bool sum{true};
    int p{0};
    bool halve{false}; // the stage halves
    std::int64_t wr{0}, wi{0}, ar{0}, ai{0}, br{0}, bi{0};
    // The products br*wr, bi*wi, br*wi, bi*wr: exact (2W bits), then shifted back to F bits.
    std::int64_t exact[4]{};
    std::int64_t shifted[4]{};
    std::int64_t product[4]{}; // brought into the range
    std::int64_t trExact{0}, tiExact{0}, tr{0}, ti{0};
    std::int64_t sumRe{0}, sumIm{0};       // a + t or a - t, exact
    std::int64_t halvedRe{0}, halvedIm{0}; // halved when the stage halves, else the same
    std::int64_t resultRe{0}, resultIm{0}; // those brought into the range: the value, again
    int saturated{0}; // of the quantities above, how many the range limited
    int wrapped{0};   // and how many it wrapped
};

// The fixed-point explanation of position nIndex after step nStep of fixed (made under choice).
FixedExplanation ExplainFixed(const fft::FixedTransform& fixed, const fft::FixedChoice& choice, int nStep,
                              int nIndex);
// Its lines in Japanese, the values as integers.
std::vector<std::string> FixedExplanationLines(const FixedExplanation& e, const fft::FixedChoice& choice);

// The positions at step nOther linked to position nIndex at step nStep, in increasing order:
// those that feed it (nOther below nStep: 2^(nStep - nOther) of them), those that it feeds
// (nOther above nStep: 2^(nOther - nStep)), or the position itself (nOther equal).
std::vector<int> LinkedPositions(int nStep, int nIndex, int nOther);

// The 10-bit mirror of position i, and its 10 bits as text, most significant first.
int BitReversed(int i);
std::string Bits10(int i);

} // namespace inspect
