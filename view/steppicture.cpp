#include "view/steppicture.h"

void CStepPicture::Draw(CDC* pDC) const
{
    CFftStages::Draw(pDC, m_model, m_nStep, m_pFixed);
    CStepErrorsPage::Draw(pDC, m_model, m_nStep, CFftStages::kPictureHeight);
    m_selection.DrawMarks(pDC, m_model, m_nStep);
}
