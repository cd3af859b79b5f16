#pragma once
// CFftStages: the picture of one step of the transform, as the stages window and the renderer
// draw it from the inspection model (inspect/model.h): what the step did in words, the two
// working arrays in a plot box (real red, imaginary green) and how exact the spectrum is.
// Drawing and words only: every number comes from the model.

#include "framework/core/cstring.h"
#include "fft/accuracy.h"
#include "inspect/fixedfigures.h"
#include "inspect/stages.h"
#include "plot/plotbox.h"

class CDC;
namespace inspect {
class InspectionModel;
}

// CStepZoom: which positions the plot of a step shows. Unzoomed, all of them (in the tenfold
// view its first 102); zoomed in by a power of two, 1024/factor positions from the first one
// shown, factor units apart, and the next one on the box's right edge while there is one. In
// the tenfold view the least zoom is x16, the first that shows fewer positions than it does.
class CStepZoom {
public:
    static constexpr int kMaxFactor = 512;
    // From this factor on, each position shown has its number under it and its values in it.
    static constexpr int kValuesFactor = 64;

    int GetFactor() const { return m_nFactor; }
    int GetFirst() const { return m_nFirst; }
    BOOL IsZoomed() const { return m_nFactor > 1 ? TRUE : FALSE; }
    // The positions a zoomed view spans, 1024/factor of them; 1024 unzoomed.
    int GetSpan() const;
    // The plot box of a step's picture as this zoom shows it, and the x of position nIndex
    // (-1 when it is not shown) and the position nearest to point (-1 outside the box).
    plot::PlotBox Box(bool bTenfold) const;
    int XOf(bool bTenfold, int nIndex) const;
    int IndexAt(bool bTenfold, CPoint point) const;

    // Zooms in nSteps times (each doubles the factor) or out (nSteps < 0) with position nIndex
    // kept at x as near as the ends let it; FALSE when the zoom did not change.
    BOOL ZoomAbout(int nSteps, int nIndex, int x, bool bTenfold);
    // Back to the whole; FALSE when it was whole.
    BOOL Reset();
    // Moves a zoomed view to show position nIndex, at its middle, when it does not;
    // FALSE when it did not move.
    BOOL Follow(int nIndex);
    // Moves a zoomed view nPositions on (back when negative), stopping at the ends; FALSE when
    // it did not move.
    BOOL Pan(int nPositions);

private:
    int m_nFactor{1};
    int m_nFirst{0};
};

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
    // Zoomed (CStepZoom), the plot shows a part of the positions, says how much it is zoomed
    // and, zoomed far enough, writes each position's number and values.
    static void Draw(CDC* pDC, const inspect::InspectionModel& model, int nStep,
                     const inspect::FixedFigures* pFixed = nullptr, const CStepZoom& zoom = CStepZoom());
    // The line over the zoomed plot that says how much it is zoomed and what it shows.
    static CString DescribeZoom(const CStepZoom& zoom, int nStep);
    // The line over the plot that says what the fixed-point values drawn are.
    static CString DescribeFixed(const inspect::FixedFigures& fixed, int nStep);
    static constexpr COLORREF kFixedRealColor = RGB(0, 0, 255);
    static constexpr COLORREF kFixedImagColor = RGB(200, 0, 200);

private:
    // A zoomed plot's frame and grid, the positions (or frequencies) under it, the half of the
    // sampling rate when it is shown, and the line that says how much it is zoomed, after the
    // line over the box that ends at nHeadingEnd.
    static void DrawZoomedAxes(CDC* pDC, const inspect::InspectionModel& model, int nStep, const CStepZoom& zoom,
                               const plot::PlotBox& box, const plot::VerticalAxis& vertical, int nHeadingEnd);
};
