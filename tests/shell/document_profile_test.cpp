// The profile at the ends of runs of the program: the recent files and the preview setting
// kept, a settings file that cannot be used or written, a lock on it that cannot be had, two
// runs at once.
#include "documenttest.h"

#include <sys/file.h>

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
        QByteArray content; // empty: a folder in the file's place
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
        testsupport::BoxRecorder recorder;
        const std::vector<std::string>& boxes = recorder.texts();
        ASSERT_TRUE(Start());
        EXPECT_EQ(Caption(), QStringLiteral("無題 - Tavrel"));
        EXPECT_EQ(theApp.m_nNumPreviewPages, 0u);
        EXPECT_TRUE(RecentFiles().empty());
        theApp.OpenDocumentFile(a.toUtf8().constData());
        EXPECT_EQ(Stop(), 0);
        recorder.Stop();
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
    testsupport::BoxRecorder recorder;
    const std::vector<std::string>& boxes = recorder.texts();
    ASSERT_TRUE(Start());
    const QString a = TempPath(QStringLiteral("a.txt"));
    WriteFile(a, "");
    theApp.OpenDocumentFile(a.toUtf8().constData());
    EXPECT_EQ(Stop(), 0);
    recorder.Stop();
    EXPECT_EQ(ReadFile(blocker), QByteArray("not a folder"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("設定ファイルに書き込めませんでした。"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("パスの途中にフォルダーではないものがあります。"), std::string::npos)
        << boxes[0]; // the reason
}

// The lock beside the settings file cannot be had at the end: the changes are written all the
// same, and the box that says why comes up once, after the lock is let go, so that another
// window closing meanwhile waits only for the write, not for the user.
TEST_F(Profile, ASettingsLockThatCannotBeHadIsSaidOnceAndTheChangesAreKept)
{
    const QString path = m_config + "/" + kRegistryKey + "/Tavrel.conf";
    const std::string folder = QFileInfo(path).absolutePath().toStdString();
    const std::string lockPath = path.toStdString() + ".lock";
    struct Case {
        const char* what;
        bool bHeld; // held by another run for longer than a run waits; else a folder
        const char* says;
    };
    const Case cases[] = {
        {"the lock file a folder", false, "設定ファイルのロック用ファイルを使えません。フォルダーです。"},
        {"a lock held by another run", true, "設定ファイルのロックを、ほかの実行が 10 秒を過ぎても放しません。"},
    };
    const QString a = TempPath(QStringLiteral("a.txt"));
    WriteFile(a, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QString::fromStdString(folder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(folder));
        int holder = -1;
        if (c.bHeld) {
            // Held on a descriptor of the test's own, as another window's run holds it.
            holder = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        } else {
            QDir().mkpath(QString::fromStdString(lockPath));
        }
        ASSERT_TRUE(Start());
        theApp.OpenDocumentFile(a.toUtf8().constData());
        // Whether the folder, whose lock a run takes when the lock file's cannot be had, is
        // free while the box is up.
        std::vector<std::pair<std::string, bool>> boxes;
        const AfxMessageSink old = AfxSetMessageSink([&boxes, &folder](const CString& text, UINT) {
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const bool bFree = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (fd >= 0)
                ::close(fd);
            boxes.emplace_back(text.GetString(), bFree);
            return IDOK;
        });
        EXPECT_EQ(Stop(), 0);
        AfxSetMessageSink(old);
        if (holder >= 0)
            ::close(holder);
        EXPECT_NE(ReadFile(path).indexOf("File1=" + a.toUtf8() + "\n"), -1) << ReadFile(path).toStdString();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first.rfind(lockPath + "\n", 0), 0u) << boxes[0].first;
        EXPECT_NE(boxes[0].first.find(c.says), std::string::npos) << boxes[0].first;
        EXPECT_TRUE(boxes[0].second) << "the box came up while the lock was held";
    }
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
