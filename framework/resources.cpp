/*
 * Finds texts by number in the registered table first and then in the built-in one. Both are
 * scanned in order, so the first match wins: a program row 61443 hides 無題.
 */
#include "framework/resources.h"

#include "framework/cstring.h"

namespace {
const AFX_RESOURCE_MODULE* g_pResources = nullptr;

// The framework's own Japanese strings.
constinit const AFX_STRING_ENTRY frameworkStrings[] = {
    {61443, "無題"},
};
} // namespace

// Only the pointer is kept, so the module must outlive its use. A later call replaces it.
BOOL AfxRegisterResources(const AFX_RESOURCE_MODULE* pModule)
{
    g_pResources = pModule;
    return TRUE;
}

const AFX_RESOURCE_MODULE* AfxGetResources() { return g_pResources; }

const char* AfxFindString(UINT nID)
{
    if (g_pResources != nullptr) {
        for (std::size_t i = 0; i < g_pResources->nStrings; ++i)
            if (g_pResources->pStrings[i].nID == nID)
                return g_pResources->pStrings[i].lpszText;
    }
    for (const AFX_STRING_ENTRY& e : frameworkStrings)
        if (e.nID == nID)
            return e.lpszText;
    return nullptr;
}

BOOL CString::LoadString(UINT nID)
{
    // A missing row empties the string and returns FALSE.
    const char* text = AfxFindString(nID);
    m_str = text != nullptr ? text : "";
    return text != nullptr ? TRUE : FALSE;
}
