#include "view/steppicture.h"

void CStepPicture::Draw(CDC* pDC) const
{
    CFftStages::Draw(pDC, m_model, m_nStep);
    CStepErrorsPage::Draw(pDC, m_model, m_nStep, CFftStages::kPictureHeight);
    m_selection.DrawMarks(pDC, m_model, m_nStep);
}
