/*
 * Keeps one set of fixed-point figures in step with the inspection model and with the user's
 * choice of halving stages, width, rounding and overflow. The slider and the keys change m_choice
 * and go to Recompute, which replaces the figures and invalidates the picture, so OnDraw just
 * paints what is held. A load that comes while the window is hidden only zeroes m_nGeneration;
 * Open then finds it different from the model's and computes.
 */
#include "view/fixedwnd.h"

#include "framework/core/lang.h"

#include "view/fixedpicture.h"
#include "view/picturesave.h"

IMPLEMENT_DYNAMIC(CFixedWnd, CPictureWnd)

CFixedWnd::CFixedWnd(const inspect::InspectionModel& model) : m_model(model) { m_model.AddObserver(this); }

// Pairs with AddObserver in the constructor; without it the model would go on calling a window
// that is gone.
CFixedWnd::~CFixedWnd() { m_model.RemoveObserver(this); }

void CFixedWnd::ScheduleOfPos(int nPos, fft::FixedChoice& choice)
{
    // Stage s reads bit kStages - s: position 513 (bits 9 and 0) halves at stages 1 and 10.
    for (int s = 1; s <= fft::kStages; ++s)
        choice.halve[static_cast<std::size_t>(s - 1)] = ((nPos >> (fft::kStages - s)) & 1) != 0;
}

void CFixedWnd::Open(CWnd* pOwner)
{
    if (GetSafeHwnd() == nullptr) {
        if (!CreatePictureWnd(pOwner, AfxTr("固定小数点の段ごとの精度 - Tavrel"), CFixedPage::kPictureWidth,
                              CFixedPage::kPictureHeight, AfxTr("半分にする段"), 0, kAllStages,
                              AfxTr("画像として保存...")))
            return;
        SetPos(kAllStages);
        ScheduleOfPos(kAllStages, m_choice);
    }
    if (m_model.IsLoaded() && m_model.GetGeneration() != m_nGeneration)
        Recompute();
    ShowAndActivate();
}

void CFixedWnd::OnModelChanged(inspect::Change change)
{
    if (change != inspect::Change::data)
        return;
    m_nGeneration = 0; // what is shown is of data that are gone
    if (IsWindowVisible())
        Recompute();
}

void CFixedWnd::Recompute()
{
    if (m_model.IsLoaded()) {
        m_figures = inspect::ComputeFixedFigures(m_model, m_choice);
        m_nGeneration = m_model.GetGeneration();
    } else {
        m_figures.reset();
    }
    InvalidatePicture();
}

void CFixedWnd::OnDraw(CDC* pDC) { CFixedPicture(GetFigures()).Draw(pDC); }

void CFixedWnd::OnPosChanged(int nPos)
{
    ScheduleOfPos(nPos, m_choice);
    Recompute();
}

BOOL CFixedWnd::OnAreaKeyDown(UINT nChar)
{
    switch (nChar) {
    case 'Q':
        m_choice.width = m_choice.width == fft::FixedWidth::q15 ? fft::FixedWidth::q31 : fft::FixedWidth::q15;
        break;
    case 'R': m_choice.round = !m_choice.round; break;
    case 'W': m_choice.saturate = !m_choice.saturate; break;
    // Any other key returns before the Recompute below.
    default: return FALSE;
    }
    Recompute();
    return TRUE;
}

void CFixedWnd::OnSavePicture() { SavePictureAsAsked(*this, AfxTr("固定小数点の段ごとの精度.png")); }
