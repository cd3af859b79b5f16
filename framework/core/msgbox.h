#pragma once
// Message boxes. AfxMessageBox shows a modal box captioned with the application's name,
// with the icon that the style asks for, and returns the button that closed it. While it is
// up the main window takes no input; the view can still repaint. Here, at the bottom,
// because every layer may have something to tell the user (the device context a missing
// Japanese font); the window layer puts the boxes on the screen (window/msgbox.cpp), once it
// has been asked to (afx::ShowBoxesOnScreen, when the toolkit's application is there).
//
// Where there is no screen (the headless renderer, unit tests) a message sink takes the box
// instead: the renderer writes it to standard error, tests record it.

#include <functional>

#include "framework/core/cstring.h"

int AfxMessageBox(const char* lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// Shows the string-table row nIDPrompt.
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));

// Receives every box instead of the screen; returns what the box would have returned.
using AfxMessageSink = std::function<int(const CString& text, UINT nType)>;
// Installs a sink (an empty one restores the default) and returns the one it replaces. By
// default boxes go to the screen when the program has one, else to standard error.
AfxMessageSink AfxSetMessageSink(AfxMessageSink sink);

// The name that captions the boxes: the application's name, else the string-table row
// AFX_IDS_APP_TITLE, else the program file's name.
CString AfxGetAppName();

namespace afx {
// Where the application object keeps its name (CWinApp::m_pszAppName), which AfxGetAppName
// reads first; null: there is no application object. Named as the object is made.
void SetAppNameSlot(const char* const* slot);
// How a box that no sink takes is shown on the screen: the window layer's, or null for
// standard error. It returns the button that closed the box, or 0 when there is no screen.
using ScreenBox = int (*)(const CString& text, UINT nType);
void SetScreenBox(ScreenBox show);
} // namespace afx
