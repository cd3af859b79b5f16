#include "view/stageswnd.h"

#include <string>

#include "framework/draw/filedc.h"
#include "framework/window/msgbox.h"
#include "view/tavrelview.h"

IMPLEMENT_DYNAMIC(CStagesWnd, CPictureWnd)

CStagesWnd::CStagesWnd(CTavrelView* pView) : m_pView(pView) {}

CStagesWnd::~CStagesWnd() = default;

void CStagesWnd::Open(CWnd* pOwner)
{
    if (GetSafeHwnd() == nullptr &&
        !CreatePictureWnd(pOwner, "FFTの途中経過 - Tavrel", CFftStages::kPictureWidth, kPictureHeight,
                          "ステップ", 0, CFftStages::kSteps - 1, "画像として保存..."))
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
    if (m_pView->m_bLoaded) {
        m_stages.Compute(m_pView->m_dInput, m_pView->m_dTrig);
        m_errors.Compute(m_pView->m_dInput, m_pView->m_dTrig);
    }
    EnablePosControl(m_pView->m_bLoaded);
    InvalidatePicture();
}

void CStagesWnd::OnDraw(CDC* pDC)
{
    m_stages.Draw(pDC, *m_pView, GetPos());
    m_errors.Draw(pDC, *m_pView, GetPos(), CFftStages::kPictureHeight);
}

void CStagesWnd::OnPosChanged(int) { InvalidatePicture(); }

void CStagesWnd::OnSavePicture()
{
    const std::string proposed = "FFTの途中経過_ステップ" + std::to_string(GetPos()) + ".png";
    CString path = PromptPictureFileName("画像として保存", "画像 (*.png *.svg *.pdf)", proposed.c_str());
    if (path.IsEmpty())
        return;
    // A name without one of the three kinds is saved as PNG.
    if (CFileDC::KindOf(path) == CFileDC::Kind::unknown)
        path += ".png";
    if (!SavePicture(path)) {
        const CString message = path + "\nこのファイルに画像を保存できませんでした。";
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
}
