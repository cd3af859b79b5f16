#pragma once
// Control bars of a frame: the toolbar and the status bar.
//
// CToolBar is a row of buttons, one per command of its toolbar resource, with images cut
// from the toolbar bitmap of the same number (the system colours put in place of black,
// dark grey, light grey and white). With CBRS_TOOLTIPS a button shows its command's tooltip,
// with CBRS_FLYBY the frame's message pane shows its prompt while the mouse is over it. It
// can be dragged by its gripper to any edge that docking allows, or float.
//
// CStatusBar is a row of panes: the first (ID_SEPARATOR) is the frame's message pane and
// stretches; the others show the text of their string row (CAP, NUM, SCRL) while their lock
// key is on, and are as wide as that text.
//
// The frame updates both while the program is idle, through their commands' update handlers.

#include <vector>

#include "framework/core/ids.h"
#include "framework/window/wnd.h"

class CWindowFrame;

// Bar styles: the edge a bar sits on or may dock to, its borders and features.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
inline constexpr DWORD CBRS_BORDER_TOP = 0x0200;
inline constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
inline constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;
inline constexpr DWORD CBRS_GRIPPER = 0x00400000;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
inline constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
inline constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
// Toolbar control style: flat buttons.
inline constexpr DWORD TBSTYLE_FLAT = 0x0800;

struct CRect : RECT {
    constexpr CRect() = default;
    constexpr CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
};

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    // The edges the bar may dock to (CBRS_ALIGN_...); 0 keeps it where it is.
    void EnableDocking(DWORD dwDockStyle);
    // Updates the bar's buttons or panes through pTarget's routing.
    virtual void OnUpdateCmdUI(CWindowFrame* pTarget, BOOL bDisableIfNoHndler) = 0;
    // Whether the bar is shown (as far as its own state goes: a hidden frame does not count).
    BOOL IsVisible() const;

    DWORD m_dwStyle{0};
    DWORD m_dwDockStyle{0};
    UINT m_nID{0};
    CWindowFrame* m_pDockSite{nullptr};

protected:
    CControlBar();
    ~CControlBar() override;
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    // Makes the bar in pParentWnd, which must be a frame; FALSE when it cannot.
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
    // Takes the buttons from toolbar resource nIDResource and their images from the bitmap of
    // the same number; FALSE when the bar has no window or the toolbar resource is missing or
    // malformed. A missing bitmap leaves the buttons without images (they show their names).
    BOOL LoadToolBar(UINT nIDResource);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The command of button nIndex (0 for a separator).
    UINT GetItemID(int nIndex) const;

    void OnUpdateCmdUI(CWindowFrame* pTarget, BOOL bDisableIfNoHndler) override;

    DWORD m_dwCtrlStyle{0};

private:
    std::vector<UINT> m_items;
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    // Lays out the panes; every id but ID_SEPARATOR needs a string row (its text and width).
    // FALSE when one is missing or the bar has no window.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int nIndex) const;
    BOOL SetPaneText(int nIndex, const char* lpszNewText);
    CString GetPaneText(int nIndex) const;

    // The lock panes follow the keyboard's lock state; the message pane is the frame's.
    void OnUpdateCmdUI(CWindowFrame* pTarget, BOOL bDisableIfNoHndler) override;

private:
    std::vector<UINT> m_panes;
};

// The keyboard's lock state for ID_INDICATOR_CAPS, _NUM and _SCRL: TRUE while the lock is on.
// Read from the X server; FALSE when there is none. Tests may put their own state in place.
BOOL AfxGetLockKeyState(UINT nIndicatorID);
using AfxLockKeyReader = BOOL (*)(UINT nIndicatorID);
AfxLockKeyReader AfxSetLockKeyReader(AfxLockKeyReader reader);
