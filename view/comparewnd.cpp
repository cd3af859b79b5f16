/*
 * Connects the comparison page to a window: a chosen file goes through CompareFile into m_page,
 * and the picture is redrawn from there. The page holds the results and the base window the chosen
 * bin, which OnDraw reads afresh each time, so a change of position only has to invalidate the
 * picture.
 */
#include "view/comparewnd.h"

#include "framework/core/msgbox.h"
#include "view/picturesave.h"
#include "view/tavrelview.h"

IMPLEMENT_DYNAMIC(CCompareWnd, CPictureWnd)

CCompareWnd::CCompareWnd(CTavrelView* pView) : m_pView(pView) {}

CCompareWnd::~CCompareWnd() = default;

void CCompareWnd::ChooseAndCompare(CWnd* pOwner)
{
    // The other transform's spectrum is of the loaded input: without one there is nothing to
    // compare it with.
    if (!m_pView->m_bLoaded) {
        AfxMessageBox("比べる前に、FFT→入力波形と三角関数の読込で入力波形を読み込んでください。",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const CString path = PromptOpenFileName(pOwner, "比較するスペクトルのファイルを開く",
                                            "スペクトル (*.csv *.txt *.dat);;すべてのファイル (*)");
    if (!path.IsEmpty())
        CompareFile(pOwner, path);
}

BOOL CCompareWnd::CompareFile(CWnd* pOwner, const char* lpszPathName)
{
    fft::SpectrumText text;
    CString error;
    // Compare runs only after a successful read, and error holds the reason of whichever step
    // failed.
    if (!CComparePage::ReadSpectrumFile(lpszPathName, text, error) ||
        !m_page.Compare(lpszPathName, text, m_pView->m_dInput, m_pView->m_dTrig, error)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Created only after a comparison has succeeded, so a bad first file opens no window; later
    // files reuse it.
    if (GetSafeHwnd() == nullptr &&
        !CreatePictureWnd(pOwner, "他のFFTの出力との比較 - Tavrel", CComparePage::kPictureWidth,
                          CComparePage::kPictureHeight, "ビン", 0, FFT_SIZE - 1, "画像として保存..."))
        return FALSE;
    SetPos(m_page.GetComparison().worst[0]);
    EnablePosControl(TRUE);
    // Needed whatever the position, since a new file can have the same worst bin as the last.
    InvalidatePicture();
    ShowAndActivate();
    return TRUE;
}

void CCompareWnd::FollowView()
{
    // Follow changes the page, so it stands last and runs only with a window and loaded data.
    if (GetSafeHwnd() != nullptr && m_pView->m_bLoaded && m_page.Follow(m_pView->m_dInput, m_pView->m_dTrig)) {
        if (m_page.HasComparison())
            SetPos(m_page.GetComparison().worst[0]);
        InvalidatePicture();
    }
}

void CCompareWnd::OnDraw(CDC* pDC) { m_page.Draw(pDC, *m_pView, GetPos()); }

void CCompareWnd::OnPosChanged(int) { InvalidatePicture(); }

void CCompareWnd::OnSavePicture() { SavePictureAsAsked(*this, "他のFFTの出力との比較.png"); }
