#include "inspect/steperrorfigures.h"

#include "inspect/stages.h"

namespace inspect {

StepErrorFigures MeasureStepErrorFigures(const Stages& stages)
{
    StepErrorFigures f;
    f.errors = fft::MeasureStepErrors(stages.GetInput(), stages.GetTrig(), stages.AllReal(), stages.AllImag());
    for (int s = 0; s < fft::kSteps; ++s) {
        const double largest = f.errors.largest[static_cast<std::size_t>(s)];
        for (int n = 0; n < fft::kSize; ++n) {
            const std::size_t i = static_cast<std::size_t>(s) * fft::kSize + static_cast<std::size_t>(n);
            f.relWhole[i] = largest > 0.0 ? f.errors.absWhole[i] / largest : f.errors.absWhole[i];
            f.relRounding[i] = largest > 0.0 ? f.errors.absRounding[i] / largest : f.errors.absRounding[i];
        }
    }
    return f;
}

} // namespace inspect
