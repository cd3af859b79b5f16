// The main frame's window side: made from its resources (the menu bar, the accelerators, the
// icon, the title), its first size, its caption and client area, its commands and its closing.
// The rest of it is beside this file: the menu bar in menus.cpp, the bars' docking and the
// message pane in framebars.cpp, print preview's changes in framepreview.cpp, the native
// window in framewidget.cpp. The side that knows documents and views is framework/docview/frame.cpp.

#include <QAbstractEventDispatcher>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

#include "framework/core/resources.h"
#include "framework/native/dibimage.h"
#include "framework/window/frame.h"
#include "framework/window/shellnative.h"

IMPLEMENT_DYNCREATE(CWindowFrame, CWnd)

const AFX_MSGMAP_ENTRY CWindowFrame::messageEntries[] = {
    afx::OnWmCreate(&CWindowFrame::OnCreate),
    afx::OnUpdateCommandUI(ID_VIEW_STATUS_BAR, &CWindowFrame::OnUpdateControlBarMenu),
    afx::OnCommandRange(ID_VIEW_STATUS_BAR, ID_VIEW_STATUS_BAR, &CWindowFrame::OnBarCheck),
    afx::OnUpdateCommandUI(ID_VIEW_TOOLBAR, &CWindowFrame::OnUpdateControlBarMenu),
    afx::OnCommandRange(ID_VIEW_TOOLBAR, ID_VIEW_TOOLBAR, &CWindowFrame::OnBarCheck),
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CWindowFrame::messageMap{&CWnd::messageMap, CWindowFrame::messageEntries};
const AFX_MSGMAP* CWindowFrame::GetMessageMap() const { return &messageMap; }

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

CWindowFrame::CWindowFrame() = default;

CWindowFrame::~CWindowFrame() = default;

BOOL CWindowFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if ((cs.style & FWS_ADDTOTITLE) != 0)
        cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return CWnd::PreCreateWindow(cs);
}

BOOL CWindowFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* /*pParentWnd*/, CCreateContext* pContext)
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
        const QIcon qicon = afx::LoadIconFile(QString::fromUtf8(icon->lpszPath));
        if (!qicon.isNull())
            w->setWindowIcon(qicon);
    }
    w->setWindowTitle(QString::fromUtf8(m_strTitle.GetString()));
    w->resize(DefaultFrameSize(w));

    // The bars are brought up to date whenever the program is about to wait for input.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, w, [w] {
            if (CWindowFrame* f = w->Frame())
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

int CWindowFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return OnCreateClient(lpCreateStruct, m_pCreateContext) ? 0 : -1;
}

BOOL CWindowFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext*) { return TRUE; }

void CWindowFrame::SetClientWindow(CWnd* pWnd)
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    QWidget* client = afx::WidgetOf(pWnd);
    if (w == nullptr || client == nullptr)
        return;
    if ((m_dwExStyle & WS_EX_CLIENTEDGE) != 0) {
        // The client edge: the window sits in a sunken border of two pixels.
        auto* edge = new QFrame(w);
        edge->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        auto* layout = new QVBoxLayout(edge);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(client);
        w->setCentralWidget(edge);
    } else {
        w->setCentralWidget(client);
    }
}

CString CWindowFrame::IdleMessageNote() const { return CString(); }

void CWindowFrame::OnUpdateFrameTitle(BOOL) { SetCaption(m_strTitle); }

void CWindowFrame::SetCaption(const CString& title)
{
    if (QWidget* w = afx::WidgetOf(this)) {
        // "[*]" means something to Qt's window titles; doubled, it stands for itself.
        QString text = afx::ToQString(title);
        text.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
        w->setWindowTitle(text);
    }
}

void CWindowFrame::ActivateFrame(int nCmdShow)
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

BOOL CWindowFrame::OnCommand(UINT nID)
{
    // As a disabled menu item or button cannot be chosen, a disabled command's key does nothing.
    CCmdUI state;
    state.m_nID = nID;
    state.DoUpdate(this, TRUE);
    if (!state.m_bEnabled)
        return FALSE;
    return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
}

void CWindowFrame::OnClose()
{
    // Closing the window while it shows print preview closes the preview.
    if (m_pPreviewState != nullptr && m_pPreviewState->lpfnCloseProc != nullptr) {
        m_pPreviewState->lpfnCloseProc(this);
        return;
    }
    DestroyWindow();
}

BOOL CWindowFrame::DestroyWindow()
{
    if (afx::WidgetOf(this) == nullptr)
        return FALSE;
    if (m_pPreviewState != nullptr && m_pPreviewState->lpfnCloseProc != nullptr)
        m_pPreviewState->lpfnCloseProc(this);
    return CWnd::DestroyWindow();
}

void CWindowFrame::PostNcDestroy() { delete this; }
