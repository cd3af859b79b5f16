#pragma once
// FixedFigures: the model's input and table through the butterflies in fixed point
// (fft/fixedpoint.h) for one choice of format, schedule, rounding and overflow, and what each
// step keeps against the model's own double steps and the exact ones, as the fixed-point
// window shows it and the renderer writes it. A reader computes it for its choice once per
// change of the data or of the choice, and keeps it.

#include <vector>

#include "fft/fixedpoint.h"

namespace inspect {

class InspectionModel;

struct FixedFigures {
    fft::FixedChoice choice;
    fft::FixedTransform fixed;
    fft::FixedStageFigures stages;
};

// The figures of choice for the model's data (the model must hold a load).
FixedFigures ComputeFixedFigures(const InspectionModel& model, const fft::FixedChoice& choice);

} // namespace inspect
