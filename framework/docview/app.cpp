#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QSettings>
#include <QStyleFactory>
#include <QThread>
#include <QTranslator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/crt.h"
#include "framework/core/fileio.h"
#include "framework/docview/app.h"
#include "framework/docview/cmdline.h"
#include "framework/docview/profile.h"
#include "framework/docview/doc.h"
#include "framework/docview/doctempl.h"
#include "framework/window/frame.h"
#include "framework/native/display.h"
#include "framework/window/msgbox.h"
#include "framework/docview/printing.h"
#include "framework/core/resources.h"
#include "framework/native/shellnative.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

const AFX_MSGMAP_ENTRY CWinApp::messageEntries[] = {
    afx::OnCommand(ID_APP_EXIT, &CWinApp::OnAppExit),
    afx::OnUpdateCommandUI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu),
    afx::OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile),
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CWinApp::messageMap{&CCmdTarget::messageMap, CWinApp::messageEntries};
const AFX_MSGMAP* CWinApp::GetMessageMap() const { return &messageMap; }

namespace {
CWinApp* g_pApp = nullptr;
std::vector<std::string>& Arguments()
{
    static std::vector<std::string> args;
    return args;
}

const char* const kRecentSection = "Recent File List";
const char* const kSettingsSection = "Settings";
const char* const kPreviewPages = "PreviewPages";
// No real profile comes near this size; a larger file is treated as damaged.
constexpr std::size_t kMaxProfileSize = 1024 * 1024;

// The profile file could not be read as it is; it is then left alone at the end as well.
bool g_bProfileUnusable = false;
// Start-up ended by a shell command that did its job (a document printed, the registration
// switches), not by a failure: the program then ends with status 0 instead of 1.
bool g_bShellCommandDone = false;
// A problem with the profile is told to the user once a run.
bool g_bProfileProblemTold = false;
} // namespace

CWinApp* AfxGetApp() { return g_pApp; }

CWinApp::CWinApp(const char* lpszAppName)
{
    if (lpszAppName != nullptr) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.GetString();
    }
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    for (CDocTemplate* pTemplate : m_templateList)
        delete pTemplate;
    m_templateList.clear();
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

namespace {
// Whether the event loop is running: the exit processing has not been reached yet.
bool g_bInEventLoop = false;

// The toolkit ends the program with exit() from inside the event loop when its connection to
// the X server breaks (the server went away after start-up): this run's changes to the
// profile are still written then. No box can be shown any more; a problem goes to standard
// error.
void SaveProfileAtLostDisplay()
{
    if (!g_bInEventLoop)
        return;
    g_bInEventLoop = false;
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || !pApp->m_bWriteProfile)
        return;
    AfxSetMessageSink([](const CString& text, UINT) {
        std::fprintf(stderr, "%s: %s\n", AfxGetAppName().GetString(), text.GetString());
        return IDOK;
    });
    pApp->SaveStdProfileSettings();
}
} // namespace

int CWinApp::Run()
{
    // A main window that has already gone (or a quit asked for during start-up) ends at once.
    if (m_pMainWnd != nullptr && !afx::QuitPosted()) {
        static const bool registered = std::atexit(SaveProfileAtLostDisplay) == 0;
        (void)registered;
        g_bInEventLoop = true;
        QApplication::exec();
        g_bInEventLoop = false;
    }
    return ExitInstance();
}

int CWinApp::ExitInstance()
{
    if (m_bWriteProfile)
        SaveStdProfileSettings();
    return 0;
}

// ---------------------------------------------------------------------------------------
// The profile

void CWinApp::SetRegistryKey(const char* lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey.GetString();
    m_strProfileName = m_pszAppName != nullptr ? m_pszAppName : "";
    m_pszProfileName = m_strProfileName.GetString();
}

CString CWinApp::GetProfilePath() const
{
    if (m_strRegistryKey.IsEmpty())
        return CString();
    // Bytes as the environment gives them: the folder need not have a name that is text.
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0')
            if (const passwd* pw = ::getpwuid(::getuid()))
                home = pw->pw_dir;
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return CString(base + "/" + m_strRegistryKey.GetString() + "/" + m_strProfileName.GetString() + ".conf");
}

namespace {
std::string EntryName(std::size_t n) { return "File" + std::to_string(n); }

// Tells the user of the window about a problem with the settings file, once a run.
void TellProfileProblem(const CString& text)
{
    if (g_bProfileProblemTold)
        return;
    g_bProfileProblemTold = true;
    AfxMessageBox(text, MB_ICONWARNING);
}

enum class ProfileState { missing, read, problem };

// The profile file's text as it is now. A problem (the file cannot be read, is far too large
// or is damaged) is described in *pstrProblem.
ProfileState ReadProfile(const CString& path, afx::ProfileText& text, CString* pstrProblem)
{
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        return ProfileState::missing;
    int err = fd < 0 ? errno : 0;
    struct stat st {};
    if (err == 0 && ::fstat(fd, &st) != 0)
        err = errno;
    if (err == 0 && S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (err == 0 && !S_ISREG(st.st_mode))
        err = ENODEV;
    std::string bytes;
    if (err == 0 && static_cast<unsigned long long>(st.st_size) > kMaxProfileSize) {
        ::close(fd);
        *pstrProblem = AfxFormatString1(AFX_IDP_PROFILE_TOO_LARGE, path);
        return ProfileState::problem;
    }
    // Read no further than the bound, also when the file grows meanwhile.
    while (err == 0 && bytes.size() <= kMaxProfileSize) {
        char buf[16384];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        if (n <= 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    if (fd >= 0)
        ::close(fd);
    if (err != 0) {
        *pstrProblem = AfxFormatString2(AFX_IDP_PROFILE_UNREADABLE, path, AfxFileErrorReason(err));
        return ProfileState::problem;
    }
    if (bytes.size() > kMaxProfileSize) {
        *pstrProblem = AfxFormatString1(AFX_IDP_PROFILE_TOO_LARGE, path);
        return ProfileState::problem;
    }
    if (!text.Parse(bytes)) {
        *pstrProblem = AfxFormatString1(AFX_IDP_PROFILE_DAMAGED, path);
        return ProfileState::problem;
    }
    return ProfileState::read;
}

// The recent files that the profile's text lists, at most nMax, each once.
std::vector<CString> RecentFilesOf(const afx::ProfileText& text, UINT nMax)
{
    std::vector<CString> list;
    for (UINT i = 1; i <= nMax; ++i) {
        const std::optional<std::string> file = text.Get(kRecentSection, EntryName(i));
        if (!file || file->empty())
            continue;
        const CString entry(*file);
        if (std::find(list.begin(), list.end(), entry) == list.end())
            list.push_back(entry);
    }
    return list;
}

// Makes the folder and the folders above it; 0, or the system's error number.
int MakeFolders(const std::string& folder)
{
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos < folder.size() && folder[pos] != '/')
            continue;
        const std::string part = folder.substr(0, pos);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}
} // namespace

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_nMaxMRU = nMaxMRU > 16 ? 16 : nMaxMRU;
    m_recentFiles.clear();
    m_recentChanges.clear();
    m_nNumPreviewPages = 0;
    m_nSavedPreviewPages = 0;
    m_strProfileRead.clear();
    m_profileWritten.clear();
    m_bProfileLoaded = TRUE;
    g_bProfileUnusable = false;
    const CString path = GetProfilePath();
    if (path.IsEmpty())
        return;
    afx::ProfileText text;
    CString problem;
    switch (ReadProfile(path, text, &problem)) {
    case ProfileState::missing: return;
    case ProfileState::problem:
        // Left as it is, and not used: neither read now nor written at the end.
        g_bProfileUnusable = true;
        TellProfileProblem(problem);
        return;
    case ProfileState::read: break;
    }
    m_recentFiles = RecentFilesOf(text, m_nMaxMRU);
    m_strProfileRead = text.Text();
    const std::optional<std::string> pages = text.Get(kSettingsSection, kPreviewPages);
    m_nNumPreviewPages = pages && (*pages == "0" || *pages == "1" || *pages == "2") ? static_cast<UINT>((*pages)[0] - '0') : 0;
    m_nSavedPreviewPages = m_nNumPreviewPages;
}

void CWinApp::SaveStdProfileSettings()
{
    if (!m_bProfileLoaded || g_bProfileUnusable)
        return;
    const CString path = GetProfilePath();
    if (path.IsEmpty())
        return;
    const bool pagesChanged = m_nNumPreviewPages != m_nSavedPreviewPages;
    struct stat st {};
    if (m_recentChanges.empty() && !pagesChanged && m_profileWritten.empty() && ::lstat(path, &st) == 0)
        return;  // nothing changed: the file stays as it is, byte for byte
    int err = MakeFolders(AfxFolderOf(path).GetString());
    if (err != 0) {
        TellProfileProblem(AfxFormatString2(AFX_IDP_PROFILE_WRITE_FAILED, path, AfxFileErrorReason(err)));
        return;
    }
    // What is in the file now (another run of the program may have written it meanwhile);
    // only what this run changed is written over it. Read and written under the lock, so
    // that a run ending at the same moment writes its changes over these, not beside them.
    const afx::ProfileLock lock(path.GetString());
    afx::ProfileText text;
    CString problem;
    const ProfileState state = ReadProfile(path, text, &problem);
    if (state == ProfileState::problem) {
        TellProfileProblem(problem);
        return;
    }
    const bool fresh = state == ProfileState::missing;
    if (!fresh && m_recentChanges.empty() && !pagesChanged && m_profileWritten.empty())
        return;

    std::vector<CString> list = RecentFilesOf(text, m_nMaxMRU);
    if (fresh) {
        list = m_recentFiles;
    } else {
        for (const auto& [bAdded, file] : m_recentChanges) {
            std::erase(list, file);
            if (bAdded)
                list.insert(list.begin(), file);
        }
        if (list.size() > m_nMaxMRU)
            list.resize(m_nMaxMRU);
    }
    if (fresh || !m_recentChanges.empty()) {
        for (std::size_t i = 0; i < list.size(); ++i)
            text.Set(kRecentSection, EntryName(i + 1), list[i].GetString());
        for (std::size_t i = list.size() + 1; i <= 16; ++i)
            text.Remove(kRecentSection, EntryName(i));
    }
    if (fresh || pagesChanged)
        text.Set(kSettingsSection, kPreviewPages, std::to_string(m_nNumPreviewPages));
    for (const auto& [where, value] : m_profileWritten)
        text.Set(where.first, where.second, value);

    const std::string bytes = text.Text();
    AfxWriteWholeFile(path, bytes.data(), bytes.size(), &err);
    if (err != 0) {
        TellProfileProblem(AfxFormatString2(AFX_IDP_PROFILE_WRITE_FAILED, path, AfxFileErrorReason(err)));
        return;
    }
    m_recentFiles = std::move(list);
    m_recentChanges.clear();
    m_nSavedPreviewPages = m_nNumPreviewPages;
    m_strProfileRead = bytes;
    m_profileWritten.clear();
}

UINT CWinApp::GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault)
{
    const std::pair<std::string, std::string> where{lpszSection != nullptr ? lpszSection : "",
                                                    lpszEntry != nullptr ? lpszEntry : ""};
    std::optional<std::string> value;
    for (const auto& [key, written] : m_profileWritten)
        if (key == where)
            value = written;
    if (!value) {
        afx::ProfileText text;
        if (!m_strProfileRead.empty() && text.Parse(m_strProfileRead))
            value = text.Get(where.first, where.second);
    }
    // A value that is not a whole number in the int range reads as the default.
    if (!value || value->empty() || value->size() > 11)
        return static_cast<UINT>(nDefault);
    char* end = nullptr;
    const long long n = std::strtoll(value->c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || n < INT_MIN || n > INT_MAX)
        return static_cast<UINT>(nDefault);
    return static_cast<UINT>(static_cast<int>(n));
}

BOOL CWinApp::WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return FALSE;
    const std::pair<std::string, std::string> where{lpszSection, lpszEntry};
    std::erase_if(m_profileWritten, [&where](const auto& entry) { return entry.first == where; });
    m_profileWritten.emplace_back(where, std::to_string(nValue));
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Documents and the recent files

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate != nullptr)
        m_templateList.push_back(pTemplate);
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const
{
    return m_templateList.empty() ? nullptr : m_templateList.front();
}

CDocument* CWinApp::OpenDocumentFile(const char* lpszFileName)
{
    CDocTemplate* pTemplate = GetFirstDocTemplate();
    return pTemplate != nullptr ? pTemplate->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(const char* lpszPathName)
{
    if (m_nMaxMRU == 0 || lpszPathName == nullptr || *lpszPathName == '\0')
        return;
    const CString path = AfxFullPath(lpszPathName);
    // Newest first, each file once, at most m_nMaxMRU of them.
    std::vector<CString> list{path};
    for (const CString& file : m_recentFiles)
        if (!(file == path) && list.size() < m_nMaxMRU)
            list.push_back(file);
    m_recentFiles = std::move(list);
    NoteRecentChange(true, path);
}

void CWinApp::RemoveFromRecentFileList(int nIndex)
{
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_recentFiles.size()) {
        NoteRecentChange(false, m_recentFiles[static_cast<std::size_t>(nIndex)]);
        m_recentFiles.erase(m_recentFiles.begin() + nIndex);
    }
}

void CWinApp::NoteRecentChange(bool bAdded, const CString& path)
{
    // Only the last change to a file counts; the oldest changes would long have been pushed
    // off the list by the newer ones.
    std::erase_if(m_recentChanges, [&path](const auto& change) { return change.second == path; });
    m_recentChanges.emplace_back(bAdded, path);
    if (m_recentChanges.size() > 64)
        m_recentChanges.erase(m_recentChanges.begin());
}

void CWinApp::OnFileNew()
{
    if (CDocTemplate* pTemplate = GetFirstDocTemplate())
        pTemplate->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    const QString chosen = afx::PromptFileName(true, QString());
    if (!chosen.isEmpty())
        OpenDocumentFile(chosen.toUtf8().constData());
}

void CWinApp::OnFilePrintSetup() { AfxPrintSetupDialog(); }

void CWinApp::OnAppExit()
{
    // The main window closes once the command has finished, as its close box would.
    if (QWidget* w = afx::WidgetOf(m_pMainWnd))
        w->close();
}

void CWinApp::OnOpenRecentFile(UINT nID)
{
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (index < 0 || static_cast<std::size_t>(index) >= m_recentFiles.size())
        return;
    const CString path = m_recentFiles[static_cast<std::size_t>(index)];
    struct stat st {};
    if (::stat(path, &st) != 0) {
        AfxMessageBox(AfxFormatString1(AFX_IDP_RECENT_FILE_GONE, path), MB_ICONEXCLAMATION);
        RemoveFromRecentFileList(index);
        return;
    }
    if (OpenDocumentFile(path) == nullptr)
        RemoveFromRecentFileList(index);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) { afx::UpdateRecentFileMenu(pCmdUI, m_recentFiles); }

// ---------------------------------------------------------------------------------------
// The command line

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    const std::vector<std::string>& args = Arguments();
    for (std::size_t i = 1; i < args.size(); ++i) {
        const BOOL bLast = i + 1 == args.size() ? TRUE : FALSE;
        const char* name = nullptr;
        if (CCommandLineInfo::IsSwitch(args[i].c_str(), &name))
            rCmdInfo.ParseParam(name, TRUE, bLast);
        else
            rCmdInfo.ParseParam(args[i].c_str(), FALSE, bLast);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Printed from a hidden window, without the dialog; start-up then ends.
        if (rCmdInfo.m_strFileName.IsEmpty()) {
            AfxMessageBox(AFX_IDP_PRINT_NEEDS_FILE, MB_ICONEXCLAMATION);
            return FALSE;
        }
        m_nCmdShow = SW_HIDE;
        if (OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr && m_pMainWnd != nullptr) {
            if (rCmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo)
                AfxSelectPrinter(rCmdInfo.m_strPrinterName);
            m_pMainWnd->OnCmdMsg(ID_FILE_PRINT_DIRECT, CN_COMMAND, nullptr, nullptr);
            g_bShellCommandDone = AfxLastPrintDone() != FALSE;
        }
        return FALSE;
    case CCommandLineInfo::FileDDE:
        // Nothing to talk to on this platform: success, without a window.
        return TRUE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
        // No file types are registered; the profile is not written back either.
        m_bWriteProfile = FALSE;
        g_bShellCommandDone = true;
        return FALSE;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------
// Entry code

namespace {
std::unique_ptr<QTranslator>& QtTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
} // namespace

BOOL AfxWinInit(int argc, char** argv)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return FALSE;
    Arguments().clear();
    for (int i = 0; i < argc; ++i)
        Arguments().emplace_back(argv[i] != nullptr ? argv[i] : "");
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
            QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]));
        }
        // The classic controls, and the toolkit's own dialogs in Japanese like the program.
        if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows")))
            QApplication::setStyle(style);
        if (QtTranslator() == nullptr) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                QCoreApplication::installTranslator(translator.get());
                QtTranslator() = std::move(translator);
            }
        }
        QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
        // The program ends when its main window closes, not when some last window does.
        qapp->setQuitOnLastWindowClosed(false);
        // While a data file's file system keeps the window's thread waiting (up to its
        // deadline), the windows still repaint and answer the desktop; they take no input.
        AfxSetFileWaitHook([] {
            if (QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread())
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
    g_bProfileUnusable = false;
    g_bProfileProblemTold = false;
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

    [[noreturn]] static void Fail(const char* what)
    {
        std::fprintf(stderr,
                     "%s: %s, so the window cannot be shown.\nIts screens can be drawn to files without a display by "
                     "tavrel-render (see tavrel-render --help).\n",
                     AfxGetAppName().GetString(), what);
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
            Fail("this Wayland session needs the toolkit's Wayland plugin (Debian package qt6-wayland), which is "
                 "not installed, and no X display answers in its place");
        Fail(connectProblem);
    }

    [[noreturn]] static void FailNotAvailable()
    {
        std::string what = "the window system \"" + platform + "\" (from -platform or QT_QPA_PLATFORM) is not available";
        if (platform.rfind("wayland", 0) == 0)
            what += " (its plugin is in the Debian package qt6-wayland)";
        Fail(what.c_str());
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
            if (platformChosen) {
                const std::string what = "the window system \"" + platform + "\" (from -platform or QT_QPA_PLATFORM) could not be started";
                Fail(what.c_str());
            }
            Fail("the window system could not be started");
        }
        if (text.find("X11 connection broke") != std::string::npos) {
            SaveProfileAtLostDisplay();  // this run's recent files are kept all the same
            Fail("the connection to the X display was lost");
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
        std::string what;
        if (name == "vkkhrdisplay")
            what = "the window system \"" + name + "\" (from -platform or QT_QPA_PLATFORM) shows only Vulkan surfaces";
        else if (QGuiApplication::primaryScreen() == nullptr)
            what = "the window system \"" + name + "\" (from -platform or QT_QPA_PLATFORM) has no screen" +
                   (name == "linuxfb" ? " (no frame buffer device that it can use, such as /dev/fb0)" : "");
        if (!what.empty())
            Fail(what.c_str());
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
            std::fprintf(stderr,
                         "%s: %s.\nIts screens can be drawn to files without a display by tavrel-render "
                         "(see tavrel-render --help).\n",
                         AfxGetAppName().GetString(), problem);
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
    g_bShellCommandDone = false;
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd != nullptr)
            pApp->m_pMainWnd->DestroyWindow();
        nReturnCode = pApp->ExitInstance();
        // A start that ended without doing what it was asked is a failure, whatever the
        // exit processing returns; its message has been shown where it happened.
        if (!g_bShellCommandDone)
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
