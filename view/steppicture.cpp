#include "view/steppicture.h"

#include "framework/core/cstring.h"

namespace {
// A context that draws on another one nDx units to the right and nDy units lower: the pane of
// the stages window under the step's picture, or the error plots at the right of the arrays,
// each drawn in its own units from its own top-left corner.
class COffsetDC final : public CDC {
public:
    COffsetDC(CDC* pTarget, int nDx, int nDy) : m_pTarget(pTarget), m_nDx(nDx), m_nDy(nDy) {}
    BOOL TextOut(int x, int y, const CString& str) override { return m_pTarget->TextOut(x + m_nDx, y + m_nDy, str); }
    CPoint MoveTo(int x, int y) override
    {
        const CPoint before = m_pTarget->MoveTo(x + m_nDx, y + m_nDy);
        return CPoint(before.x - m_nDx, before.y - m_nDy);
    }
    BOOL LineTo(int x, int y) override { return m_pTarget->LineTo(x + m_nDx, y + m_nDy); }
    CPen* SelectObject(CPen* pPen) override { return m_pTarget->SelectObject(pPen); }

private:
    CDC* m_pTarget;
    int m_nDx;
    int m_nDy;
};
} // namespace

void CStepPicture::Draw(CDC* pDC) const
{
    DrawStep(pDC);
    DrawMarks(pDC);
}

void CStepPicture::DrawStep(CDC* pDC) const
{
    CFftStages::Draw(pDC, m_model, m_nStep, m_pFixed, m_zoom);
    if (!m_bBeside) {
        CStepErrorsPage::Draw(pDC, m_model, m_nStep, CFftStages::kPictureHeight);
        return;
    }
    COffsetDC right(pDC, CFftStages::kPictureWidth, 0);
    CStepErrorsPage::Draw(&right, m_model, m_nStep, 0);
}

void CStepSlidePicture::Draw(CDC* pDC) const
{
    CStepPicture(m_model, m_nStep, m_selection, nullptr, m_zoom).Draw(pDC);
    if (!m_model.IsLoaded())
        return;
    COffsetDC pane(pDC, 0, CStepPicture::kHeight);
    m_selection.DrawPane(&pane, m_model);
}

void CStepPicture::DrawMarks(CDC* pDC) const { m_selection.DrawMarks(pDC, m_model, m_nStep, m_zoom); }
