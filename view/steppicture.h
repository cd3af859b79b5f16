#pragma once
// CStepPicture: the picture of one step of the transform, as the stages window shows and saves
// it and the renderer writes it: the step's arrays and words (CFftStages), the error at every
// step under them (CStepErrorsPage), and the marks of a selected value over the plot.
// Beside (for a wide window that is not tall enough for the whole), the step's arrays and the
// error plots stand side by side, so that what goes under the picture comes higher.
// CStepSlidePicture: the whole of what the stages window shows, the step's picture and under
// it the selection's pane (its explanation and butterfly tree), as the window saves it and the
// renderer writes it for a slide.

#include "inspect/model.h"
#include "view/picture.h"
#include "view/selectionpane.h"
#include "view/stages.h"
#include "view/steperrorspage.h"

class CStepPicture final : public CPicture {
public:
    static constexpr int kWidth = CFftStages::kPictureWidth;
    static constexpr int kHeight = CFftStages::kPictureHeight + CStepErrorsPage::kHeight;
    // The picture with the error plots at the right of the arrays.
    static constexpr int kBesideWidth = 2 * CFftStages::kPictureWidth;
    static constexpr int kBesideHeight =
        CFftStages::kPictureHeight > CStepErrorsPage::kHeight ? CFftStages::kPictureHeight : CStepErrorsPage::kHeight;

    // Step nStep of model, with the marks of selection (nothing marked while it selects nothing).
    // With pFixed, the fixed-point values of the step beside the double ones (CFftStages::Draw);
    // zoomed as zoom says; with bBeside, the error plots at the right of the arrays.
    CStepPicture(const inspect::InspectionModel& model, int nStep, const CStageSelection& selection,
                 const inspect::FixedFigures* pFixed = nullptr, const CStepZoom& zoom = CStepZoom(),
                 bool bBeside = false)
        : m_model(model), m_nStep(nStep), m_selection(selection), m_pFixed(pFixed), m_zoom(zoom), m_bBeside(bBeside)
    {
    }

    int GetWidth() const override { return m_bBeside ? kBesideWidth : kWidth; }
    int GetHeight() const override { return m_bBeside ? kBesideHeight : kHeight; }
    void Draw(CDC* pDC) const override;
    // The picture in its two layers, which Draw draws one over the other: the step with its
    // errors, which a change of the selection leaves as it is, and the marks over it.
    void DrawStep(CDC* pDC) const;
    void DrawMarks(CDC* pDC) const;

private:
    const inspect::InspectionModel& m_model;
    int m_nStep;
    const CStageSelection& m_selection;
    const inspect::FixedFigures* m_pFixed;
    CStepZoom m_zoom;
    bool m_bBeside;
};

class CStepSlidePicture final : public CPicture {
public:
    static constexpr int kWidth =
        CStepPicture::kWidth > CStageSelection::kPaneWidth ? CStepPicture::kWidth : CStageSelection::kPaneWidth;
    static constexpr int kHeight = CStepPicture::kHeight + CStageSelection::kPaneHeight;

    CStepSlidePicture(const inspect::InspectionModel& model, int nStep, const CStageSelection& selection,
                      const CStepZoom& zoom = CStepZoom())
        : m_model(model), m_nStep(nStep), m_selection(selection), m_zoom(zoom)
    {
    }

    int GetWidth() const override { return kWidth; }
    int GetHeight() const override { return kHeight; }
    // The step's picture, then the pane CStepPicture::kHeight units lower, as the window has it.
    void Draw(CDC* pDC) const override;

private:
    const inspect::InspectionModel& m_model;
    int m_nStep;
    const CStageSelection& m_selection;
    CStepZoom m_zoom;
};
