/*
 * Shows the transform's steps in a window, with a pane for picking one value of one step. Input
 * and table come from the view: CatchUp hands them to the stage and error calculators, and the
 * drawing methods then use the results. Clicks and keys change a shared selection, which both the
 * picture and the pane display, so each change invalidates both.
 */
#include "view/stageswnd.h"

#include <string>

#include "framework/core/resources.h"
#include "view/picturesave.h"
#include "view/tavrelview.h"

IMPLEMENT_DYNAMIC(CStagesWnd, CPictureWnd)

CStagesWnd::CStagesWnd(CTavrelView* pView) : m_pView(pView) {}

CStagesWnd::~CStagesWnd() = default;

void CStagesWnd::Open(CWnd* pOwner)
{
    if (GetSafeHwnd() == nullptr &&
        !CreatePictureWnd(pOwner, "FFTの途中経過 - Tavrel", CFftStages::kPictureWidth, kPictureHeight, "ステップ", 0,
                          CFftStages::kSteps - 1, "画像として保存..."))
        return;
    if (GetSafeHwnd() != nullptr && CreatePane(CStageSelection::kPaneWidth, CStageSelection::kPaneHeight))
        CreateStatusLine();
    CatchUp();
    ShowAndActivate();
}

void CStagesWnd::FollowView()
{
    // A hidden window computes nothing; Open brings it up to date.
    if (IsWindowVisible())
        CatchUp();
}

// Repeating this is cheap for the stages, since their Compute returns early when input and table
// are bit for bit unchanged.
void CStagesWnd::CatchUp()
{
    if (m_pView->m_bLoaded) {
        m_stages.Compute(m_pView->m_dInput, m_pView->m_dTrig);
        m_errors.Compute(m_pView->m_dInput, m_pView->m_dTrig);
    }
    EnablePosControl(m_pView->m_bLoaded);
    InvalidatePicture();
    InvalidatePane();
}

void CStagesWnd::OnDraw(CDC* pDC)
{
    m_stages.Draw(pDC, *m_pView, GetPos());
    m_errors.Draw(pDC, *m_pView, GetPos(), CFftStages::kPictureHeight);
    if (m_stages.IsComputed())
        m_selection.DrawMarks(pDC, *m_pView, GetPos());
}

// The pane is drawn from the selection and the stages, not from the position, so only the picture
// is invalidated.
void CStagesWnd::OnPosChanged(int) { InvalidatePicture(); }

void CStagesWnd::OnSavePicture()
{
    const std::string proposed = "FFTの途中経過_ステップ" + std::to_string(GetPos()) + ".png";
    SavePictureAsAsked(*this, proposed.c_str());
}

void CStagesWnd::OnDrawPane(CDC* pDC)
{
    if (m_pView->m_bLoaded && m_stages.IsComputed())
        m_selection.DrawPane(pDC, m_stages);
}

void CStagesWnd::OnAreaLButtonDown(int nArea, CPoint point)
{
    // Both tests are needed: once computed, the stages stay computed even if the view's m_bLoaded
    // is clear.
    if (!m_pView->m_bLoaded || !m_stages.IsComputed())
        return;
    if (nArea == kPictureArea) {
        const int index = CStageSelection::PositionAt(*m_pView, point);
        if (index < 0)
            return;
        m_selection.Select(GetPos(), index);
    } else {
        // A node in the pane carries its own step, so the picture is moved there too; a click in
        // the picture keeps the step shown.
        int step = 0;
        int index = 0;
        if (!m_selection.NodeAt(point, step, index))
            return;
        m_selection.Select(step, index);
        SetPos(step);
    }
    InvalidatePicture();
    InvalidatePane();
}

void CStagesWnd::OnAreaMouseMove(int nArea, CPoint point)
{
    CString text;
    // Elsewhere the text stays empty, which clears the previous readout.
    if (nArea == kPictureArea && m_pView->m_bLoaded)
        text = CStageSelection::ReadoutAt(*m_pView, m_stages, GetPos(), point);
    SetStatusText(text);
}

void CStagesWnd::OnAreaMouseLeave(int) { SetStatusText(CString()); }

BOOL CStagesWnd::OnAreaKeyDown(UINT nChar)
{
    if (!m_pView->m_bLoaded || !m_stages.IsComputed())
        return FALSE;
    // Without a selection, Home and End make one at the step shown.
    const int step = m_selection.IsSelected() ? m_selection.GetStep() : GetPos();
    // Keys leave the window's position alone: with step 3 selected and step 7 shown, End selects
    // index 1023 of step 3.
    switch (nChar) {
    case VK_LEFT:
    case VK_RIGHT:
        if (!m_selection.IsSelected())
            return FALSE;
        m_selection.Move(nChar == VK_LEFT ? -1 : 1);
        break;
    case VK_HOME: m_selection.Select(step, 0); break;
    case VK_END: m_selection.Select(step, FFT_SIZE - 1); break;
    default: return FALSE;
    }
    InvalidatePicture();
    InvalidatePane();
    return TRUE;
}
