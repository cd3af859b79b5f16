#include "view/stageswnd.h"

#include "view/tavrelview.h"

IMPLEMENT_DYNAMIC(CStagesWnd, CPictureWnd)

CStagesWnd::CStagesWnd(CTavrelView* pView) : m_pView(pView) {}

CStagesWnd::~CStagesWnd() = default;

void CStagesWnd::Open(CWnd* pOwner)
{
    if (GetSafeHwnd() == nullptr &&
        !CreatePictureWnd(pOwner, "FFTの途中経過 - Tavrel", CFftStages::kPictureWidth, CFftStages::kPictureHeight,
                          "ステップ", 0, CFftStages::kSteps - 1))
        return;
    CatchUp();
    ShowAndActivate();
}

void CStagesWnd::FollowView()
{
    // A hidden window computes nothing; Open brings it up to date.
    if (IsWindowVisible())
        CatchUp();
}

void CStagesWnd::CatchUp()
{
    if (m_pView->m_bLoaded)
        m_stages.Compute(m_pView->m_dInput, m_pView->m_dTrig);
    EnablePosControl(m_pView->m_bLoaded);
    InvalidatePicture();
}

void CStagesWnd::OnDraw(CDC* pDC) { m_stages.Draw(pDC, *m_pView, GetPos()); }

void CStagesWnd::OnPosChanged(int) { InvalidatePicture(); }
