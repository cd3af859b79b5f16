// The file dialogs as a person meets them: the folder of the file chosen becomes the current
// folder (so FFT > load then reads the pair beside a file opened with File > Open), while a
// file opened from the recent-file list or the command line moves no folder; a save from a
// folder that cannot be written starts in the documents or home folder; the list shows its
// columns whole and in Japanese whatever the regional settings.
#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/window/shellnative.h"
#include "shelltest.h"

namespace {
const QString kFft = QStringLiteral("FFT");
const QString kLoad = QStringLiteral("入力波形と三角関数の読込");
const QString kFile = QStringLiteral("ファイル(&F)");
const QString kOpen = QStringLiteral("開く...\tCtrl+O(&O)");
const QString kSaveAs = QStringLiteral("名前を付けて保存(&A)...");

constexpr QFileDevice::Permissions kOpenToAll =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
    QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
    QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kReadOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// 1024 numbers start, start + step, ... as a data file holds them.
QByteArray Numbers(double start, double step)
{
    QByteArray out;
    for (int i = 0; i < 1024; ++i)
        out += QByteArray::number(start + step * i, 'f', 4) + '\n';
    return out;
}
} // namespace

class FileDialogs : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_startFolder = QDir::currentPath();
        m_oldHome = qgetenv("HOME");
        // Everyone may pass through the test's folder: some saves run as another user.
        QFile::setPermissions(m_tmp.path(), kReadOnly | QFileDevice::WriteOwner);
        m_home = MakeFolder(QStringLiteral("home"));
        QFile::setPermissions(m_home, kOpenToAll);
        setenv("HOME", m_home.toUtf8().constData(), 1);
    }

    void TearDown() override
    {
        ShellTest::TearDown();
        QDir::setCurrent(m_startFolder);
        setenv("HOME", m_oldHome.constData(), 1);
    }

    QString MakeFolder(const QString& name) const
    {
        QDir(m_tmp.path()).mkpath(name);
        return QDir(TempPath(name)).canonicalPath();
    }
    static QString Current() { return QDir::current().canonicalPath(); }

    // Chooses a menu item whose dialog the answer deals with.
    void ChooseWithDialog(const QString& item, std::function<void(QFileDialog*)> answer)
    {
        bool asked = false;
        WhenModal([&asked, answer](QWidget* m) {
            auto* dlg = qobject_cast<QFileDialog*>(m);
            asked = dlg != nullptr;
            if (dlg == nullptr) {
                m->close();
                return;
            }
            answer(dlg);
        });
        Choose(kFile, item);
        EXPECT_TRUE(asked) << item.toStdString();
    }
    static void Pick(QFileDialog* dlg, const QString& path) { TypeNameAndAccept(dlg, path); }

    QString m_startFolder;
    QByteArray m_oldHome;
    QString m_home;
};

TEST_F(FileDialogs, OpenMakesTheChosenFoldersPairTheOneThatFftLoadReads)
{
    const QString start = MakeFolder(QStringLiteral("start")); // holds no data files
    const QString other = MakeFolder(QStringLiteral("other folder"));
    WriteFile(other + QStringLiteral("/FloatingIn.txt"), Numbers(0.5, 0.001));
    WriteFile(other + QStringLiteral("/FloatingTri.txt"), Numbers(-0.25, 0.0005));
    ASSERT_TRUE(QDir::setCurrent(start));
    ASSERT_TRUE(Start());

    ChooseWithDialog(kOpen, [&](QFileDialog* dlg) {
        EXPECT_EQ(QDir(dlg->directory()).canonicalPath(), start); // it opens in the current folder
        Pick(dlg, other + QStringLiteral("/FloatingIn.txt"));
    });
    EXPECT_EQ(Caption(), QStringLiteral("FloatingIn.txt - Tavrel"));
    EXPECT_EQ(Current(), other);

    QStringList boxes;
    WhenModal([&boxes](QWidget* m) {
        if (auto* box = qobject_cast<QMessageBox*>(m))
            boxes << box->text();
        m->close();
    });
    Choose(kFft, kLoad);
    Settle();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    const CTavrelView* view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->m_bLoaded);
    for (int i : {0, 1, 511, 1023}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(view->m_dInput[i], static_cast<double>(static_cast<float>(0.5 + 0.001 * i)));
        EXPECT_EQ(view->m_dTrig[i], static_cast<double>(static_cast<float>(-0.25 + 0.0005 * i)));
    }

    // The same file again from the recent-file list: the current folder stays where it is.
    ASSERT_TRUE(QDir::setCurrent(start));
    QMenu* file = Popup(kFile);
    OpenMenu(file);
    QAction* recent = nullptr;
    for (QAction* a : file->actions())
        if (afx::CommandOf(a) == ID_FILE_MRU_FILE1)
            recent = a;
    CloseMenu(file);
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(recent->isEnabled());
    Choose(kFile, QStringLiteral("新規作成\tCtrl+N(&N)"));
    recent->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Caption(), QStringLiteral("FloatingIn.txt - Tavrel"));
    EXPECT_EQ(Current(), start);

    // And from the command line at the next start.
    Stop();
    ASSERT_TRUE(Start({(other + QStringLiteral("/FloatingIn.txt")).toStdString()}));
    EXPECT_EQ(Caption(), QStringLiteral("FloatingIn.txt - Tavrel"));
    EXPECT_EQ(Current(), start);
}

TEST_F(FileDialogs, SaveAsAndCancelledDialogsMoveTheCurrentFolderOnlyWhenAFileIsChosen)
{
    const QString start = MakeFolder(QStringLiteral("start"));
    const QString results = MakeFolder(QStringLiteral("results"));
    ASSERT_TRUE(QDir::setCurrent(start));
    ASSERT_TRUE(Start());

    ChooseWithDialog(kOpen, [](QFileDialog* dlg) { dlg->reject(); });
    EXPECT_EQ(Current(), start);
    ChooseWithDialog(kSaveAs, [](QFileDialog* dlg) { dlg->reject(); });
    EXPECT_EQ(Current(), start);

    ChooseWithDialog(kSaveAs, [&](QFileDialog* dlg) { Pick(dlg, results + QStringLiteral("/out.dat")); });
    EXPECT_TRUE(QFileInfo::exists(results + QStringLiteral("/out.dat")));
    EXPECT_EQ(Current(), results);
}

// Started in a folder the user cannot write (as the installed sample data is), Save As
// offers the documents folder, or the home folder when there is none; a folder that can be
// written is kept. The tests may run as root, who may write anywhere, so the dialogs run as
// nobody.
TEST_F(FileDialogs, SaveFromAFolderThatCannotBeWrittenStartsWhereTheUserCanWrite)
{
    const QString data = MakeFolder(QStringLiteral("installed data"));
    WriteFile(data + QStringLiteral("/FloatingIn.txt"), Numbers(0, 0.001));
    QFile::setPermissions(data, kReadOnly);
    const QString writable = MakeFolder(QStringLiteral("writable"));
    QFile::setPermissions(writable, kOpenToAll);
    const QString documents = MakeFolder(QStringLiteral("home/Documents"));
    QFile::setPermissions(documents, kOpenToAll);
    ASSERT_TRUE(Start());

    struct Case {
        const char* what;
        QString current;
        QString openFirst; // a document opened before the save, if any
        bool documentsThere;
        QString expected;
        QString proposed;
    };
    const Case cases[] = {
        {"untitled, documents folder", data, QString(), true, documents, QStringLiteral("無題")},
        {"untitled, no documents folder", data, QString(), false, m_home, QStringLiteral("無題")},
        {"a document in the data folder", writable, data + QStringLiteral("/FloatingIn.txt"), true, documents,
         QStringLiteral("FloatingIn.txt")},
        {"untitled, writable folder", writable, QString(), true, writable, QStringLiteral("無題")},
    };
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.documentsThere) {
            ASSERT_TRUE(QDir(documents).rename(documents, documents + QStringLiteral("-away")));
        }
        Choose(kFile, QStringLiteral("新規作成\tCtrl+N(&N)"));
        if (!c.openFirst.isEmpty())
            ChooseWithDialog(kOpen, [&](QFileDialog* dlg) { Pick(dlg, c.openFirst); });
        ASSERT_TRUE(QDir::setCurrent(c.current));
        QString shown, proposed;
        if (root) {
            ASSERT_EQ(::seteuid(65534), 0);
        }
        ChooseWithDialog(kSaveAs, [&](QFileDialog* dlg) {
            shown = QDir(dlg->directory()).canonicalPath();
            const QStringList selected = dlg->selectedFiles();
            proposed = selected.isEmpty() ? QString() : QFileInfo(selected.constFirst()).fileName();
            dlg->reject();
        });
        if (root) {
            ASSERT_EQ(::seteuid(0), 0);
        }
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(proposed, c.proposed);
        if (!c.documentsThere) {
            ASSERT_TRUE(QDir(documents).rename(documents + QStringLiteral("-away"), documents));
        }
    }
    QFile::setPermissions(data, kReadOnly | QFileDevice::WriteOwner);
}

// Whatever the regional settings (the tests run in the C locale), the list writes sizes,
// dates and a folder's type as a Japanese desktop does, and its columns hold their texts and
// headers whole, side by side in the dialog.
TEST_F(FileDialogs, ListShowsItsColumnsWholeAndInJapanese)
{
    const QString folder = MakeFolder(QStringLiteral("list"));
    const QDateTime when(QDate(2026, 12, 22), QTime(8, 2));
    struct Entry {
        QString name;
        int bytes; // -1 for a folder
        QString size;
        QString type; // empty: not checked
        bool picture; // listed by the stages window's save dialog too
    };
    const Entry entries[] = {
        {QStringLiteral("FloatingIn.txt"), 12345, QStringLiteral("12.06 KiB"), QString(), false},
        {QStringLiteral("small.png"), 500, QStringLiteral("500 バイト"), QString(), true},
        {QStringLiteral("results"), -1, QString(), QStringLiteral("ファイル フォルダー"), true},
    };
    for (const Entry& e : entries) {
        const QString path = folder + QLatin1Char('/') + e.name;
        if (e.bytes < 0) {
            QDir().mkdir(path);
        } else {
            WriteFile(path, QByteArray(e.bytes, 'x'));
        }
        const timespec times[2] = {{static_cast<time_t>(when.toSecsSinceEpoch()), 0},
                                   {static_cast<time_t>(when.toSecsSinceEpoch()), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << e.name.toStdString();
    }
    ASSERT_TRUE(QDir::setCurrent(folder));
    ASSERT_TRUE(Start());

    // Every dialog that shows files: Open, Save As, and the stages window's picture save.
    const auto check = [&](QFileDialog* dlg, bool pictures) {
        auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        const int expected = pictures ? 2 : 3;
        // The folder is listed by a worker of the toolkit's: wait for all of it.
        const auto listed = [&] {
            const QModelIndex root = view->rootIndex();
            return model->rowCount(root) == expected && !model->index(0, 1, root).data().isNull();
        };
        for (int i = 0; i < 200 && !listed(); ++i)
            Settle(10);
        Settle(50);
        ASSERT_TRUE(listed());
        const QModelIndex root = view->rootIndex();
        const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
        for (const Entry& e : entries) {
            if (pictures && !e.picture)
                continue;
            SCOPED_TRACE(e.name.toStdString());
            int row = -1;
            for (int r = 0; r < expected; ++r)
                if (model->index(r, 0, root).data().toString() == e.name)
                    row = r;
            ASSERT_GE(row, 0);
            EXPECT_EQ(model->index(row, 1, root).data().toString(), e.size);
            if (!e.type.isEmpty()) {
                EXPECT_EQ(model->index(row, 2, root).data().toString(), e.type);
            }
            EXPECT_EQ(model->index(row, 3, root).data().toString(), QStringLiteral("2026/12/22 8:02"));
            for (int c = 1; c < 4; ++c) {
                const QString text = model->index(row, c, root).data().toString();
                EXPECT_GE(view->columnWidth(c), view->fontMetrics().horizontalAdvance(text) + 2 * margin)
                    << "column " << c << " cuts \"" << text.toStdString() << "\"";
            }
        }
        for (int c = 0; c < 4; ++c)
            EXPECT_GE(view->columnWidth(c), view->header()->sectionSizeHint(c)) << "header of column " << c;
        // Side by side: the list needs no scrolling to the right.
        EXPECT_LE(view->header()->length(), view->viewport()->width());
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        // And no larger than the screen.
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(dlg->width(), avail.width());
        EXPECT_LE(dlg->height(), avail.height());
        dlg->reject();
    };
    for (const QString& item : {kOpen, kSaveAs}) {
        SCOPED_TRACE(item.toStdString());
        ChooseWithDialog(item, [&](QFileDialog* dlg) { check(dlg, false); });
    }

    SCOPED_TRACE("the stages window's picture save");
    Choose(kFft, QStringLiteral("FFTの途中経過の表示"));
    QPushButton* save = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = w->findChild<QPushButton*>(QStringLiteral("saveButton")); b != nullptr && w->isVisible())
            save = b;
    ASSERT_NE(save, nullptr);
    bool asked = false;
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        asked = dlg != nullptr;
        if (dlg == nullptr) {
            m->close();
            return;
        }
        check(dlg, true);
    });
    save->click();
    Settle();
    EXPECT_TRUE(asked);
}
