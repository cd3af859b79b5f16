#pragma once
// CWindowFrame: the main frame's window side, a main window with a menu bar, accelerators,
// an icon and control bars around its client area. It knows no document and no view:
// CFrameWnd (framework/docview/frame.h) adds them, and the program's frames derive from that.
//
// LoadFrame makes it from one resource number: the menu, the accelerator table and the icon
// of that number, and the window title from the first field of the string of that number.
// Commands go to the frame, and through OnCmdMsg to whatever a derived frame routes them to.
// Menus are brought up to date through the update handlers as they open, the bars while the
// program is idle; a command that nothing handles is disabled, and its accelerator does
// nothing.

#include <vector>

#include "framework/window/bars.h"
#include "framework/window/wnd.h"

struct CCreateContext;

inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
inline constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

// What a frame keeps while it shows print preview, to be as it was afterwards: the bars that
// were shown, the menu bar, the accelerators and the view's pane. Before entering preview,
// barsShown names the bars to show during it (the status bar, which shows the page).
struct CPrintPreviewStateImpl;
struct CPrintPreviewState {
    CPrintPreviewState();
    ~CPrintPreviewState();
    CPrintPreviewState(const CPrintPreviewState&) = delete;
    CPrintPreviewState& operator=(const CPrintPreviewState&) = delete;

    std::vector<UINT> barsShown{AFX_IDW_STATUS_BAR};
    // Closes the preview when the frame is asked to close while it shows: the close box then
    // returns to the view, as the preview's own close button does.
    void (*lpfnCloseProc)(CWindowFrame* pFrameWnd){nullptr};
    CPrintPreviewStateImpl* m_pImpl{nullptr}; // the framework's native side
};

class CWindowFrame : public CWnd {
    DECLARE_DYNCREATE(CWindowFrame)
public:
    CWindowFrame();
    ~CWindowFrame() override;

    // Makes the window from resource nIDResource and sends it WM_CREATE with pContext at hand
    // for making the client area. FALSE when a resource is missing or OnCreate returns -1; the
    // frame object is then deleted.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    // Adds FWS_PREFIXTITLE to FWS_ADDTOTITLE and the client edge.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Makes the client area (OnCreateClient). -1 when that fails.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Here a frame with nothing in its client area; CFrameWnd makes the context's view.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);

    // Sets the caption; here the window title alone, CFrameWnd adds the document's title.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(const char* lpszTitle) { m_strTitle = lpszTitle; }
    // Shows the window (SW_HIDE: hides it), raised and active.
    void ActivateFrame(int nCmdShow = -1);

    // Docking: the edges that accept bars, and putting a bar on one (nDockBarID 0: the edge
    // of the bar's own alignment).
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    CControlBar* GetControlBar(UINT nID) const;

    // The message pane: a text, or the prompt of a command (the part of its string row before
    // the line break; empty without a row). AFX_IDS_IDLEMESSAGE is the text when idle.
    void SetMessageText(const char* lpszText);
    void SetMessageText(UINT nID);
    CString GetMessageText() const;

    // Carries a command out as the user's menu choice, button or key would: updated first,
    // and dropped when disabled. TRUE when a handler ran. (The document side keeps a command
    // that comes while another waits for a data file, for after it.)
    virtual BOOL OnCommand(UINT nID);
    // Brings the bars up to date, as the program does whenever it becomes idle.
    void OnIdleUpdateCmdUI();
    // Brings every menu item up to date, as opening its menu does.
    void UpdateMenus();

    // Closing the window: a preview on show closes instead; else the window is destroyed.
    virtual void OnClose();
    // A preview on show ends first; then the window goes.
    BOOL DestroyWindow() override;
    // Frames delete themselves when their window has gone.
    void PostNcDestroy() override;

    // Print preview: entering it hides the menu bar, the accelerators, the client area and
    // every bar but those pState names (and remembers what was shown); leaving it puts all
    // back. TRUE while the frame shows a preview.
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);
    BOOL IsInPreviewMode() const { return m_pPreviewState != nullptr ? TRUE : FALSE; }
    // Puts pWnd's window in the frame's client area, where the view's pane was (the preview's
    // pages while the frame is in preview mode).
    void SetPreviewPane(CWnd* pWnd);

    // View > Toolbar and View > Status bar, and their check marks.
    void OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    DWORD m_dwStyle{0};
    DWORD m_dwExStyle{0};
    DWORD m_dwDockStyle{0};
    UINT m_nIDHelp{0};
    std::vector<CControlBar*> m_listControlBars;

    DECLARE_MESSAGE_MAP()

protected:
    // The note that follows the idle text in the message pane (empty: none); CFrameWnd's is
    // the active view's.
    virtual CString IdleMessageNote() const;
    // Shows title as the window's caption.
    void SetCaption(const CString& title);
    // Puts pWnd's window in the client area, within the client edge when the frame has one.
    void SetClientWindow(CWnd* pWnd);

    CString m_strTitle;
    CCreateContext* m_pCreateContext{nullptr};    // while LoadFrame runs
    CPrintPreviewState* m_pPreviewState{nullptr}; // while in preview mode

private:
    // The two halves of OnSetPreviewMode, for a frame with its native window.
    void EnterPreviewMode(CPrintPreviewState* pState);
    void LeavePreviewMode(CPrintPreviewState* pState);
};
