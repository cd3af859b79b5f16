/*
 * Runs a spectrum text through the comparison with the program's spectrum and the exact steps. An
 * integer format first goes through the fixed-point match, because the choice it finds sets the
 * units in which the integers are then compared.
 */
#include "inspect/keptcomparison.h"

namespace inspect {

KeptComparison CompareKept(const std::string& name, const fft::SpectrumText& text, const double* pInput,
                           const double* pTrig, const double* pOursReal, const double* pOursImag,
                           const ExactReference& exact)
{
    KeptComparison k;
    k.name = name;
    k.text = text;
    if (text.format != fft::SpectrumFormat::floating) {
        k.bInteger = true;
        k.fixed = fft::MatchFixed(pInput, pTrig, text);
        k.comparison = fft::CompareSpectrum(pOursReal, pOursImag, exact.steps, exact.vote,
                                            fft::IntegersInUnits(text, k.fixed.choice));
    } else {
        k.comparison = fft::CompareSpectrum(pOursReal, pOursImag, exact.steps, exact.vote, text);
    }
    // The name and text are already stored, so the result can be compared again with later data;
    // the relative differences stay zero.
    if (!k.comparison.bOk) {
        k.error = name + "\n" + k.comparison.strError;
        return k;
    }
    const fft::Comparison& c = k.comparison;
    // When the largest exact modulus is 0 the absolute differences stand, which avoids dividing by
    // zero.
    for (std::size_t i = 0; i < static_cast<std::size_t>(fft::kSize); ++i) {
        k.relOurs[i] = c.dLargestExact > 0 ? c.diffOurs[i] / c.dLargestExact : c.diffOurs[i];
        k.relExact[i] = c.dLargestExact > 0 ? c.diffExact[i] / c.dLargestExact : c.diffExact[i];
    }
    return k;
}

} // namespace inspect
