#pragma once
// CCommandLineInfo: what the command line asks the program to do at start-up.
//
// A word that begins with "-" is a switch; a word that begins with "/" is a switch only when
// the rest of it is one of the framework's switch names (p, pt, dde, register, regserver,
// unregister, unregserver, embedding, automation, in any case), since "/" also begins every
// absolute path. The first word that is not a switch is the file name; after the switch pt
// the next three are the printer, driver and port names. Unknown switches are ignored.

#include "framework/core/cstring.h"
#include "framework/core/object.h"

class CCommandLineInfo : public CObject {
public:
    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;

    // Takes one word of the command line: pszParam without its "-" or "/" when bFlag is set.
    // bLast is set for the last word.
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    // TRUE when arg is a switch; *ppszName then points at its name (after the "-" or "/").
    static BOOL IsSwitch(const char* arg, const char** ppszName);

    enum ShellCommand {
        FileNew,          // a new untitled document
        FileOpen,         // open m_strFileName
        FilePrint,        // print m_strFileName on the default printer without a dialog, then end
        FilePrintTo,      // the same on the printer m_strPrinterName
        FileDDE,          // carried out by the framework without a window
        AppRegister,      // nothing to register; start-up ends
        AppUnregister,    // nothing to unregister; start-up ends
        FileNothing = -1, // embedded or automated start: no document, no window
    };
    ShellCommand m_nShellCommand{FileNew};
    BOOL m_bShowSplash{TRUE};
    BOOL m_bRunEmbedded{FALSE};
    BOOL m_bRunAutomated{FALSE};
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const char* pszParam);
    void ParseLast(BOOL bLast);
};

// The information switches that the entry code answers before anything else starts (no
// display is needed for them): "--help" writes how the command line is read, "--version"
// the program's name and version from its version information, both to standard output.
// Returns TRUE when one of them was given (the first one counts), and the program then ends
// with the status in *pnExitCode: 0, or 1 when standard output did not take the answer (a
// full disk, a closed output), which standard error then says.
BOOL AfxAnswerInformationSwitch(int argc, char** argv, int* pnExitCode = nullptr);
