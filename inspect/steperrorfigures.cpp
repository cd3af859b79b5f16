/*
 * The two measuring functions differ in where the references come from: one passes the input and
 * table, the other passes references already computed. Both results go through Relative, which
 * adds the scaled errors.
 */
#include "inspect/steperrorfigures.h"

#include <utility>

#include "inspect/exactreference.h"
#include "inspect/stages.h"

namespace inspect {

namespace {
// Each step's absolute errors divided by its largest modulus of the exact reference.
StepErrorFigures Relative(fft::StepErrors errors)
{
    StepErrorFigures f;
    // errors is moved from here, so everything below reads f.errors.
    f.errors = std::move(errors);
    for (int s = 0; s < fft::kSteps; ++s) {
        const double largest = f.errors.largest[static_cast<std::size_t>(s)];
        for (int n = 0; n < fft::kSize; ++n) {
            const std::size_t i = static_cast<std::size_t>(s) * fft::kSize + static_cast<std::size_t>(n);
            // An error of 0.002 at a step whose largest modulus is 4 becomes 0.0005; the test
            // avoids dividing by zero.
            f.relWhole[i] = largest > 0.0 ? f.errors.absWhole[i] / largest : f.errors.absWhole[i];
            f.relRounding[i] = largest > 0.0 ? f.errors.absRounding[i] / largest : f.errors.absRounding[i];
        }
    }
    return f;
}
} // namespace

StepErrorFigures MeasureStepErrorFigures(const Stages& stages)
{
    return Relative(fft::MeasureStepErrors(stages.GetInput(), stages.GetTrig(), stages.AllReal(), stages.AllImag()));
}

StepErrorFigures MeasureStepErrorFigures(const Stages& stages, const ExactReference& exact,
                                         const TableReference& table)
{
    return Relative(fft::MeasureStepErrors(stages.AllReal(), stages.AllImag(), exact.steps, table.steps, exact.vote));
}

} // namespace inspect
