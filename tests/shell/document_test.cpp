// The document's New, Open, Save and Save As, the recent files, the profile and the command
// line, through the menus and dialogs a person would use.
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSettings>
#include <QStyle>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

#include "framework/docview/cmdline.h"
#include "framework/core/msgbox.h"
#include "framework/docview/printing.h"
#include "res/tavrelres.h"
#include "shelltest.h"

namespace {
const QString kFile = QStringLiteral("ファイル(&F)");
const QString kNew = QStringLiteral("新規作成\tCtrl+N(&N)");
const QString kOpen = QStringLiteral("開く...\tCtrl+O(&O)");
const QString kSave = QStringLiteral("上書き保存\tCtrl+S(&S)");
const QString kSaveAs = QStringLiteral("名前を付けて保存(&A)...");
const QString kRegistryKey = QStringLiteral("アプリケーション ウィザードで生成されたローカル アプリケーション");

// Answers a file dialog with a path, as typing the name and pressing the button would.
std::function<void(QWidget*)> Pick(const QString& path, QStringList* filters = nullptr)
{
    return [path, filters](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        if (filters != nullptr)
            *filters = dlg->nameFilters();
        dlg->selectFile(path);
        static_cast<QDialog*>(dlg)->accept();
    };
}
} // namespace

class Document : public ShellTest {
protected:
    // Opens path through File > Open and its dialog.
    void OpenThroughMenu(const QString& path)
    {
        WhenModal(Pick(path));
        Choose(kFile, kOpen);
    }
    std::vector<std::string> RecentFiles() const
    {
        std::vector<std::string> out;
        for (const CString& s : theApp.GetRecentFileList())
            out.push_back(s.GetString());
        return out;
    }
};

TEST_F(Document, SaveAsWritesAnEmptyFileAndNamesTheCaption)
{
    ASSERT_TRUE(Start());
    const QString path = TempPath(QStringLiteral("結果.dat"));
    QStringList filters;
    WhenModal(Pick(path, &filters));
    Choose(kFile, kSaveAs);
    EXPECT_EQ(filters, QStringList{QStringLiteral("すべてのファイル (*.*)")});
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(Caption(), QStringLiteral("結果.dat - Tavrel"));
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{path.toStdString()});

    // New returns to the untitled caption; Save then asks for a name again.
    Choose(kFile, kNew);
    EXPECT_EQ(Caption(), QStringLiteral("無題 - Tavrel"));
    bool asked = false;
    WhenModal([&asked](QWidget* m) {
        asked = qobject_cast<QFileDialog*>(m) != nullptr;
        qobject_cast<QDialog*>(m)->reject();
    });
    Choose(kFile, kSave);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Caption(), QStringLiteral("無題 - Tavrel"));
}

TEST_F(Document, SaveOverAnOpenedFileLeavesItEmpty)
{
    ASSERT_TRUE(Start());
    const QString path = TempPath(QStringLiteral("old.txt"));
    WriteFile(path, "1.0 2.0 3.0\n");
    // The open dialog offers the one all-files filter, and it hides no file, not even one
    // without a dot in its name.
    QStringList filters;
    bool hidesNothing = false;
    WhenModal([&](QWidget* m) {
        auto* model = m->findChild<QFileSystemModel*>();
        hidesNothing = model != nullptr && model->nameFilters().isEmpty();
        Pick(path, &filters)(m);
    });
    Choose(kFile, kOpen);
    EXPECT_EQ(filters, QStringList{QStringLiteral("すべてのファイル (*.*)")});
    EXPECT_TRUE(hidesNothing);
    EXPECT_EQ(Caption(), QStringLiteral("old.txt - Tavrel"));
    EXPECT_EQ(ReadFile(path), QByteArray("1.0 2.0 3.0\n"));  // opening reads and changes nothing

    bool asked = false;
    WhenModal([&asked](QWidget* m) {
        asked = true;
        m->close();
    });
    Choose(kFile, kSave);
    Settle();
    EXPECT_FALSE(asked);  // the document has its name: no dialog, no question
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(Caption(), QStringLiteral("old.txt - Tavrel"));
}

TEST_F(Document, FailedSaveLeavesTheOldFileAndSaysWhy)
{
    ASSERT_TRUE(Start());
    // The test's folder is open to everyone, its "locked" folder to its owner's reading only.
    QFile::setPermissions(m_tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadOther | QFileDevice::ExeOther);
    QDir(m_tmp.path()).mkdir(QStringLiteral("locked"));
    const QString dir = TempPath(QStringLiteral("locked"));
    const QString path = dir + QStringLiteral("/keep.txt");
    WriteFile(path, "keep me");
    OpenThroughMenu(path);
    ASSERT_EQ(Caption(), QStringLiteral("keep.txt - Tavrel"));

    // A folder the user may not write to; the tests may run as root, who may write anywhere,
    // so the save runs as nobody.
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    const bool root = ::geteuid() == 0;
    QString message;
    WhenModal([&message](QWidget* m) {
        if (auto* box = qobject_cast<QMessageBox*>(m))
            message = box->text();
        m->close();
    });
    if (root) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    Choose(kFile, kSave);
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    EXPECT_EQ(ReadFile(path), QByteArray("keep me"));
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("保存できませんでした"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("アクセスが拒否されました。"))) << message.toStdString();
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")});  // no leftovers
}

TEST_F(Document, AFailedSaveSaysWhatBecameOfTheFile)
{
    ASSERT_TRUE(Start());
    struct Case {
        QString path;
        const char* says;
        const char* never;
    };
    const QString kept = TempPath(QStringLiteral("dir-in-the-way"));
    QDir().mkpath(kept);
    const Case cases[] = {
        // A new file in a folder that is not there: nothing was there before, nothing is now.
        {TempPath(QStringLiteral("no-such-folder/new.txt")), "ファイルは作成されていません。", "元のファイル"},
        // A folder where the file should be: it stays as it was.
        {kept, "元のファイルは変更されていません。", "作成されていません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        static std::vector<std::string> boxes;
        boxes.clear();
        const AfxMessageSink old = AfxSetMessageSink([](const CString& text, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
        EXPECT_FALSE(Doc()->DoSave(c.path.toUtf8().constData()));
        AfxSetMessageSink(old);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.says), std::string::npos) << boxes[0];
        EXPECT_EQ(boxes[0].find(c.never), std::string::npos) << boxes[0];
    }
    EXPECT_FALSE(QFileInfo::exists(TempPath(QStringLiteral("no-such-folder"))));
    EXPECT_TRUE(QFileInfo(kept).isDir());
}

// File names are bytes: one that is no valid UTF-8 opens, joins the recent files and comes
// back from the profile as it was given.
TEST_F(Document, AFileWhoseNameIsNoTextOpensAndIsRemembered)
{
    const std::string name = m_tmp.path().toStdString() + "/\xff\xfe-\xe3\x81\x82.txt";
    const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    static std::vector<std::string> boxes;
    boxes.clear();
    const AfxMessageSink old = AfxSetMessageSink([](const CString& text, UINT) {
        boxes.push_back(text.GetString());
        return IDOK;
    });
    ASSERT_TRUE(Start({name}));
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{name});
    EXPECT_STREQ(Doc()->GetPathName().GetString(), name.c_str());
    // Saving writes that very file (and no other).
    ASSERT_TRUE(Doc()->DoSave(Doc()->GetPathName()));
    struct stat st {};
    EXPECT_EQ(::stat(name.c_str(), &st), 0);
    Stop();
    ASSERT_TRUE(Start());
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{name});
    Choose(kFile, QStringLiteral("新規作成\tCtrl+N(&N)"));
    theApp.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr);  // the first recent file
    EXPECT_STREQ(Doc()->GetPathName().GetString(), name.c_str());
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    AfxSetMessageSink(old);
    ::unlink(name.c_str());
}

// Save onto a document that is not a regular file writes it where it is (an empty document:
// nothing), and it stays a pipe or a device; one that nobody reads is refused with the reason.
TEST_F(Document, SaveOntoAPipeOrADeviceLeavesItWhatItWas)
{
    ASSERT_TRUE(Start());
    const std::string read = TempPath(QStringLiteral("read-pipe")).toStdString();
    const std::string unread = TempPath(QStringLiteral("unread-pipe")).toStdString();
    const std::string device = TempPath(QStringLiteral("null")).toStdString();
    ASSERT_EQ(::mkfifo(read.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(unread.c_str(), 0600), 0);
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    const int reader = ::open(read.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    static std::vector<std::string> boxes;
    boxes.clear();
    const AfxMessageSink old = AfxSetMessageSink([](const CString& text, UINT) {
        boxes.push_back(text.GetString());
        return IDOK;
    });
    struct Case {
        const std::string& path;
        bool saved;
        mode_t type;
    };
    std::vector<Case> cases = {{read, true, S_IFIFO}, {unread, false, S_IFIFO}};
    if (haveDevice)
        cases.push_back({device, true, S_IFCHR});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        boxes.clear();
        EXPECT_EQ(Doc()->DoSave(c.path.c_str()) != FALSE, c.saved);
        struct stat st {};
        ASSERT_EQ(::lstat(c.path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        EXPECT_EQ(boxes.size(), c.saved ? 0u : 1u);
        if (!c.saved && !boxes.empty()) {
            EXPECT_NE(boxes[0].find("通常のファイルではありません。"), std::string::npos) << boxes[0];
        }
    }
    AfxSetMessageSink(old);
    ::close(reader);
    for (const QString& name : QDir(m_tmp.path()).entryList(QDir::Hidden | QDir::System | QDir::Files))
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString();  // no temporary file
}

// A named pipe as the document: it is never read, so opening it waits for nothing, from the
// command line, through File > Open's way and from the recent files alike.
TEST_F(Document, ANamedPipeOpensWithoutWaiting)
{
    const std::string fifo = TempPath(QStringLiteral("pipe")).toStdString();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Should opening wait for a writer after all, this one comes after five seconds, so that
    // the test ends and tells how long it waited.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 50 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        while (!done) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto t0 = std::chrono::steady_clock::now();
    const bool started = Start({fifo});
    EXPECT_TRUE(started);
    EXPECT_EQ(Caption(), QStringLiteral("pipe - Tavrel"));
    if (started) {
        Choose(kFile, QStringLiteral("新規作成\tCtrl+N(&N)"));
        theApp.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(Caption(), QStringLiteral("pipe - Tavrel"));
    }
    const auto waited = std::chrono::steady_clock::now() - t0;
    done = true;
    writer.join();
    EXPECT_LT(waited, std::chrono::seconds(2));
}

TEST_F(Document, OpenAndNewChangeOnlyTheCaptionAndTheListNotTheView)
{
    const QString data = QStringLiteral(TAVREL_SOURCE_DIR "/data");
    ASSERT_TRUE(QDir::setCurrent(data));
    ASSERT_TRUE(Start());
    CTavrelView* view = View();
    Choose(QStringLiteral("FFT"), QStringLiteral("入力波形と三角関数の読込"));
    Choose(QStringLiteral("FFT"), QStringLiteral("FFTの実行"));
    ASSERT_TRUE(view->m_bLoaded && view->m_bTransformed);
    std::vector<double> before(view->m_dPower, view->m_dPower + FFT_SIZE);
    std::vector<double> input(view->m_dInput, view->m_dInput + FFT_SIZE);

    bool asked = false;
    // Opening one of the data files reads nothing of it into the view.
    const QString file = data + QStringLiteral("/FloatingTri.txt");
    OpenThroughMenu(file);
    EXPECT_EQ(Caption(), QStringLiteral("FloatingTri.txt - Tavrel"));
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{file.toStdString()});
    WhenModal([&asked](QWidget* m) {
        asked = true;
        m->close();
    });
    Choose(kFile, kNew);
    Settle();
    EXPECT_FALSE(asked);
    EXPECT_EQ(Caption(), QStringLiteral("無題 - Tavrel"));
    EXPECT_EQ(View(), view);  // the same view: its data and flags as they were
    EXPECT_TRUE(view->m_bLoaded && view->m_bTransformed);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), view->m_dPower));
    EXPECT_TRUE(std::equal(input.begin(), input.end(), view->m_dInput));
}

TEST_F(Document, RecentFilesKeepFourNewestFirstAndOpenFromTheMenu)
{
    ASSERT_TRUE(Start());
    QStringList paths;
    for (int i = 1; i <= 6; ++i) {
        paths << TempPath(QStringLiteral("f%1.txt").arg(i));
        WriteFile(paths.back(), "x");
        ASSERT_NE(theApp.OpenDocumentFile(paths.back().toUtf8().constData()), nullptr);
    }
    theApp.OpenDocumentFile(paths[3].toUtf8().constData());  // again: moves to the top
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{paths[3].toStdString(), paths[5].toStdString(),
                                                       paths[4].toStdString(), paths[2].toStdString()}));
    QMenu* menu = Popup(kFile);
    OpenMenu(menu);
    QStringList entries;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(QLatin1Char('&')))
            entries << a->text();
    CloseMenu(menu);
    EXPECT_EQ(entries, (QStringList{"&1 " + paths[3], "&2 " + paths[5], "&3 " + paths[4], "&4 " + paths[2]}));

    Choose(kFile, "&3 " + paths[4]);
    EXPECT_EQ(Caption(), QStringLiteral("f5.txt - Tavrel"));
    EXPECT_EQ(RecentFiles().front(), paths[4].toStdString());
}

TEST_F(Document, RecentFileThatIsGoneIsReportedAndDropped)
{
    ASSERT_TRUE(Start());
    const QString a = TempPath(QStringLiteral("a.txt"));
    const QString b = TempPath(QStringLiteral("b.txt"));
    WriteFile(a, "");
    WriteFile(b, "");
    theApp.OpenDocumentFile(a.toUtf8().constData());
    theApp.OpenDocumentFile(b.toUtf8().constData());
    Choose(kFile, kNew);
    ASSERT_TRUE(QFile::remove(a));

    QString message;
    QString boxTitle;
    WhenModal([&](QWidget* m) {
        auto* box = qobject_cast<QMessageBox*>(m);
        ASSERT_NE(box, nullptr);
        message = box->text();
        boxTitle = box->windowTitle();
        box->button(QMessageBox::Ok)->click();
    });
    Choose(kFile, "&2 " + a);
    EXPECT_TRUE(message.contains(a)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("見つかりません"))) << message.toStdString();
    EXPECT_EQ(boxTitle, QStringLiteral("Tavrel"));
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{b.toStdString()});
    EXPECT_EQ(Caption(), QStringLiteral("無題 - Tavrel"));
}

class Profile : public Document {};

TEST_F(Profile, RecentFilesAndPreviewPagesSurviveARun)
{
    ASSERT_TRUE(Start());
    const QString expected = m_config + "/" + kRegistryKey + "/Tavrel.conf";
    EXPECT_EQ(ProfilePath(), expected);
    const QString a = TempPath(QStringLiteral("a.txt"));
    WriteFile(a, "");
    theApp.OpenDocumentFile(a.toUtf8().constData());
    Stop();

    QSettings written(expected, QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("Recent File List/File1")).toString(), a);
    EXPECT_EQ(written.value(QStringLiteral("Settings/PreviewPages")).toInt(), 0);

    ASSERT_TRUE(Start());
    EXPECT_EQ(RecentFiles(), std::vector<std::string>{a.toStdString()});

    // A run that changes nothing leaves the file as it was, byte for byte: a note the user
    // added to it stays.
    QFile file(expected);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("; kept by hand\n");
    file.close();
    const QByteArray before = ReadFile(expected);
    Stop();
    EXPECT_EQ(ReadFile(expected), before);
}

TEST_F(Profile, ReadsAtMostFourEntriesAndSkipsWhatIsNotAPath)
{
    const QString path = m_config + "/" + kRegistryKey + "/Tavrel.conf";
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/one"));
        s.setValue(QStringLiteral("Recent File List/File2"), QString());
        s.setValue(QStringLiteral("Recent File List/File3"), QStringLiteral("/three"));
        s.setValue(QStringLiteral("Recent File List/File4"), QStringLiteral("/four"));
        s.setValue(QStringLiteral("Recent File List/File5"), QStringLiteral("/five"));
        s.setValue(QStringLiteral("Settings/PreviewPages"), QStringLiteral("many"));
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{"/one", "/three", "/four"}));
    EXPECT_EQ(theApp.m_nNumPreviewPages, 0u);
}

TEST_F(Profile, SectionNamesAreWrittenAsTheyAreAndTheEscapedFormIsStillRead)
{
    const QString path = m_config + "/" + kRegistryKey + "/Tavrel.conf";
    QDir().mkpath(QFileInfo(path).absolutePath());
    // As earlier versions wrote it, through the toolkit's settings class.
    WriteFile(path, "[Recent%20File%20List]\nFile1=/one\nFile2=\"/two, with a comma\"\n\n[Settings]\nPreviewPages=2\n");
    ASSERT_TRUE(Start());
    EXPECT_EQ(RecentFiles(), (std::vector<std::string>{"/one", "/two, with a comma"}));
    EXPECT_EQ(theApp.m_nNumPreviewPages, 2u);
    const QString a = TempPath(QStringLiteral("a.txt"));
    WriteFile(a, "");
    theApp.OpenDocumentFile(a.toUtf8().constData());
    Stop();
    EXPECT_EQ(ReadFile(path), "[Recent File List]\nFile1=" + a.toUtf8() +
                                  "\nFile2=/one\nFile3=\"/two, with a comma\"\n\n[Settings]\nPreviewPages=2\n");

    // A new file has both sections, named exactly.
    QFile::remove(path);
    ASSERT_TRUE(Start());
    theApp.OpenDocumentFile(a.toUtf8().constData());
    Stop();
    EXPECT_EQ(ReadFile(path), "[Recent File List]\nFile1=" + a.toUtf8() + "\n\n[Settings]\nPreviewPages=0\n");
}

// A settings file that cannot be used is said once, with the reason, left as it is, and the
// program starts all the same.
TEST_F(Profile, ASettingsFileThatCannotBeUsedIsSaidOnceAndLeftAlone)
{
    const QString path = m_config + "/" + kRegistryKey + "/Tavrel.conf";
    QByteArray garbage("[Recent File List]\nFile1=");
    garbage.append('\0');
    garbage.append("\xff\xfe[[[\n=\n\\", 8);
    QByteArray huge("[Settings]\nPreviewPages=2\n");
    while (huge.size() <= 1024 * 1024)
        huge.append("; a line of a settings file far larger than any real one\n");
    struct Case {
        const char* what;
        QByteArray content;  // empty: a folder in the file's place
        const char* says;
    };
    const Case cases[] = {
        {"not text", garbage, "設定ファイルが壊れているため読み込めません。"},
        {"over 1 MiB", huge, "設定ファイルが大きすぎます (1 MiB を超えています)。"},
        {"a folder", QByteArray(), "設定ファイルを読み込めません。フォルダーです。"},
    };
    const QString a = TempPath(QStringLiteral("a.txt"));
    WriteFile(a, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QFileInfo(path).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (c.content.isEmpty())
            QDir().mkpath(path);
        else
            WriteFile(path, c.content);
        static std::vector<std::string> boxes;
        boxes.clear();
        const AfxMessageSink old = AfxSetMessageSink([](const CString& text, UINT) {
            boxes.push_back(text.GetString());
            return IDOK;
        });
        ASSERT_TRUE(Start());
        EXPECT_EQ(Caption(), QStringLiteral("無題 - Tavrel"));
        EXPECT_EQ(theApp.m_nNumPreviewPages, 0u);
        EXPECT_TRUE(RecentFiles().empty());
        theApp.OpenDocumentFile(a.toUtf8().constData());
        EXPECT_EQ(Stop(), 0);
        AfxSetMessageSink(old);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].rfind(path.toStdString() + "\n", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(c.says), std::string::npos) << boxes[0];
        if (c.content.isEmpty())
            EXPECT_TRUE(QFileInfo(path).isDir());
        else
            EXPECT_EQ(ReadFile(path), c.content);
    }
}

TEST_F(Profile, ASettingsFileThatCannotBeWrittenIsSaidWithTheReason)
{
    // XDG_CONFIG_HOME names a file: the profile's folder cannot be made under it.
    const QString blocker = TempPath(QStringLiteral("blocker"));
    WriteFile(blocker, "not a folder");
    setenv("XDG_CONFIG_HOME", blocker.toUtf8().constData(), 1);
    static std::vector<std::string> boxes;
    boxes.clear();
    const AfxMessageSink old = AfxSetMessageSink([](const CString& text, UINT) {
        boxes.push_back(text.GetString());
        return IDOK;
    });
    ASSERT_TRUE(Start());
    const QString a = TempPath(QStringLiteral("a.txt"));
    WriteFile(a, "");
    theApp.OpenDocumentFile(a.toUtf8().constData());
    EXPECT_EQ(Stop(), 0);
    AfxSetMessageSink(old);
    EXPECT_EQ(ReadFile(blocker), QByteArray("not a folder"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("設定ファイルに書き込めませんでした。"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("パスの途中にフォルダーではないものがあります。"), std::string::npos) << boxes[0];  // the reason
}

// Two runs at once: each writes back only what it changed, over what the file holds then.
TEST_F(Profile, TwoRunsAtOnceKeepEachOthersChanges)
{
    const QString path = m_config + "/" + kRegistryKey + "/Tavrel.conf";
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFile(path, "[Recent File List]\nFile1=/x\nFile2=/y\n\n[Settings]\nPreviewPages=0\n");
    ASSERT_TRUE(Start());
    const QString a = TempPath(QStringLiteral("a.txt"));
    WriteFile(a, "");
    theApp.OpenDocumentFile(a.toUtf8().constData());
    // Meanwhile another run ends: it opened /other, chose two preview pages and dropped /y.
    WriteFile(path, "[Recent File List]\nFile1=/other\nFile2=/x\n\n[Settings]\nPreviewPages=2\nMine=kept\n");
    Stop();
    EXPECT_EQ(ReadFile(path), "[Recent File List]\nFile1=" + a.toUtf8() +
                                  "\nFile2=/other\nFile3=/x\n\n[Settings]\nPreviewPages=2\nMine=kept\n");

    // A run that changes nothing writes nothing, whatever the file holds by then.
    ASSERT_TRUE(Start());
    WriteFile(path, "[Recent File List]\nFile1=/third\n");
    Stop();
    EXPECT_EQ(ReadFile(path), QByteArray("[Recent File List]\nFile1=/third\n"));
}

// ---------------------------------------------------------------------------------------
// The command line

class CommandLine : public Document {};

TEST_F(CommandLine, ParsesEveryRowOfTheTable)
{
    using SC = CCommandLineInfo::ShellCommand;
    struct Row {
        std::vector<std::string> args;
        SC command;
        const char* file;
        const char* printer;
        bool embedded;
    };
    const Row rows[] = {
        {{}, CCommandLineInfo::FileNew, "", "", false},
        {{"doc.txt"}, CCommandLineInfo::FileOpen, "doc.txt", "", false},
        {{"/tmp/a b.txt"}, CCommandLineInfo::FileOpen, "/tmp/a b.txt", "", false},  // an absolute path is no switch
        {{"/p", "/tmp/x"}, CCommandLineInfo::FilePrint, "/tmp/x", "", false},
        {{"-P", "x"}, CCommandLineInfo::FilePrint, "x", "", false},
        {{"-pt", "x", "Printer", "Driver", "Port"}, CCommandLineInfo::FilePrintTo, "x", "Printer", false},
        {{"/PT", "x", "Printer"}, CCommandLineInfo::FilePrintTo, "x", "Printer", false},
        {{"/dde"}, CCommandLineInfo::FileDDE, "", "", false},
        {{"/Register"}, CCommandLineInfo::AppRegister, "", "", false},
        {{"-regserver"}, CCommandLineInfo::AppRegister, "", "", false},
        {{"/unregister"}, CCommandLineInfo::AppUnregister, "", "", false},
        {{"-Unregserver"}, CCommandLineInfo::AppUnregister, "", "", false},
        {{"/Embedding"}, CCommandLineInfo::FileNothing, "", "", true},
        {{"-automation"}, CCommandLineInfo::FileNothing, "", "", false},
        {{"-unknown", "doc.txt"}, CCommandLineInfo::FileOpen, "doc.txt", "", false},
        {{"/unknown"}, CCommandLineInfo::FileOpen, "/unknown", "", false},
        {{"a.txt", "b.txt"}, CCommandLineInfo::FileOpen, "a.txt", "", false},
    };
    for (const Row& row : rows) {
        std::vector<std::string> args(row.args.size() + 1);
        args[0] = "tavrel";
        std::copy(row.args.begin(), row.args.end(), args.begin() + 1);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        ASSERT_TRUE(AfxWinInit(static_cast<int>(argv.size()), argv.data()));
        CCommandLineInfo info;
        theApp.ParseCommandLine(info);
        const std::string where = args.size() > 1 ? args[1] : "(none)";
        EXPECT_EQ(info.m_nShellCommand, row.command) << where;
        EXPECT_STREQ(info.m_strFileName.GetString(), row.file) << where;
        EXPECT_STREQ(info.m_strPrinterName.GetString(), row.printer) << where;
        EXPECT_EQ(info.m_bRunEmbedded != FALSE, row.embedded) << where;
    }
}

// Switch names in capitals are the program's switches in every locale, also in a Turkish one,
// where the capital of "i" is not "I".
TEST_F(CommandLine, SwitchNamesAreComparedAlikeInEveryLocale)
{
    const QString locales = TempPath(QStringLiteral("locale"));
    ASSERT_TRUE(QDir().mkpath(locales));
    const std::string made = (locales + QStringLiteral("/tr_TR.UTF-8")).toStdString();
    if (std::system(("localedef -i tr_TR -f UTF-8 '" + made + "' >/dev/null 2>&1").c_str()) != 0)
        GTEST_SKIP() << "localedef cannot build a Turkish locale here";
    setenv("LOCPATH", locales.toUtf8().constData(), 1);
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr);
    struct Row {
        const char* word;
        CCommandLineInfo::ShellCommand command;
    };
    for (const Row& row : {Row{"/REGISTER", CCommandLineInfo::AppRegister}, Row{"/UNREGSERVER", CCommandLineInfo::AppUnregister},
                           Row{"-DDE", CCommandLineInfo::FileDDE}, Row{"/EMBEDDING", CCommandLineInfo::FileNothing}}) {
        std::string program = "tavrel";
        std::string word = row.word;
        char* argv[] = {program.data(), word.data()};
        ASSERT_TRUE(AfxWinInit(2, argv));
        CCommandLineInfo info;
        theApp.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, row.command) << row.word;
        EXPECT_STREQ(info.m_strFileName.GetString(), "") << row.word;
    }
    std::setlocale(LC_ALL, before.c_str());
    unsetenv("LOCPATH");
}

TEST_F(CommandLine, AFileNameOpensThatDocument)
{
    const QString path = TempPath(QStringLiteral("named.txt"));
    WriteFile(path, "content");
    ASSERT_TRUE(Start({path.toStdString()}));
    EXPECT_EQ(Caption(), QStringLiteral("named.txt - Tavrel"));
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(ReadFile(path), QByteArray("content"));
}

TEST_F(CommandLine, AMissingFileIsReportedAndStartUpEnds)
{
    QString message;
    WhenModal([&message](QWidget* m) {
        if (auto* box = qobject_cast<QMessageBox*>(m))
            message = box->text();
        m->close();
    });
    const QString path = TempPath(QStringLiteral("missing.txt"));
    EXPECT_FALSE(Start({path.toStdString()}));
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("見つかりません"))) << message.toStdString();
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(CommandLine, RegistrationEndsStartUpWithoutWritingTheProfile)
{
    EXPECT_FALSE(Start({"/regserver"}));
    EXPECT_EQ(Window(), nullptr);
    const QString profile = ProfilePath();
    Stop();
    EXPECT_FALSE(QFileInfo::exists(profile));

    // An ordinary run writes it.
    ASSERT_TRUE(Start());
    Stop();
    EXPECT_TRUE(QFileInfo::exists(profile));
}

TEST_F(CommandLine, DdeAndEmbeddingEndCleanlyWithoutAWindow)
{
    for (const char* sw : {"/dde", "-embedding", "/automation"}) {
        EXPECT_FALSE(Start({sw})) << sw;
        EXPECT_EQ(Window(), nullptr) << sw;
        Stop();
    }
}

TEST_F(CommandLine, PrintSwitchesPrintFromAHiddenWindowAndEnd)
{
    // Printing itself is the view's; here only the shell's part: a hidden window, the printer
    // named on the command line, and start-up ending. Without a printer installed the boxes
    // say so; on a machine with one, nothing is sent to it from a test.
    if (AfxHasPrinter())
        GTEST_SKIP() << "a printer is installed";
    const QString path = TempPath(QStringLiteral("print.txt"));
    WriteFile(path, "");
    struct Row {
        std::vector<std::string> args;
        const char* said;
    };
    const Row rows[] = {
        {{"/p", path.toStdString()}, "プリンタ"},
        {{"-pt", path.toStdString(), "NoSuchPrinter", "driver", "port"}, "NoSuchPrinter"},
        // A print switch without a file says what is missing instead of failing to open "".
        {{"/p"}, "印刷するファイルの名前がコマンド ラインにありません"},
    };
    for (const Row& row : rows) {
        static std::vector<std::string> said;
        said.clear();
        const AfxMessageSink old = AfxSetMessageSink([](const CString& text, UINT) {
            said.push_back(text.GetString());
            return IDOK;
        });
        bool shown = false;
        QObject guard;
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &guard, [&shown](QWindow* w) { shown |= w != nullptr; });
        EXPECT_FALSE(Start(row.args)) << row.args[0];
        if (QMainWindow* w = Window())
            shown |= w->isVisible();
        EXPECT_FALSE(shown) << row.args[0];
        ASSERT_FALSE(said.empty()) << row.args[0];
        EXPECT_NE(said.front().find(row.said), std::string::npos) << said.front();
        AfxSetMessageSink(old);
        Stop();
    }
}

// ---------------------------------------------------------------------------------------
// A main window that cannot be made

class BrokenResources : public Document {
protected:
    void TearDown() override
    {
        AfxRegisterResources(&TavrelResources());
        Document::TearDown();
    }
};

TEST_F(BrokenResources, AFrameWithoutItsBarsFailsWithTheFrameworksMessage)
{
    // The resources as shipped, less one part that the frame's creation needs.
    struct Row {
        const char* what;
        UINT missingString;  // 0: none
        bool withoutToolBar;
    };
    const Row rows[] = {
        {"the CAP pane's text", ID_INDICATOR_CAPS, false},
        {"the SCRL pane's text", ID_INDICATOR_SCRL, false},
        {"the toolbar resource", 0, true},
    };
    for (const Row& row : rows) {
        const AFX_RESOURCE_MODULE& shipped = TavrelResources();
        std::vector<AFX_STRING_ENTRY> strings;
        for (std::size_t i = 0; i < shipped.nStrings; ++i)
            if (shipped.pStrings[i].nID != row.missingString)
                strings.push_back(shipped.pStrings[i]);
        AFX_RESOURCE_MODULE broken = shipped;
        broken.pStrings = strings.data();
        broken.nStrings = strings.size();
        if (row.withoutToolBar)
            broken.nToolBars = 0;
        AfxRegisterResources(&broken);

        QString message;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenModal([&](QWidget* m) {
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                message = box->text();
                icon = box->icon();
            }
            m->close();
        });
        EXPECT_FALSE(Start()) << row.what;
        EXPECT_EQ(message, QStringLiteral("空のドキュメントの作成に失敗しました。")) << row.what;
        EXPECT_EQ(icon, QMessageBox::Warning) << row.what;  // the framework's exclamation mark
        EXPECT_EQ(theApp.m_pMainWnd, nullptr) << row.what;
        EXPECT_EQ(Window(), nullptr) << row.what;
        Stop();
        AfxRegisterResources(&TavrelResources());
        for (QTimer* t : m_timers)
            delete t;
        m_timers.clear();
    }
}

TEST_F(BrokenResources, WithoutItsImagesTheProgramStillStartsAndWorks)
{
    AFX_RESOURCE_MODULE noImages = TavrelResources();
    noImages.nImages = 0;
    AfxRegisterResources(&noImages);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Caption(), QStringLiteral("無題 - Tavrel"));
    QToolButton* newButton = Button(0);
    ASSERT_NE(newButton, nullptr);
    EXPECT_TRUE(newButton->icon().isNull());
    EXPECT_EQ(newButton->toolTip(), QStringLiteral("新規ファイル"));
    EXPECT_EQ(Button(2)->text(), QStringLiteral("保存"));
    // The About box still shows, without its picture.
    bool shown = false;
    WhenModal([&shown](QWidget* m) {
        shown = true;
        m->close();
    });
    Choose(QStringLiteral("ヘルプ(&H)"), QStringLiteral("バージョン情報 Tavrel(&A)..."));
    EXPECT_TRUE(shown);
}

TEST_F(Document, TheStringTableHasTheApplicationsRowsAndQtSpeaksJapanese)
{
    ASSERT_TRUE(Start());
    const AFX_RESOURCE_MODULE& res = TavrelResources();
    // The rows of the shell, and the prompts of FFT > stages, the table check, the comparison,
    // FFT > signal design and View > power in decibels.
    EXPECT_EQ(res.nStrings, 58u);
    for (std::size_t i = 0; i < res.nStrings; ++i)
        EXPECT_LT(res.pStrings[i].nID, 61184u) << res.pStrings[i].nID;
    // The toolkit's own dialogs come in Japanese.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("windows"));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.1"));
}
