#pragma once
// CWnd: a window of the program, a command target with a native window behind it. A CWnd
// object can exist without its window (before Create, or in tests); its operations then do
// nothing and report failure where they return a result.

#include <memory>

#include "framework/core/cmdtarget.h"
#include "framework/core/cstring.h"

class CWindowFrame;

// The native window behind a CWnd; its contents are the framework's own.
struct HWND__;
using HWND = HWND__*;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// Window styles, kept for the creation calls of the program; the framework reads the few
// that have a meaning here (visibility, the bars' edges and features).
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // Marks the rectangle (null: the whole client area) for repainting; with bErase the
    // background is erased first. The paint follows from the event loop.
    BOOL InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void Invalidate(BOOL bErase = TRUE) { InvalidateRect(nullptr, bErase); }
    // Paints whatever is marked, now.
    void UpdateWindow();
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    // The frame window that holds this window, or null (a top-level window, or no window).
    CWindowFrame* GetParentFrame() const;

    // Lets a class change the creation structure before its window is made.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Destroys the native window; the object stays.
    virtual BOOL DestroyWindow();

    // Sends WM_CREATE through the message map: the first entry along the chain runs, and
    // its result (0 to go on, -1 to fail) is returned. Without an entry the result is 0.
    int SendCreate(LPCREATESTRUCT lpCreateStruct);
    // Sends a mouse message through the message map, as the native window does: WM_MOUSEMOVE
    // whenever the mouse moves over the window or enters it, with the keys and buttons held
    // (MK_...) and the point in the window's client coordinates; WM_MOUSELEAVE when it leaves
    // (nFlags and point unused). FALSE when no entry along the chain takes the message.
    BOOL SendMouseMessage(UINT nMessage, UINT nFlags, CPoint point);

    // Called after the native window has been destroyed.
    virtual void PostNcDestroy() {}

    HWND m_hWnd{nullptr};
};

// The application's main window (CWinApp::m_pMainWnd, which the application object names to
// this layer when it is made), or null before there is one or without an application
// object: the owner of dialogs that are given none.
CWnd* AfxGetMainWnd();
