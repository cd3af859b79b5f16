#pragma once
// CFrameWnd: the main frame with its document side: the window of framework/window/frame.h
// with one view in its client area, made from the creation context that the document
// template gives LoadFrame.
//
// The caption is the active document's title, " - " and the window title (FWS_ADDTOTITLE
// with FWS_PREFIXTITLE). Commands go to the active view (and its document) first, then to
// the frame, then to the application. Closing the window asks the document first
// (SaveModified); the views go with the window, and with the main window the program ends.

#include "framework/window/frame.h"

class CView;
class CDocument;
struct CCreateContext;

class CFrameWnd : public CWindowFrame {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Makes the client area: the view of the creation context. FALSE when that fails.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew);
    CDocument* GetActiveDocument() const;

    // Sets the caption from the window title and the active document's title.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // Gives the views their first update, and shows the frame when bMakeVisible is set.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    // A command that comes while another command waits for a data file (from a timer, another
    // window) is kept, and carried out once the waiting one has finished.
    BOOL OnCommand(UINT nID) override;
    // The active view (and its document), the frame, the application.
    BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Closing the window: the document may object (SaveModified); the window is then
    // destroyed, and with the main window the program ends.
    void OnClose() override;
    // The views go with their frame; the document stays with its template.
    BOOL DestroyWindow() override;
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()

protected:
    // The active view's note (empty without one).
    CString IdleMessageNote() const override;

    CView* m_pViewActive{nullptr};
};
