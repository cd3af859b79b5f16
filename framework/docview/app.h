#pragma once
// CWinApp: the one application object of the program, and the framework's entry code.
//
// The program defines one global object of a class derived from CWinApp; its constructor
// makes it the application that AfxGetApp returns. The entry code (AfxWinMain) creates the
// toolkit's application, readies the framework (its Japanese texts, the classic widget style),
// calls InitInstance, runs the event loop until the main window closes and then the exit
// processing (ExitInstance, which writes the profile back).
//
// The application keeps the document templates (and deletes them at the end), the
// recent-file list and the profile: an INI file at $XDG_CONFIG_HOME/<registry key>/<app>.conf
// (~/.config when XDG_CONFIG_HOME is not set), with the sections "Recent File List" (values
// "File1" to "File4") and "Settings" ("PreviewPages"). At the end of a run only what the run
// changed is written back, over what the file holds at that moment, so that two runs at once
// keep each other's changes. A settings file that cannot be read, is damaged or is far larger
// than any real one is left as it is and not used; the user is told once, with the reason.

#include <string>
#include <utility>
#include <vector>

#include "framework/core/cmdtarget.h"
#include "framework/core/cstring.h"

class CCommandLineInfo;
class CDocTemplate;
class CDocument;
class CWnd;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    // A null name makes the framework take the name from string AFX_IDS_APP_TITLE.
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up, the event loop and the exit processing. InitInstance's FALSE ends the program
    // without the event loop. ExitInstance returns the program's exit code.
    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();

    // The profile: where it lives, the recent-file list and the preview setting.
    void SetRegistryKey(const char* lpszRegistryKey);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    // The profile file's path, empty before SetRegistryKey.
    CString GetProfilePath() const;
    // A whole number of the profile: the value of lpszEntry in lpszSection as this run last
    // wrote it, else as the file held it when LoadStdProfileSettings read it, else nDefault.
    // A value written is kept for the end of the run, when it is written over what the file
    // holds then, like the recent-file list.
    UINT GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault);
    BOOL WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue);

    // Documents.
    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocTemplate* GetFirstDocTemplate() const;
    virtual CDocument* OpenDocumentFile(const char* lpszFileName);
    virtual void AddToRecentFileList(const char* lpszPathName);
    void RemoveFromRecentFileList(int nIndex);
    const std::vector<CString>& GetRecentFileList() const { return m_recentFiles; }

    // The command line given to AfxWinInit, word by word, and carrying it out.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // The framework's handlers: File > New, Open, Print setup, Exit and the recent files.
    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    void OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    // The application's name, its caption for message boxes and the profile's file name.
    const char* m_pszAppName{nullptr};
    const char* m_pszRegistryKey{nullptr};
    const char* m_pszProfileName{nullptr};
    CWnd* m_pMainWnd{nullptr};
    // How the main window is first shown; SW_HIDE for the print switches.
    int m_nCmdShow{1};
    // The preview's page count setting ("PreviewPages").
    UINT m_nNumPreviewPages{0};
    // Whether ExitInstance writes the profile back (not after the registration switches).
    BOOL m_bWriteProfile{TRUE};

    DECLARE_MESSAGE_MAP()

private:
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    std::vector<CDocTemplate*> m_templateList;
    std::vector<CString> m_recentFiles;
    UINT m_nMaxMRU{0};
    BOOL m_bProfileLoaded{FALSE};
    // What this run changed in the recent-file list (a file added to the top: true; taken
    // out: false), oldest first, and the preview setting as it was read: at the end only
    // these changes are written, over what the file holds then.
    std::vector<std::pair<bool, CString>> m_recentChanges;
    UINT m_nSavedPreviewPages{0};
    // The program's own values: as read at the start, and as written by this run.
    std::string m_strProfileRead;
    std::vector<std::pair<std::pair<std::string, std::string>, std::string>> m_profileWritten;
    void NoteRecentChange(bool bAdded, const CString& path);

    friend void AfxWinTerm();
    friend BOOL AfxWinInit(int argc, char** argv);
};

// The application object, or null before it is constructed.
CWinApp* AfxGetApp();

// The framework's entry code: everything from the toolkit's start to the program's end.
int AfxWinMain(int argc, char** argv);
// Readies the framework for the application: makes the toolkit's application when there is
// none (tests make their own), loads the toolkit's Japanese translations and the classic
// style, and keeps argv for ParseCommandLine (argv[0] is the program). FALSE without an
// application object.
BOOL AfxWinInit(int argc, char** argv);
// Undoes what start-up made: the main window, the document templates and their documents,
// the recent-file list, so that tests can start the application again.
void AfxWinTerm();
// Ends the event loop with nExitCode once the current command has finished.
void AfxPostQuitMessage(int nExitCode);

// Set-up calls that have nothing to do on this platform and succeed.
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
inline constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
BOOL AfxOleInit();
void AfxEnableControlContainer();
