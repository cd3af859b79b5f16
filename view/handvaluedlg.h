#pragma once
// CHandValueDlg: the box in which a learner types the value they worked out by hand for one
// node of the butterfly network (view/networkwnd.h): its real and imaginary parts, to six
// decimals. OK keeps them, Cancel and Esc leave everything as it was.

#include "framework/window/formdlg.h"

class CHandValueDlg : public CFormDialog {
public:
    CHandValueDlg(int nStep, int nNode, double dRe, double dIm);

    // Shows the box over pOwner; IDOK when the person kept the value.
    int DoModal(CWnd* pOwner);
    double GetRe() const { return m_dRe; }
    double GetIm() const { return m_dIm; }

    static constexpr int kPictureWidth = 460;
    static constexpr int kPictureHeight = 40;

    void OnInitForm() override;
    void OnButton(int nField) override;
    void OnDrawPicture(CDC* pDC) override;
    // The fields, once the form exists.
    int GetReField() const { return m_nRe; }
    int GetImField() const { return m_nIm; }
    int GetOkButton() const { return m_nOk; }

private:
    int m_nStep;
    int m_nNode;
    double m_dRe;
    double m_dIm;
    int m_nRe{-1};
    int m_nIm{-1};
    int m_nOk{-1};
    int m_nCancel{-1};
};
