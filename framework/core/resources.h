#pragma once
// The program's resources as the framework reads them: tables of data looked up by number.
// The program registers its resource module once, before the application starts; the
// framework's own strings come after the program's in every look-up.
//
// A module holds the string table, menus, accelerator tables, toolbars, dialog templates,
// the version information and the names of its images (the toolbar bitmap and the icon,
// embedded files that the framework loads by name).

#include <cstddef>

#include "framework/core/cstring.h"
#include "framework/core/types.h"

struct AFX_STRING_ENTRY {
    UINT nID;
    const char* lpszText;
};

// Menus: a flat list of entries. A popup entry opens a popup of the menu bar; the items and
// separators after it belong to it, up to the next popup.
enum class AfxMenuKind { popup, item, separator };
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_CHECKED = 0x0008;
struct AFX_MENU_ENTRY {
    AfxMenuKind kind;
    const char* lpszText; // "&" marks the mnemonic, "\t" starts the key name shown on the right
    UINT nID;             // the command number of an item
    UINT fState;          // MF_GRAYED, MF_CHECKED
};
struct AFX_MENU_RESOURCE {
    UINT nID;
    const AFX_MENU_ENTRY* pEntries;
    std::size_t nEntries;
};

// Accelerators: a virtual key with modifiers, and the command it sends.
inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;
inline constexpr WORD VK_BACK = 0x08;
inline constexpr WORD VK_INSERT = 0x2D;
inline constexpr WORD VK_DELETE = 0x2E;
inline constexpr WORD VK_F1 = 0x70;
inline constexpr WORD VK_F6 = 0x75;
inline constexpr WORD VK_END = 0x23;
inline constexpr WORD VK_HOME = 0x24;
inline constexpr WORD VK_LEFT = 0x25;
inline constexpr WORD VK_RIGHT = 0x27;
// The keys of + and - (either the main keyboard's or the keypad's).
inline constexpr WORD VK_ADD = 0x6B;
inline constexpr WORD VK_SUBTRACT = 0x6D;
struct ACCEL {
    BYTE fVirt; // FVIRTKEY and the modifiers
    WORD key;   // 'A' to 'Z', '0' to '9', or a VK_ key
    WORD cmd;
};
struct AFX_ACCEL_RESOURCE {
    UINT nID;
    const ACCEL* pEntries;
    std::size_t nEntries;
};

// Toolbars: unsigned 16-bit words: format version (1), button image width and height,
// item count, then one command number per item (0 for a separator).
struct AFX_TOOLBAR_RESOURCE {
    UINT nID;
    const WORD* pWords;
    std::size_t nWords;
};

// Images: embedded files read by name ("bitmap" is the toolbar's strip of button images).
enum class AfxImageKind { bitmap, icon };
struct AFX_IMAGE_RESOURCE {
    UINT nID;
    AfxImageKind kind;
    const char* lpszPath; // the embedded file's name, such as ":/res/toolbar.bmp"
};

// Dialog templates, in dialog units (a quarter of the font's average character width
// horizontally, an eighth of its height vertically).
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_FIXEDSYS = 0x0008;
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
enum class AfxControlKind { staticText, staticIcon, pushButton };
struct AFX_DLGITEM {
    AfxControlKind kind;
    int nID;              // IDOK, IDC_STATIC, ...
    const char* lpszText; // the text, or null for an icon
    UINT nIconID;         // the icon of a static icon
    short x, y, cx, cy;
    DWORD style; // WS_VISIBLE, WS_GROUP, SS_..., BS_...
};
struct AFX_DLGTEMPLATE {
    UINT nID;
    short x, y, cx, cy;
    const char* lpszCaption;
    const char* lpszFace; // the template's font; the framework's font map resolves it
    int nPointSize;
    DWORD style;
    const AFX_DLGITEM* pItems;
    std::size_t nItems;
};

// Version information: the fixed part and one block of strings.
struct AFX_VERSION_STRING {
    const char* lpszName;
    const char* lpszValue;
};
struct AFX_VERSIONINFO {
    WORD fileVersion[4];
    WORD productVersion[4];
    DWORD dwFileOS;            // VOS_NT_WINDOWS32 and so on: kept as given
    DWORD dwFileType;          // VFT_APP
    const char* lpszBlockName; // language and code page, such as "041103a4"
    const AFX_VERSION_STRING* pStrings;
    std::size_t nStrings;
    WORD wLanguage;
    WORD wCodePage;
};
inline constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004;
inline constexpr DWORD VFT_APP = 0x00000001;

struct AFX_RESOURCE_MODULE {
    const AFX_STRING_ENTRY* pStrings{nullptr};
    std::size_t nStrings{0};
    const AFX_MENU_RESOURCE* pMenus{nullptr};
    std::size_t nMenus{0};
    const AFX_ACCEL_RESOURCE* pAccels{nullptr};
    std::size_t nAccels{0};
    const AFX_TOOLBAR_RESOURCE* pToolBars{nullptr};
    std::size_t nToolBars{0};
    const AFX_IMAGE_RESOURCE* pImages{nullptr};
    std::size_t nImages{0};
    const AFX_DLGTEMPLATE* pDialogs{nullptr};
    std::size_t nDialogs{0};
    const AFX_VERSIONINFO* pVersion{nullptr};
};

// Makes pModule the program's resources; returns TRUE so that it can initialise a constant.
BOOL AfxRegisterResources(const AFX_RESOURCE_MODULE* pModule);
const AFX_RESOURCE_MODULE* AfxGetResources();

// The text of string-table row nID, the program's first, then the framework's own; null when
// neither has the row.
const char* AfxFindString(UINT nID);
// The program's resources of each kind by number; null when there is none.
const AFX_MENU_RESOURCE* AfxFindMenu(UINT nID);
const AFX_ACCEL_RESOURCE* AfxFindAccelerators(UINT nID);
const AFX_TOOLBAR_RESOURCE* AfxFindToolBar(UINT nID);
const AFX_IMAGE_RESOURCE* AfxFindImage(UINT nID, AfxImageKind kind);
const AFX_DLGTEMPLATE* AfxFindDialog(UINT nID);

// The framework's own strings (its Japanese texts), numbered from 61184 up.
inline constexpr UINT AFX_IDS_UNTITLED = 61443;
inline constexpr UINT AFX_IDS_ALLFILTER = 61446;
inline constexpr UINT AFX_IDS_OPENFILE = 61447;
inline constexpr UINT AFX_IDS_SAVEFILE = 61448;
// The type that the file dialogs show for a folder.
inline constexpr UINT AFX_IDS_FILE_FOLDER = 61449;
inline constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 61700;
inline constexpr UINT AFX_IDP_FAILED_TO_OPEN_DOC = 61701;
inline constexpr UINT AFX_IDP_FAILED_TO_SAVE_DOC = 61702;
inline constexpr UINT AFX_IDP_RECENT_FILE_GONE = 61703;
inline constexpr UINT AFX_IDP_PRINT_NEEDS_FILE = 61704;
inline constexpr UINT AFX_IDS_REASON_ACCESS = 61720;
inline constexpr UINT AFX_IDS_REASON_NOSPACE = 61721;
inline constexpr UINT AFX_IDS_REASON_READONLY_FS = 61722;
inline constexpr UINT AFX_IDS_REASON_NOT_FOUND = 61723;
inline constexpr UINT AFX_IDS_REASON_IS_FOLDER = 61724;
inline constexpr UINT AFX_IDS_REASON_OTHER = 61725;
inline constexpr UINT AFX_IDS_REASON_LINK_LOOP = 61726;
inline constexpr UINT AFX_IDS_REASON_IO = 61727;
inline constexpr UINT AFX_IDS_REASON_NAME_TOO_LONG = 61728;
inline constexpr UINT AFX_IDS_REASON_TOO_MANY_FILES = 61729;
inline constexpr UINT AFX_IDS_REASON_FILE_TOO_LARGE = 61730;
inline constexpr UINT AFX_IDS_REASON_NOT_A_FILE = 61731;
inline constexpr UINT AFX_IDS_REASON_NO_MEMORY = 61732;
inline constexpr UINT AFX_IDS_REASON_NOT_A_FOLDER = 61733;
inline constexpr UINT AFX_IDS_REASON_NO_ANSWER = 61734;
inline constexpr UINT AFX_IDP_FAILED_TO_SAVE_NEW_DOC = 61750;
inline constexpr UINT AFX_IDP_PROFILE_UNREADABLE = 61751;
inline constexpr UINT AFX_IDP_PROFILE_DAMAGED = 61752;
inline constexpr UINT AFX_IDP_PROFILE_TOO_LARGE = 61753;
inline constexpr UINT AFX_IDP_PROFILE_WRITE_FAILED = 61754;
// Save with nothing to write, over a file that holds something: the question first.
inline constexpr UINT AFX_IDP_ASK_EMPTY_SAVE = 61755;
inline constexpr UINT AFX_IDP_PROFILE_LOCK_FOLDER = 61760;
inline constexpr UINT AFX_IDP_PROFILE_LOCK_HELD = 61761;
inline constexpr UINT AFX_IDP_PROFILE_UNLOCKED = 61762;
inline constexpr UINT AFX_IDP_PROFILE_ENTRY_TOO_LONG = 61763;
inline constexpr UINT AFX_IDP_PROFILE_WOULD_BE_TOO_LARGE = 61764;
// The print preview: the page-count button's two texts, and the page shown in the status
// bar (the form for one page, a line break, the form for two).
inline constexpr UINT AFX_IDS_ONEPAGE = 61740;
inline constexpr UINT AFX_IDS_TWOPAGE = 61741;
inline constexpr UINT AFX_IDS_PREVIEWPAGEDESC = 61742;

// The n-th field (from 0) of a text whose fields are separated by cSep; empty when the text
// has fewer fields.
CString AfxExtractSubString(const char* lpszFullString, int iSubString, char cSep = '\n');
// The text lpszSource in this run's language (AfxTr) with "%1", "%2" and "%3" replaced by
// the texts given, in one pass (a replacement that holds "%2" stays as it is).
CString AfxFormatText(const char* lpszSource, const char* lpsz1, const char* lpsz2 = nullptr,
                      const char* lpsz3 = nullptr);
// The string-table row nIDS with "%1" (and "%2") replaced by the texts given.
CString AfxFormatString1(UINT nIDS, const char* lpsz1);
CString AfxFormatString2(UINT nIDS, const char* lpsz1, const char* lpsz2);
