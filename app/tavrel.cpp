/*
 * Starts the program and shows its About box. InitInstance runs on the global theApp, and its
 * order matters: profile settings and the document template must be in place before the command
 * line is carried out. A FALSE return means start-up failed or left no window to run. After that,
 * commands arrive through the message maps, each chained to its base class's map.
 */
#include "app/tavrel.h"

#include "app/tavreldoc.h"
#include "frame/mainfrm.h"
#include "framework/docview/cmdline.h"
#include "framework/docview/doctempl.h"
#include "framework/core/msgbox.h"
#include "res/resource.h"
#include "view/tavrelview.h"

// The closing entry ends the search of this table, so new entries go above it.
const AFX_MSGMAP_ENTRY CTavrelApp::messageEntries[] = {
    afx::OnCommand(ID_APP_ABOUT, &CTavrelApp::OnAppAbout),
    afx::OnCommand(ID_FILE_NEW, &CWinApp::OnFileNew),
    afx::OnCommand(ID_FILE_OPEN, &CWinApp::OnFileOpen),
    afx::OnCommand(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup),
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CTavrelApp::messageMap{&CWinApp::messageMap, CTavrelApp::messageEntries};
const AFX_MSGMAP* CTavrelApp::GetMessageMap() const { return &messageMap; }

// The name comes from the string table (AFX_IDS_APP_TITLE).
CTavrelApp::CTavrelApp() : CWinApp(nullptr) {}

// Constructed before main runs, so its constructor cannot rely on anything InitInstance sets up.
CTavrelApp theApp;

BOOL CTavrelApp::InitInstance()
{
    INITCOMMONCONTROLSEX InitCtrls;
    InitCtrls.dwSize = sizeof(InitCtrls);
    InitCtrls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&InitCtrls);

    CWinApp::InitInstance();

    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED, MB_OK);
        return FALSE;
    }
    AfxEnableControlContainer();

    // The framework's profile lives under this key and the application's name.
    SetRegistryKey("アプリケーション ウィザードで生成されたローカル アプリケーション");
    // Keeps up to four recent files. They are read from the profile, so the registry key must be
    // set first.
    LoadStdProfileSettings(4);

    CSingleDocTemplate* pDocTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CTavrelDoc),
                                                              RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CTavrelView));
    if (!pDocTemplate)
        return FALSE;
    // Must precede ProcessShellCommand: an empty command line acts as File New, which needs a
    // registered template to build from.
    AddDocTemplate(pDocTemplate);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    // Some switches (dde, embedding, automation) succeed without a main window: start-up then
    // ends, since nothing could ever close a window that is not there.
    if (m_pMainWnd == nullptr)
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CTavrelApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    // Returns only once the box is closed, so a local dialog object lives long enough.
    aboutDlg.DoModal();
}

// ---------------------------------------------------------------------------------------

const AFX_MSGMAP_ENTRY CAboutDlg::messageEntries[] = {afx::EndOfMessageMap()};
constinit const AFX_MSGMAP CAboutDlg::messageMap{&CDialog::messageMap, CAboutDlg::messageEntries};
const AFX_MSGMAP* CAboutDlg::GetMessageMap() const { return &messageMap; }

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
