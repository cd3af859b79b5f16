// Texts as a person reads them: the recent-file entries of the File menu (numbered, short,
// the profile keeping the whole path), the lines of a message box (one line when short,
// broken where Japanese may break and evenly when long, never larger than the screen), and
// F10, which brings the menu bar to the keyboard.
#include <QDir>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "framework/window/textfit.h"
#include "framework/core/msgbox.h"
#include "shelltest.h"

namespace {
const QString kFile = QStringLiteral("ファイル(&F)");
const QString kEllipsis = QStringLiteral("\u2026");

// Characters no line may begin with, and those none may end with, as a reader expects.
const QString kNoStart = QStringLiteral("。、」）』ーっゃ");
const QString kNoEnd = QStringLiteral("「（『");

// What a message box showed: its lines, the text that stays behind them, and where it and
// its OK button stood on the screen.
struct Shown {
    QStringList lines;
    QString text;
    QRect box;
    QRect ok;
    QRect screen;
    int lineWidth{0}; // forty Japanese characters of the box's font: the width prose keeps to
    int room{0};      // the width the lines have in the box as shown
    bool scrolls{false};
    QFont font;
};
} // namespace

class Texts : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_cwd = QDir::currentPath();
    }
    void TearDown() override
    {
        QDir::setCurrent(m_cwd);
        ShellTest::TearDown();
    }

    // The recent-file entries of the File menu, as it shows them when it opens.
    static QStringList RecentEntries(int* menuWidth = nullptr)
    {
        QMenu* menu = Popup(kFile);
        OpenMenu(menu);
        QStringList entries;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QLatin1Char('&')) && a->text().size() > 2 && a->text()[1].isDigit())
                entries << a->text();
        if (menuWidth != nullptr)
            *menuWidth = menu->sizeHint().width();
        CloseMenu(menu);
        return entries;
    }

    // Shows text in a message box and reads it from the screen before pressing OK.
    Shown ShowBox(const QString& text)
    {
        Shown shown;
        WhenModal([&shown](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            ASSERT_NE(box, nullptr);
            auto* lines = box->findChild<QLabel*>(QStringLiteral("afx_msgbox_lines"));
            ASSERT_NE(lines, nullptr);
            ASSERT_TRUE(lines->isVisible());
            shown.lines = lines->text().split(QLatin1Char('\n'));
            shown.text = box->text();
            shown.box = box->frameGeometry();
            shown.ok =
                QRect(box->button(QMessageBox::Ok)->mapToGlobal(QPoint(0, 0)), box->button(QMessageBox::Ok)->size());
            shown.screen = box->screen()->availableGeometry();
            shown.font = lines->font();
            shown.lineWidth = QFontMetrics(lines->font()).horizontalAdvance(QStringLiteral("\u3042")) * 40;
            auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("afx_msgbox_scroll"));
            shown.scrolls = scroll != nullptr;
            shown.room = scroll != nullptr ? scroll->viewport()->width() : lines->width();
            box->button(QMessageBox::Ok)->click();
        });
        AfxMessageBox(text.toUtf8().constData(), MB_ICONWARNING);
        return shown;
    }

    QString m_cwd;
};

TEST_F(Texts, RecentFilesAreNumberedAndNamedByTheirFileOrAShortenedPath)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QDir::setCurrent(m_tmp.path()));
    QDir(m_tmp.path()).mkpath(QStringLiteral("sub"));
    const QString longFolder = QStringLiteral("/a-folder-with-a-rather-long-name-for-the-measurements").repeated(4);
    QDir(m_tmp.path()).mkpath(QStringLiteral("far") + longFolder);

    const QString here = TempPath(QStringLiteral("a&b.txt"));
    const QString sub = TempPath(QStringLiteral("sub/s.txt"));
    const QString far = TempPath(QStringLiteral("far") + longFolder + QStringLiteral("/FloatingIn.txt"));
    for (const QString& path : {far, sub, here}) {
        WriteFile(path, "x");
        ASSERT_NE(theApp.OpenDocumentFile(path.toUtf8().constData()), nullptr) << path.toStdString();
    }

    int menuWidth = 0;
    const QStringList entries = RecentEntries(&menuWidth);
    ASSERT_EQ(entries.size(), 3);
    // In the current folder: the file's name alone, its "&" doubled so that it shows.
    EXPECT_EQ(entries[0], QStringLiteral("&1 a&&b.txt"));
    // Elsewhere and short: the whole path.
    EXPECT_EQ(entries[1], QStringLiteral("&2 ") + sub);
    // Elsewhere and long: the path's first folder, "…" and its last parts, no wider than
    // forty characters of the menu's font.
    const QString shortened = entries[2].mid(3);
    EXPECT_TRUE(entries[2].startsWith(QStringLiteral("&3 /"))) << entries[2].toStdString();
    EXPECT_TRUE(shortened.contains(kEllipsis)) << shortened.toStdString();
    EXPECT_TRUE(shortened.endsWith(QStringLiteral("/FloatingIn.txt"))) << shortened.toStdString();
    EXPECT_TRUE(shortened.startsWith(m_tmp.path().section(QLatin1Char('/'), 0, 1) + QLatin1Char('/')))
        << shortened.toStdString();
    const QFontMetrics fm(Popup(kFile)->font());
    EXPECT_LE(fm.horizontalAdvance(shortened), fm.averageCharWidth() * 40);
    EXPECT_LT(menuWidth, fm.averageCharWidth() * 40 + 200);

    // The list keeps the whole paths, and the shortened entry opens the whole one.
    std::vector<std::string> list;
    for (const CString& s : theApp.GetRecentFileList())
        list.push_back(s.GetString());
    EXPECT_EQ(list, (std::vector<std::string>{here.toStdString(), sub.toStdString(), far.toStdString()}));
    Choose(kFile, entries[2]);
    EXPECT_EQ(Caption(), QStringLiteral("FloatingIn.txt - Tavrel"));
    EXPECT_EQ(theApp.GetRecentFileList().front().GetString(), far.toStdString());

    // Seen from another folder, the file that was here is named by its path.
    ASSERT_TRUE(QDir::setCurrent(TempPath(QStringLiteral("sub"))));
    EXPECT_EQ(RecentEntries()[1],
              QStringLiteral("&2 ") + QString(here).replace(QLatin1Char('&'), QStringLiteral("&&")));
    EXPECT_EQ(RecentEntries()[2], QStringLiteral("&3 s.txt"));
}

TEST_F(Texts, MessageBoxLinesBreakWhereJapaneseMayAndLeaveNoCharactersAlone)
{
    ASSERT_TRUE(Start());
    const QString path = QStringLiteral("/home/user/data/FloatingIn.txt");
    const struct {
        const char* what;
        QString text;
        int lines; // 0: more than one
    } cases[] = {
        {"short", QStringLiteral("ファイル FloatingIn.txt が見つかりません。"), 1},
        {"two paragraphs, each short",
         QStringLiteral("データ ファイル %1 が見つかりません。\nファイルがあるか確かめてください。").arg(path), 2},
        {"one long sentence",
         QStringLiteral("データ ファイル %1 を読み込めませんでした。ファイルが存在すること、読み取りの権限があること、"
                        "そして「FloatingTri.txt」も同じフォルダにあることを確かめてから、もう一度やり直してください。")
             .arg(path),
         0},
        // Forty-one characters: filled line by line, the last line would hold "い。" alone.
        {"a sentence a little longer than a line",
         QStringLiteral("ファイルを開けませんでした。ほかのプログラムが使っていないことを確かめてください。"), 2},
    };
    for (const auto& c : cases) {
        const Shown shown = ShowBox(c.text);
        ASSERT_FALSE(shown.lines.isEmpty()) << c.what;
        EXPECT_EQ(shown.text, c.text) << c.what; // the box's text stays as given
        if (c.lines > 0) {
            EXPECT_EQ(shown.lines.size(), c.lines) << c.what;
        } else {
            EXPECT_GT(shown.lines.size(), 1) << c.what;
        }
        // Nothing is lost or cut: the lines run together give the text (a space where a
        // line broke at one), and the path stands whole on one line.
        QString joined = shown.lines.join(QString());
        QString given = c.text;
        given.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
        joined.remove(QLatin1Char(' '));
        EXPECT_EQ(joined, given) << c.what;
        if (c.text.contains(path)) {
            EXPECT_TRUE(std::any_of(shown.lines.begin(), shown.lines.end(), [&](const QString& l) {
                return l.contains(path);
            })) << c.what;
        }
        const QFontMetrics fm(shown.font);
        for (const QString& line : shown.lines) {
            EXPECT_LE(fm.horizontalAdvance(line), shown.lineWidth) << c.what << ": " << line.toStdString();
            EXPECT_FALSE(kNoStart.contains(line.front())) << c.what << ": " << line.toStdString();
            EXPECT_FALSE(kNoEnd.contains(line.back())) << c.what << ": " << line.toStdString();
        }
        // A paragraph broken into lines ends in a line not much shorter than the others.
        if (c.lines != 1 && !c.text.contains(QLatin1Char('\n'))) {
            const int first = fm.horizontalAdvance(shown.lines.front());
            const int last = fm.horizontalAdvance(shown.lines.back());
            EXPECT_GT(last * 2, first) << c.what << ": " << shown.lines.back().toStdString();
            EXPECT_GT(shown.lines.back().size(), 2) << c.what;
        }
        EXPECT_TRUE(shown.screen.contains(shown.box)) << c.what;
    }
}

// Every character of the text in the box's lines, in order: the lines run together give the
// text, but for the spaces and line breaks where lines break.
QString Squeezed(QString s) { return s.remove(QLatin1Char(' ')).remove(QLatin1Char('\n')); }

TEST_F(Texts, LongPathsInABoxBreakAtSlashesAndLoseNoFolder)
{
    ASSERT_TRUE(Start());
    const QString folder = QStringLiteral("/a-folder-with-a-rather-long-name-for-the-measurements");
    const QString deep = QStringLiteral("/home/user") + folder.repeated(6) + QStringLiteral("/FloatingIn.txt");
    const QString wide = QStringLiteral("/home/") + QStringLiteral("n").repeated(400) + QStringLiteral("/入力波形.txt");
    const QString japanese = QStringLiteral("/home/利用者") +
                             QStringLiteral("/測定データの保存先フォルダー").repeated(8) +
                             QStringLiteral("/入力波形.txt");
    const QString medium =
        QStringLiteral("/home/user/measurements/twenty-twenty-six/december/the-long-names-here/FloatingTri.txt");
    const struct {
        const char* what;
        QString text;
        QString path;
        bool wider; // the box grows past forty characters for the path
    } cases[] = {
        // clang-format off
        {"not found, deep folders", QStringLiteral("%1\nこのファイルは見つかりません。最近使ったファイルの一覧から削除しました。").arg(deep),
         deep, true},
        {"cannot open, a folder wider than the screen", QStringLiteral("%1\nこのファイルを開けませんでした。").arg(wide), wide,
         true},
        {"Japanese folders", QStringLiteral("%1が見つかりません。").arg(japanese), japanese, true},
        {"a path a little wider than forty characters", QStringLiteral("%1が見つかりません。").arg(medium), medium, true},
        // clang-format on
    };
    for (const auto& c : cases) {
        const Shown shown = ShowBox(c.text);
        ASSERT_FALSE(shown.lines.isEmpty()) << c.what;
        const QString all = shown.lines.join(QLatin1Char('\n'));
        EXPECT_FALSE(all.contains(kEllipsis)) << c.what << ":\n" << all.toStdString();
        EXPECT_EQ(Squeezed(shown.lines.join(QString())), Squeezed(c.text)) << c.what << ":\n" << all.toStdString();
        const QFontMetrics fm(shown.font);
        for (const QString& line : shown.lines)
            EXPECT_LE(fm.horizontalAdvance(line), shown.room) << c.what << ": " << line.toStdString();
        // A path's lines break after a "/" unless a folder alone is wider than the box.
        const int widestFolder = fm.horizontalAdvance(QStringLiteral("n").repeated(400));
        if (widestFolder > shown.room && c.path == wide) {
            EXPECT_GT(shown.lines.size(), 3) << c.what;
        } else {
            for (int i = 0; i + 1 < shown.lines.size(); ++i) {
                if (c.path.contains(shown.lines[i]) && c.path.contains(shown.lines[i + 1])) {
                    EXPECT_TRUE(shown.lines[i].endsWith(QLatin1Char('/')))
                        << c.what << ": " << shown.lines[i].toStdString();
                }
            }
        }
        if (c.wider) {
            EXPECT_GT(shown.room, shown.lineWidth) << c.what;
        }
        EXPECT_TRUE(shown.screen.contains(shown.box))
            << c.what << ": box " << shown.box.width() << "x" << shown.box.height();
        EXPECT_TRUE(shown.screen.contains(shown.ok)) << c.what;
    }
}

TEST_F(Texts, NoMessageBoxOutgrowsTheScreenAndItsLinesScroll)
{
    ASSERT_TRUE(Start());
    // A path of 60 KB, a word of 20,000 letters, and a thousand lines.
    QString deep;
    while (deep.size() < 60 * 1024)
        deep += QStringLiteral("/folder%1").arg(deep.size());
    deep += QStringLiteral("/FloatingIn.txt");
    QStringList many;
    for (int i = 1; i <= 1000; ++i)
        many << QStringLiteral("%1 行目").arg(i);
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"60 KB path", QStringLiteral("%1 が見つかりません。").arg(deep)},
        {"long word", QStringLiteral("x").repeated(20000) + QStringLiteral(" の読み込みに失敗しました。")},
        {"a thousand lines", many.join(QLatin1Char('\n'))},
    };
    for (const auto& c : cases) {
        const Shown shown = ShowBox(c.text);
        EXPECT_TRUE(shown.screen.contains(shown.box))
            << c.what << ": box " << shown.box.width() << "x" << shown.box.height();
        EXPECT_TRUE(shown.screen.contains(shown.ok)) << c.what;
        EXPECT_TRUE(shown.scrolls) << c.what;
        // Nothing is left out, and no line is wider than the box.
        EXPECT_EQ(Squeezed(shown.lines.join(QString())), Squeezed(c.text)) << c.what;
        const QFontMetrics fm(shown.font);
        for (const QString& line : shown.lines)
            EXPECT_LE(fm.horizontalAdvance(line), shown.room) << c.what;
    }
}

TEST_F(Texts, ShortenedPathsDropFoldersButNeverCutTheFileName)
{
    const QFontMetrics fm{QFont()};
    const QString longName = QStringLiteral("a-rather-long-file-name-kept-whole-in-the-menu.txt");
    const QString japanese = QStringLiteral("/home/利用者/測定データ/二〇二六年/十二月/入力波形.txt");
    // Each path in the room that a given text takes, and what the menu shows of it.
    const struct {
        QString path;
        QString room;
        QString shown;
    } cases[] = {
        {QStringLiteral("/home/user/FloatingIn.txt"), QStringLiteral("/home/user/FloatingIn.txt"),
         QStringLiteral("/home/user/FloatingIn.txt")},
        {QStringLiteral("/home/user/a/b/c/d/e/f/g/h/FloatingIn.txt"), QStringLiteral("/home/…/g/h/FloatingIn.txt"),
         QStringLiteral("/home/…/g/h/FloatingIn.txt")},
        {QStringLiteral("/home/verylongfoldername/FloatingIn.txt"), QStringLiteral("/home/…/FloatingIn.txt"),
         QStringLiteral("/home/…/FloatingIn.txt")},
        {QStringLiteral("data/more/and/more/FloatingIn.txt"), QStringLiteral("data/…/more/FloatingIn.txt"),
         QStringLiteral("data/…/more/FloatingIn.txt")},
        {japanese, QStringLiteral("/home/…/十二月/入力波形.txt"), QStringLiteral("/home/…/十二月/入力波形.txt")},
        // The first folder does not fit with the name: the root stands for all folders.
        {QStringLiteral("/a-long-first-folder/b/") + longName, QStringLiteral("/…/") + longName,
         QStringLiteral("/…/") + longName},
        {QStringLiteral("/only-one-folder/") + longName, QStringLiteral("/…/") + longName,
         QStringLiteral("/…/") + longName},
        {QStringLiteral("relative/") + longName, QStringLiteral("…/") + longName, QStringLiteral("…/") + longName},
        // Not even that: the name alone, whole, wider than the room.
        {QStringLiteral("/home/user/") + longName, QStringLiteral("x").repeated(20), longName},
        {japanese, QStringLiteral("入力"), QStringLiteral("入力波形.txt")},
        {QStringLiteral("/home/user/data"), QStringLiteral("data"), QStringLiteral("data")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(afx::ShortenPath(c.path, fm, fm.horizontalAdvance(c.room)), c.shown)
            << c.path.toStdString() << " in the room of " << c.room.toStdString();
}

TEST_F(Texts, F10BringsTheMenuBarToTheKeyboardAndDownOpensTheFirstMenu)
{
    ASSERT_TRUE(Start());
    QMainWindow* w = Window();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    Settle();
    ASSERT_EQ(QApplication::activeWindow(), w);
    QMenuBar* bar = w->menuBar();
    const QList<QAction*> titles = bar->actions();
    ASSERT_FALSE(titles.isEmpty());

    // F10: the first title is highlighted, no menu is open yet.
    QTest::keyClick(w, Qt::Key_F10);
    Settle();
    EXPECT_EQ(bar->activeAction(), titles.front());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // F10 again leaves the menu bar.
    QTest::keyClick(bar, Qt::Key_F10);
    Settle();
    EXPECT_EQ(bar->activeAction(), nullptr);

    // F10, then Down: the FFT menu opens.
    QTest::keyClick(w, Qt::Key_F10);
    Settle();
    ASSERT_EQ(bar->activeAction(), titles.front());
    QTest::keyClick(bar, Qt::Key_Down);
    Settle();
    QMenu* fft = titles.front()->menu();
    ASSERT_NE(fft, nullptr);
    EXPECT_EQ(fft->title(), QStringLiteral("FFT"));
    EXPECT_TRUE(fft->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), fft);
    // Esc closes it.
    QTest::keyClick(fft, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(fft->isVisible());
}
