#pragma once
// KeptComparison: another transform's spectrum file, kept once it has been read, and its
// comparison with the program's spectrum and the exact DFT (fft/compare.h) for the data of the
// moment. When new data do not compare (a NaN in the file where the program now has a
// number), the reason stands in place of the comparison. A device's integer spectrum (q15 or
// q31) is matched bit for bit against the fixed-point butterflies of the same input and table
// (fft/fixedcompare.h) and compared in the transform's units under the choice found.

#include <string>
#include <vector>

#include "fft/compare.h"
#include "fft/fixedcompare.h"
#include "inspect/exactreference.h"

namespace inspect {

struct KeptComparison {
    std::string name; // the file's name, without its folder
    fft::SpectrumText text;
    fft::Comparison comparison;
    std::string error; // why the kept file does not compare with the data, or empty
    bool bInteger{false};   // the file holds q15 or q31 integers
    fft::FixedMatch fixed; // their match against the fixed-point butterflies, when bInteger
    // Each bin's differences relative to the exact DFT's largest modulus, as plotted.
    std::vector<double> relOurs = std::vector<double>(fft::kSize);
    std::vector<double> relExact = std::vector<double>(fft::kSize);
};

// text (of the file named name) compared with the spectrum pOursReal/pOursImag and the exact
// reference (its vote on the table's sign and its 128-bit exact DFT), an integer file matched
// against the fixed-point transform of pInput with the table pTrig as well; the result's error
// says why, when they do not compare.
KeptComparison CompareKept(const std::string& name, const fft::SpectrumText& text, const double* pInput,
                           const double* pTrig, const double* pOursReal, const double* pOursImag,
                           const ExactReference& exact);

} // namespace inspect
