/*
 * Keeps a window on the table check in step with the model. Opening it and a data change while it
 * is visible both lead to CatchUp, which moves to the starting row only for a table not yet shown,
 * then repaints; moving the slider only repaints.
 */
#include "view/trigcheckwnd.h"

#include "framework/core/lang.h"

#include "view/picturesave.h"
#include "view/tablecheckpicture.h"

IMPLEMENT_DYNAMIC(CTrigCheckWnd, CPictureWnd)

CTrigCheckWnd::CTrigCheckWnd(const inspect::InspectionModel& model) : m_model(model) { m_model.AddObserver(this); }

CTrigCheckWnd::~CTrigCheckWnd() { m_model.RemoveObserver(this); }

void CTrigCheckWnd::Open(CWnd* pOwner)
{
    if (GetSafeHwnd() == nullptr &&
        !CreatePictureWnd(pOwner, AfxTr("三角関数の表の検査 - Tavrel"), CTrigCheckPage::kPictureWidth,
                          CTrigCheckPage::kPictureHeight, AfxTr("行"), 0, fft::kSize - 1, AfxTr("画像として保存...")))
        return;
    // Brought up to date before it is shown, since changes that came while it was hidden were
    // passed over.
    CatchUp();
    ShowAndActivate();
}

void CTrigCheckWnd::OnModelChanged(inspect::Change change)
{
    if (change == inspect::Change::data && IsWindowVisible())
        CatchUp();
}

void CTrigCheckWnd::CatchUp()
{
    // A new table starts at its worst row.
    if (m_model.IsLoaded() && m_model.GetTableGeneration() != m_nShownGeneration) {
        SetPos(CTableCheckPicture::FirstRow(m_model));
        // Remembering the generation keeps the row the user chose when the same table is shown
        // again.
        m_nShownGeneration = m_model.GetTableGeneration();
    }
    EnablePosControl(m_model.IsLoaded() ? TRUE : FALSE);
    InvalidatePicture();
}

void CTrigCheckWnd::OnDraw(CDC* pDC) { CTableCheckPicture(m_model, GetPos()).Draw(pDC); }

void CTrigCheckWnd::OnPosChanged(int) { InvalidatePicture(); }

void CTrigCheckWnd::OnSavePicture() { SavePictureAsAsked(*this, AfxTr("三角関数の表の検査.png")); }
