// The document's New, Open, Save and Save As and the recent files, through the menus and
// dialogs a person would use.
#include "documenttest.h"
#include "framework/window/classicstyle.h"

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

// A data file opened to point the program at its folder, then File > Save: the empty
// document would empty the file, so a question comes first, No its default; Return keeps the
// file, Yes empties it. A file that holds nothing is saved without a question.
TEST_F(Document, SaveOverAnOpenedFileThatHoldsSomethingAsksFirst)
{
    ASSERT_TRUE(Start());
    const QString path = TempPath(QStringLiteral("FloatingIn.txt"));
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
    EXPECT_EQ(Caption(), QStringLiteral("FloatingIn.txt - Tavrel"));
    EXPECT_EQ(ReadFile(path), QByteArray("1.0 2.0 3.0\n")); // opening reads and changes nothing

    struct Answer {
        const char* what;
        std::function<void(QMessageBox*)> press;
        QByteArray after;
    };
    const Answer answers[] = {
        {"Return, which presses No", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); },
         QByteArray("1.0 2.0 3.0\n")},
        {"Yes", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, QByteArray()},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
        bool isBox = false;
        WhenModal([&](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            isBox = box != nullptr;
            if (box == nullptr) {
                m->close();
                return;
            }
            text = box->text();
            icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            a.press(box);
        });
        Choose(kFile, kSave);
        Settle();
        ASSERT_TRUE(isBox);
        EXPECT_EQ(text,
                  path + QStringLiteral("\nこのファイルには 12 バイトのデータがあります。このドキュメントには保存する"
                                        "内容がないため、上書きするとファイルは空になります。\n上書きしますか?"));
        EXPECT_EQ(icon, QMessageBox::Warning);
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}));
        EXPECT_EQ(ReadFile(path), a.after);
        EXPECT_EQ(Caption(), QStringLiteral("FloatingIn.txt - Tavrel"));
    }

    // Now empty, the file is saved again without a question.
    bool asked = false;
    WhenModal([&asked](QWidget* m) {
        asked = true;
        m->close();
    });
    Choose(kFile, kSave);
    Settle();
    EXPECT_FALSE(asked);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    m_timers.back()->stop(); // nothing came to answer

    // Save As onto a file that holds something: the file dialog's own question is the only
    // one, and Yes there replaces the file as before.
    const QString table = TempPath(QStringLiteral("FloatingTri.txt"));
    WriteFile(table, "0.5\n");
    QStringList questions;
    WhenModal([&](QWidget* m) {
        WhenModal([&](QWidget* q) {
            auto* box = qobject_cast<QMessageBox*>(q);
            ASSERT_NE(box, nullptr);
            questions << box->text();
            box->button(QMessageBox::Yes)->click();
        });
        Pick(table)(m);
    });
    Choose(kFile, kSaveAs);
    Settle();
    EXPECT_EQ(questions.size(), 1) << questions.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(QFileInfo(table).size(), 0);
    EXPECT_EQ(Caption(), QStringLiteral("FloatingTri.txt - Tavrel"));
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
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("keep.txt")}); // no leftovers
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
        testsupport::BoxRecorder recorder;
        const std::vector<std::string>& boxes = recorder.texts();
        EXPECT_FALSE(Doc()->DoSave(c.path.toUtf8().constData()));
        recorder.Stop();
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
    testsupport::BoxRecorder recorder;
    const std::vector<std::string>& boxes = recorder.texts();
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
    theApp.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr); // the first recent file
    EXPECT_STREQ(Doc()->GetPathName().GetString(), name.c_str());
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    recorder.Stop();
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
    testsupport::BoxRecorder recorder;
    const std::vector<std::string>& boxes = recorder.texts();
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
        recorder.clear();
        EXPECT_EQ(Doc()->DoSave(c.path.c_str()) != FALSE, c.saved);
        struct stat st {};
        ASSERT_EQ(::lstat(c.path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.type);
        EXPECT_EQ(boxes.size(), c.saved ? 0u : 1u);
        if (!c.saved && !boxes.empty()) {
            EXPECT_NE(boxes[0].find("通常のファイルではありません。"), std::string::npos) << boxes[0];
        }
    }
    recorder.Stop();
    ::close(reader);
    for (const QString& name : QDir(m_tmp.path()).entryList(QDir::Hidden | QDir::System | QDir::Files))
        EXPECT_FALSE(name.startsWith(QLatin1Char('.'))) << name.toStdString(); // no temporary file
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
    EXPECT_EQ(View(), view); // the same view: its data and flags as they were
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
    theApp.OpenDocumentFile(paths[3].toUtf8().constData()); // again: moves to the top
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

TEST_F(Document, TheStringTableHasTheApplicationsRowsAndQtSpeaksJapanese)
{
    ASSERT_TRUE(Start());
    const AFX_RESOURCE_MODULE& res = TavrelResources();
    // The rows of the shell, and the prompts of FFT > stages, the table check, the comparison,
    // FFT > signal design, View > power in decibels, FFT > butterfly network, FFT > fixed
    // point, the decibel view's floor, saving the screen as a picture, and the Nyquist mark,
    // fitting to the window and the lecture look.
    EXPECT_EQ(res.nStrings, 65u);
    for (std::size_t i = 0; i < res.nStrings; ++i)
        EXPECT_LT(res.pStrings[i].nID, 61184u) << res.pStrings[i].nID;
    // The toolkit's own dialogs come in Japanese.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_EQ(afx::ApplicationStyleName().toLower(), QStringLiteral("windows"));
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.1"));
}
