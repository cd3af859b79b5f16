#pragma once
// Another transform's spectrum of the same input, compared bin by bin with the program's own
// spectrum and with the exact DFT (fft/widereference.h).
//
// The other spectrum comes as text, one bin a line: the bin's index, its real part and its
// imaginary part, separated by commas or by white space, as the renderer's --csv writes its
// buffers (with the header index,input,trig,real,imag,power, whose real and imag columns are
// taken) or as numpy's savetxt writes np.column_stack((np.arange(1024), X.real, X.imag)). A
// first line that is not numbers is a header naming the columns; lines starting with '#' are
// comments (a first one may be the header); blank lines are passed over. A line of numbers
// has at least three columns. The file holds 1024 lines of bins (the whole spectrum) or 513
// (the half spectrum 0 ... 512 of a real input), each index exactly once.
//
// A device's fixed-point output is a spectrum of integers: a comment line "# format q15" or
// "# format q31" before the numbers says so (the renderer's --compare-format states it for a
// file without one). Every real and imaginary part of such a file is then an integer of the
// format's range, -2^15 ... 2^15 - 1 or -2^31 ... 2^31 - 1, in its natural order; it is
// matched bit for bit against the fixed-point butterflies (fft/fixedcompare.h), and its
// differences are counted in LSB. "# format float" is the floating-point file of the default.
//
// Other programs write their spectra in other forms. The file's form is found by fitting each
// candidate against the exact DFT (never against the program's own spectrum, which carries
// its table's error), over:
//   sign       same (the exponent the table implements) or conjugate (the other one)
//   scale      1, 1/N, 1/sqrt(N), N, 2 (a single-sided spectrum, of the half layout only: the
//              bins other than 0 and N/2 doubled) or 2^-k for k = 1 ... 16, as fixed-point
//              transforms scale
//   order      natural; fftshift (bin 0 in the middle); bit-reversed; reversed (the rows
//              read from the end); shift M (the input turned circularly by M samples, which
//              multiplies bin k by the linear phase of M*k)
//   layout     full (1024 bins) or half (the 513 bins of a real input), by the rows read
//   precision  double, when the residual is at double's rounding level, or single
// The residual of a candidate is the largest modulus |file - candidate| over the rows where
// both are finite, relative to the candidate's largest modulus. A candidate fits at double
// precision within kFitDouble and at single precision within kFitSingle; of those that fit,
// the first in the order above is taken (the simplest, where a symmetric spectrum fits more
// than one). When none fits, the nearest is named with its residual, and the differences are
// those from it. Every difference is the modulus |file - form of reference| of a row, alone
// and divided by the largest modulus of the exact DFT in that form.
//
// Plain C++ with no drawing and no framework, so that its tests link it alone.

#include <array>
#include <string>
#include <string_view>

#include "fft/fftreference.h"
#include "fft/trigcheck.h"

namespace fft {

struct WideSteps; // fft/widereference.h

// The numbers of a spectrum file: floating point, or the integers of q15 or q31.
enum class SpectrumFormat { floating, q15, q31 };

struct SpectrumText {
    bool bOk{false};
    SpectrumFormat format{SpectrumFormat::floating};
    bool bFormatStated{false}; // a format line in the file, or stated by StateSpectrumFormat
    std::string strError;      // in words, naming the line, when not bOk
    std::array<double, kSize> re{};
    std::array<double, kSize> im{};
    std::array<int, kSize> line{}; // the line (counting from 1) of each bin
    int nRows{0};                  // kSize, or kHalf + 1 for a half spectrum
};

// Reads the text of a spectrum file.
SpectrumText ParseSpectrum(std::string_view text);
// States the format of a file read without a format line (the renderer's --compare-format):
// FALSE, with the reason in text.strError, when the file's own line says another format or a
// value is not an integer of the format's range (naming its line).
bool StateSpectrumFormat(SpectrumText& text, SpectrumFormat format);

inline constexpr double kFitDouble = 0x1p-40; // about 9e-13: a double transform's rounding
inline constexpr double kFitSingle = 0x1p-16; // about 1.5e-5: a single-precision transform's

enum class FormScale { one, overN, overRootN, timesN, singleSided, powerOfTwo };
enum class FormOrder { natural, fftshift, bitReversed, reversed, shift };
enum class FormLayout { full, half };
enum class FormPrecision { double_, single, none };

struct SpectrumForm {
    bool bConjugate{false};
    FormScale scale{FormScale::one};
    int nPower{0}; // k of 2^-k, for FormScale::powerOfTwo
    FormOrder order{FormOrder::natural};
    int nShift{0}; // M, for FormOrder::shift
    FormLayout layout{FormLayout::full};
    FormPrecision precision{FormPrecision::double_};
};

// The form in the renderer's words, in the order sign, scale, order, layout, precision, such
// as "conjugate scale 1/N order fftshift layout full precision single" (without precision
// when bWithPrecision is FALSE).
std::string FormWords(const SpectrumForm& form, bool bWithPrecision = true);
// The form as a column name's part, such as "conjugate_over_n_fftshift".
std::string FormColumn(const SpectrumForm& form);
// The form in the window's words, such as "複素共役(逆の符号の指数)、1/N倍、fftshiftの順".
std::string DescribeForm(const SpectrumForm& form);

struct Comparison {
    bool bOk{false};
    std::string strError; // a NaN in the file where the program's spectrum has none
    bool bFits{false};    // FALSE: no candidate fits, form is the nearest
    SpectrumForm form{};
    double dResidual{0.0};               // the form's residual against the exact DFT
    int nRows{kSize};                    // the file's rows of bins: 1024, or 513 for the half spectrum
    int nNonFinite{0};                   // rows left out of the fit: NaN or infinite in the file or the exact DFT
    TableSign sign{TableSign::positive}; // the exponent of the exact DFT, the table's ("same")
    bool bSineFits{true};                // FALSE when the table fits neither sign
    // Per row of the file: the file's value, and the program's and the exact spectra in its form.
    std::array<double, kSize> otherRe{}, otherIm{}, oursRe{}, oursIm{}, exactRe{}, exactIm{};
    // Per row: |other - program's|, |other - exact|.
    std::array<double, kSize> diffOurs{}, diffExact{};
    double dLargestExact{0.0}; // the largest modulus of the exact spectrum in the form
    double dOursAbs{0.0}, dOursRel{0.0}, dExactAbs{0.0}, dExactRel{0.0}; // the largest differences
    // The rows, the largest difference from the exact DFT first (a NaN first of all); rows
    // beyond nRows last.
    std::array<int, kSize> worst{};
};

// Compares the other spectrum with the program's transform of pInput with the table pTrig.
Comparison CompareSpectrum(const double* pInput, const double* pTrig, const SpectrumText& other);
// The same with the program's spectrum (pOursReal, pOursImag), the table's vote on its sign and
// the exact DFT of that sign in 128 bits (fft/widereference.h's WideButterflies of the input
// with no table; the last step it keeps is the spectrum) given, for a caller that has them
// already.
Comparison CompareSpectrum(const double* pOursReal, const double* pOursImag, const WideSteps& exact,
                           const SineVote& vote, const SpectrumText& other);

} // namespace fft
