/*
 * Connects the picture window to the check page: opening it or a change in the view leads to
 * CatchUp, which recomputes if needed and requests a repaint.
 */
#include "view/trigcheckwnd.h"

#include "view/picturesave.h"
#include "view/tavrelview.h"

IMPLEMENT_DYNAMIC(CTrigCheckWnd, CPictureWnd)

CTrigCheckWnd::CTrigCheckWnd(CTavrelView* pView) : m_pView(pView) {}

CTrigCheckWnd::~CTrigCheckWnd() = default;

void CTrigCheckWnd::Open(CWnd* pOwner)
{
    // The window is created once and reused; if creation fails, nothing is shown.
    if (GetSafeHwnd() == nullptr &&
        !CreatePictureWnd(pOwner, "三角関数の表の検査 - Tavrel", CTrigCheckPage::kPictureWidth,
                          CTrigCheckPage::kPictureHeight, "行", 0, FFT_SIZE - 1, "画像として保存..."))
        return;
    CatchUp();
    ShowAndActivate();
}

void CTrigCheckWnd::FollowView()
{
    // A hidden window skips the check, because Open catches up before showing it.
    if (IsWindowVisible())
        CatchUp();
}

void CTrigCheckWnd::CatchUp()
{
    // A new table starts at its worst row.
    if (m_pView->m_bLoaded && m_page.Compute(m_pView->m_dTrig))
        SetPos(m_page.GetCheck().worst[0]);
    EnablePosControl(m_pView->m_bLoaded);
    InvalidatePicture();
}

void CTrigCheckWnd::OnDraw(CDC* pDC) { m_page.Draw(pDC, *m_pView, GetPos()); }

void CTrigCheckWnd::OnPosChanged(int) { InvalidatePicture(); }

void CTrigCheckWnd::OnSavePicture() { SavePictureAsAsked(*this, "三角関数の表の検査.png"); }
