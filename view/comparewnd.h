#pragma once
// CCompareWnd: the window that FFT > compare opens beside the main window, once a spectrum
// file has been read: another transform's output compared bin by bin (CComparePage). The
// slider or spin box chooses the bin described and marked, starting at the bin of the largest
// difference from the exact DFT. It compares the file again after a load that changed the
// data. The page can be saved as an image.

#include "framework/window/picturewnd.h"
#include "view/comparepage.h"

class CTavrelView;

class CCompareWnd : public CPictureWnd {
    DECLARE_DYNAMIC(CCompareWnd)
public:
    explicit CCompareWnd(CTavrelView* pView);
    ~CCompareWnd() override;

    // Asks for a spectrum file over pOwner, reads it and compares it with the view's data;
    // then shows the window. A file that cannot be read or compared is reported in a box,
    // and the window keeps what it showed.
    void ChooseAndCompare(CWnd* pOwner);
    // Compares the file lpszPathName without asking (what the dialog's choice leads to).
    BOOL CompareFile(CWnd* pOwner, const char* lpszPathName);
    void FollowView();

    const CComparePage& GetPage() const { return m_page; }

    void OnDraw(CDC* pDC) override;
    void OnPosChanged(int nPos) override;
    void OnSavePicture() override;

private:
    CTavrelView* m_pView;
    CComparePage m_page;
};
