#pragma once
// CStagesWnd: the window that FFT > stages opens beside the main window. It shows the two
// working arrays of the transform at every step, from the bit-reversal permutation (step 0)
// to the spectrum (step 10), chosen with a slider or a spin box or with Page Up and Page
// Down, each step with what it did in words and with the accuracy of the result (CFftStages).
// What the window shows, the step with the pane under it, can be saved as an image.
//
// A click on the plot selects the value under the pointer at the step shown; the pane under the
// picture says how it was computed and draws its inputs (view/selectionpane.h).
//
// F shows the fixed-point values of the step beside the double ones (q15, a halving at every
// stage, rounded, saturating; Q then switches between q15 and q31) and the selected value's
// integer arithmetic in the pane; F again hides them. They are off when the window opens.
//
// The wheel over the plot zooms it in and out about the position under the pointer, + and -
// about the selected value (or the middle), down to a few positions with their values written;
// 0 shows all the positions again. With Shift the wheel moves a zoomed view along the positions,
// a column of the grid a notch. The zoom stays as the step changes, and a selected value that
// moves out of a zoomed view brings the view with it.
//
// A window too short for the picture and the pane under it, once wide enough, lays them out
// anew: with room for the error plots' first part at the right of the arrays, the error plots
// there and the pane under the arrays; with room for two pictures side by side, the pane at the
// right of the picture. The picture saved is the one under the other whatever the layout.
//
// It reads the inspection model (inspect/model.h), which tells it of every load, run and
// change of scale; while it is hidden it draws nothing, and shows the model of the moment
// when it is opened again. It keeps the step's picture: a change of the selection draws only
// the marks over it and the pane.

#include <optional>

#include "framework/window/picturewnd.h"
#include "inspect/fixedfigures.h"
#include "inspect/model.h"
#include "view/selectionpane.h"
#include "view/stages.h"
#include "view/steperrorspage.h"
#include "view/steppicture.h"

class CStagesWnd : public CPictureWnd, private inspect::ModelObserver {
    DECLARE_DYNAMIC(CStagesWnd)
public:
    // The window of the model's steps; it observes the model until it goes.
    explicit CStagesWnd(const inspect::InspectionModel& model);
    ~CStagesWnd() override;

    // Makes the window beside pOwner the first time, brings it up to date and shows it,
    // active. Later calls show it again, at the step it was left at.
    void Open(CWnd* pOwner);
    const inspect::InspectionModel& GetModel() const { return m_model; }
    const inspect::Stages& GetStages() const { return m_model.GetStages(); }
    // The whole picture: the step, and the error at every step under it (view/steppicture.h).
    static constexpr int kPictureHeight = CStepPicture::kHeight;
    const CStageSelection& GetSelection() const { return m_selection; }
    const CStepZoom& GetZoom() const { return m_zoom; }
    // How the picture and the pane are laid out: one under the other, the error plots at the
    // right of the arrays with the pane under them, or the pane at the right of the picture.
    enum class Layout { stacked, errorsBeside, paneBeside };
    Layout GetLayout() const { return m_layout; }
    // The layout for a room of cx by cy units: stacked while the whole fits or the room is
    // narrower than kErrorsBesideWidth; kPaneBesideWidth or wider, the pane beside.
    static Layout LayoutFor(int cx, int cy);
    static constexpr int kErrorsBesideWidth = CStepPicture::kWidth + CStepPicture::kWidth / 4;
    static constexpr int kPaneBesideWidth = CStepPicture::kWidth + CStageSelection::kPaneWidth;
    // Shows step nStep with position nIndex selected, as a click on it does.
    void ShowValue(int nStep, int nIndex);
    // The fixed-point values shown beside the double ones, or nullptr while they are not.
    const inspect::FixedFigures* GetFixed() const { return m_fixed ? &*m_fixed : nullptr; }

    void OnDraw(CDC* pDC) override;
    void OnDrawKept(CDC* pDC) override;
    void OnDrawOver(CDC* pDC) override;
    void OnPosChanged(int nPos) override;
    // The save button: asks for a file name and writes the step's picture as PNG, SVG or PDF
    // (PNG when the name says none of them); a file that cannot be written is reported.
    void OnSavePicture() override;
    // The picture saved is what the window shows: the step and, under it, the pane with the
    // selected value's explanation and tree (view/steppicture.h).
    void GetSavedPictureSize(int& cx, int& cy) const override;
    void OnDrawSavedPicture(CDC* pDC) override;
    // The selected value: a click on the plot or on a node of the pane's diagram selects it
    // (a node's step is then shown); Left and Right move it, Home and End to the ends.
    void OnDrawPane(CDC* pDC) override;
    void OnAreaLButtonDown(int nArea, CPoint point) override;
    BOOL OnAreaKeyDown(UINT nChar) override;
    // The line under the control reads out the value under the pointer on the plot, at the step
    // shown: it reads again when the step or the data changes under a pointer that stays.
    void OnAreaMouseMove(int nArea, CPoint point) override;
    void OnAreaMouseLeave(int nArea) override;
    BOOL OnAreaMouseWheel(int nArea, CPoint point, int nNotches, UINT nFlags) override;
    void OnViewSize(int cx, int cy) override;

private:
    void OnModelChanged(inspect::Change change) override;
    // Readies the control for the model's data and repaints.
    void CatchUp();
    // Reads out the value under the pointer again, at the step shown now.
    void UpdateReadout();

    // The fixed-point figures for m_fixedChoice, computed while they are shown.
    void RecomputeFixed();
    // The selection changed: its marks and the pane are drawn again; when it has left a zoomed
    // view, the view follows it.
    void SelectionChanged();
    // The zoom changed: the step's picture is drawn again and the readout read again.
    void ZoomChanged();
    CStepPicture Picture() const;

    const inspect::InspectionModel& m_model;
    CStageSelection m_selection;
    // Where the pointer was last seen over the picture, and whether it is still there.
    bool m_bPointerOnPicture{false};
    CPoint m_ptPointer;
    bool m_bShowFixed{false};
    fft::FixedChoice m_fixedChoice;
    std::optional<inspect::FixedFigures> m_fixed;
    CStepZoom m_zoom;
    Layout m_layout{Layout::stacked};
};
