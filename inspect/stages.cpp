/*
 * Compute runs the reference transform on its own copies of the input and table, and the step hook
 * stores both working arrays as each step ends. The largest parts are found afterwards from that
 * record. The arrays keep their size from construction, so pointers from the getters stay valid,
 * but the next Compute changes what they show.
 */
#include "inspect/stages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "fft/fpenv.h"

namespace inspect {

namespace {
constexpr int N = fft::kSize;
constexpr std::size_t kBytes = sizeof(double) * N;
} // namespace

Stages::Stages()
    : m_input(N), m_trig(N), m_real(static_cast<std::size_t>(kSteps) * N), m_imag(static_cast<std::size_t>(kSteps) * N),
      m_largest(kSteps, 0.0)
{
}

// A step of -1 reads step 0, and one past the end reads the last.
int Stages::Clamp(int nStep) { return std::clamp(nStep, 0, kSteps - 1); }

void Stages::Compute(const double* pInput, const double* pTrig)
{
    const fft::DefaultFpEnvironment fpDefault;
    std::memcpy(m_input.data(), pInput, kBytes);
    std::memcpy(m_trig.data(), pTrig, kBytes);
    std::vector<double> real(N), imag(N), power(N);
    fft::ReferenceFft(m_input.data(), m_trig.data(), real.data(), imag.data(), power.data(),
                      [this](int step, const double* fReal, const double* fImag) {
                          // step is not clamped here, so the transform must report steps from 0 to
                          // kSteps - 1.
                          std::memcpy(&m_real[static_cast<std::size_t>(step) * N], fReal, kBytes);
                          std::memcpy(&m_imag[static_cast<std::size_t>(step) * N], fImag, kBytes);
                      });
    for (int step = 0; step < kSteps; ++step) {
        double largest = 0.0;
        // Parts of 3, -7 and infinity give 7: one overflowed value does not swamp the step's
        // scale.
        for (const double* a : {GetReal(step), GetImag(step)})
            for (int n = 0; n < N; ++n)
                if (std::isfinite(a[n]))
                    largest = std::max(largest, std::fabs(a[n]));
        m_largest[static_cast<std::size_t>(step)] = largest;
    }
}

const double* Stages::GetReal(int nStep) const { return &m_real[static_cast<std::size_t>(Clamp(nStep)) * N]; }

const double* Stages::GetImag(int nStep) const { return &m_imag[static_cast<std::size_t>(Clamp(nStep)) * N]; }

double Stages::GetLargest(int nStep) const { return m_largest[static_cast<std::size_t>(Clamp(nStep))]; }

} // namespace inspect
