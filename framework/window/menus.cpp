// The frame's menu bar and accelerators from its resources, the update of menu items as their
// menu opens, and the recent-file entries of the File menu.

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <filesystem>
#include <system_error>

#include "framework/core/lang.h"
#include "framework/core/resources.h"
#include "framework/window/shellnative.h"
#include "framework/window/textfit.h"
#include "framework/window/frame.h"

using afx::CommandOf;

namespace {
const char* const kPlaceholderProperty = "afxPlaceholder";

// A menu item as an update handler sees it.
class CMenuCmdUI final : public CCmdUI {
public:
    CMenuCmdUI(QMenu* menu, QAction* action) : m_pMenu(menu), m_pAction(action) {}
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        m_pAction->setEnabled(bOn != FALSE);
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        if (nCheck != 0 || m_pAction->isCheckable()) {
            m_pAction->setCheckable(true);
            m_pAction->setChecked(nCheck != 0);
        }
    }
    void SetText(const char* lpszText) override { m_pAction->setText(QString::fromUtf8(lpszText)); }

    QMenu* m_pMenu;
    QAction* m_pAction;
};

Qt::Key QtKeyOf(WORD key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return static_cast<Qt::Key>(key); // Qt's letter and digit keys have the same numbers
    switch (key) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: break;
    }
    if (key >= VK_F1 && key < VK_F1 + 24)
        return static_cast<Qt::Key>(Qt::Key_F1 + (key - VK_F1));
    return Qt::Key_unknown;
}

// F10 brings the menu bar to the keyboard, as Alt pressed and released alone does: its first
// title is highlighted, Down or Enter opens that menu, Esc or F10 again leaves the bar.
void AddMenuBarKey(afx::FrameWidget* w)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F10), w);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, w, [w] {
        // The menu bar watches the keys that reach the window's focus for Alt alone: it is
        // shown one, pressed and released.
        QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : w;
        QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(focus, &over);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(focus, &release);
    });
}

// The widest a recent-file entry's name may be: forty average characters of the menu's font.
constexpr int kRecentFileNameChars = 40;

// How a recent file is named in the File menu: by its name alone when it is in the current
// folder, else by its path, shortened in the middle when it is wider than the bound. The
// list itself keeps the whole path.
QString RecentFileMenuName(const CString& path, const QFontMetrics& fm)
{
    namespace fs = std::filesystem;
    const fs::path file(path.str());
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    const fs::path folder = file.parent_path();
    const bool here =
        !ec && !file.filename().empty() &&
        (folder.empty() || folder.lexically_normal() == cwd.lexically_normal() || fs::equivalent(folder, cwd, ec));
    if (here)
        return QString::fromUtf8(file.filename().string());
    return afx::ShortenPath(afx::ToQString(path), fm, fm.averageCharWidth() * kRecentFileNameChars);
}
} // namespace

namespace afx {
// The frame is found through w when a command runs, so that a frame gone meanwhile is never
// called.
void BuildMenuBar(CWindowFrame* /*pFrame*/, afx::FrameWidget* w, const AFX_MENU_RESOURCE& res)
{
    QMenuBar* bar = w->menuBar();
    QMenu* popup = nullptr;
    for (std::size_t i = 0; i < res.nEntries; ++i) {
        const AFX_MENU_ENTRY& e = res.pEntries[i];
        switch (e.kind) {
        case AfxMenuKind::popup: {
            popup = bar->addMenu(QString::fromUtf8(AfxTr(e.lpszText)));
            // The connections end with the window (their context), so it is there when they run.
            afx::FrameWidget* fw = w;
            QMenu* menu = popup;
            QObject::connect(menu, &QMenu::aboutToShow, w, [fw] {
                ++fw->m_nOpenMenus;
                if (CWindowFrame* f = fw->Frame()) {
                    f->UpdateMenus();
                    f->SetMessageText("");
                }
            });
            QObject::connect(menu, &QMenu::aboutToHide, w, [fw] {
                if (fw->m_nOpenMenus > 0)
                    --fw->m_nOpenMenus;
                if (CWindowFrame* f = fw->Frame())
                    f->SetMessageText(AFX_IDS_IDLEMESSAGE);
            });
            QObject::connect(menu, &QMenu::hovered, w, [fw](QAction* action) {
                if (CWindowFrame* f = fw->Frame())
                    f->SetMessageText(afx::CommandPrompt(CommandOf(action)).toUtf8().constData());
            });
            break;
        }
        case AfxMenuKind::separator:
            if (popup != nullptr)
                popup->addSeparator();
            break;
        case AfxMenuKind::item: {
            if (popup == nullptr)
                break;
            QAction* action = w->CommandAction(e.nID, QString::fromUtf8(AfxTr(e.lpszText)));
            action->setText(QString::fromUtf8(AfxTr(e.lpszText)));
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
    AddMenuBarKey(w);
}

void BuildAccelerators(afx::FrameWidget* w, const AFX_ACCEL_RESOURCE& res)
{
    for (std::size_t i = 0; i < res.nEntries; ++i) {
        const ACCEL& a = res.pEntries[i];
        const Qt::Key key = QtKeyOf(a.key);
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
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        const UINT nID = a.cmd;
        afx::FrameWidget* fw = w;
        QObject::connect(shortcut, &QShortcut::activated, w, [fw, nID] {
            if (CWindowFrame* f = fw->Frame())
                f->OnCommand(nID);
        });
    }
}

void UpdateRecentFileMenu(CCmdUI* pCmdUI, const std::vector<CString>& files)
{
    auto* ui = dynamic_cast<CMenuCmdUI*>(pCmdUI);
    if (ui == nullptr) {
        pCmdUI->Enable(files.empty() ? FALSE : TRUE);
        return;
    }
    QMenu* menu = ui->m_pMenu;
    QAction* first = ui->m_pAction;
    if (!first->property(kPlaceholderProperty).isValid())
        first->setProperty(kPlaceholderProperty, first->text());
    // The entries after the first go; the first becomes the placeholder or the first file.
    for (QAction* a : menu->actions()) {
        const UINT id = CommandOf(a);
        if (id > ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16) {
            menu->removeAction(a);
            a->deleteLater();
        }
    }
    if (files.empty()) {
        first->setText(first->property(kPlaceholderProperty).toString());
        ui->Enable(FALSE);
        return;
    }
    const QFontMetrics fm(menu->font());
    auto entryText = [&fm](std::size_t i, const CString& path) {
        QString name = RecentFileMenuName(path, fm);
        name.replace(QLatin1Char('&'), QLatin1String("&&"));
        return QStringLiteral("&%1 %2").arg(i + 1).arg(name);
    };
    first->setText(entryText(0, files[0]));
    ui->Enable(TRUE);
    const auto actions = menu->actions();
    const auto pos = actions.indexOf(first);
    QAction* before = pos + 1 < actions.size() ? actions[pos + 1] : nullptr;
    for (std::size_t i = 1; i < files.size() && i < 16; ++i) {
        const UINT id = ID_FILE_MRU_FILE1 + static_cast<UINT>(i);
        auto* a = new QAction(entryText(i, files[i]), menu);
        SetCommandOf(a, id);
        a->setStatusTip(CommandPrompt(id));
        QObject::connect(a, &QAction::triggered, menu, [id, menu] {
            // The menu belongs to the frame's menu bar; find the frame through it.
            for (QWidget* w = menu; w != nullptr; w = w->parentWidget())
                if (auto* fw = dynamic_cast<FrameWidget*>(w)) {
                    if (CWindowFrame* pFrame = fw->Frame())
                        pFrame->OnCommand(id);
                    return;
                }
        });
        menu->insertAction(before, a);
    }
}

} // namespace afx

namespace {
afx::FrameWidget* FrameWidgetOf(const CWnd* pWnd) { return dynamic_cast<afx::FrameWidget*>(afx::WidgetOf(pWnd)); }
} // namespace

void CWindowFrame::UpdateMenus()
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
            if (a->isSeparator() || id == 0 || (id > ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE16))
                continue;
            CMenuCmdUI ui(menu, a);
            ui.m_nID = id;
            ui.DoUpdate(this, TRUE);
        }
    }
}
