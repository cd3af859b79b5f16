// Ending the message loop: asked for by the main frame when its window goes, carried out
// once the command of the moment has finished.

#include <QCoreApplication>
#include <QTimer>

#include "framework/docview/app.h"
#include "framework/docview/appstate.h"

namespace afx {
namespace {
int g_nQuitCode = 0;
bool g_bQuitPosted = false;
} // namespace

void PostQuit(int nExitCode)
{
    g_nQuitCode = nExitCode;
    g_bQuitPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        if (g_bQuitPosted) {
            g_bQuitPosted = false;
            QCoreApplication::exit(g_nQuitCode);
        }
    });
}

bool QuitPosted() { return g_bQuitPosted; }

void CancelQuit() { g_bQuitPosted = false; }
} // namespace afx

void AfxPostQuitMessage(int nExitCode)
{
    if (QCoreApplication::instance() != nullptr)
        afx::PostQuit(nExitCode);
}
