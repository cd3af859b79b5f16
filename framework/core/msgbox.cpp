// Message boxes as every layer asks for them: to the sink when there is one, else to the
// screen that the window layer gives, else to standard error; and the name that captions
// them.

#include "framework/core/msgbox.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "framework/core/ids.h"
#include "framework/core/resources.h"

namespace {
AfxMessageSink& Sink()
{
    static AfxMessageSink sink;
    return sink;
}

const char* const* g_appNameSlot = nullptr;
afx::ScreenBox g_screenBox = nullptr;

// With no screen, a box becomes one line on standard error.
int ToStandardError(const CString& text)
{
    std::fprintf(stderr, "%s: %s\n", AfxGetAppName().GetString(), text.GetString());
    return IDOK;
}
} // namespace

void afx::SetAppNameSlot(const char* const* slot) { g_appNameSlot = slot; }

void afx::SetScreenBox(ScreenBox show) { g_screenBox = show; }

CString AfxGetAppName()
{
    if (g_appNameSlot != nullptr && *g_appNameSlot != nullptr)
        return CString(*g_appNameSlot);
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
    if (g_screenBox != nullptr)
        if (const int result = g_screenBox(text, nType); result != 0)
            return result;
    return ToStandardError(text);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text.GetString(), nType, nIDHelp);
}
