#pragma once
// Stages: every step of the program's transform. The two working arrays (real and imaginary
// parts) are taken after the bit-reversal permutation (step 0) and after each of the ten
// butterfly stages (steps 1 to 10) from the transform's own loops, through their step hook
// (fft/fftreference.h), so they show exactly what the transform does: step 10 is the spectrum
// that FFT > run gives, bit for bit.

#include <vector>

#include "fft/fftreference.h"

namespace inspect {

class Stages {
public:
    static constexpr int kSteps = fft::kStages + 1; // steps 0 to 10

    // Zeros at every step, of an input and a table of zeros.
    Stages();

    // Every step of the transform of pInput with the table pTrig (kSize values each), in the
    // default floating-point environment whatever the process has set (fft/fpenv.h).
    void Compute(const double* pInput, const double* pTrig);

    // The working arrays after step nStep (limited to 0 to 10), kSize values each.
    const double* GetReal(int nStep) const;
    const double* GetImag(int nStep) const;
    // Every step's arrays one after the other, [step * kSize + position].
    const double* AllReal() const { return m_real.data(); }
    const double* AllImag() const { return m_imag.data(); }
    // The input and the table the steps were computed from, kSize values each.
    const double* GetInput() const { return m_input.data(); }
    const double* GetTrig() const { return m_trig.data(); }
    // The largest size of a finite real or imaginary part at step nStep (0 when there is none).
    double GetLargest(int nStep) const;

private:
    static int Clamp(int nStep);

    std::vector<double> m_input;
    std::vector<double> m_trig;
    std::vector<double> m_real; // kSteps arrays one after the other
    std::vector<double> m_imag;
    std::vector<double> m_largest;
};

} // namespace inspect
