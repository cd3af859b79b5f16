#include "view/steppicture.h"

#include "framework/core/cstring.h"

namespace {
// A context that draws on another one nDy units lower: the pane of the stages window, drawn in
// its own units from its top-left corner, under the step's picture.
class CLowerDC final : public CDC {
public:
    CLowerDC(CDC* pTarget, int nDy) : m_pTarget(pTarget), m_nDy(nDy) {}
    BOOL TextOut(int x, int y, const CString& str) override { return m_pTarget->TextOut(x, y + m_nDy, str); }
    CPoint MoveTo(int x, int y) override
    {
        const CPoint before = m_pTarget->MoveTo(x, y + m_nDy);
        return CPoint(before.x, before.y - m_nDy);
    }
    BOOL LineTo(int x, int y) override { return m_pTarget->LineTo(x, y + m_nDy); }
    CPen* SelectObject(CPen* pPen) override { return m_pTarget->SelectObject(pPen); }

private:
    CDC* m_pTarget;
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
    CFftStages::Draw(pDC, m_model, m_nStep, m_pFixed);
    CStepErrorsPage::Draw(pDC, m_model, m_nStep, CFftStages::kPictureHeight);
}

void CStepSlidePicture::Draw(CDC* pDC) const
{
    CStepPicture(m_model, m_nStep, m_selection).Draw(pDC);
    if (!m_model.IsLoaded())
        return;
    CLowerDC pane(pDC, CStepPicture::kHeight);
    m_selection.DrawPane(&pane, m_model);
}

void CStepPicture::DrawMarks(CDC* pDC) const { m_selection.DrawMarks(pDC, m_model, m_nStep); }
