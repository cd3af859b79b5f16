#pragma once
// Checking values worked by hand against a small network (inspect/network.h): the learner's
// values for any steps, read from text (CSV lines "step,index,real,imag"), are compared with
// the network's, step by step and node by node; the first that differs by more than the
// tolerance is named with the butterfly that computes it and, where it can be told, the slip
// that gives the learner's value: a twiddle factor from another row of the table, its sine
// with the wrong sign, the top and bottom swapped, a sum where the difference belongs (or the
// other way), or the bit reversal left out.

#include <string>
#include <vector>

#include "inspect/network.h"

namespace inspect {

struct HandValue {
    int step{0};
    int index{0};
    double re{0.0};
    double im{0.0};
    int line{0}; // the line of the text it was read from (0: typed)
};

// Reads the learner's values: one "step,index,real,imag" a line (spaces allowed around the
// commas, an imaginary part of 0 may be left out); blank lines, lines starting with '#' and a
// first line that is not numbers (a header) are passed over. False, with the line and the
// reason in strError, for a line that is not such a value, a step or index outside the network
// or a node given twice.
bool ParseHandValues(const std::string& text, const Network& network, std::vector<HandValue>& values,
                     std::string& strError);

enum class Slip {
    none,           // every value given is right
    unknown,        // wrong, in no way that can be told
    wrongRow,       // the twiddle factor of another row
    wrongSign,      // the twiddle factor's sine with the wrong sign (its conjugate)
    swapped,        // the top's and the bottom's results exchanged
    sumForDiff,     // the sum a + w*b at the bottom
    diffForSum,     // the difference a - w*b at the top
    noBitReversal,  // the inputs taken in their own order, not bit-reversed
};

struct HandFinding {
    int compared{0}; // the values compared
    Slip slip{Slip::none};
    // The first value that differs (slip other than none).
    HandValue theirs;
    double rightRe{0.0};
    double rightIm{0.0};
    Network::Butterfly butterfly; // step 1 and later
    int row{-1};                  // wrongRow: the row the learner's twiddle factor came from
    double tolerance{0.0};        // the largest difference allowed at that step
};

// The relative tolerance: a value is right when each part differs from the network's by no
// more than this times the largest part at its step (or this, when the step is all zeros).
inline constexpr double kHandTolerance = 1e-4;

HandFinding CheckHandValues(const Network& network, const std::vector<HandValue>& values,
                            double dTolerance = kHandTolerance);

// The finding in Japanese, one line each.
std::vector<std::string> HandFindingLines(const Network& network, const HandFinding& finding);

} // namespace inspect
