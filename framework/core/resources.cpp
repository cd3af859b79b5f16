/*
 * Keeps one pointer to the program's resource module and answers look-ups by scanning its tables
 * in order. Strings have a second source, the framework's own table, which works even when no
 * module is registered; the other kinds come from the module alone. String rows pass through AfxTr
 * as they are looked up, so the tables stay in Japanese while callers get this run's language.
 * CString::LoadString builds on that look-up, and the numbered formatting functions build on
 * LoadString, filling in placeholders after translation.
 */
#include "framework/core/resources.h"

#include <cstring>
#include <string>

#include "framework/core/cstring.h"
#include "framework/core/lang.h"

namespace {
// Only the address is kept, and look-ups return pointers into the module's tables, so the module
// must outlive every use of them. The constant null initialiser takes effect before any dynamic
// initialisation, so a registration made while another file's globals are being set up is not
// overwritten.
const AFX_RESOURCE_MODULE* g_pResources = nullptr;

// The framework's own Japanese strings.
// clang-format off
constinit const AFX_STRING_ENTRY frameworkStrings[] = {
    {AFX_IDS_UNTITLED, "無題"},
    {AFX_IDS_ALLFILTER, "すべてのファイル (*.*)"},
    {AFX_IDS_OPENFILE, "開く"},
    {AFX_IDS_SAVEFILE, "名前を付けて保存"},
    {AFX_IDS_FILE_FOLDER, "ファイル フォルダー"},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "空のドキュメントの作成に失敗しました。"},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "%1\nこのファイルを開けませんでした。%2"},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "%1\nこのファイルに保存できませんでした。元のファイルは変更されていません。%2"},
    {AFX_IDP_FAILED_TO_SAVE_NEW_DOC, "%1\nこのファイルに保存できませんでした。ファイルは作成されていません。%2"},
    {AFX_IDP_ASK_EMPTY_SAVE, "%1\nこのファイルには %2 バイトのデータがあります。このドキュメントには保存する内容がないため、上書きするとファイルは空になります。\n上書きしますか?"},
    {AFX_IDP_PROFILE_UNREADABLE, "%1\n設定ファイルを読み込めません。%2\nファイルはそのままにして、この実行では使いません。"},
    {AFX_IDP_PROFILE_DAMAGED, "%1\n設定ファイルが壊れているため読み込めません。ファイルはそのままにして、この実行では使いません。"},
    {AFX_IDP_PROFILE_TOO_LARGE, "%1\n設定ファイルが大きすぎます (1 MiB を超えています)。壊れているものとみなし、読み込みも上書きもしません。"},
    {AFX_IDP_PROFILE_WRITE_FAILED, "%1\n設定ファイルに書き込めませんでした。%2\n最近使ったファイルの一覧と印刷プレビューの設定は保存されていません。"},
    {AFX_IDP_PROFILE_LOCK_FOLDER, "%1\n設定ファイルのロック用ファイルを使えません。%2\n代わりに設定ファイルのフォルダーをロックして、変更を保存しました。"},
    {AFX_IDP_PROFILE_LOCK_HELD, "%1\n設定ファイルのロックを、ほかの実行が 10 秒を過ぎても放しません。\nこの実行の変更は保存しましたが、ほかの実行の保存と重なると、どちらかの変更が失われることがあります。"},
    {AFX_IDP_PROFILE_UNLOCKED, "%1\n設定ファイルをロックできませんでした。%2\n変更はロックせずに保存しました。同時に終了したほかの実行があれば、どちらかの変更が失われていることがあります。"},
    {AFX_IDP_PROFILE_ENTRY_TOO_LONG, "%1\n設定ファイルが 1 MiB を超えてしまうため、最近使ったファイルのうち %2 件を保存しませんでした。ほかの変更は保存しました。"},
    {AFX_IDP_PROFILE_WOULD_BE_TOO_LARGE, "%1\n設定ファイルが 1 MiB を超えてしまうため、保存しませんでした。ファイルは元のままです。"},
    {AFX_IDP_RECENT_FILE_GONE, "%1\nこのファイルは見つかりません。最近使ったファイルの一覧から削除しました。"},
    {AFX_IDP_PRINT_NEEDS_FILE, "印刷するファイルの名前がコマンド ラインにありません。何も印刷しませんでした。"},
    {AFX_IDS_REASON_ACCESS, "アクセスが拒否されました。"},
    {AFX_IDS_REASON_NOSPACE, "ディスクの空き領域が足りません。"},
    {AFX_IDS_REASON_READONLY_FS, "読み取り専用のファイル システムです。"},
    {AFX_IDS_REASON_NOT_FOUND, "ファイルまたはフォルダーが見つかりません。"},
    {AFX_IDS_REASON_IS_FOLDER, "フォルダーです。"},
    {AFX_IDS_REASON_OTHER, "%1"},
    {AFX_IDS_REASON_LINK_LOOP, "シンボリック リンクが循環しています。"},
    {AFX_IDS_REASON_IO, "入出力エラーが発生しました。"},
    {AFX_IDS_REASON_NAME_TOO_LONG, "ファイル名が長すぎます。"},
    {AFX_IDS_REASON_TOO_MANY_FILES, "開いているファイルが多すぎます。"},
    {AFX_IDS_REASON_FILE_TOO_LARGE, "ファイルが大きすぎます。"},
    {AFX_IDS_REASON_NOT_A_FILE, "通常のファイルではありません。"},
    {AFX_IDS_REASON_NO_MEMORY, "メモリが足りません。"},
    {AFX_IDS_REASON_NOT_A_FOLDER, "パスの途中にフォルダーではないものがあります。"},
    {AFX_IDS_REASON_NO_ANSWER, "ファイル システムが応答しません。"},
    {AFX_IDS_ONEPAGE, "1 ページ(&O)"},
    {AFX_IDS_TWOPAGE, "2 ページ(&T)"},
    {AFX_IDS_PREVIEWPAGEDESC, "ページ %u\nページ %u-%u"},
};
// clang-format on

template <class T>
const T* FindById(const T* p, std::size_t n, UINT nID)
{
    // A table left null counts as empty whatever its count says. When rows share a number, the
    // first one wins.
    for (std::size_t i = 0; p != nullptr && i < n; ++i)
        if (p[i].nID == nID)
            return &p[i];
    return nullptr;
}
} // namespace

BOOL AfxRegisterResources(const AFX_RESOURCE_MODULE* pModule)
{
    // A later registration replaces the earlier module outright; tables are not merged.
    g_pResources = pModule;
    return TRUE;
}

const AFX_RESOURCE_MODULE* AfxGetResources() { return g_pResources; }

const char* AfxFindString(UINT nID)
{
    if (g_pResources != nullptr) {
        // A program row with the same number as a framework row hides it, which lets a program
        // reword a framework message.
        if (const AFX_STRING_ENTRY* e = FindById(g_pResources->pStrings, g_pResources->nStrings, nID))
            return AfxTr(e->lpszText);
    }
    for (const AFX_STRING_ENTRY& e : frameworkStrings)
        if (e.nID == nID)
            return AfxTr(e.lpszText);
    return nullptr;
}

const AFX_MENU_RESOURCE* AfxFindMenu(UINT nID)
{
    return g_pResources != nullptr ? FindById(g_pResources->pMenus, g_pResources->nMenus, nID) : nullptr;
}

const AFX_ACCEL_RESOURCE* AfxFindAccelerators(UINT nID)
{
    return g_pResources != nullptr ? FindById(g_pResources->pAccels, g_pResources->nAccels, nID) : nullptr;
}

const AFX_TOOLBAR_RESOURCE* AfxFindToolBar(UINT nID)
{
    return g_pResources != nullptr ? FindById(g_pResources->pToolBars, g_pResources->nToolBars, nID) : nullptr;
}

const AFX_DLGTEMPLATE* AfxFindDialog(UINT nID)
{
    return g_pResources != nullptr ? FindById(g_pResources->pDialogs, g_pResources->nDialogs, nID) : nullptr;
}

const AFX_IMAGE_RESOURCE* AfxFindImage(UINT nID, AfxImageKind kind)
{
    if (g_pResources == nullptr)
        return nullptr;
    // The kind is compared as well as the number, so a bitmap and an icon may share one number;
    // FindById would stop at whichever came first.
    for (std::size_t i = 0; i < g_pResources->nImages; ++i)
        if (g_pResources->pImages[i].nID == nID && g_pResources->pImages[i].kind == kind)
            return &g_pResources->pImages[i];
    return nullptr;
}

BOOL CString::LoadString(UINT nID)
{
    const char* text = AfxFindString(nID);
    // A missing row clears the string instead of leaving its old text. The return value tells that
    // case from a row that is present but empty, which gives TRUE.
    m_str = text != nullptr ? text : "";
    return text != nullptr ? TRUE : FALSE;
}

CString AfxExtractSubString(const char* lpszFullString, int iSubString, char cSep)
{
    if (lpszFullString == nullptr || iSubString < 0)
        return CString();
    const char* p = lpszFullString;
    // Each turn steps past one separator. For field 1 of "New\nOpen" with a newline separator, p
    // moves to "Open", and as no separator follows, the rest of the text is taken. Field 2 runs
    // out of separators and gives an empty string, just as a field that is present but empty does.
    for (int i = 0; i < iSubString; ++i) {
        p = std::strchr(p, cSep);
        if (p == nullptr)
            return CString();
        ++p;
    }
    const char* end = std::strchr(p, cSep);
    return CString(end != nullptr ? std::string(p, end) : std::string(p));
}

namespace {
// Replaces "%1" to "%9" in the translated row, so a translation may order or repeat the
// placeholders as its grammar needs. Inserted text goes straight to the output and is not scanned
// again. A missing row gives an empty result.
CString Format(UINT nIDS, const char* const* args, int nArgs)
{
    CString pattern;
    pattern.LoadString(nIDS);
    std::string out;
    const std::string& s = pattern.str();
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only one digit is read, so "%10" is argument 1 followed by "0". A "%" at the end, or
        // before anything but 1 to 9, is copied as it stands, as with "%u".
        if (s[i] == '%' && i + 1 < s.size() && s[i + 1] >= '1' && s[i + 1] <= '9') {
            const int n = s[i + 1] - '1';
            // The index is checked before args is read. A placeholder with no argument, or a null
            // one, vanishes from the output: "%2" under AfxFormatString1 leaves nothing.
            if (n < nArgs && args[n] != nullptr)
                out += args[n];
            ++i;
        } else {
            out += s[i];
        }
    }
    return CString(std::move(out));
}
} // namespace

CString AfxFormatString1(UINT nIDS, const char* lpsz1)
{
    const char* args[] = {lpsz1};
    return Format(nIDS, args, 1);
}

CString AfxFormatString2(UINT nIDS, const char* lpsz1, const char* lpsz2)
{
    const char* args[] = {lpsz1, lpsz2};
    return Format(nIDS, args, 2);
}

CString AfxFormatText(const char* lpszSource, const char* lpsz1, const char* lpsz2, const char* lpsz3)
{
    const char* const args[] = {lpsz1, lpsz2, lpsz3};
    std::string out;
    // Unlike Format, this starts from the source text instead of a row number, and "%4" to "%9"
    // stay in the output instead of being dropped. Looking at p[1] stays within the text, since
    // p[0] is not the terminator.
    for (const char* p = AfxTr(lpszSource); p != nullptr && *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '3') {
            const char* arg = args[p[1] - '1'];
            out += arg != nullptr ? arg : "";
            ++p;
        } else {
            out += *p;
        }
    }
    return CString(out.c_str());
}
