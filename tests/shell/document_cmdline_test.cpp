// The command line: every switch, a file name, and the switches that end start-up.
#include "documenttest.h"

// Checks how start-up reacts to its command line, at two depths. The first two tests pass an
// argument vector through AfxWinInit, let theApp.ParseCommandLine fill a CCommandLineInfo and
// compare only the parsed fields. The others run the program through the fixture's Start and judge
// it by its return value, the window, the message boxes and the files on disk. Tests that start
// more than once call Stop between runs, so that each run begins from an ended one.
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
    // Rows that look alike can differ: "-unknown" is skipped and doc.txt becomes the file, while
    // "/unknown", matching no switch, counts as an absolute path and is itself the file to open.
    // Of two names the first wins. The driver and port after -pt are accepted but not compared
    // with anything.
    const Row rows[] = {
        {{}, CCommandLineInfo::FileNew, "", "", false},
        {{"doc.txt"}, CCommandLineInfo::FileOpen, "doc.txt", "", false},
        {{"/tmp/a b.txt"}, CCommandLineInfo::FileOpen, "/tmp/a b.txt", "", false}, // an absolute path is no switch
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
        // One more than the row's words, as argv[0] is the program's name: the empty row still
        // gives argc 1.
        std::vector<std::string> args(row.args.size() + 1);
        args[0] = "tavrel";
        std::copy(row.args.begin(), row.args.end(), args.begin() + 1);
        // These pointers lead into the strings of args, so args must not grow or change from here
        // on.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        ASSERT_TRUE(AfxWinInit(static_cast<int>(argv.size()), argv.data()));
        // A fresh object for each row, so that no field set by an earlier switch carries over.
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
    // The C library looks for locales in this folder, so it has to be set before setlocale asks
    // for tr_TR.
    setenv("LOCPATH", locales.toUtf8().constData(), 1);
    // Copied into a string, because the next setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "tr_TR.UTF-8"), nullptr);
    struct Row {
        const char* word;
        CCommandLineInfo::ShellCommand command;
    };
    // REGISTER and EMBEDDING hold the critical capital I. Compared by the rules of the Turkish
    // locale it would not match "i", and the word would fall through to being a file name, as
    // "/unknown" does in the table above.
    for (const Row& row :
         {Row{"/REGISTER", CCommandLineInfo::AppRegister}, Row{"/UNREGSERVER", CCommandLineInfo::AppUnregister},
          Row{"-DDE", CCommandLineInfo::FileDDE}, Row{"/EMBEDDING", CCommandLineInfo::FileNothing}}) {
        std::string program = "tavrel";
        std::string word = row.word;
        char* argv[] = {program.data(), word.data()};
        ASSERT_TRUE(AfxWinInit(2, argv));
        CCommandLineInfo info;
        theApp.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, row.command) << row.word;
        // Catches that fall-through: an unrecognised "/REGISTER" would turn up here as the file.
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
    // Set up before Start, since a modal box holds Start up until something closes it. The handler
    // closes whatever modal window appears, a message box or not, so the test cannot hang on an
    // unexpected one.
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
    // The counterpart of the check above: the same path exists after an ordinary run, so its
    // absence after /regserver was not due to looking in the wrong place.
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
        testsupport::BoxRecorder recorder;
        const std::vector<std::string>& said = recorder.texts();
        // Gathers two signs of a visible window: one gaining focus while Start runs, which catches
        // a window already gone when Start returns, and the main window still being visible
        // afterwards.
        bool shown = false;
        // The context object of the connection. It is declared after shown and so destroyed before
        // it, which cuts the connection before the lambda's reference can dangle, in each round of
        // the loop.
        QObject guard;
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &guard,
                         [&shown](QWindow* w) { shown |= w != nullptr; });
        EXPECT_FALSE(Start(row.args)) << row.args[0];
        if (QMainWindow* w = Window())
            shown |= w->isVisible();
        EXPECT_FALSE(shown) << row.args[0];
        // Has to stop the test here, as front() on an empty list is undefined.
        ASSERT_FALSE(said.empty()) << row.args[0];
        EXPECT_NE(said.front().find(row.said), std::string::npos) << said.front();
        recorder.Stop();
        Stop();
    }
}

// ---------------------------------------------------------------------------------------
// A main window that cannot be made
