#pragma once
// Another transform's spectrum of the same input, compared bin by bin with the program's own
// spectrum and with the exact DFT (fft/accuracy.h).
//
// The other spectrum comes as text, one bin a line: the bin's index, its real part and its
// imaginary part, separated by commas or by white space, as the renderer's --csv writes its
// buffers (with the header index,input,trig,real,imag,power, whose real and imag columns are
// taken) or as numpy's savetxt writes np.column_stack((np.arange(1024), X.real, X.imag)). A
// first line that is not numbers is a header naming the columns; lines starting with '#' are
// comments (a first one may be the header); blank lines are passed over. Each of the 1024
// bins must come exactly once.
//
// Another program may use the usual negative exponent (its spectrum is then the program's
// complex conjugate, for a real input) or scale by 1/N or 1/sqrt(N): the spectrum is compared
// with whichever of the six forms of the program's spectrum it lies nearest to, and the
// form is said. Every difference is the modulus |other - form of reference| of a bin, alone
// and divided by the largest modulus of the exact DFT in that form.
//
// Plain C++ with no drawing and no framework, so that its tests link it alone.

#include <array>
#include <string>
#include <string_view>

#include "fft/fftreference.h"

namespace fft {

struct SpectrumText {
    bool bOk{false};
    std::string strError; // in words, naming the line, when not bOk
    std::array<double, kSize> re{};
    std::array<double, kSize> im{};
    std::array<int, kSize> line{}; // the line (counting from 1) of each bin
};

// Reads the text of a spectrum file.
SpectrumText ParseSpectrum(std::string_view text);

// The forms of a spectrum that another transform may give, in the order they are tried.
enum class SpectrumForm { same, conjugate, overN, conjugateOverN, overRootN, conjugateOverRootN };
inline constexpr int kSpectrumForms = 6;

// The form in words, such as "複素共役(負の指数)".
const char* DescribeForm(SpectrumForm form);

struct Comparison {
    bool bOk{false};
    std::string strError; // a NaN in the file where the program's spectrum has a number
    SpectrumForm form{SpectrumForm::same};
    std::array<double, kSpectrumForms> fit{}; // each form's largest relative difference
    // The other spectrum, and the program's and the exact spectra in its form.
    std::array<double, kSize> otherRe{}, otherIm{}, oursRe{}, oursIm{}, exactRe{}, exactIm{};
    // Per bin: |other - program's|, |other - exact|.
    std::array<double, kSize> diffOurs{}, diffExact{};
    double dLargestExact{0.0}; // the largest modulus of the exact spectrum in the form
    double dOursAbs{0.0}, dOursRel{0.0}, dExactAbs{0.0}, dExactRel{0.0}; // the largest differences
    // The bins, the largest difference from the exact DFT first (a NaN first of all).
    std::array<int, kSize> worst{};
};

// Compares the other spectrum with the program's transform of pInput with the table pTrig.
Comparison CompareSpectrum(const double* pInput, const double* pTrig, const SpectrumText& other);
// The same with the program's spectrum (pOursReal, pOursImag) and the exact DFT (pExactReal,
// pExactImag: fft/accuracy.h's DirectDftLongDouble) given, for a caller that has them already.
Comparison CompareSpectrum(const double* pOursReal, const double* pOursImag, const long double* pExactReal,
                           const long double* pExactImag, const SpectrumText& other);

} // namespace fft
