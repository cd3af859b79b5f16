#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStyleFactory>
#include <QTranslator>

#include <clocale>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "framework/docview/app.h"
#include "framework/docview/cmdline.h"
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
const char* const kRecentEntry = "File%1";
const char* const kSettingsSection = "Settings";
const char* const kPreviewPages = "PreviewPages";

// The profile file could not be read as it is; it is then left alone at the end as well.
bool g_bProfileUnusable = false;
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

int CWinApp::Run()
{
    // A main window that has already gone (or a quit asked for during start-up) ends at once.
    if (m_pMainWnd != nullptr && !afx::QuitPosted())
        QApplication::exec();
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
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return afx::FromQString(base + QLatin1Char('/') + afx::ToQString(m_strRegistryKey) + QLatin1Char('/') +
                            afx::ToQString(m_strProfileName) + QStringLiteral(".conf"));
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_nMaxMRU = nMaxMRU > 16 ? 16 : nMaxMRU;
    m_recentFiles.clear();
    m_nNumPreviewPages = 0;
    m_bProfileLoaded = TRUE;
    m_bProfileOnDisk = FALSE;
    g_bProfileUnusable = false;
    const QString path = afx::ToQString(GetProfilePath());
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable()) {
        std::fprintf(stderr, "%s: the settings file %s cannot be read; it is left as it is.\n",
                     AfxGetAppName().GetString(), path.toUtf8().constData());
        g_bProfileUnusable = true;
        return;
    }
    QSettings profile(path, QSettings::IniFormat);
    const QStringList groups = profile.childGroups();
    if (profile.status() != QSettings::NoError) {
        std::fprintf(stderr, "%s: the settings file %s is damaged; it is left as it is and not used.\n",
                     AfxGetAppName().GetString(), path.toUtf8().constData());
        g_bProfileUnusable = true;
        return;
    }
    (void)groups;
    profile.beginGroup(QString::fromUtf8(kRecentSection));
    for (UINT i = 1; i <= m_nMaxMRU; ++i) {
        const QVariant v = profile.value(QString::fromUtf8(kRecentEntry).arg(i));
        const QString file = v.typeId() == QMetaType::QString ? v.toString() : QString();
        if (file.isEmpty())
            continue;
        const CString entry = afx::FromQString(file);
        if (std::find(m_recentFiles.begin(), m_recentFiles.end(), entry) == m_recentFiles.end())
            m_recentFiles.push_back(entry);
    }
    profile.endGroup();
    profile.beginGroup(QString::fromUtf8(kSettingsSection));
    bool ok = false;
    const uint pages = profile.value(QString::fromUtf8(kPreviewPages)).toUInt(&ok);
    m_nNumPreviewPages = ok && pages <= 2 ? pages : 0;
    profile.endGroup();
    m_bProfileOnDisk = TRUE;
    m_savedRecentFiles = m_recentFiles;
    m_nSavedPreviewPages = m_nNumPreviewPages;
}

void CWinApp::SaveStdProfileSettings()
{
    if (!m_bProfileLoaded || g_bProfileUnusable)
        return;
    const QString path = afx::ToQString(GetProfilePath());
    if (path.isEmpty())
        return;
    if (m_bProfileOnDisk && m_recentFiles == m_savedRecentFiles && m_nNumPreviewPages == m_nSavedPreviewPages &&
        QFileInfo::exists(path))
        return;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "%s: the settings cannot be kept: the folder of %s cannot be made.\n",
                     AfxGetAppName().GetString(), path.toUtf8().constData());
        return;
    }
    QSettings profile(path, QSettings::IniFormat);
    profile.remove(QString::fromUtf8(kRecentSection));
    profile.beginGroup(QString::fromUtf8(kRecentSection));
    for (std::size_t i = 0; i < m_recentFiles.size(); ++i)
        profile.setValue(QString::fromUtf8(kRecentEntry).arg(i + 1), afx::ToQString(m_recentFiles[i]));
    profile.endGroup();
    profile.beginGroup(QString::fromUtf8(kSettingsSection));
    profile.setValue(QString::fromUtf8(kPreviewPages), m_nNumPreviewPages);
    profile.endGroup();
    profile.sync();
    if (profile.status() != QSettings::NoError) {
        std::fprintf(stderr, "%s: the settings cannot be kept: %s cannot be written.\n", AfxGetAppName().GetString(),
                     path.toUtf8().constData());
        return;
    }
    m_bProfileOnDisk = TRUE;
    m_savedRecentFiles = m_recentFiles;
    m_nSavedPreviewPages = m_nNumPreviewPages;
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
    const CString path = afx::FromQString(QFileInfo(QString::fromUtf8(lpszPathName)).absoluteFilePath());
    // Newest first, each file once, at most m_nMaxMRU of them.
    std::vector<CString> list{path};
    for (const CString& file : m_recentFiles)
        if (!(file == path) && list.size() < m_nMaxMRU)
            list.push_back(file);
    m_recentFiles = std::move(list);
}

void CWinApp::RemoveFromRecentFileList(int nIndex)
{
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_recentFiles.size())
        m_recentFiles.erase(m_recentFiles.begin() + nIndex);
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
    if (!QFileInfo::exists(afx::ToQString(path))) {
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
        }
        return FALSE;
    case CCommandLineInfo::FileDDE:
        // Nothing to talk to on this platform: success, without a window.
        return TRUE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
        // No file types are registered; the profile is not written back either.
        m_bWriteProfile = FALSE;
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
    g_bProfileUnusable = false;
    // A quit asked for by the main window's going does not carry over to another run.
    afx::CancelQuit();
}

int AfxWinMain(int argc, char** argv)
{
    if (AfxAnswerInformationSwitch(argc, argv))
        return 0;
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
        qapp = std::make_unique<QApplication>(qtArgc, argv);
        // Qt takes the C library's locale from the user's settings; numbers in data files and
        // labels keep the full stop as the decimal point whatever those settings say.
        std::setlocale(LC_NUMERIC, "C");
    }
    // The toolkit takes its own options (such as -platform) out of the command line.
    if (!AfxWinInit(qapp != nullptr ? qtArgc : argc, argv))
        return -1;
    CWinApp* pApp = AfxGetApp();
    int nReturnCode = 0;
    if (!pApp->InitInstance()) {
        if (pApp->m_pMainWnd != nullptr)
            pApp->m_pMainWnd->DestroyWindow();
        nReturnCode = pApp->ExitInstance();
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
