// The framework's entry code: the start-up watch over the toolkit's start, readying the
// framework for the application (AfxWinInit), the run from InitInstance to the exit
// processing (AfxWinMain), and undoing it all again (AfxWinTerm).

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <strings.h>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QTranslator>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "framework/core/lang.h"
#include "framework/core/crt.h"
#include "framework/core/fileio.h"
#include "framework/core/resources.h"
#include "framework/docview/app.h"
#include "framework/docview/appstate.h"
#include "framework/docview/cmdline.h"
#include "framework/docview/doctempl.h"
#include "framework/native/display.h"
#include "framework/window/classicstyle.h"
#include "framework/window/shellnative.h"
#include "framework/core/msgbox.h"
#include "framework/docview/frame.h"

namespace {
std::unique_ptr<QTranslator>& QtTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
} // namespace

BOOL AfxWinInit(int argc, char** argv)
{
    afx::ShowBoxesOnScreen();
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return FALSE;
    afx::appstate::commandLine.clear();
    for (int i = 0; i < argc; ++i)
        afx::appstate::commandLine.emplace_back(argv[i] != nullptr ? argv[i] : "");
    if (pApp->m_pszAppName == nullptr) {
        const char* title = AfxFindString(AFX_IDS_APP_TITLE);
        pApp->m_strAppName = title != nullptr ? CString(title) : AfxGetAppName();
        pApp->m_pszAppName = pApp->m_strAppName.GetString();
    }
    pApp->m_bWriteProfile = TRUE;
    pApp->m_nCmdShow = SW_SHOWNORMAL;
    if (auto* qapp = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QCoreApplication::setApplicationName(QString::fromUtf8(pApp->m_pszAppName));
        if (const AFX_RESOURCE_MODULE* res = AfxGetResources(); res != nullptr && res->pVersion != nullptr) {
            const WORD* v = res->pVersion->productVersion;
            QCoreApplication::setApplicationVersion(
                QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]));
        }
        // The classic controls, and the toolkit's own dialogs in the program's language.
        if (QStyle* style = afx::NewClassicStyle()) {
            QApplication::setStyle(style);
            // With the classic controls, their classic colours: on the desktop's lighter face
            // the white highlight of an embossed (disabled) image would hardly show.
            QApplication::setPalette(style->standardPalette());
        }
        const bool japanese = AfxGetLanguage() == AfxLanguage::japanese;
        if (japanese && QtTranslator() == nullptr) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                QCoreApplication::installTranslator(translator.get());
                QtTranslator() = std::move(translator);
            }
        }
        QLocale::setDefault(japanese ? QLocale(QLocale::Japanese, QLocale::Japan)
                                     : QLocale(QLocale::English, QLocale::UnitedStates));
        // The program ends when its main window closes, not when some last window does.
        qapp->setQuitOnLastWindowClosed(false);
        // While a data file keeps the window's thread waiting (up to its deadline), the
        // windows still repaint and answer the desktop, under the wait cursor; they take no
        // input meanwhile (it waits for the end of the command), and a command that comes
        // from elsewhere waits for the end of the waiting command as well (frame.cpp).
        AfxSetFileWaitHook([](BOOL bWaiting) {
            static bool cursorSet = false;
            if (QCoreApplication::instance() == nullptr ||
                QThread::currentThread() != QCoreApplication::instance()->thread())
                return;
            if (bWaiting == FALSE) {
                if (cursorSet)
                    QApplication::restoreOverrideCursor();
                cursorSet = false;
                return;
            }
            if (afx::appstate::commandsRunning > 0)
                afx::appstate::commandWaited = true;
            if (!cursorSet)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            cursorSet = true;
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    }
    return TRUE;
}

void AfxWinTerm()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return;
    if (pApp->m_pMainWnd != nullptr)
        pApp->m_pMainWnd->DestroyWindow();
    pApp->m_pMainWnd = nullptr;
    for (CDocTemplate* pTemplate : pApp->m_templateList)
        delete pTemplate;
    pApp->m_templateList.clear();
    pApp->m_recentFiles.clear();
    pApp->m_nMaxMRU = 0;
    pApp->m_bProfileLoaded = FALSE;
    pApp->m_recentChanges.clear();
    afx::appstate::profileUnusable = false;
    afx::appstate::profileProblemTold = false;
    // A quit asked for by the main window's going does not carry over to another run.
    afx::CancelQuit();
}

namespace {
// Whether the toolkit has a Wayland platform plugin installed (Debian's qt6-wayland).
bool WaylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

// What a run without a window can use instead, said after the reason the window cannot be shown.
const char* RendererHint()
{
    return AfxTr("画面は、ディスプレイがなくても tavrel-render でファイルに描けます (tavrel-render --help を参照)。");
}

// While the toolkit starts its window system, what it says goes through here: should it
// fail (a window system that is not installed, a display that cannot be reached or that
// goes away meanwhile), the program says so in its own words and ends with status 1
// instead of the toolkit's abort. Its notes of a start that succeeds are passed on.
struct StartUpWatch {
    static inline QtMessageHandler previous = nullptr;
    // The toolkit's notes while it starts, passed on once it has started.
    static inline std::vector<std::pair<QtMsgType, QString>> held;
    static inline bool starting = false;
    // What to say should the X display not answer, worked out before the toolkit takes its
    // own options out of the command line.
    static inline const char* connectProblem = nullptr;
    // The window system asked for by -platform or QT_QPA_PLATFORM ("xcb" when neither).
    static inline std::string platform;
    static inline bool platformChosen = false;
    static inline bool xcbNoConnection = false;
    static inline bool waylandNotFound = false;

    // What failed, as a whole sentence in the run's language, and what to use instead; then
    // the run ends.
    [[noreturn]] static void Fail(const std::string& sentence)
    {
        std::fprintf(stderr, "%s: %s\n%s\n", AfxGetAppName().GetString(), sentence.c_str(), RendererHint());
        std::fflush(stderr);
        std::_Exit(1);
    }

    // The X display could not be reached: in a Wayland session that has no Wayland plugin,
    // the plugin is what is missing.
    [[noreturn]] static void FailToConnect()
    {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const bool waylandSession = wayland != nullptr && *wayland != '\0' && !platformChosen;
        if (waylandNotFound || (waylandSession && !WaylandPluginInstalled()))
            Fail(
                AfxTr("この Wayland セッションにはツールキットの Wayland プラグイン (Debian パッケージ "
                      "qt6-wayland) が必要ですが、インストールされておらず、代わりに応答する X ディスプレイもないため、"
                      "ウィンドウを表示できません。"));
        Fail(connectProblem);
    }

    [[noreturn]] static void FailNotAvailable()
    {
        if (platform.rfind("wayland", 0) == 0)
            Fail(AfxWords("ウィンドウ システム \"%1\" (-platform または QT_QPA_PLATFORM で指定) が使えない (その"
                          "プラグインは Debian パッケージ qt6-wayland にあります) ため、ウィンドウを表示できません。",
                          {platform}));
        Fail(AfxWords("ウィンドウ システム \"%1\" (-platform または QT_QPA_PLATFORM で指定) が使えないため、"
                      "ウィンドウを表示できません。",
                      {platform}));
    }

    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        const std::string text = message.toLocal8Bit().toStdString();
        if (text.find("could not connect to display") != std::string::npos)
            xcbNoConnection = true;
        if (text.find("Could not find the Qt platform plugin \"wayland") != std::string::npos)
            waylandNotFound = true;
        if (type == QtFatalMsg && starting) {
            if (xcbNoConnection)
                FailToConnect();
            if (text.find("Could not find the Qt platform plugin") != std::string::npos ||
                (text.find("no Qt platform plugin could be initialized") != std::string::npos &&
                 platform.rfind("xcb", 0) != 0))
                FailNotAvailable();
            if (platformChosen)
                Fail(AfxWords("ウィンドウ システム \"%1\" (-platform または QT_QPA_PLATFORM で指定) を起動できなかった"
                              "ため、ウィンドウを表示できません。",
                              {platform}));
            Fail(AfxTr("ウィンドウ システムを起動できなかったため、ウィンドウを表示できません。"));
        }
        if (text.find("X11 connection broke") != std::string::npos) {
            afx::appstate::SaveProfileAtLostDisplay(); // this run's recent files are kept all the same
            Fail(AfxTr("X ディスプレイとの接続が切れたため、ウィンドウを表示できません。"));
        }
        if (starting)
            held.emplace_back(type, message);
        else if (previous != nullptr)
            previous(type, context, message);
    }

    // A window system that started but cannot show the program's window: one without a
    // screen (linuxfb without a frame buffer it can use), or one that shows only Vulkan
    // surfaces.
    static void CheckScreen()
    {
        const std::string name = QGuiApplication::platformName().toStdString();
        if (name == "vkkhrdisplay")
            Fail(AfxWords("ウィンドウ システム \"%1\" (-platform または QT_QPA_PLATFORM で指定) は Vulkan の面しか"
                          "表示しないため、ウィンドウを表示できません。",
                          {name}));
        if (QGuiApplication::primaryScreen() == nullptr) {
            if (name == "linuxfb")
                Fail(AfxWords("ウィンドウ システム \"%1\" (-platform または QT_QPA_PLATFORM で指定) に画面がない "
                              "(/dev/fb0 のような、使えるフレーム バッファー デバイスがない) ため、ウィンドウを表示"
                              "できません。",
                              {name}));
            Fail(AfxWords("ウィンドウ システム \"%1\" (-platform または QT_QPA_PLATFORM で指定) に画面がないため、"
                          "ウィンドウを表示できません。",
                          {name}));
        }
    }

    static void End()
    {
        CheckScreen();
        starting = false;
        const QMessageLogContext context;
        for (const auto& [type, message] : held)
            if (previous != nullptr)
                previous(type, context, message);
        held.clear();
    }

    static void Begin(int argc, char** argv)
    {
        connectProblem = afx::X11ConnectProblem(argc, argv);
        const char* env = std::getenv("QT_QPA_PLATFORM");
        platform = env != nullptr ? env : "";
        for (int i = 1; i + 1 < argc; ++i)
            if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
                platform = argv[i + 1];
        platformChosen = !platform.empty();
        if (platform.empty())
            platform = "xcb";
        starting = true;
        previous = qInstallMessageHandler(Handler);
    }
};
} // namespace

namespace {
// Whether the command line asks to print (-p or -pt, also as /p or /pt, in any case).
bool AsksToPrint(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* name = nullptr;
        if (argv[i] != nullptr && CCommandLineInfo::IsSwitch(argv[i], &name) && name != nullptr &&
            (strcasecmp(name, "p") == 0 || strcasecmp(name, "pt") == 0))
            return true;
    }
    return false;
}
} // namespace

int AfxWinMain(int argc, char** argv)
{
    AfxGuardStandardStreams();
    if (int code = 0; AfxAnswerInformationSwitch(argc, argv, &code))
        return code;
    static int qtArgc = argc;
    std::unique_ptr<QApplication> qapp;
    if (QCoreApplication::instance() == nullptr) {
        // Said plainly and ended cleanly, instead of the toolkit's abort.
        if (const char* problem = afx::X11DisplayProblem(argc, argv)) {
            std::fprintf(stderr, "%s: %s\n%s\n", AfxGetAppName().GetString(), problem, RendererHint());
            if (AsksToPrint(argc, argv))
                std::fprintf(stderr, "%s: %s\n", AfxGetAppName().GetString(),
                             AfxTr("印刷 (-p、-pt) にもディスプレイが必要です。ビューは隠したウィンドウから印刷"
                                   "されるためです。何も印刷されませんでした。"));
            return 1;
        }
        StartUpWatch::Begin(argc, argv);
        qapp = std::make_unique<QApplication>(qtArgc, argv);
        StartUpWatch::End();
        // Qt takes the C library's locale from the user's settings; numbers in data files and
        // labels keep the full stop as the decimal point whatever those settings say.
        std::setlocale(LC_NUMERIC, "C");
    }
    // The toolkit takes its own options (such as -platform) out of the command line.
    if (!AfxWinInit(qapp != nullptr ? qtArgc : argc, argv))
        return 1;
    CWinApp* pApp = AfxGetApp();
    int nReturnCode = 0;
    afx::appstate::shellCommandDone = false;
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd != nullptr)
            pApp->m_pMainWnd->DestroyWindow();
        nReturnCode = pApp->ExitInstance();
        // A start that ended without doing what it was asked is a failure, whatever the
        // exit processing returns; its message has been shown where it happened.
        if (!afx::appstate::shellCommandDone)
            nReturnCode = 1;
    } else {
        nReturnCode = pApp->Run();
    }
    AfxWinTerm();
    return nReturnCode;
}

// ---------------------------------------------------------------------------------------
// Set-up calls with nothing to do here

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return TRUE; }
BOOL AfxOleInit() { return TRUE; }
void AfxEnableControlContainer() {}
