#include "view/stageswnd.h"

#include <string>

#include "framework/core/lang.h"
#include "framework/core/resources.h"
#include "view/picturesave.h"

IMPLEMENT_DYNAMIC(CStagesWnd, CPictureWnd)

CStagesWnd::CStagesWnd(const inspect::InspectionModel& model) : m_model(model) { m_model.AddObserver(this); }

CStagesWnd::~CStagesWnd() { m_model.RemoveObserver(this); }

void CStagesWnd::Open(CWnd* pOwner)
{
    if (GetSafeHwnd() == nullptr &&
        !CreatePictureWnd(pOwner, AfxTr("FFTの途中経過 - Tavrel"), CStepPicture::kWidth, CStepPicture::kHeight,
                          AfxTr("ステップ"), 0, CFftStages::kSteps - 1, AfxTr("画像として保存...")))
        return;
    if (GetSafeHwnd() != nullptr && CreatePane(CStageSelection::kPaneWidth, CStageSelection::kPaneHeight)) {
        CreateStatusLine();
        KeepPicture();
    }
    CatchUp();
    ShowAndActivate();
}

void CStagesWnd::OnModelChanged(inspect::Change)
{
    // A hidden window asks the model for nothing; Open brings it up to date.
    if (IsWindowVisible())
        CatchUp();
}

void CStagesWnd::RecomputeFixed()
{
    if (m_bShowFixed && m_model.IsLoaded())
        m_fixed = inspect::ComputeFixedFigures(m_model, m_fixedChoice);
    else
        m_fixed.reset();
    // The fixed-point values are drawn with the step: the kept picture is drawn again.
    InvalidatePicture();
}

void CStagesWnd::CatchUp()
{
    RecomputeFixed();
    EnablePosControl(m_model.IsLoaded() ? TRUE : FALSE);
    InvalidatePicture();
    InvalidatePane();
    UpdateReadout();
}

void CStagesWnd::UpdateReadout()
{
    // The line speaks of the value under the pointer on the picture shown now, or of nothing.
    SetStatusText(m_bPointerOnPicture ? CStageSelection::ReadoutAt(m_model, GetPos(), m_ptPointer) : CString());
}

void CStagesWnd::OnDraw(CDC* pDC) { CStepPicture(m_model, GetPos(), m_selection, GetFixed()).Draw(pDC); }

void CStagesWnd::OnDrawKept(CDC* pDC) { CStepPicture(m_model, GetPos(), m_selection, GetFixed()).DrawStep(pDC); }

void CStagesWnd::OnDrawOver(CDC* pDC) { CStepPicture(m_model, GetPos(), m_selection, GetFixed()).DrawMarks(pDC); }

void CStagesWnd::SelectionChanged()
{
    InvalidateOver();
    InvalidatePane();
}

void CStagesWnd::OnPosChanged(int)
{
    InvalidatePicture();
    UpdateReadout();
}

void CStagesWnd::OnSavePicture()
{
    const std::string proposed = AfxWords("FFTの途中経過_ステップ%1.png", {std::to_string(GetPos())});
    SavePictureAsAsked(*this, proposed.c_str());
}

void CStagesWnd::GetSavedPictureSize(int& cx, int& cy) const
{
    cx = CStepSlidePicture::kWidth;
    cy = CStepSlidePicture::kHeight;
}

void CStagesWnd::OnDrawSavedPicture(CDC* pDC) { CStepSlidePicture(m_model, GetPos(), m_selection).Draw(pDC); }

void CStagesWnd::OnDrawPane(CDC* pDC)
{
    if (m_model.IsLoaded())
        m_selection.DrawPane(pDC, m_model, GetFixed());
}

void CStagesWnd::OnAreaLButtonDown(int nArea, CPoint point)
{
    if (!m_model.IsLoaded())
        return;
    if (nArea == kPictureArea) {
        const int index = CStageSelection::PositionAt(m_model, point);
        if (index < 0)
            return;
        m_selection.Select(GetPos(), index);
    } else {
        int step = 0;
        int index = 0;
        // The integer arithmetic stands in the diagram's place: no node to click then.
        if (m_fixed || !m_selection.NodeAt(point, step, index))
            return;
        m_selection.Select(step, index);
        SetPos(step);
    }
    SelectionChanged();
}

void CStagesWnd::ShowValue(int nStep, int nIndex)
{
    m_selection.Select(nStep, nIndex);
    SetPos(m_selection.GetStep());
    InvalidatePicture();
    InvalidatePane();
}

void CStagesWnd::OnAreaMouseMove(int nArea, CPoint point)
{
    m_bPointerOnPicture = nArea == kPictureArea;
    m_ptPointer = point;
    UpdateReadout();
}

void CStagesWnd::OnAreaMouseLeave(int)
{
    m_bPointerOnPicture = false;
    UpdateReadout();
}

BOOL CStagesWnd::OnAreaKeyDown(UINT nChar)
{
    if (!m_model.IsLoaded())
        return FALSE;
    // Without a selection, Home and End make one at the step shown.
    const int step = m_selection.IsSelected() ? m_selection.GetStep() : GetPos();
    switch (nChar) {
    case VK_LEFT:
    case VK_RIGHT:
        if (!m_selection.IsSelected())
            return FALSE;
        m_selection.Move(nChar == VK_LEFT ? -1 : 1);
        break;
    case VK_HOME: m_selection.Select(step, 0); break;
    case VK_END: m_selection.Select(step, fft::kSize - 1); break;
    case 'F':
        m_bShowFixed = !m_bShowFixed;
        RecomputeFixed();
        break;
    case 'Q':
        if (!m_bShowFixed)
            return FALSE;
        m_fixedChoice.width = m_fixedChoice.width == fft::FixedWidth::q15 ? fft::FixedWidth::q31 : fft::FixedWidth::q15;
        RecomputeFixed();
        break;
    default: return FALSE;
    }
    SelectionChanged();
    return TRUE;
}
