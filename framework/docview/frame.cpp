// The main frame's side that knows documents and views: made from its resources with its view
// in the client area, its caption from the document, the routing of commands through the view
// and the document to the application, and its closing. The frame's window side is in
// framework/window/: the menu bar in menus.cpp, the bars' docking and the message pane in
// framebars.cpp, print preview's changes in framepreview.cpp, the native window in
// framewidget.cpp.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLayout>
#include <QScreen>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "framework/docview/app.h"
#include "framework/docview/appstate.h"
#include "framework/docview/doc.h"
#include "framework/docview/doctempl.h"
#include "framework/core/resources.h"
#include "framework/native/shellnative.h"
#include "framework/docview/view.h"
#include "framework/window/frame.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const AFX_MSGMAP_ENTRY CFrameWnd::messageEntries[] = {
    afx::OnWmCreate(&CFrameWnd::OnCreate),
    afx::OnUpdateCommandUI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu),
    afx::OnCommandRange(ID_VIEW_STATUS_BAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck),
    afx::OnUpdateCommandUI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu),
    afx::OnCommandRange(ID_VIEW_TOOLBAR, ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck),
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CFrameWnd::messageMap{&CWnd::messageMap, CFrameWnd::messageEntries};
const AFX_MSGMAP* CFrameWnd::GetMessageMap() const { return &messageMap; }

namespace {
afx::FrameWidget* FrameWidgetOf(const CWnd* pWnd) { return dynamic_cast<afx::FrameWidget*>(afx::WidgetOf(pWnd)); }

// The system's default size for a new main window, before its bars and view are there:
// three quarters of the screen.
QSize DefaultFrameSize(const QWidget* w)
{
    const QScreen* screen = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QSize(1024, 768);
    const QRect avail = screen->availableGeometry();
    return QSize(avail.width() * 3 / 4, avail.height() * 3 / 4);
}

// The view a new main window is made for: the pictures of this desktop's document views are
// drawn at fixed device coordinates, 1200 by 500 pixels.
constexpr QSize kDefaultViewSize(1200, 500);

// What the window manager adds around a window: its frame when the window is already known
// to it, else room for a title bar and thin borders.
QMargins Decoration(const QWidget* w)
{
    if (const QWindow* handle = w->windowHandle(); handle != nullptr && w->isVisible()) {
        const QMargins known = handle->frameMargins();
        if (!known.isNull())
            return known;
    }
    const int border = 4;
    const int title =
        std::max(w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w), w->fontMetrics().height() + 14);
    return QMargins(border, title + border, border, border);
}

// The first size of a main window with its bars and view: the view's picture whole, with the
// menu bar, the bars and the client edge around it, when the screen's available area holds
// that and the window manager's frame; else as much of it as the area allows.
QSize FirstFrameSize(QMainWindow* w)
{
    QWidget* central = w->centralWidget();
    const QScreen* screen = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    if (central == nullptr || screen == nullptr)
        return w->size();
    // Lay the window out at its present size to learn what the menu bar, the bars and the
    // client edge take from it, in the fonts and the style they are shown in.
    w->ensurePolished();
    if (QLayout* layout = w->layout()) {
        layout->invalidate();
        layout->activate();
    }
    int edge = 0;
    if (const auto* frame = qobject_cast<const QFrame*>(central))
        edge = frame->frameWidth();
    const QSize around = w->size() - central->size() + QSize(2 * edge, 2 * edge);
    const QSize wanted = kDefaultViewSize + around;
    const QMargins deco = Decoration(w);
    const QSize room = screen->availableGeometry().size().shrunkBy(deco);
    return wanted.boundedTo(room).expandedTo(w->minimumSizeHint().boundedTo(room));
}
} // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if ((cs.style & FWS_ADDTOTITLE) != 0)
        cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* /*pParentWnd*/, CCreateContext* pContext)
{
    if (m_hWnd != nullptr)
        return FALSE;
    m_nIDHelp = nIDResource;
    m_strTitle = AfxExtractSubString(AfxFindString(nIDResource), 0);

    CREATESTRUCT cs;
    cs.style = dwDefaultStyle;
    cs.lpszName = m_strTitle.GetString();
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    m_dwStyle = cs.style;
    m_dwExStyle = cs.dwExStyle;

    const AFX_MENU_RESOURCE* menu = AfxFindMenu(nIDResource);
    if (menu == nullptr) {
        TRACE("Tavrel: no menu resource %u for the frame\n", nIDResource);
        PostNcDestroy();
        return FALSE;
    }

    auto* w = new afx::FrameWidget;
    afx::AttachWidget(this, w);
    afx::BuildMenuBar(this, w, *menu);
    if (const AFX_ACCEL_RESOURCE* accel = AfxFindAccelerators(nIDResource))
        afx::BuildAccelerators(w, *accel);
    if (const AFX_IMAGE_RESOURCE* icon = AfxFindImage(nIDResource, AfxImageKind::icon)) {
        const QIcon qicon(QString::fromUtf8(icon->lpszPath));
        if (!qicon.isNull())
            w->setWindowIcon(qicon);
    }
    w->setWindowTitle(QString::fromUtf8(m_strTitle.GetString()));
    w->resize(DefaultFrameSize(w));

    // The bars are brought up to date whenever the program is about to wait for input.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, w, [w] {
            if (CFrameWnd* f = w->Frame())
                f->OnIdleUpdateCmdUI();
        });
    }

    m_pCreateContext = pContext;
    const int created = SendCreate(&cs);
    m_pCreateContext = nullptr;
    if (created == -1) {
        DestroyWindow(); // deletes this frame
        return FALSE;
    }
    // With the bars and the view in place, the window is made to show the view's whole picture.
    w->resize(FirstFrameSize(w));
    SetMessageText(AFX_IDS_IDLEMESSAGE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return OnCreateClient(lpCreateStruct, m_pCreateContext) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return TRUE; // a frame without a view
    return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr ? TRUE : FALSE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    if (w == nullptr || pContext == nullptr || pContext->m_pNewViewClass == nullptr)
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
    QWidget* viewWidget = afx::WidgetOf(pView);
    if ((m_dwExStyle & WS_EX_CLIENTEDGE) != 0) {
        // The client edge: the view sits in a sunken border of two pixels.
        auto* edge = new QFrame(w);
        edge->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        auto* layout = new QVBoxLayout(edge);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(viewWidget);
        w->setCentralWidget(edge);
    } else {
        w->setCentralWidget(viewWidget);
    }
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

CString CFrameWnd::ActiveViewNote() const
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
    if (QWidget* w = afx::WidgetOf(this)) {
        // "[*]" means something to Qt's window titles; doubled, it stands for itself.
        QString text = afx::ToQString(title);
        text.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
        w->setWindowTitle(text);
    }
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

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    QWidget* w = afx::WidgetOf(this);
    if (w == nullptr)
        return;
    if (nCmdShow == SW_HIDE) {
        w->hide();
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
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
    // As a disabled menu item or button cannot be chosen, a disabled command's key does nothing.
    CCmdUI state;
    state.m_nID = nID;
    state.DoUpdate(this, TRUE);
    if (!state.m_bEnabled)
        return FALSE;
    ++afx::appstate::commandsRunning;
    const BOOL bDone = OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
    if (--afx::appstate::commandsRunning == 0 && afx::appstate::commandWaited)
        RunWhatWasKept();
    return bDone;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(nID, nCode, pCmdUI, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pCmdUI, pHandlerInfo))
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
    DestroyWindow();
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
    return CWnd::DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        pApp->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
    delete this;
}
