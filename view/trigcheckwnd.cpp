#include "view/trigcheckwnd.h"

#include <filesystem>
#include <system_error>

#include "framework/core/fileio.h"
#include "framework/draw/filedc.h"
#include "framework/core/msgbox.h"
#include "view/tavrelview.h"

IMPLEMENT_DYNAMIC(CTrigCheckWnd, CPictureWnd)

CTrigCheckWnd::CTrigCheckWnd(CTavrelView* pView) : m_pView(pView) {}

CTrigCheckWnd::~CTrigCheckWnd() = default;

void CTrigCheckWnd::Open(CWnd* pOwner)
{
    if (GetSafeHwnd() == nullptr &&
        !CreatePictureWnd(pOwner, "三角関数の表の検査 - Tavrel", CTrigCheckPage::kPictureWidth,
                          CTrigCheckPage::kPictureHeight, "行", 0, FFT_SIZE - 1, "画像として保存..."))
        return;
    CatchUp();
    ShowAndActivate();
}

void CTrigCheckWnd::FollowView()
{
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

void CTrigCheckWnd::OnSavePicture()
{
    CString path = PromptPictureFileName("画像として保存", "画像 (*.png *.svg *.pdf)", "三角関数の表の検査.png");
    if (path.IsEmpty())
        return;
    // A name without one of the three kinds is saved as PNG. The dialog asked about the name
    // as typed; the name with the extension may be another file that is already there.
    if (CFileDC::KindOf(path) == CFileDC::Kind::unknown) {
        path += ".png";
        std::error_code ec;
        if (std::filesystem::symlink_status(path.GetString(), ec).type() != std::filesystem::file_type::not_found &&
            AfxMessageBox(path + "\nこのファイルは既にあります。上書きしますか?", MB_YESNO | MB_ICONEXCLAMATION) !=
                IDYES)
            return;
    }
    int err = 0;
    if (!SavePicture(path, &err)) {
        CString message = path + "\nこのファイルに画像を保存できませんでした。";
        if (err != 0)
            message += CString("\n") + AfxFileErrorReason(err);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
}
