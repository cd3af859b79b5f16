#pragma once
// CFixedPage: the same butterflies in fixed point, stage by stage (inspect/fixedfigures.h), as
// the fixed-point window shows and saves it and the renderer draws it: the choice in words,
// a plot of each step's noise against the signal (the negative of its signal-to-noise ratio,
// against the double steps in blue and the exact steps in red) and a table of each step's
// figures. Drawing and words only.

#include <array>

#include "framework/core/cstring.h"
#include "inspect/fixedfigures.h"

class CDC;

class CFixedPage {
public:
    static constexpr int kPictureWidth = 1200;
    static constexpr int kPictureHeight = 700;
    static constexpr int kPlotLeft = 80;
    static constexpr int kPlotMidY = 210;
    static constexpr int kTableTop = 350;
    static constexpr int kRowHeight = 24;

    static constexpr int kColumns = 7;

    // The choice in words: the format and the schedule (nLine 0), the rounding and the
    // overflow (nLine 1), the input's scale, the input's and table's saturations and the
    // formats in and out (nLine 2).
    static CString DescribeChoice(const inspect::FixedFigures& figures, int nLine);
    // The table's heading (nStep -1) or step nStep's row (0 to 10), column by column: the step,
    // its format, the two signal-to-noise ratios, the saturations, the wraps and the largest
    // size against the range.
    static std::array<CString, kColumns> StepRow(const inspect::FixedFigures& figures, int nStep);
    // The x of step nStep in the plot box's points.
    static int PointOfStep(int nStep);

    // Draws the page; without figures (nothing loaded yet) it says what to do first.
    static void Draw(CDC* pDC, const inspect::FixedFigures* pFigures);
};
