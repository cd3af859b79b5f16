// The main frame's side that knows documents and views: its view in the client area, made
// from the creation context, its caption from the document, the routing of commands through
// the view and the document to the application, and its closing. The frame's window side is
// framework/window/frame.cpp and the files beside it.

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

#include "framework/docview/app.h"
#include "framework/docview/appstate.h"
#include "framework/docview/doc.h"
#include "framework/docview/doctempl.h"
#include "framework/docview/frame.h"
#include "framework/docview/view.h"
#include "framework/window/shellnative.h"
#include "framework/window/wndnative.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWindowFrame)

const AFX_MSGMAP_ENTRY CFrameWnd::messageEntries[] = {
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CFrameWnd::messageMap{&CWindowFrame::messageMap, CFrameWnd::messageEntries};
const AFX_MSGMAP* CFrameWnd::GetMessageMap() const { return &messageMap; }

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return TRUE; // a frame without a view
    return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr ? TRUE : FALSE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (afx::WidgetOf(this) == nullptr || pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    if (pObject == nullptr)
        return nullptr;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CView))) {
        delete pObject;
        return nullptr;
    }
    auto* pView = static_cast<CView*>(pObject);
    if (pContext->m_pCurrentDoc != nullptr)
        pContext->m_pCurrentDoc->AddView(pView);
    if (!pView->Create(this, nID)) {
        delete pView;
        return nullptr;
    }
    SetClientWindow(pView);
    if (m_pViewActive == nullptr)
        SetActiveView(pView);
    return pView;
}

void CFrameWnd::SetActiveView(CView* pViewNew)
{
    m_pViewActive = pViewNew;
    if (QWidget* vw = afx::WidgetOf(pViewNew))
        vw->setFocus();
}

CString CFrameWnd::IdleMessageNote() const
{
    return m_pViewActive != nullptr ? m_pViewActive->GetIdleMessageNote() : CString();
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CString title = m_strTitle;
    const CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && (m_dwStyle & FWS_ADDTOTITLE) != 0 && pDoc != nullptr) {
        if ((m_dwStyle & FWS_PREFIXTITLE) != 0)
            title = pDoc->GetTitle() + " - " + m_strTitle;
        else
            title = m_strTitle + " - " + pDoc->GetTitle();
    }
    SetCaption(title);
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    if (m_pViewActive == nullptr && pDoc != nullptr) {
        for (CView* pView : pDoc->GetViews())
            if (pView->GetParentFrame() == this) {
                SetActiveView(pView);
                break;
            }
    }
    if (pDoc != nullptr) {
        const std::vector<CView*> views = pDoc->GetViews();
        for (CView* pView : views)
            if (pView->GetParentFrame() == this)
                pView->OnInitialUpdate();
    }
    OnUpdateFrameTitle(TRUE);
    if (bMakeVisible) {
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        if (pApp != nullptr && pApp->m_pMainWnd == this) {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1; // only the first showing follows the command line
        }
        ActivateFrame(nCmdShow);
    }
}

namespace {
// What came for a frame while a command waited for a data file, in the order it came.
std::vector<std::function<void()>>& Kept()
{
    static std::vector<std::function<void()>> kept;
    return kept;
}

// Keeps what came for pFrame (a command, the close) for after the waiting command, unless
// no command waits: FALSE then, and it runs now. It runs only if the frame is still there.
bool KeptWhileACommandWaits(CFrameWnd* pFrame, std::function<void(CFrameWnd*)> run)
{
    if (!afx::appstate::commandWaited)
        return false;
    QPointer<QWidget> window(afx::WidgetOf(pFrame));
    Kept().emplace_back([window, run = std::move(run)] {
        if (window != nullptr)
            if (auto* pStill = dynamic_cast<CFrameWnd*>(afx::WndFromWidget(window)))
                run(pStill);
    });
    return true;
}

// Once the waiting command has finished, what was kept runs, from the event loop.
void RunWhatWasKept()
{
    afx::appstate::commandWaited = false;
    if (Kept().empty())
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [kept = std::exchange(Kept(), {})] {
        for (const auto& run : kept)
            run();
    });
}
} // namespace

BOOL CFrameWnd::OnCommand(UINT nID)
{
    if (KeptWhileACommandWaits(this, [nID](CFrameWnd* pFrame) { pFrame->OnCommand(nID); }))
        return TRUE;
    ++afx::appstate::commandsRunning;
    const BOOL bDone = CWindowFrame::OnCommand(nID);
    if (--afx::appstate::commandsRunning == 0 && afx::appstate::commandWaited)
        RunWhatWasKept();
    return bDone;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(nID, nCode, pCmdUI, pHandlerInfo))
        return TRUE;
    if (CWindowFrame::OnCmdMsg(nID, nCode, pCmdUI, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pCmdUI, pHandlerInfo) ? TRUE : FALSE;
}

void CFrameWnd::OnClose()
{
    if (KeptWhileACommandWaits(this, [](CFrameWnd* pFrame) { pFrame->OnClose(); }))
        return;
    // Closing the window while it shows print preview closes the preview.
    if (m_pPreviewState != nullptr && m_pPreviewState->lpfnCloseProc != nullptr) {
        m_pPreviewState->lpfnCloseProc(this);
        return;
    }
    CDocument* pDoc = GetActiveDocument();
    if (pDoc != nullptr && !pDoc->SaveModified())
        return;
    CWindowFrame::OnClose();
}

BOOL CFrameWnd::DestroyWindow()
{
    if (afx::WidgetOf(this) == nullptr)
        return FALSE;
    // A preview ends first, so that the view is the frame's own again.
    if (m_pPreviewState != nullptr && m_pPreviewState->lpfnCloseProc != nullptr)
        m_pPreviewState->lpfnCloseProc(this);
    // The views go with their frame; the document stays with its template.
    if (CDocument* pDoc = GetActiveDocument()) {
        const std::vector<CView*> views = pDoc->GetViews();
        for (CView* pView : views)
            if (pView->GetParentFrame() == this)
                delete pView;
    }
    m_pViewActive = nullptr;
    return CWindowFrame::DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
    CWindowFrame::PostNcDestroy();
}
