/*
 * Builds and runs a main window from its menu, accelerator, icon and string resources. LoadFrame
 * attaches a FrameWidget to the CFrameWnd, then sends the create message, which makes the view
 * through OnCreate, OnCreateClient and CreateView. Menu items and shortcuts reach OnCommand, which
 * checks the command's state and routes it to the active view, the frame and the application in
 * turn. Qt callbacks look the frame up when they run instead of keeping a pointer to it. Closing
 * goes from closeEvent through OnClose to DestroyWindow, and PostNcDestroy deletes the frame, so
 * frames must be made with new.
 */
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <QAbstractEventDispatcher>

#include "framework/app.h"
#include "framework/doc.h"
#include "framework/resources.h"
#include "framework/shellnative.h"
#include "framework/view.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const AFX_MSGMAP_ENTRY CFrameWnd::messageEntries[] = {
    afx::OnWmCreate(&CFrameWnd::OnCreate),
    afx::OnUpdateCommandUI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu),
    afx::OnCommandRange(ID_VIEW_STATUS_BAR, ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck),
    afx::OnUpdateCommandUI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu),
    afx::OnCommandRange(ID_VIEW_TOOLBAR, ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck),
    afx::EndOfMessageMap(),
};
// Links to the base class's map, where handlers not listed here are found. Being
// constant-initialised, it is ready before any dynamic initialisation runs.
constinit const AFX_MSGMAP CFrameWnd::messageMap{&CWnd::messageMap, CFrameWnd::messageEntries};
const AFX_MSGMAP* CFrameWnd::GetMessageMap() const { return &messageMap; }

// ---------------------------------------------------------------------------------------
// The native main window

namespace {
// Names of dynamic properties on actions: the first holds the command number, the second the
// original text of the first recent-file item.
const char* const kCommandProperty = "afxCommand";
const char* const kPlaceholderProperty = "afxPlaceholder";

UINT CommandOf(const QAction* action)
{
    const QVariant v = action->property(kCommandProperty);
    // An action without the property, such as a separator, gives 0, which UpdateMenus skips.
    return v.isValid() ? v.toUInt() : 0;
}

// A menu item as an update handler sees it.
class CMenuCmdUI final : public CCmdUI {
public:
    // The menu is kept beside the action so that UpdateRecentFileMenu can add and remove
    // neighbouring items.
    CMenuCmdUI(QMenu* menu, QAction* action) : m_pMenu(menu), m_pAction(action) {}
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        m_pAction->setEnabled(bOn != FALSE);
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        // An item becomes checkable at its first nonzero check. Until then a check of 0 changes
        // nothing on the action, so plain commands do not turn into check items.
        if (nCheck != 0 || m_pAction->isCheckable()) {
            m_pAction->setCheckable(true);
            m_pAction->setChecked(nCheck != 0);
        }
    }
    void SetText(const char* lpszText) override { m_pAction->setText(QString::fromUtf8(lpszText)); }

    QMenu* m_pMenu;
    QAction* m_pAction;
};
} // namespace

namespace afx {
QString LoadQString(UINT nID)
{
    const char* text = AfxFindString(nID);
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

// A command's string row is its prompt, a newline and its tip: "Open a file\nOpen" gives the
// prompt "Open a file" and the tip "Open". A row without a newline is all prompt and has no tip.
QString CommandPrompt(UINT nID)
{
    const QString row = LoadQString(nID);
    const auto nl = row.indexOf(QLatin1Char('\n'));
    return nl < 0 ? row : row.left(nl);
}

QString CommandTip(UINT nID)
{
    const QString row = LoadQString(nID);
    const auto nl = row.indexOf(QLatin1Char('\n'));
    return nl < 0 ? QString() : row.mid(nl + 1);
}

FrameWidget::FrameWidget() : QMainWindow(nullptr)
{
    // Closing must not delete the widget, because the frame decides when the window goes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setDockOptions(QMainWindow::AnimatedDocks);
}

FrameWidget::~FrameWidget() = default;

CFrameWnd* FrameWidget::Frame() const
{
    CWnd* pWnd = WndFromWidget(this);
    // The kind is checked before the cast; a widget with no frame attached gives null, which
    // callers must expect.
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pWnd) : nullptr;
}

QAction* FrameWidget::CommandAction(UINT nID, const QString& text)
{
    // One action serves a command wherever it appears, so its enabled and checked state is shared.
    // The text given by a later caller is ignored, which is why BuildMenuBar sets the text itself.
    if (QAction* existing = m_actions.value(nID))
        return existing;
    const QString tip = CommandTip(nID);
    auto* action = new QAction(text.isEmpty() ? tip : text, this);
    action->setProperty(kCommandProperty, nID);
    action->setStatusTip(CommandPrompt(nID));
    action->setToolTip(tip);
    // A button without its image is named by its tooltip, not by the menu item's text.
    if (!tip.isEmpty())
        action->setIconText(tip);
    // Menu items show their texts only; the images are the toolbar's.
    action->setIconVisibleInMenu(false);
    // The widget is the connection's context, so the connection ends with the window.
    QObject::connect(action, &QAction::triggered, this, [this, nID] {
        if (CFrameWnd* pFrame = Frame())
            pFrame->OnCommand(nID);
    });
    m_actions.insert(nID, action);
    return action;
}

void FrameWidget::closeEvent(QCloseEvent* event)
{
    // The frame decides; the window goes once the event has been handled.
    event->ignore();
    // Turns null when the widget is destroyed, so a queued close that comes too late, such as the
    // second of two, does nothing.
    QPointer<FrameWidget> self(this);
    QTimer::singleShot(0, QCoreApplication::instance(), [self] {
        if (self != nullptr)
            if (CFrameWnd* pFrame = self->Frame())
                pFrame->OnClose();
    });
}

bool FrameWidget::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // A toolbar button under the mouse (fly-by) shows its prompt, and the idle text
        // again when the mouse leaves. While a menu is open its highlighted item decides.
        if (m_nOpenMenus == 0) {
            if (CFrameWnd* pFrame = Frame()) {
                const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
                if (tip.isEmpty())
                    pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
                else
                    pFrame->SetMessageText(tip.toUtf8().constData());
            }
        }
        // Consumed even while a menu is open, so that QMainWindow does not handle the tip as well.
        return true;
    }
    return QMainWindow::event(event);
}

void UpdateRecentFileMenu(CCmdUI* pCmdUI, const std::vector<CString>& files)
{
    // Only a menu item has neighbours to rewrite. Another kind of CCmdUI, such as the plain one
    // that OnCommand uses, just learns whether there are files.
    auto* ui = dynamic_cast<CMenuCmdUI*>(pCmdUI);
    if (ui == nullptr) {
        pCmdUI->Enable(files.empty() ? FALSE : TRUE);
        return;
    }
    QMenu* menu = ui->m_pMenu;
    QAction* first = ui->m_pAction;
    // Saved on the first call, before a file name overwrites the text, so that the placeholder can
    // return when the list is empty.
    if (!first->property(kPlaceholderProperty).isValid())
        first->setProperty(kPlaceholderProperty, first->text());
    // The entries after the first go; the first becomes the placeholder or the first file.
    for (QAction* a : menu->actions()) {
        const UINT id = CommandOf(a);
        // The first entry is outside this range, since it stays in the menu and is reused.
        if (id > ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16) {
            menu->removeAction(a);
            // Deletion waits for the event loop: UpdateMenus may still hold this action in the
            // list it is walking.
            a->deleteLater();
        }
    }
    if (files.empty()) {
        first->setText(first->property(kPlaceholderProperty).toString());
        ui->Enable(FALSE);
        return;
    }
    // Index 0 and the path "a&b" give "&1 a&&b": the single ampersand marks the shortcut digit,
    // the doubled one shows as itself. The name is substituted last, so a percent sign in it is
    // not taken for a place marker.
    auto entryText = [](std::size_t i, const CString& path) {
        QString name = QString::fromUtf8(path.GetString());
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        return QStringLiteral("&%1 %2").arg(i + 1).arg(name);
    };
    first->setText(entryText(0, files[0]));
    ui->Enable(TRUE);
    const auto actions = menu->actions();
    const auto pos = actions.indexOf(first);
    // New items all go before this same action, which keeps them in list order. Null, when the
    // first entry is last in the menu, makes insertAction append.
    QAction* before = pos + 1 < actions.size() ? actions[pos + 1] : nullptr;
    // Index 0 is already shown by the first entry. At most 16 files are listed, so the highest
    // number is ID_FILE_MRU_FILE1 + 15.
    for (std::size_t i = 1; i < files.size() && i < 16; ++i) {
        const UINT id = ID_FILE_MRU_FILE1 + static_cast<UINT>(i);
        auto* a = new QAction(entryText(i, files[i]), menu);
        a->setProperty(kCommandProperty, id);
        a->setStatusTip(CommandPrompt(id));
        QObject::connect(a, &QAction::triggered, menu, [id, menu] {
            // The menu belongs to the frame's menu bar; find the frame through it.
            for (QWidget* w = menu; w != nullptr; w = w->parentWidget())
                if (auto* fw = dynamic_cast<FrameWidget*>(w)) {
                    if (CFrameWnd* pFrame = fw->Frame())
                        pFrame->OnCommand(id);
                    return;
                }
        });
        menu->insertAction(before, a);
    }
}

namespace {
int g_nQuitCode = 0;
bool g_bQuitPosted = false;
} // namespace

// Exit is called from a timer because it has no effect before the event loop runs. If quit is
// posted twice before the timer fires, the later code is used and the second timer finds the flag
// cleared.
void PostQuit(int nExitCode)
{
    g_nQuitCode = nExitCode;
    g_bQuitPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (g_bQuitPosted) {
            g_bQuitPosted = false;
            QCoreApplication::exit(g_nQuitCode);
        }
    });
}

bool QuitPosted() { return g_bQuitPosted; }

// The timer still fires, but finds the flag cleared and does not exit.
void CancelQuit() { g_bQuitPosted = false; }
} // namespace afx

void AfxPostQuitMessage(int nExitCode)
{
    // Without an application there is no event loop to end, and the call does nothing.
    if (QCoreApplication::instance() != nullptr)
        afx::PostQuit(nExitCode);
}

// ---------------------------------------------------------------------------------------
// CFrameWnd

namespace {
// Null when the window has no widget or its widget is not a main window; callers test for it.
afx::FrameWidget* FrameWidgetOf(const CWnd* pWnd) { return dynamic_cast<afx::FrameWidget*>(afx::WidgetOf(pWnd)); }

Qt::Key QtKeyOf(WORD key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return static_cast<Qt::Key>(key);  // Qt's letter and digit keys have the same numbers
    switch (key) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: break;
    }
    // Both sets number the function keys in sequence, so VK_F1 + 4 becomes Qt's F5. The range
    // covers F1 to F24.
    if (key >= VK_F1 && key < VK_F1 + 24)
        return static_cast<Qt::Key>(Qt::Key_F1 + (key - VK_F1));
    return Qt::Key_unknown;
}

// The menu bar from a menu resource: its popups, items and separators, each item the
// command's action. Opening a popup updates its items; highlighting one shows its prompt.
void BuildMenuBar(CFrameWnd* pFrame, afx::FrameWidget* w, const AFX_MENU_RESOURCE& res)
{
    QMenuBar* bar = w->menuBar();
    QMenu* popup = nullptr;
    for (std::size_t i = 0; i < res.nEntries; ++i) {
        const AFX_MENU_ENTRY& e = res.pEntries[i];
        switch (e.kind) {
        case AfxMenuKind::popup: {
            popup = bar->addMenu(QString::fromUtf8(e.lpszText));
            // The connections end with the window (their context), so it is there when they run.
            afx::FrameWidget* fw = w;
            QMenu* menu = popup;
            QObject::connect(menu, &QMenu::aboutToShow, w, [fw, menu] {
                // While the count is above 0, FrameWidget::event leaves the message line to the
                // menu.
                ++fw->m_nOpenMenus;
                if (CFrameWnd* f = fw->Frame()) {
                    // aboutToShow comes before the popup is drawn, so the items appear in their
                    // current state.
                    f->UpdateMenus();
                    f->SetMessageText("");
                }
                (void)menu;
            });
            QObject::connect(menu, &QMenu::aboutToHide, w, [fw] {
                // The guard keeps the count from going below 0, which would stop button prompts
                // from showing.
                if (fw->m_nOpenMenus > 0)
                    --fw->m_nOpenMenus;
                if (CFrameWnd* f = fw->Frame())
                    f->SetMessageText(AFX_IDS_IDLEMESSAGE);
            });
            QObject::connect(menu, &QMenu::hovered, w, [fw](QAction* action) {
                if (CFrameWnd* f = fw->Frame())
                    f->SetMessageText(afx::CommandPrompt(CommandOf(action)).toUtf8().constData());
            });
            break;
        }
        case AfxMenuKind::separator:
            // A separator or item listed before the first popup has no menu to go into and is
            // skipped.
            if (popup != nullptr)
                popup->addSeparator();
            break;
        case AfxMenuKind::item: {
            if (popup == nullptr)
                break;
            QAction* action = w->CommandAction(e.nID, QString::fromUtf8(e.lpszText));
            // Set again because CommandAction may return an action that was made earlier with
            // another text.
            action->setText(QString::fromUtf8(e.lpszText));
            // The resource gives the starting state; UpdateMenus sets it afresh when a popup
            // opens.
            action->setEnabled((e.fState & MF_GRAYED) == 0);
            if ((e.fState & MF_CHECKED) != 0) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            popup->addAction(action);
            break;
        }
        }
    }
    (void)pFrame;
}

void BuildAccelerators(afx::FrameWidget* w, const AFX_ACCEL_RESOURCE& res)
{
    for (std::size_t i = 0; i < res.nEntries; ++i) {
        const ACCEL& a = res.pEntries[i];
        const Qt::Key key = QtKeyOf(a.key);
        // A key without a Qt counterpart is left out, and the rest of the table is still built.
        if (key == Qt::Key_unknown)
            continue;
        Qt::KeyboardModifiers mods;
        if ((a.fVirt & FCONTROL) != 0)
            mods |= Qt::ControlModifier;
        if ((a.fVirt & FALT) != 0)
            mods |= Qt::AltModifier;
        if ((a.fVirt & FSHIFT) != 0)
            mods |= Qt::ShiftModifier;
        auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(mods, key)), w);
        // The key works in the whole window, whichever child has the focus.
        shortcut->setContext(Qt::WindowShortcut);
        // A key held down runs its command once.
        shortcut->setAutoRepeat(false);
        const UINT nID = a.cmd;
        afx::FrameWidget* fw = w;
        QObject::connect(shortcut, &QShortcut::activated, w, [fw, nID] {
            if (CFrameWnd* f = fw->Frame())
                f->OnCommand(nID);
        });
    }
}

// The system's default size for a new main window: three quarters of the screen.
QSize DefaultFrameSize(const QWidget* w)
{
    const QScreen* screen = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QSize(1024, 768);
    const QRect avail = screen->availableGeometry();
    // Multiplied before dividing, to keep the precision of whole numbers: 1920 by 1040 gives 1440
    // by 780.
    return QSize(avail.width() * 3 / 4, avail.height() * 3 / 4);
}
} // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    CWinApp* pApp = AfxGetApp();
    // Clears the application's pointer for a frame that is deleted directly. Unlike PostNcDestroy,
    // this posts no quit.
    if (pApp != nullptr && pApp->m_pMainWnd == this)
        pApp->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Styles settled here take effect later: the prefix flag puts the document's name first in
    // OnUpdateFrameTitle, and the client edge makes CreateView add a border.
    if ((cs.style & FWS_ADDTOTITLE) != 0)
        cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* /*pParentWnd*/, CCreateContext* pContext)
{
    // A frame that already has a window is refused and stays alive. The other failures below
    // delete the frame, so the caller must not use it after them.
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
    // Read back after PreCreateWindow, which may have changed them.
    m_dwStyle = cs.style;
    m_dwExStyle = cs.dwExStyle;

    // Looked up before the widget is made, so that a missing menu leaves only the frame to clean
    // up.
    const AFX_MENU_RESOURCE* menu = AfxFindMenu(nIDResource);
    if (menu == nullptr) {
        TRACE("Tavrel: no menu resource %u for the frame\n", nIDResource);
        PostNcDestroy();
        return FALSE;
    }

    auto* w = new afx::FrameWidget;
    // Comes before the menus and shortcuts are built, because their callbacks find the frame
    // through this attachment.
    afx::AttachWidget(this, w);
    BuildMenuBar(this, w, *menu);
    if (const AFX_ACCEL_RESOURCE* accel = AfxFindAccelerators(nIDResource))
        BuildAccelerators(w, *accel);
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

    // Passes the context to OnCreate, whose message parameters have no room for it. It belongs to
    // the caller, so the pointer is cleared as soon as creation returns.
    m_pCreateContext = pContext;
    const int created = SendCreate(&cs);
    m_pCreateContext = nullptr;
    if (created == -1) {
        DestroyWindow();  // deletes this frame
        return FALSE;
    }
    // Comes after creation, since SetMessageText does nothing until a message pane exists.
    SetMessageText(AFX_IDS_IDLEMESSAGE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The value -1 makes LoadFrame destroy the window again.
    return OnCreateClient(lpCreateStruct, m_pCreateContext) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return TRUE;  // a frame without a view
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
    // The class comes from the caller's context, so the object's kind is checked before the cast;
    // an object of another kind is deleted.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CView))) {
        delete pObject;
        return nullptr;
    }
    auto* pView = static_cast<CView*>(pObject);
    // The document is linked before the window is made, so that the view has it while it is being
    // created.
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
        // The main window takes ownership of its central widget, and the layout has already made
        // the view's widget a child of the edge.
        w->setCentralWidget(edge);
    } else {
        w->setCentralWidget(viewWidget);
    }
    // The first view becomes the active one; a later view does not take over by being created.
    if (m_pViewActive == nullptr)
        SetActiveView(pView);
    return pView;
}

void CFrameWnd::SetActiveView(CView* pViewNew)
{
    // The active view is first in line for commands in OnCmdMsg, and it determines what
    // GetActiveDocument returns.
    m_pViewActive = pViewNew;
    if (QWidget* vw = afx::WidgetOf(pViewNew))
        vw->setFocus();
}

CDocument* CFrameWnd::GetActiveDocument() const
{
    return m_pViewActive != nullptr ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CString title = m_strTitle;
    const CDocument* pDoc = GetActiveDocument();
    // With the frame title "App" and the document "plan", the prefix style gives "plan - App" and
    // the other order gives "App - plan". Without a document the frame's title stands alone.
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
        // A copy, so that the loop stays valid if an initial update changes the document's list of
        // views.
        const std::vector<CView*> views = pDoc->GetViews();
        for (CView* pView : views)
            if (pView->GetParentFrame() == this)
                pView->OnInitialUpdate();
    }
    // Follows the initial updates, so that the title shows the document as they leave it.
    OnUpdateFrameTitle(TRUE);
    if (bMakeVisible) {
        // With -1 ActivateFrame shows the window, as it does for any value other than SW_HIDE.
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        if (pApp != nullptr && pApp->m_pMainWnd == this) {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1;  // only the first showing follows the command line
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

// Keeps the alignment bits only; a result of 0 puts no limit on the edges in DockControlBar.
void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

namespace {
// The edges are tested in the order top, bottom, left, right, so a bar that allows several goes to
// the first of these. With none set it goes to the top.
Qt::ToolBarArea AreaOf(DWORD dwStyle)
{
    if ((dwStyle & CBRS_ALIGN_TOP) != 0)
        return Qt::TopToolBarArea;
    if ((dwStyle & CBRS_ALIGN_BOTTOM) != 0)
        return Qt::BottomToolBarArea;
    if ((dwStyle & CBRS_ALIGN_LEFT) != 0)
        return Qt::LeftToolBarArea;
    if ((dwStyle & CBRS_ALIGN_RIGHT) != 0)
        return Qt::RightToolBarArea;
    return Qt::TopToolBarArea;
}
} // namespace

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT /*nDockBarID*/, LPCRECT /*lpRect*/)
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    // Only a bar whose widget is a QToolBar can be docked; for others the call does nothing.
    auto* tb = qobject_cast<QToolBar*>(afx::WidgetOf(pBar));
    if (w == nullptr || tb == nullptr)
        return;
    // The edge whose alignment equals the bar's own, if the frame accepts bars there.
    const DWORD align = pBar->m_dwStyle & CBRS_ALIGN_ANY & (m_dwDockStyle != 0 ? m_dwDockStyle : CBRS_ALIGN_ANY);
    // A bar allowing any edge in a frame that accepts only the left goes left. If the two have no
    // edge in common the result is 0, and the bar goes to the top.
    w->addToolBar(AreaOf(align != 0 ? align : CBRS_ALIGN_TOP), tb);
    pBar->m_pDockSite = this;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL /*bDelay*/)
{
    if (QWidget* bw = afx::WidgetOf(pBar))
        bw->setVisible(bShow != FALSE);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) const
{
    // A bar's number is also the number of its menu command, so OnBarCheck and
    // OnUpdateControlBarMenu find the bar directly from the command.
    for (CControlBar* pBar : m_listControlBars)
        if (pBar->m_nID == nID)
            return pBar;
    return nullptr;
}

void CFrameWnd::SetMessageText(const char* lpszText)
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    if (w == nullptr || w->m_messagePane == nullptr)
        return;
    const QString text = QString::fromUtf8(lpszText != nullptr ? lpszText : "");
    // An unchanged text is not set again, which spares the pane needless updates.
    if (w->m_messagePane->text() != text)
        w->m_messagePane->setText(text);
}

void CFrameWnd::SetMessageText(UINT nID)
{
    // The idle message is shown whole, while a command's row is cut at its newline. The temporary
    // byte arrays live until the end of the statement, so the pointers are valid throughout the
    // call.
    SetMessageText(nID == AFX_IDS_IDLEMESSAGE ? afx::LoadQString(nID).toUtf8().constData()
                                              : afx::CommandPrompt(nID).toUtf8().constData());
}

CString CFrameWnd::GetMessageText() const
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    if (w == nullptr || w->m_messagePane == nullptr)
        return CString();
    return afx::FromQString(w->m_messagePane->text());
}

BOOL CFrameWnd::OnCommand(UINT nID)
{
    // As a disabled menu item or button cannot be chosen, a disabled command's key does nothing.
    CCmdUI state;
    state.m_nID = nID;
    // The state is worked out afresh, since what a menu item shows may date from the last time its
    // popup opened.
    state.DoUpdate(this, TRUE);
    if (!state.m_bEnabled)
        return FALSE;
    return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Commands and state queries both take this route, so the same order decides who runs a
    // command and who enables it. The first to return TRUE ends the search.
    if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(nID, nCode, pCmdUI, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pCmdUI, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->OnCmdMsg(nID, nCode, pCmdUI, pHandlerInfo) ? TRUE : FALSE;
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    for (CControlBar* pBar : m_listControlBars)
        if (pBar->GetSafeHwnd() != nullptr)
            pBar->OnUpdateCmdUI(this, TRUE);
}

void CFrameWnd::UpdateMenus()
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    if (w == nullptr)
        return;
    for (QAction* top : w->menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (menu == nullptr)
            continue;
        // The recent-file placeholder's handler rewrites the entries after it, so they are
        // left out of the walk.
        const QList<QAction*> items = menu->actions();
        for (QAction* a : items) {
            const UINT id = CommandOf(a);
            // The list is a copy, so it may still hold recent-file entries that a handler has just
            // removed. Reading them here is possible because deleteLater keeps them until the
            // event loop runs again.
            if (a->isSeparator() || id == 0 || (id > ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16))
                continue;
            CMenuCmdUI ui(menu, a);
            ui.m_nID = id;
            ui.DoUpdate(this, TRUE);
        }
    }
}

void CFrameWnd::OnClose()
{
    CDocument* pDoc = GetActiveDocument();
    // When SaveModified returns FALSE the close is given up, and the window stays as it was.
    if (pDoc != nullptr && !pDoc->SaveModified())
        return;
    DestroyWindow();
}

BOOL CFrameWnd::DestroyWindow()
{
    if (afx::WidgetOf(this) == nullptr)
        return FALSE;
    // The views go with their frame; the document stays with its template.
    if (CDocument* pDoc = GetActiveDocument()) {
        // A copy, because deleting a view may change the document's own list during the loop.
        const std::vector<CView*> views = pDoc->GetViews();
        for (CView* pView : views)
            if (pView->GetParentFrame() == this)
                delete pView;
    }
    // The active view may be among those just deleted, so the pointer is cleared before the
    // window's destruction can route anything to it.
    m_pViewActive = nullptr;
    // The frame may be deleted by the time this returns, so no member may be used after it.
    return CWnd::DestroyWindow();
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr && pApp->m_pMainWnd == this) {
        // Closing the main window ends the program; another frame just goes. The pointer is
        // cleared first, so that nothing reaches a frame about to be deleted.
        pApp->m_pMainWnd = nullptr;
        AfxPostQuitMessage(0);
    }
    delete this;
}

void CFrameWnd::OnBarCheck(UINT nID)
{
    // Turns the bar's present visibility round; a command with no matching bar does nothing.
    if (CControlBar* pBar = GetControlBar(nID))
        ShowControlBar(pBar, pBar->IsVisible() ? FALSE : TRUE, FALSE);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar == nullptr) {
        // Without a bar of this number the handler declines, so that another one along the route
        // can answer.
        pCmdUI->m_bContinueRouting = TRUE;
        return;
    }
    // The check follows the bar's actual visibility, so it is right however the bar was shown or
    // hidden.
    pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
    pCmdUI->Enable(TRUE);
}
