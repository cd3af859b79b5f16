// The framework's Open and Save As dialog. It is the toolkit's own file dialog, in Japanese
// like the rest of the program whatever the user's regional settings say, opened wide enough
// for its columns. A save starts in a folder the user can write, and, as the file dialogs of
// the classic desktop do, the folder of the file chosen becomes the current folder, where the
// program's own data files are then looked for.

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLayout>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include "framework/core/lang.h"
#include "framework/core/resources.h"
#include "framework/window/shellnative.h"
#include "framework/window/wnd.h"

namespace {
// The file list's columns, as the toolkit's model numbers them.
enum Column { kName = 0, kSize = 1, kType = 2, kModified = 3, kColumns = 4 };

// The program's language: Japanese as a Japanese desktop writes them, or English (US).
const QLocale& Japanese()
{
    static const QLocale ja = AfxGetLanguage() == AfxLanguage::english
                                  ? QLocale(QLocale::English, QLocale::UnitedStates)
                                  : QLocale(QLocale::Japanese, QLocale::Japan);
    return ja;
}

// Sizes and dates as a Japanese desktop writes them ("12.06 KiB", "500 バイト",
// "2026/12/22 8:02"); the toolkit's model would write them in the user's regional settings.
QString SizeText(qint64 bytes) { return Japanese().formattedDataSize(bytes); }
QString DateText(const QDateTime& when)
{
    return when.isValid() ? Japanese().toString(when, QLocale::ShortFormat) : QString();
}

// The dialog's file list, with the sizes, the dates and the type of a folder in Japanese.
class JapaneseFileList final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || files == nullptr || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kSize: return files->isDir(source) ? QString() : SizeText(files->size(source));
        case kType:
            if (files->isDir(source))
                return afx::LoadQString(AFX_IDS_FILE_FOLDER);
            break;
        case kModified: return DateText(files->lastModified(source));
        default: break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QTreeView* DetailView(const QFileDialog& dlg) { return dlg.findChild<QTreeView*>(QStringLiteral("treeView")); }

// What a column needs to show text whole: the text and the margins an item view keeps on
// either side of it.
int WidthFor(const QTreeView* view, const QString& text)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(text) + 2 * margin + 6;
}

// The columns' first widths, from the longest texts they usually hold: a size, a date, a
// folder's type, and each column's own header.
void WidenForTypicalTexts(QTreeView* view)
{
    QHeaderView* header = view->header();
    const QString samples[kColumns] = {
        QString(),
        SizeText(qint64{1023} * 1024 * 1024 + 1000 * 1024 * 1024 / 100), // "1023.99 MiB"
        afx::LoadQString(AFX_IDS_FILE_FOLDER),
        DateText(QDateTime(QDate(2026, 12, 28), QTime(23, 59))),
    };
    for (int c = kSize; c < kColumns; ++c)
        header->resizeSection(
            c, std::max({header->sectionSize(c), header->sectionSizeHint(c), WidthFor(view, samples[c])}));
}

// Once a folder's files are listed, every column grows to hold what it shows; none shrinks.
// The name column stops growing at a third of the screen, where a long name is better cut
// than the other columns pushed out of sight.
void WidenForContents(QTreeView* view, int maxNameWidth)
{
    QHeaderView* header = view->header();
    for (int c = kName; c < kColumns; ++c) {
        const int before = header->sectionSize(c);
        view->resizeColumnToContents(c);
        int wanted = std::max(before, header->sectionSize(c));
        if (c == kName)
            wanted = std::max(before, std::min(wanted, maxNameWidth));
        header->resizeSection(c, wanted);
    }
}

// Makes the dialog wide enough for the list's columns side by side, within the screen.
void FitDialogToColumns(QFileDialog& dlg, QTreeView* view, const QRect& screen)
{
    if (QLayout* layout = dlg.layout())
        layout->activate();
    int columns = 0;
    for (int c = 0; c < view->header()->count(); ++c)
        if (!view->header()->isSectionHidden(c))
            columns += view->header()->sectionSize(c);
    // The last column stretches to the list's right edge; it needs only its own width.
    const int needed = columns + view->verticalScrollBar()->sizeHint().width() + 2 * view->frameWidth();
    const int missing = needed - view->width();
    if (missing > 0)
        dlg.resize(std::min(dlg.width() + missing, screen.width()), std::min(dlg.height(), screen.height()));
}

// Whether the user may make files in folder (the effective user, as the save will run).
bool CanWriteIn(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    const QByteArray path = QFile::encodeName(folder);
    return ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Where a save starts when the document's folder cannot be written (such as the installed
// sample data): the user's documents folder, else the home folder; else the folder itself.
QString WritableFolderFor(const QString& folder)
{
    if (CanWriteIn(folder))
        return folder;
    for (const QString& candidate :
         {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()})
        if (CanWriteIn(candidate))
            return candidate;
    return folder;
}
} // namespace

void afx::FitFileDialogColumns(QFileDialog& dlg, const QWidget* owner)
{
    dlg.setProxyModel(new JapaneseFileList(&dlg));
    // Wide enough for the columns: first for the texts they usually hold, then for what the
    // folder shown holds, once it is listed.
    const QScreen* screen =
        owner != nullptr && owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QTreeView* view = DetailView(dlg);
    if (view == nullptr)
        return;
    WidenForTypicalTexts(view);
    FitDialogToColumns(dlg, view, avail);
    if (auto* files = dlg.findChild<QFileSystemModel*>()) {
        QObject::connect(files, &QFileSystemModel::directoryLoaded, &dlg, [&dlg, view, avail] {
            WidenForContents(view, avail.width() / 3);
            FitDialogToColumns(dlg, view, avail);
        });
    }
}

QString afx::PromptFileName(bool bOpen, const QString& proposed)
{
    QWidget* owner = afx::WidgetOf(AfxGetMainWnd());
    QFileDialog dlg(owner, afx::LoadQString(bOpen ? AFX_IDS_OPENFILE : AFX_IDS_SAVEFILE));
    // The toolkit's own dialog, in Japanese like the rest of the program.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dlg.setFileMode(bOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dlg.setNameFilter(afx::LoadQString(AFX_IDS_ALLFILTER));
    // "*.*" means every file, as it does where the filter's text comes from; a name without
    // a dot would otherwise be hidden.
    auto* files = dlg.findChild<QFileSystemModel*>();
    auto showAll = [files] {
        if (files != nullptr)
            files->setNameFilters(QStringList());
    };
    showAll();
    QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, showAll);

    // The document's folder, or the current folder for a document without a path; a save
    // from a folder the user cannot write starts in one that can be.
    QString folder = QDir::currentPath();
    QString name;
    if (!proposed.isEmpty()) {
        const QFileInfo info(proposed);
        if (info.isAbsolute())
            folder = info.absolutePath();
        name = info.fileName();
    }
    if (!bOpen)
        folder = WritableFolderFor(folder);
    dlg.setDirectory(folder);
    if (!name.isEmpty())
        dlg.selectFile(name);

    FitFileDialogColumns(dlg, owner);

    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    const QString chosen = dlg.selectedFiles().constFirst();
    // The chosen file's folder becomes the current folder, as it does on the classic desktop.
    // A folder that cannot be entered leaves the current folder as it was.
    QDir::setCurrent(QFileInfo(chosen).absolutePath());
    return chosen;
}
