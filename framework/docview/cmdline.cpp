#include "framework/docview/cmdline.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/ids.h"
#include "framework/core/lang.h"
#include "framework/core/resources.h"
#include "framework/docview/app.h"
#include "framework/docview/appstate.h"
#include "framework/docview/printing.h"
#include "framework/window/wnd.h"
#include "framework/core/msgbox.h"

namespace {
// The switch names that "/" may introduce.
constexpr const char* kSwitchNames[] = {"p",          "pt",          "dde",       "register",  "regserver",
                                        "unregister", "unregserver", "embedding", "automation"};

// Switch names are ASCII and compared in any case by ASCII's rules alone: under the user's
// locale (Turkish, say) "I" need not be the capital of "i".
bool IsNamed(const char* name, const char* candidate)
{
    const auto lower = [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    };
    // The terminating zero is compared like any other character, so a prefix does not match: "p"
    // against "pt" fails at zero against 't', and neither string is read past its end.
    for (;; ++name, ++candidate) {
        if (lower(static_cast<unsigned char>(*name)) != lower(static_cast<unsigned char>(*candidate)))
            return false;
        if (*name == '\0')
            return true;
    }
}
} // namespace

// On TRUE, *ppszName points into arg just past its first character, so it lives only as long as
// arg; on FALSE it is left untouched. A lone "-" counts as a switch with an empty name.
BOOL CCommandLineInfo::IsSwitch(const char* arg, const char** ppszName)
{
    if (arg == nullptr)
        return FALSE;
    if (arg[0] == '-') {
        *ppszName = arg + 1;
        return TRUE;
    }
    // An absolute path begins with '/' too, so only a known name makes a switch here: "/PT" is
    // one, while "/home/a.txt" falls through and is taken as a file.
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
    // Runs after the word has been stored, because ParseLast looks at the file name and the flags
    // that this very word may have set.
    ParseLast(bLast);
}

// Of several command switches the last one wins, and an unknown name changes nothing. The
// embedding and automation switches set flags only; what they mean for the command is decided in
// ParseLast.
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

// Plain words fill the slots in order: file, then printer, driver and port. The last three are
// taken only once -pt has been seen, so "-pt a.txt lp" stores lp as the printer, but in "a.txt lp
// -pt" it is dropped. Words beyond the slots are ignored.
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
    // FileNew means here that no switch chose a command. This test comes before the next one so
    // that an embedded start with a file still opens it; the other way round it would end as
    // FileNothing.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
    // An embedded or automated start makes no document of its own.
    if ((m_bRunEmbedded || m_bRunAutomated) && m_nShellCommand == FileNew)
        m_nShellCommand = FileNothing;
}

namespace {
// A string of the version information's block, or fallback.
const char* VersionString(const char* name, const char* fallback)
{
    // The fallback is handed back as it is, null included, so a caller that passes a possibly null
    // one must test the result.
    const AFX_RESOURCE_MODULE* res = AfxGetResources();
    if (res == nullptr || res->pVersion == nullptr)
        return fallback;
    for (std::size_t i = 0; i < res->pVersion->nStrings; ++i)
        if (std::strcmp(res->pVersion->pStrings[i].lpszName, name) == 0)
            return res->pVersion->pStrings[i].lpszValue;
    return fallback;
}

// The name the program was started by, without its folder.
const char* CommandName(int argc, char** argv)
{
    if (argc < 1 || argv[0] == nullptr || argv[0][0] == '\0')
        return "tavrel";
    const char* slash = std::strrchr(argv[0], '/');
    return slash != nullptr ? slash + 1 : argv[0];
}
} // namespace

namespace {
// Whether what was written to standard output reached it; said on standard error when not
// (a full disk, a closed output), since the answer was then lost.
bool StandardOutputTook(int argc, char** argv)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return true;
    const int err = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "%s\n",
                 AfxWords("%1: 標準出力に書き込めません: %2", {CommandName(argc, argv), std::strerror(err)}).c_str());
    return false;
}
} // namespace

BOOL AfxAnswerInformationSwitch(int argc, char** argv, int* pnExitCode)
{
    if (pnExitCode != nullptr)
        *pnExitCode = 0;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == nullptr)
            continue;
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-V") == 0) {
            // "NAME (PRODUCT) VERSION" and the licence, as every program of the package says it;
            // the program's name is the product's in small letters.
            const char* product = VersionString("ProductName", AfxFindString(AFX_IDS_APP_TITLE));
            std::string name = product != nullptr ? product : CommandName(argc, argv);
            for (char& c : name)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::printf("%s (%s) %s\nLicensed under the MIT License.\n", name.c_str(),
                        product != nullptr ? product : name.c_str(), VersionString("ProductVersion", ""));
            if (!StandardOutputTook(argc, argv) && pnExitCode != nullptr)
                *pnExitCode = 1;
            return TRUE;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            const char* name = CommandName(argc, argv);
            // First what the program does, from its version information.
            if (const char* comments = VersionString("Comments", nullptr))
                std::printf("%s\n\n", AfxTr(comments));
            std::fputs(
                AfxWords(
                    "使い方: %1 [ファイル]\n"
                    "        %1 -p ファイル\n"
                    "        %1 -pt ファイル プリンター ドライバー ポート\n"
                    "\n"
                    "メイン ウィンドウを、新しい無題のドキュメントで、またはファイルをドキュメントとして開きます。\n"
                    "\n"
                    "  -p ファイル      ファイルのビューを既定のプリンターにダイアログなしで印刷して終了します\n"
                    "  -pt ファイル プリンター ドライバー ポート\n"
                    "                   同じ印刷を、プリンターという名前のプリンターで行います\n"
                    "  -h, --help       この説明を表示します\n"
                    "  -V, --version    プログラムの名前とバージョンを表示します\n"
                    "\n"
                    "スイッチは '-' で始まります。プログラムの知っている名前 (p、pt、dde、register、\n"
                    "regserver、unregister、unregserver、embedding、automation。大文字と小文字は\n"
                    "区別しません) なら '/' で始めることもできます。ほかのスイッチは無視されます。\n"
                    "スイッチでない最初の語がファイルです。\n",
                    {name})
                    .c_str(),
                stdout);
            if (!StandardOutputTook(argc, argv) && pnExitCode != nullptr)
                *pnExitCode = 1;
            return TRUE;
        }
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------
// The application's command line

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    const std::vector<std::string>& args = afx::appstate::commandLine;
    // Starts past the program's own name. With no other word ParseParam is never called, nor is
    // ParseLast, and rCmdInfo keeps the values it came with.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const BOOL bLast = i + 1 == args.size() ? TRUE : FALSE;
        const char* name = nullptr;
        if (CCommandLineInfo::IsSwitch(args[i].c_str(), &name))
            rCmdInfo.ParseParam(name, TRUE, bLast);
        else
            rCmdInfo.ParseParam(args[i].c_str(), FALSE, bLast);
    }
}

namespace {
// A switch of the command line that has no meaning on this system: said on standard error,
// so that a script that passes it learns why nothing happened.
void SayMeaningless(const char* lpszSwitch, const char* lpszWhat)
{
    std::fprintf(stderr, "%s\n",
                 AfxWords("%1: スイッチ /%2 はこのシステムでは意味がありません。%3",
                          {AfxGetAppName().GetString(), lpszSwitch, AfxTr(lpszWhat)})
                     .c_str());
}
} // namespace

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    if (rCmdInfo.m_bRunEmbedded)
        SayMeaningless("embedding",
                       "ここではこのプログラムを埋め込むほかのプログラムがないため、ドキュメントなしで起動します。");
    if (rCmdInfo.m_bRunAutomated)
        SayMeaningless("automation",
                       "ここではこのプログラムを操作するほかのプログラムがないため、ドキュメントなしで起動します。");
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        return m_pMainWnd != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Printed from a hidden window, without the dialog; start-up then ends.
        if (rCmdInfo.m_strFileName.IsEmpty()) {
            AfxMessageBox(AFX_IDP_PRINT_NEEDS_FILE, MB_ICONEXCLAMATION);
            return FALSE;
        }
        m_nCmdShow = SW_HIDE;
        if (OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr && m_pMainWnd != nullptr) {
            if (rCmdInfo.m_nShellCommand == CCommandLineInfo::FilePrintTo)
                AfxSelectPrinter(rCmdInfo.m_strPrinterName);
            m_pMainWnd->OnCmdMsg(ID_FILE_PRINT_DIRECT, CN_COMMAND, nullptr, nullptr);
            afx::appstate::shellCommandDone = AfxLastPrintDone() != FALSE;
        }
        return FALSE;
    case CCommandLineInfo::FileDDE:
        // Nothing to talk to on this platform: success, without a window.
        SayMeaningless("dde", "応答するシェルとの会話がありません。何もしませんでした。");
        return TRUE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister:
        // No file types are registered; the profile is not written back either.
        SayMeaningless(rCmdInfo.m_nShellCommand == CCommandLineInfo::AppRegister ? "register" : "unregister",
                       "デスクトップはインストールされたデスクトップ エントリーからこのプログラムを知るため、登録も"
                       "削除もしません。何もしませんでした。");
        m_bWriteProfile = FALSE;
        afx::appstate::shellCommandDone = true;
        return FALSE;
    case CCommandLineInfo::FileNothing: return TRUE;
    }
    return FALSE;
}
