#pragma once
// CTavrelApp: the application. Its start-up readies the framework's profile, registers the
// one single-document template (document, main frame and view of resource IDR_MAINFRAME)
// and carries out the command line, which normally makes the untitled document, the main
// window and the view. CAboutDlg is the About box that Help > About shows.

#include "framework/docview/app.h"
#include "framework/window/dialog.h"

class CTavrelApp : public CWinApp {
public:
    CTavrelApp();

    BOOL InitInstance() override;

    // Help > About and the toolbar's last button: the About box, modal.
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};

// The one application object.
extern CTavrelApp theApp;

class CAboutDlg : public CDialog {
public:
    CAboutDlg();

protected:
    // The box exchanges no data with its controls.
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};
