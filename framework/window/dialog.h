#pragma once
// CDialog: a modal dialog box made from a dialog template (framework/core/resources.h). The
// template's units are dialog units of its font (the 9-point proportional Japanese face):
// a quarter of the font's average character width across, an eighth of its height down.
//
// DoModal shows the box owned by the main window (the main window takes no input meanwhile)
// and returns the id of the button that closed it: IDOK from OK or Enter, IDCANCEL from Esc
// or the close box; -1 when the template is missing.

#include "framework/window/wnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual int DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    UINT m_nIDHelp{0};

protected:
    virtual void DoDataExchange(CDataExchange* pDX);

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    int m_nModalResult{-1};

    DECLARE_MESSAGE_MAP()
};
