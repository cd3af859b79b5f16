#pragma once
// CStepErrorsPage: the error at every step (fft/steperrors.h) as the stages window shows it
// under the arrays: the step's error at every position against both references on a scale of
// powers of ten, and a small curve of the largest relative error at each step with the band
// that a well-behaved transform's growth stays in. Drawing and words only: the figures come
// from the inspection model (inspect/steperrorfigures.h).

#include "framework/core/cstring.h"
#include "inspect/steperrorfigures.h"

class CDC;
namespace inspect {
class InspectionModel;
}

class CStepErrorsPage {
public:
    // The height of the part, drawn under the stages' picture, in device units.
    static constexpr int kHeight = 420;

    // Step nStep's figures in words, nLine 0 and 1: the largest errors, absolute and relative.
    static CString DescribeStep(const inspect::StepErrorFigures& figures, int nStep, int nLine);

    // Draws the part for step nStep with its top at nTop; nothing while nothing is loaded.
    static void Draw(CDC* pDC, const inspect::InspectionModel& model, int nStep, int nTop);

private:
    static void DrawGrowth(CDC* pDC, const fft::StepErrors& errors, int nStep, int nTop);
};
