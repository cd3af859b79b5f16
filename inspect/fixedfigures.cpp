#include "inspect/fixedfigures.h"

#include "inspect/model.h"

namespace inspect {

FixedFigures ComputeFixedFigures(const InspectionModel& model, const fft::FixedChoice& choice)
{
    FixedFigures f;
    f.choice = choice;
    const Stages& stages = model.GetStages();
    f.fixed = fft::FixedFft(stages.GetInput(), stages.GetTrig(), choice);
    // The exact steps with the sine's sign that the table check read from the table.
    std::vector<long double> exactRe;
    std::vector<long double> exactIm;
    fft::ExactSteps(stages.GetInput(), model.GetTableCheck().check.bNegativeSine, exactRe, exactIm);
    f.stages = fft::MeasureFixedStages(f.fixed, choice, stages.AllReal(), stages.AllImag(), exactRe.data(),
                                       exactIm.data());
    return f;
}

} // namespace inspect
