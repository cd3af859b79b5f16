#pragma once
// CStagesWnd: the window that FFT > stages opens beside the main window. It shows the two
// working arrays of the transform at every step, from the bit-reversal permutation (step 0)
// to the spectrum (step 10), chosen with a slider or a spin box or with Page Up and Page
// Down, each step with what it did in words and with the accuracy of the result (CFftStages).
// The picture of a step can be saved as an image.
//
// A click on the plot selects the value under the pointer at the step shown; the pane under the
// picture says how it was computed and draws its inputs (view/selectionpane.h).
//
// It follows the data of its view: the view tells it after every load, run and change of
// scale, and it computes the stages again when the input or the table has changed. While it
// is hidden it only notes that it is behind, and catches up when it is opened again.

#include "framework/window/picturewnd.h"
#include "view/selectionpane.h"
#include "view/stages.h"
#include "view/steperrorspage.h"

class CTavrelView;

class CStagesWnd : public CPictureWnd {
    DECLARE_DYNAMIC(CStagesWnd)
public:
    explicit CStagesWnd(CTavrelView* pView);
    ~CStagesWnd() override;

    // Makes the window beside pOwner the first time, brings it up to date and shows it,
    // active. Later calls show it again, at the step it was left at.
    void Open(CWnd* pOwner);
    // The view's data or flags have changed.
    void FollowView();

    const CFftStages& GetStages() const { return m_stages; }
    const CStepErrorsPage& GetStepErrors() const { return m_errors; }
    // The whole picture: the step, and the error at every step under it.
    static constexpr int kPictureHeight = CFftStages::kPictureHeight + CStepErrorsPage::kHeight;
    const CStageSelection& GetSelection() const { return m_selection; }

    void OnDraw(CDC* pDC) override;
    void OnPosChanged(int nPos) override;
    // The save button: asks for a file name and writes the step's picture as PNG, SVG or PDF
    // (PNG when the name says none of them); a file that cannot be written is reported.
    void OnSavePicture() override;
    // The selected value: a click on the plot or on a node of the pane's diagram selects it
    // (a node's step is then shown); Left and Right move it, Home and End to the ends.
    void OnDrawPane(CDC* pDC) override;
    void OnAreaLButtonDown(int nArea, CPoint point) override;
    BOOL OnAreaKeyDown(UINT nChar) override;
    // The line under the control reads out the value under the pointer on the plot.
    void OnAreaMouseMove(int nArea, CPoint point) override;
    void OnAreaMouseLeave(int nArea) override;

private:
    // Computes what the view's data needs, readies the control and repaints.
    void CatchUp();

    CTavrelView* m_pView;
    CFftStages m_stages;
    CStepErrorsPage m_errors;
    CStageSelection m_selection;
};
