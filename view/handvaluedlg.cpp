/*
 * A modal form for one complex number. The parts given to the constructor fill two number fields,
 * and OnInitForm keeps the field numbers that OnButton compares to tell the buttons apart. OK
 * copies the fields back into m_dRe and m_dIm, so after a cancel GetRe and GetIm still return the
 * starting values.
 */
#include "view/handvaluedlg.h"

#include <string>

#include "framework/core/lang.h"

CHandValueDlg::CHandValueDlg(int nStep, int nNode, double dRe, double dIm)
    : m_nStep(nStep), m_nNode(nNode), m_dRe(dRe), m_dIm(dIm)
{
}

int CHandValueDlg::DoModal(CWnd* pOwner)
{
    return CFormDialog::DoModal(pOwner, "手計算の値の入力 - Tavrel", kPictureWidth, kPictureHeight);
}

void CHandValueDlg::OnInitForm()
{
    AddGroup("手計算の値");
    AddRow("値");
    m_nRe = AddNumber(-1e6, 1e6, 6, m_dRe, "実部");
    m_nIm = AddNumber(-1e6, 1e6, 6, m_dIm, "虚部");
    SetNumberStep(m_nRe, 0.001);
    SetNumberStep(m_nIm, 0.001);
    SetFirstFocus(m_nRe);
    m_nOk = AddBottomButton("OK", TRUE);
    m_nCancel = AddBottomButton("キャンセル", FALSE);
}

void CHandValueDlg::OnButton(int nField)
{
    if (nField == m_nOk) {
        // Both fields are read before EndDialog closes the form.
        m_dRe = GetNumber(m_nRe);
        m_dIm = GetNumber(m_nIm);
        EndDialog(IDOK);
    } else if (nField == m_nCancel) {
        EndDialog(IDCANCEL);
    }
}

void CHandValueDlg::OnDrawPicture(CDC* pDC)
{
    pDC->TextOut(10, 12,
                 CString(AfxWords("ステップ%1の節点%2の値を手で計算して入力する",
                                  {std::to_string(m_nStep), std::to_string(m_nNode)})));
}
