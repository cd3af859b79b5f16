#pragma once
// StepErrorFigures: the error at every step (fft/steperrors.h) with what the stages window
// plots of it: each step's absolute errors divided by the step's largest modulus of the exact
// reference (the errors themselves where that modulus is 0).

#include <vector>

#include "fft/steperrors.h"

namespace inspect {

class Stages;
struct ExactReference;
struct TableReference;

struct StepErrorFigures {
    fft::StepErrors errors;
    // [step * kSize + position], as errors.absWhole and errors.absRounding.
    std::vector<double> relWhole = std::vector<double>(static_cast<std::size_t>(fft::kSteps) * fft::kSize);
    std::vector<double> relRounding = std::vector<double>(static_cast<std::size_t>(fft::kSteps) * fft::kSize);
};

// The errors of the steps already computed (their input and table with them).
StepErrorFigures MeasureStepErrorFigures(const Stages& stages);
// The same against the references already computed for those steps' input and table.
StepErrorFigures MeasureStepErrorFigures(const Stages& stages, const ExactReference& exact,
                                         const TableReference& table);

} // namespace inspect
