#pragma once
// CFftStages: the picture of one step of the transform, as the stages window and the renderer
// draw it from the inspection model (inspect/model.h): what the step did in words, the two
// working arrays in a plot box (real red, imaginary green) and how exact the spectrum is.
// Drawing and words only: every number comes from the model.

#include "framework/core/cstring.h"
#include "fft/accuracy.h"
#include "inspect/fixedfigures.h"
#include "inspect/stages.h"

class CDC;
namespace inspect {
class InspectionModel;
}

class CFftStages {
public:
    static constexpr int kSteps = inspect::Stages::kSteps; // steps 0 to 10
    // The picture of one step in device units.
    static constexpr int kPictureWidth = 1200;
    static constexpr int kPictureHeight = 370;
    // Where the picture's plot box lies (the spectrum screen's box, lower down).
    static constexpr int kPlotLeft = 80;
    static constexpr int kPlotMidY = 165;

    // The scale of step nStep's plot, the value its top edge stands for: the smallest of 1, 2,
    // 5, 10, 20, 50, ... that no finite value of the step exceeds in size; at most 2000000000,
    // beyond which values are drawn on the edge.
    static int GetScale(const inspect::Stages& stages, int nStep);

    // What step nStep did, in two lines of words (nLine 0 and 1): for step 0 the permutation;
    // for stage s the butterfly span m = 2^s, the distance of a butterfly's two points, and
    // the twiddle factors it used with the table positions p and p + 512 they came from.
    static CString DescribeStep(int nStep, int nLine);
    // The accuracy in three lines (nLine 0 to 2): what is compared, then the figures of the
    // whole error and of the rounding alone.
    static CString DescribeAccuracy(const fft::Accuracy& accuracy, int nLine);

    // Draws step nStep (limited to 0 to 10): the two lines of words, the arrays, then the
    // accuracy. The horizontal axis counts array positions, except at step 10, where it is the
    // spectrum's frequency axis; it follows the model's tenfold scale. While nothing has been
    // loaded it says what to do first. With pFixed, the fixed-point values of the step are drawn
    // beside the double ones, in the transform's units (blue the real, magenta the imaginary).
    static void Draw(CDC* pDC, const inspect::InspectionModel& model, int nStep,
                     const inspect::FixedFigures* pFixed = nullptr);
    // The line over the plot that says what the fixed-point values drawn are.
    static CString DescribeFixed(const inspect::FixedFigures& fixed, int nStep);
    static constexpr COLORREF kFixedRealColor = RGB(0, 0, 255);
    static constexpr COLORREF kFixedImagColor = RGB(200, 0, 200);
};
