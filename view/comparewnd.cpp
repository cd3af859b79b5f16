/*
 * Takes a spectrum file from its choice to the comparison on screen. The path goes through
 * CComparePage::CompareFile with the model, and each paint draws from the model again, so the
 * window keeps no result of its own, just the chosen position. CompareFile and model changes both
 * move that position to the first bin and invalidate the picture.
 */
#include "view/comparewnd.h"

#include "framework/core/lang.h"
#include "framework/core/msgbox.h"
#include "view/comparisonpicture.h"
#include "view/picturesave.h"

IMPLEMENT_DYNAMIC(CCompareWnd, CPictureWnd)

CCompareWnd::CCompareWnd(inspect::InspectionModel& model) : m_model(model) { m_model.AddObserver(this); }

CCompareWnd::~CCompareWnd() { m_model.RemoveObserver(this); }

void CCompareWnd::ChooseAndCompare(CWnd* pOwner)
{
    // The other transform's spectrum is of the loaded input: without one there is nothing to
    // compare it with.
    if (!m_model.IsLoaded()) {
        AfxMessageBox(AfxTr("比べる前に、FFT→入力波形と三角関数の読込で入力波形を読み込んでください。"),
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const CString path = PromptOpenFileName(pOwner, AfxTr("比較するスペクトルのファイルを開く"),
                                            AfxTr("スペクトル (*.csv *.txt *.dat);;すべてのファイル (*)"));
    if (!path.IsEmpty())
        CompareFile(pOwner, path);
}

BOOL CCompareWnd::CompareFile(CWnd* pOwner, const char* lpszPathName)
{
    CString error;
    if (!CComparePage::CompareFile(m_model, lpszPathName, error)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A null handle means there is no window yet, so one is created; a later file reuses the
    // existing one. Failing here returns FALSE although the file has already been compared.
    if (GetSafeHwnd() == nullptr &&
        !CreatePictureWnd(pOwner, AfxTr("他のFFTの出力との比較 - Tavrel"), CComparePage::kPictureWidth,
                          CComparePage::kPictureHeight, AfxTr("ビン"), 0, fft::kSize - 1, AfxTr("画像として保存...")))
        return FALSE;
    SetPos(CComparisonPicture::FirstBin(m_model));
    EnablePosControl(TRUE);
    InvalidatePicture();
    ShowAndActivate();
    return TRUE;
}

void CCompareWnd::OnModelChanged(inspect::Change change)
{
    // Observation starts in the constructor, before CompareFile creates the window, so a change
    // can arrive while there is no handle.
    if (change != inspect::Change::data || GetSafeHwnd() == nullptr)
        return;
    // New data compared: the bin of the largest difference, unless they do not compare.
    if (const inspect::KeptComparison* pKept = m_model.GetComparison(); pKept != nullptr && pKept->error.empty())
        SetPos(CComparisonPicture::FirstBin(m_model));
    // Also reached when the comparison has an error: the bin then stays, but the picture must
    // still be redrawn.
    InvalidatePicture();
}

void CCompareWnd::OnDraw(CDC* pDC) { CComparisonPicture(m_model, GetPos()).Draw(pDC); }

void CCompareWnd::OnPosChanged(int) { InvalidatePicture(); }

void CCompareWnd::OnSavePicture() { SavePictureAsAsked(*this, AfxTr("他のFFTの出力との比較.png")); }
