#pragma once
// CMainFrame: the main window. It carries a flat toolbar that docks on any edge (or floats)
// and a status bar with the message pane and the CAP, NUM and SCRL panes, and holds the view.

#include "framework/window/bars.h"
#include "framework/docview/frame.h"

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Keeps the framework's defaults: FALSE only when the base refuses.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    // Makes the toolbar and the status bar and docks the toolbar at the top; -1 (with a line
    // on the trace output) when a bar cannot be made.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

    DECLARE_MESSAGE_MAP()
};
