#pragma once
// The print preview's bar: a row of text buttons along the top of the frame, from the left
// "印刷(&P)...", "次ページ(&N)", "前ページ(&V)", "2 ページ(&T)" (or "1 ページ(&O)" while two pages
// are shown), "拡大(&I)", "縮小(&O)" and "閉じる(&C)". Each button carries out its command
// through the frame, as a menu item would; the frame's idle update enables each button only
// when its command can act, and gives the page-count button its text.

#include "framework/window/bars.h"

class CPreviewBar : public CControlBar {
    DECLARE_DYNAMIC(CPreviewBar)
public:
    CPreviewBar();
    ~CPreviewBar() override;

    // Makes the bar along the top of pFrame; FALSE when the frame has no window or the bar
    // already has one.
    BOOL Create(CFrameWnd* pFrame, UINT nID = AFX_IDW_PREVIEW_BAR);
    // Takes the bar off its frame at once; its window goes once the event loop runs again,
    // since one of its buttons may be handling its own click right now.
    BOOL DestroyWindow() override;

    // How many buttons the bar has.
    static constexpr int kButtonCount = 7;

    void OnUpdateCmdUI(CWindowFrame* pTarget, BOOL bDisableIfNoHndler) override;
};
