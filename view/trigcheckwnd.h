#pragma once
// CTrigCheckWnd: the window that FFT > table check opens beside the main window. It shows the
// trig table checked row by row (CTrigCheckPage); the slider or spin box chooses the row
// described and marked on the plots, and starts at the worst row each time the table changes.
// The page can be saved as an image. It follows its view's table after every load, as the
// stages window does, and only notes that it is behind while it is hidden.

#include "framework/window/picturewnd.h"
#include "view/trigcheckpage.h"

class CTavrelView;

class CTrigCheckWnd : public CPictureWnd {
    DECLARE_DYNAMIC(CTrigCheckWnd)
public:
    explicit CTrigCheckWnd(CTavrelView* pView);
    ~CTrigCheckWnd() override;

    // Makes the window beside pOwner the first time, brings it up to date and shows it.
    void Open(CWnd* pOwner);
    // The view's data or flags have changed.
    void FollowView();

    const CTrigCheckPage& GetPage() const { return m_page; }

    void OnDraw(CDC* pDC) override;
    void OnPosChanged(int nPos) override;
    void OnSavePicture() override;

private:
    void CatchUp();

    CTavrelView* m_pView;
    CTrigCheckPage m_page;
};
