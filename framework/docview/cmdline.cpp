#include "framework/docview/cmdline.h"

#include <strings.h>

namespace {
// The switch names that "/" may introduce.
constexpr const char* kSwitchNames[] = {"p",         "pt",        "dde",       "register",  "regserver",
                                        "unregister", "unregserver", "embedding", "automation"};

bool IsNamed(const char* name, const char* candidate) { return ::strcasecmp(name, candidate) == 0; }
} // namespace

BOOL CCommandLineInfo::IsSwitch(const char* arg, const char** ppszName)
{
    if (arg == nullptr)
        return FALSE;
    if (arg[0] == '-') {
        *ppszName = arg + 1;
        return TRUE;
    }
    if (arg[0] == '/') {
        for (const char* name : kSwitchNames) {
            if (IsNamed(arg + 1, name)) {
                *ppszName = arg + 1;
                return TRUE;
            }
        }
    }
    return FALSE;
}

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam)
{
    if (IsNamed(pszParam, "pt")) {
        m_nShellCommand = FilePrintTo;
    } else if (IsNamed(pszParam, "p")) {
        m_nShellCommand = FilePrint;
    } else if (IsNamed(pszParam, "dde")) {
        m_nShellCommand = FileDDE;
    } else if (IsNamed(pszParam, "register") || IsNamed(pszParam, "regserver")) {
        m_nShellCommand = AppRegister;
    } else if (IsNamed(pszParam, "unregister") || IsNamed(pszParam, "unregserver")) {
        m_nShellCommand = AppUnregister;
    } else if (IsNamed(pszParam, "embedding")) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (IsNamed(pszParam, "automation")) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const char* pszParam)
{
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    if (!bLast)
        return;
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    // An embedded or automated start makes no document of its own.
    if ((m_bRunEmbedded || m_bRunAutomated) && m_nShellCommand == FileNew)
        m_nShellCommand = FileNothing;
}
