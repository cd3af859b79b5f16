// The application object: its construction, the run from InitInstance to ExitInstance, the
// document templates and the framework's handlers of File > New, Open, Print setup and Exit.

#include <QApplication>

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "framework/core/msgbox.h"
#include "framework/core/resources.h"
#include "framework/docview/app.h"
#include "framework/docview/appstate.h"
#include "framework/docview/doctempl.h"
#include "framework/docview/printing.h"
#include "framework/window/shellnative.h"
#include "framework/docview/frame.h"
#include "framework/window/wnd.h"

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
} // namespace

CWinApp* AfxGetApp() { return g_pApp; }

CWinApp::CWinApp(const char* lpszAppName)
{
    if (lpszAppName != nullptr) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.GetString();
    }
    g_pApp = this;
    afx::SetMainWndSlot(&m_pMainWnd);
    afx::SetAppNameSlot(&m_pszAppName);
}

CWinApp::~CWinApp()
{
    for (CDocTemplate* pTemplate : m_templateList)
        delete pTemplate;
    m_templateList.clear();
    if (g_pApp == this) {
        g_pApp = nullptr;
        afx::SetMainWndSlot(nullptr);
        afx::SetAppNameSlot(nullptr);
    }
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    // A main window that has already gone (or a quit asked for during start-up) ends at once.
    if (m_pMainWnd != nullptr && !afx::QuitPosted()) {
        // Once a run, however often the loop is started.
        [[maybe_unused]] static const bool registered = std::atexit(afx::appstate::SaveProfileAtLostDisplay) == 0;
        afx::appstate::inEventLoop = true;
        QApplication::exec();
        afx::appstate::inEventLoop = false;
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
// Documents and the framework's commands

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate != nullptr)
        m_templateList.push_back(pTemplate);
}

CDocTemplate* CWinApp::GetFirstDocTemplate() const { return m_templateList.empty() ? nullptr : m_templateList.front(); }

CDocument* CWinApp::OpenDocumentFile(const char* lpszFileName)
{
    CDocTemplate* pTemplate = GetFirstDocTemplate();
    return pTemplate != nullptr ? pTemplate->OpenDocumentFile(lpszFileName) : nullptr;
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
