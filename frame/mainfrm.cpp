/*
 * Sets up the main window while it is being created: the message map sends WM_CREATE to OnCreate,
 * which builds the bars on top of the base frame, while the other overrides simply defer to
 * CFrameWnd.
 */
#include "frame/mainfrm.h"

#include "framework/core/lang.h"

#include "res/resource.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

const AFX_MSGMAP_ENTRY CMainFrame::messageEntries[] = {
    afx::OnWmCreate(&CMainFrame::OnCreate),
    afx::EndOfMessageMap(),
};
// constinit makes the compiler insist on constant initialization, so the link to the base's map is
// in place before any dynamic initializer runs.
constinit const AFX_MSGMAP CMainFrame::messageMap{&CFrameWnd::messageMap, CMainFrame::messageEntries};
const AFX_MSGMAP* CMainFrame::GetMessageMap() const { return &messageMap; }

namespace {
// The status bar's panes from left to right: the message pane, then the lock keys.
const UINT indicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM,
    ID_INDICATOR_SCRL,
};
} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base goes first, and its failure is passed on before any bar is made.
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;

    // LoadToolBar runs only if CreateEx succeeded, since || stops at the first failure.
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC,
                               CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) {
        TRACE(AfxTr("ツール バーの作成に失敗しました。\n"));
        return -1;
    }

    // The pane count follows the array: 16 bytes / 4 = 4 panes.
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, sizeof(indicators) / sizeof(UINT))) {
        TRACE(AfxTr("ステータス バーの作成に失敗しました。\n"));
        return -1;
    }

    // Both the bar and the frame must allow docking before DockControlBar is called.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);

    return 0;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    return TRUE;
}

void CMainFrame::AssertValid() const { CFrameWnd::AssertValid(); }

void CMainFrame::Dump(CDumpContext& dc) const { CFrameWnd::Dump(dc); }
