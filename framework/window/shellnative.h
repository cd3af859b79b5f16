#pragma once
// The framework's own side of the application shell: the main window's native widget and
// the few calls that the shell's sources share. Included only by framework sources.

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <vector>

#include "framework/core/cstring.h"
#include "framework/window/wndnative.h"

class CCmdUI;
class CWindowFrame;

class QAction;
class QFileDialog;
class QLabel;
class QMenu;
struct AFX_MENU_RESOURCE;
struct AFX_ACCEL_RESOURCE;

namespace afx {
// Where the application object keeps its main window, which AfxGetMainWnd reads (null: there
// is no application object). Named by the application object as it is made, and taken back
// as it goes.
void SetMainWndSlot(CWnd* const* slot);

// The CWnd whose native window w is, or null.
CWnd* WndFromWidget(const QWidget* w);

// The native window of a CWindowFrame: a main window that hands its commands, its close box and
// the status tips of its toolbar buttons to the frame.
class FrameWidget final : public QMainWindow {
public:
    FrameWidget();
    ~FrameWidget() override;

    // The frame object, or null once it has let go of this window.
    CWindowFrame* Frame() const;

    // The one action of a command, shared by its menu item and its toolbar button: its text,
    // its prompt (the status tip) and its tooltip come from the string table.
    QAction* CommandAction(UINT nID, const QString& text = QString());
    // Every command action made so far.
    const QHash<UINT, QAction*>& CommandActions() const { return m_actions; }

    // The message pane (the status bar's first pane), and the text shown there when idle.
    QPointer<QLabel> m_messagePane;
    // Menus currently open: while one is, the pane shows the highlighted item's prompt.
    int m_nOpenMenus{0};

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QHash<UINT, QAction*> m_actions;
};

// The command number an action carries (0 for none), and giving it one.
UINT CommandOf(const QAction* action);
void SetCommandOf(QAction* action, UINT nID);

// The menu bar of w from a menu resource: its popups, items and separators, each item the
// command's action. Opening a popup updates its items; highlighting one shows its prompt.
void BuildMenuBar(CWindowFrame* pFrame, FrameWidget* w, const AFX_MENU_RESOURCE& res);
// The accelerator table's keys as shortcuts of w, each carrying out its command.
void BuildAccelerators(FrameWidget* w, const AFX_ACCEL_RESOURCE& res);

// The prompt and the tooltip of a command: the parts of its string row before and after the
// line break (both empty without a row).
QString CommandPrompt(UINT nID);
QString CommandTip(UINT nID);

// The recent-file entries of the File menu, brought up to date from pCmdUI (the placeholder
// item ID_FILE_MRU_FILE1): the placeholder grayed while the list is empty, else one item per
// file in its place.
void UpdateRecentFileMenu(CCmdUI* pCmdUI, const std::vector<CString>& files);

// The framework's Open or Save As dialog, offering only the all-files filter, in the folder of
// the proposed path (the current folder for a bare name); a save from a folder the user cannot
// write starts in the documents or home folder. The chosen file's folder becomes the current
// folder. An empty text when the user cancels.
QString PromptFileName(bool bOpen, const QString& proposed);
// Gives a file dialog the care that the Open and Save As dialogs take: its file list in
// Japanese (sizes, dates, the folder type), its columns wide enough for their headers and
// for what the folder shown holds, and the dialog wide enough for them within the screen
// of owner.
void FitFileDialogColumns(QFileDialog& dlg, const QWidget* owner);

// From now on, message boxes that no sink takes are shown on the screen (while the toolkit's
// application is there), not written to standard error.
void ShowBoxesOnScreen();

// Text from the string table as Qt text.
QString LoadQString(UINT nID);
} // namespace afx
