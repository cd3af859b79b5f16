#pragma once
// CStageSelection: the value that the person has picked in the stages window, one position at
// one step, and how it is shown: a blue line on the plot of its step, pointed at by a blue
// triangle on each edge of the box, faint blue ticks on the plots of other steps at the
// positions it came from or goes to (in a zoomed plot, those it shows), and a pane under the
// plot (or beside it in a wide window) with the words of its computation (view/selection.h)
// and a small butterfly diagram of its inputs over up to four steps back, whose nodes select
// their own value when clicked.
//
// It holds only the choice; the numbers come from the inspection model each time it draws.

#include <vector>

#include "framework/core/cstring.h"
#include "framework/draw/dc.h"
#include "view/stages.h"

namespace inspect {
class InspectionModel;
struct FixedFigures;
} // namespace inspect

class CStageSelection {
public:
    // The pane under the plot, in device units.
    static constexpr int kPaneWidth = 1200;
    static constexpr int kPaneHeight = 470;
    // The colours of the marks: the selected position, and the positions linked to it.
    static constexpr COLORREF kSelectedColor = RGB(0, 0, 255);
    static constexpr COLORREF kLinkedColor = RGB(110, 140, 255);
    // The height of the triangles that point at the selected line from the box's edges.
    static constexpr int kMarkSize = 8;

    BOOL IsSelected() const { return m_bSelected; }
    int GetStep() const { return m_nStep; }
    int GetIndex() const { return m_nIndex; }
    // Selects position nIndex at step nStep, both limited to their ranges.
    void Select(int nStep, int nIndex);
    // Moves the selection by nDelta positions at its step, stopping at the ends.
    void Move(int nDelta);

    // The position under point on a step's picture: the nearest point drawn, as the main
    // window's readout finds it (ten units apart in the tenfold view), or -1 outside the plot
    // box (its frame lines included); zoomed, among the positions the zoom shows.
    static int PositionAt(const inspect::InspectionModel& model, CPoint point, const CStepZoom& zoom = CStepZoom());
    // The readout of that position on the picture of step nShown, as the main window's status
    // bar reads a plot: "ステップs i=position: 実数 …、虚数 …" (at step 10 "k=" with the bin's
    // frequency), 7 significant digits; empty outside the plot box.
    static CString ReadoutAt(const inspect::InspectionModel& model, int nShown, CPoint point,
                             const CStepZoom& zoom = CStepZoom());

    // Draws the marks of the selection on the picture of step nShown, over the plot; nothing
    // while nothing is selected or loaded; zoomed, only those of the positions it shows.
    void DrawMarks(CDC* pDC, const inspect::InspectionModel& model, int nShown,
                   const CStepZoom& zoom = CStepZoom()) const;
    // Draws the pane: what to do while nothing is selected, else the words and the diagram;
    // with pFixed, the words and, in place of the diagram, the value's integer arithmetic in
    // those fixed-point butterflies (inspect/explanation.h).
    void DrawPane(CDC* pDC, const inspect::InspectionModel& model, const inspect::FixedFigures* pFixed = nullptr) const;
    // The node of the pane's diagram under point: TRUE with its step and position.
    BOOL NodeAt(CPoint point, int& nStep, int& nIndex) const;

    // Where the diagram puts a node: its step, position and top-left corner, and the node
    // (by its place in the list) that it feeds, -1 for the selected value itself.
    struct Node {
        int step;
        int index;
        int x;
        int y;
        int parent;
    };
    std::vector<Node> DiagramNodes() const;

private:
    BOOL m_bSelected{FALSE};
    int m_nStep{0};
    int m_nIndex{0};
};
