// The View menu's options of how the screens look: their values in the profile.

#include "view/lookoptions.h"

#include "framework/docview/app.h"

namespace {
const char* const kSection = "Settings";
} // namespace

BOOL LookSetting(const char* lpszEntry)
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr && pApp->GetProfileInt(kSection, lpszEntry, 0) == 1 ? TRUE : FALSE;
}

void WriteLookSetting(const char* lpszEntry, BOOL bOn)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kSection, lpszEntry, bOn ? 1 : 0);
}
