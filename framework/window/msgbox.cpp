#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <unistd.h>

#include "framework/docview/app.h"
#include "framework/core/ids.h"
#include "framework/window/msgbox.h"
#include "framework/native/native.h"
#include "framework/core/resources.h"

namespace {
AfxMessageSink& Sink()
{
    static AfxMessageSink sink;
    return sink;
}

// With no screen, a box becomes one line on standard error.
int ToStandardError(const CString& text)
{
    std::fprintf(stderr, "%s: %s\n", AfxGetAppName().GetString(), text.GetString());
    return IDOK;
}

int ShowBox(const CString& text, UINT nType)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return ToStandardError(text);

    QMessageBox box;
    box.setWindowTitle(afx::ToQString(AfxGetAppName()));
    box.setText(afx::ToQString(text));
    switch (nType & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default:
        // A box that names no icon gets the framework's own: the exclamation mark for a
        // notice (OK, OK and Cancel), the question mark for a question.
        box.setIcon((nType & 0x0F) == MB_YESNO ? QMessageBox::Question : QMessageBox::Warning);
        break;
    }
    switch (nType & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    // Owned by the active window, so that the main window takes no input while it is up.
    if (QWidget* owner = QApplication::activeWindow())
        box.setParent(owner, box.windowFlags() | Qt::Dialog);
    box.setWindowModality(Qt::ApplicationModal);
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}
} // namespace

AfxMessageSink AfxSetMessageSink(AfxMessageSink sink)
{
    AfxMessageSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

int AfxMessageBox(const char* lpszText, UINT nType, UINT)
{
    const CString text(lpszText);
    if (Sink())
        return Sink()(text, nType);
    return ShowBox(text, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text.GetString(), nType, nIDHelp);
}

CString AfxGetAppName()
{
    if (const CWinApp* pApp = AfxGetApp(); pApp != nullptr && pApp->m_pszAppName != nullptr)
        return CString(pApp->m_pszAppName);
    if (const char* title = AfxFindString(AFX_IDS_APP_TITLE))
        return CString(title);
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) {
        path[n] = '\0';
        const char* slash = std::strrchr(path, '/');
        return CString(slash != nullptr ? slash + 1 : path);
    }
    return CString("Tavrel");
}
