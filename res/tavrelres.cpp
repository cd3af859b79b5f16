// The program's resource tables, as the framework reads them.
#include "res/tavrelres.h"

#include "framework/window/wnd.h"
#include "res/resource.h"

namespace {
// The string table: the document string, the application's name, the idle text, the
// prompts and tooltips of the commands (prompt, line break, tooltip) and the pane texts.
// clang-format off
constinit const AFX_STRING_ENTRY strings[] = {
    {IDP_OLE_INIT_FAILED, "OLE の初期化に失敗しました。OLE ライブラリのバージョンが正しいことを確認してください。"},
    {IDR_MAINFRAME, "Tavrel\n\nTavrel\n\n\nTavrel.Document\nTavrel.Document"},
    {AFX_IDS_APP_TITLE, "Tavrel"},
    {AFX_IDS_IDLEMESSAGE, "レディ"},
    {ID_FILE_NEW, "新規にファイルを作成\n新規ファイル"},
    {ID_FILE_OPEN, "既存のファイルを開く\n開く"},
    {ID_FILE_CLOSE, "作業中のファイルを閉じる\n閉じる"},
    {ID_FILE_SAVE, "作業中のファイルを上書きして保存\n保存"},
    {ID_FILE_SAVE_AS, "作業中のファイルを新しい名前で保存\n名前をつけて保存"},
    {ID_FILE_PAGE_SETUP, "印刷オプションの変更\nページ設定"},
    {ID_FILE_PRINT_SETUP, "プリンタおよび印刷オプションの変更\n印刷設定"},
    {ID_FILE_PRINT, "作業中のファイルを印刷\n印刷"},
    {ID_FILE_PRINT_PREVIEW, "印刷イメージを表示\n印刷プレビュー"},
    {ID_FILE_MRU_FILE1 + 0, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 1, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 2, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 3, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 4, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 5, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 6, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 7, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 8, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 9, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 10, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 11, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 12, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 13, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE1 + 14, "指定のファイルを開く"},
    {ID_FILE_MRU_FILE16, "指定のファイルを開く"},
    {ID_EDIT_CLEAR, "選択範囲を消去\n消去"},
    {ID_EDIT_CLEAR_ALL, "すべてを消去\nすべて消去"},
    {ID_EDIT_COPY, "選択範囲をコピーしてクリップボードに保存\n保存"},
    {ID_EDIT_CUT, "選択範囲を切り取ってクリップボードに保存\n切り取り"},
    {ID_EDIT_FIND, "指定した文字列を検索\n検索"},
    {ID_EDIT_PASTE, "クリップボードの内容を貼り付け\n貼り付け"},
    {ID_EDIT_REPEAT, "直前に行った操作を繰り返す\n繰り返し"},
    {ID_EDIT_REPLACE, "指定した文字列を別の文字列に置き換える\n置換"},
    {ID_EDIT_SELECT_ALL, "すべてを選択\nすべて選択"},
    {ID_EDIT_UNDO, "直前に行った操作を取り消す\n元に戻す"},
    {ID_EDIT_REDO, "取り消した操作をやり直す\nやり直し"},
    {ID_WINDOW_SPLIT, "作業中のウィンドウを分割\n分割"},
    {ID_APP_ABOUT, "プログラム情報、バージョン、著作権を表示します。\nバージョン情報"},
    {ID_APP_EXIT, "アプリケーションを終了し、ファイルの保存を指示\\終了"},
    {ID_NEXT_PANE, "次のウィンドウ枠に切り替える\n次のペイン"},
    {ID_PREV_PANE, "前のウィンドウ枠に切り替える\n前のペイン"},
    {ID_INDICATOR_EXT, "EXT"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_INDICATOR_OVR, "OVR"},
    {ID_INDICATOR_REC, "REC"},
    {ID_VIEW_TOOLBAR, "ツール バーの 表示/非表示\nツール バーの表示切り替え"},
    {ID_VIEW_STATUS_BAR, "ステータス バーの 表示/非表示\nステータス バーの表示切り替え"},
    {ID_FFT_STAGES, "ビット反転の並べ替えと各段のバタフライ演算の結果を別のウィンドウに表示"},
    {ID_FFT_TRIG_CHECK, "三角関数の表の各行と正確な値との差を ulp で調べ、別のウィンドウに表示"},
    {ID_FFT_COMPARE, "他のFFTが出力したスペクトルのファイルを読み込み、このプログラムのスペクトルと正確なDFTにビンごとに比べる"},
    {ID_FFT_FIXED_POINT, "同じバタフライを16ビットまたは32ビットの固定小数点で計算し、各段で残るビットを別のウィンドウに表示"},
    {ID_FFT_SIGNAL_DESIGN, "トーン、雑音、インパルスと窓関数から入力波形を作り、データファイルに書き込んで読み込む\n信号の設計"},
    {ID_VIEW_POWER_DB, "パワースペクトルを最大値に対するデシベルで表示 (下限 -320 dB)\nデシベル表示"},
    {ID_FFT_NETWORK, "4〜32点のバタフライ演算の回路網を、1024点のFFTの一部として別のウィンドウに表示し、手計算の値を確かめる\nバタフライ演算の回路網"},
    {ID_VIEW_POWER_DB_FLOOR, "デシベル表示の下限を -60 dB から -320 dB までの間で選び、デシベル表示にする\nデシベル表示の下限"},
    {ID_VIEW_SAVE_PICTURE, "表示している画面を画像 (PNG、SVG、PDF) としてファイルに保存\n画面を画像として保存"},
    {ID_VIEW_NYQUIST_MARK, "スペクトルの画面の2つのグラフに、サンプリング周波数の半分 (fs/2) の位置を線で示す\nナイキスト周波数を表示"},
    {ID_VIEW_FIT_WINDOW, "画面と各ウィンドウの図を、縦横の比を保ってウィンドウの大きさに合わせる (印刷では用紙に合わせる)\nウィンドウに合わせて表示"},
    {ID_VIEW_LECTURE, "プロジェクタ向けに、グラフの線と印を太く、文字を大きくして白地に表示する\n講義用の表示"},
};
// clang-format on

// The menu bar: the FFT menu first, then File, View and Help.
constexpr AFX_MENU_ENTRY Popup(const char* text) { return {AfxMenuKind::popup, text, 0, MF_ENABLED}; }
// The returned entry doesn't record which popup it belongs to, so its place in mainMenu is the
// only link: an item goes under the nearest Popup above it. Left out, fState gives an enabled
// item; the recent-files entry passes MF_GRAYED instead.
constexpr AFX_MENU_ENTRY Item(const char* text, UINT nID, UINT fState = MF_ENABLED)
{
    // The values are matched to the fields by position: kind, text, command number, state. Popup
    // and Separator fill the same four in the same order, so a change to the entry's layout has to
    // be made in all three.
    return {AfxMenuKind::item, text, nID, fState};
}
// A separator has command number 0, but so does a popup, so the kind and not the number tells the
// two apart.
constexpr AFX_MENU_ENTRY Separator() { return {AfxMenuKind::separator, nullptr, 0, MF_ENABLED}; }

// The list is flat: each Popup starts a menu that runs to the next Popup, so moving a line across
// one moves the command to another menu. The text after \t only shows a shortcut; the key itself
// is bound in accelerators, so "Ctrl+N" here and {CTRL, 'N', ID_FILE_NEW} there have to change
// together. constinit makes the build fail if an entry can't be computed at compile time, which is
// why the three helpers are constexpr.
constinit const AFX_MENU_ENTRY mainMenu[] = {
    Popup("FFT"),
    Item("入力波形と三角関数の読込", ID_FFT_LOAD_INPUTS),
    Item("FFTの実行", ID_FFT_EXECUTE),
    Item("FFTの途中経過の表示", ID_FFT_STAGES),
    Item("バタフライ演算の回路網", ID_FFT_NETWORK),
    Item("三角関数の表の検査", ID_FFT_TRIG_CHECK),
    Item("他のFFTの出力との比較...", ID_FFT_COMPARE),
    Item("固定小数点の段ごとの精度", ID_FFT_FIXED_POINT),
    Item("信号の設計...", ID_FFT_SIGNAL_DESIGN),
    Popup("ファイル(&F)"),
    Item("新規作成\tCtrl+N(&N)", ID_FILE_NEW),
    Item("開く...\tCtrl+O(&O)", ID_FILE_OPEN),
    Item("上書き保存\tCtrl+S(&S)", ID_FILE_SAVE),
    Item("名前を付けて保存(&A)...", ID_FILE_SAVE_AS),
    Separator(),
    Item("印刷...\tCtrl+P(&P)", ID_FILE_PRINT),
    Item("印刷プレビュー(&V)", ID_FILE_PRINT_PREVIEW),
    Item("プリンタの設定(&R)...", ID_FILE_PRINT_SETUP),
    Separator(),
    Item("最近使ったファイル", ID_FILE_MRU_FILE1, MF_GRAYED),
    Separator(),
    Item("アプリケーションの終了(&X)", ID_APP_EXIT),
    Popup("表示(&V)"),
    Item("ツール バー(&T)", ID_VIEW_TOOLBAR),
    Item("ステータス バー(&S)", ID_VIEW_STATUS_BAR),
    Item("スケール10倍", ID_VIEW_SCALE_X10),
    Item("パワーをデシベルで表示", ID_VIEW_POWER_DB),
    Item("デシベル表示の下限...", ID_VIEW_POWER_DB_FLOOR),
    Item("ナイキスト周波数を表示(&N)", ID_VIEW_NYQUIST_MARK),
    Item("ウィンドウに合わせて表示(&F)", ID_VIEW_FIT_WINDOW),
    Item("講義用の表示(&L)", ID_VIEW_LECTURE),
    Item("画面を画像として保存...", ID_VIEW_SAVE_PICTURE),
    Popup("ヘルプ(&H)"),
    Item("バージョン情報 Tavrel(&A)...", ID_APP_ABOUT),
};

// The 14 accelerators, all virtual keys. None is bound to the analysis commands.
constexpr BYTE CTRL = FVIRTKEY | FCONTROL;
// FVIRTKEY makes the key a virtual-key code instead of a character. The codes of the letter keys
// equal the capital letters, so the table needs 'N' (0x4E); a small 'n' (0x6E) would mean the
// decimal key of the number pad.
constexpr BYTE ALT = FVIRTKEY | FALT;
// The modifiers are part of the match, so one key can serve two commands: F6 alone goes to the
// next pane, and F6 with SHIFT to the previous one.
constexpr BYTE SHIFT = FVIRTKEY | FSHIFT;
// clang-format off
constinit const ACCEL accelerators[] = {
    {CTRL, 'N', ID_FILE_NEW},
    {CTRL, 'O', ID_FILE_OPEN},
    {CTRL, 'S', ID_FILE_SAVE},
    {CTRL, 'P', ID_FILE_PRINT},
    {CTRL, 'Z', ID_EDIT_UNDO},
    {CTRL, 'X', ID_EDIT_CUT},
    {CTRL, 'C', ID_EDIT_COPY},
    {CTRL, 'V', ID_EDIT_PASTE},
    {ALT, VK_BACK, ID_EDIT_UNDO},
    {SHIFT, VK_DELETE, ID_EDIT_CUT},
    {CTRL, VK_INSERT, ID_EDIT_COPY},
    {SHIFT, VK_INSERT, ID_EDIT_PASTE},
    {FVIRTKEY, VK_F6, ID_NEXT_PANE},
    {SHIFT, VK_F6, ID_PREV_PANE},
};

// The toolbar: New, Open, Save | Cut, Copy, Paste | Print, About, in 16 x 15 images.
constinit const WORD toolbar[] = {
    1, 16, 15, 10,
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_FILE_PRINT, ID_APP_ABOUT,
};
// clang-format on

// The toolbar bitmap and the icon, embedded by the build.
constinit const AFX_IMAGE_RESOURCE images[] = {
    {IDR_MAINFRAME, AfxImageKind::bitmap, ":/res/toolbar.bmp"},
    {IDR_MAINFRAME, AfxImageKind::icon, ":/res/tavrel.ico"},
};

// The About box, 170 x 62 dialog units.
// clang-format off
constinit const AFX_DLGITEM aboutItems[] = {
    {AfxControlKind::staticIcon, IDC_STATIC, nullptr, IDR_MAINFRAME, 14, 14, 21, 20, WS_CHILD | WS_VISIBLE | SS_ICON},
    {AfxControlKind::staticText, IDC_STATIC, "Tavrel, Version 1.0", 0, 42, 14, 114, 8,
     WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | WS_GROUP},
    {AfxControlKind::staticText, IDC_STATIC, "Copyright (C) 2026 Tavrel の開発者", 0, 42, 26, 114, 8,
     WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP},
    {AfxControlKind::pushButton, IDOK, "OK", 0, 113, 41, 50, 14,
     WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP},
};
// Dialog units scale with the font, so another typeface or size resizes the box and its controls
// together. The OK button ends at 113 + 50 = 163 across and 41 + 14 = 55 down, which leaves 7
// units to the right and bottom edges of the 170 x 62 box.
constinit const AFX_DLGTEMPLATE dialogs[] = {
    {IDD_ABOUTBOX, 0, 0, 170, 62, "バージョン情報 Tavrel", "MS UI Gothic", 9,
     DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS | WS_POPUP | WS_CAPTION | WS_SYSMENU, aboutItems,
     sizeof aboutItems / sizeof aboutItems[0]},
};

// Version information: 1.0.0.1, one Japanese block.
constinit const AFX_VERSION_STRING versionStrings[] = {
    // What the program does, as its --help says it first.
    {"Comments", "1024 点の基数 2 の FFT がどう計算されるかを示し、その各段階をグラフに描きます。\n"
                 "起動したフォルダーにある FloatingIn.txt と FloatingTri.txt を読み込みます。"},
    {"CompanyName", "Tavrel の開発者"},
    {"FileDescription", "1024 点 FFT の各段階を倍精度で表示するプログラム"},
    {"FileVersion", "1.0.0.1"},
    {"InternalName", "Tavrel.exe"},
    {"LegalCopyright", "Copyright (C) 2026 Tavrel の開発者"},
    {"OriginalFilename", "Tavrel.exe"},
    {"ProductName", "Tavrel"},
    {"ProductVersion", "1.0.0.1"},
};
// The version is written out twice here as numbers and twice in versionStrings as text, and
// nothing derives one from the other, so they have to be changed together. "041103a4" is the
// language 0x0411 followed by the code page in hexadecimal, 0x03a4 = 932; the last two values
// repeat the pair and must agree with it.
constinit const AFX_VERSIONINFO version = {
    {1, 0, 0, 1}, {1, 0, 0, 1}, VOS_NT_WINDOWS32, VFT_APP, "041103a4", versionStrings,
    sizeof versionStrings / sizeof versionStrings[0], 0x0411, 932,
};

// The count covers every line of the table, popups and separators included: 34 entries at present.
// sizeof gives it only because mainMenu is an array in scope here; through a pointer the division
// would give a wrong count.
constinit const AFX_MENU_RESOURCE menus[] = {{IDR_MAINFRAME, mainMenu, sizeof mainMenu / sizeof mainMenu[0]}};
// The same IDR_MAINFRAME names the menu, the keys, the toolbar, both images and the document
// string, so that a frame window can find its whole set under one number.
constinit const AFX_ACCEL_RESOURCE accels[] = {
    {IDR_MAINFRAME, accelerators, sizeof accelerators / sizeof accelerators[0]}};
// This counts words, not buttons: 4 leading words and 10 entries make 14. The 10 inside the table
// is written by hand and includes the two zeros that separate the groups, so a new button has to
// raise it, while the count here follows by itself.
constinit const AFX_TOOLBAR_RESOURCE toolbars[] = {{IDR_MAINFRAME, toolbar, sizeof toolbar / sizeof toolbar[0]}};

// Each table is followed by its length. The strings and images count themselves, but the plain 1s
// don't: a second menu, accelerator table, toolbar or dialog has to raise its number too. Being
// constant-initialized, the module and the tables it points to are complete before the initializer
// of registered passes its address on at startup.
constinit const AFX_RESOURCE_MODULE module = {
    strings, sizeof strings / sizeof strings[0],
    menus,   1,
    accels,  1,
    toolbars, 1,
    images,  sizeof images / sizeof images[0],
    dialogs, 1,
    &version,
};
// clang-format on

// Linking this file makes these the program's resources.
[[maybe_unused]] const BOOL registered = AfxRegisterResources(&module);
} // namespace

// The tables have internal linkage, so other files reach them through this function. It returns
// the very object that was registered, which lasts for the whole run and is not the caller's to
// free. Calling it registers nothing by itself.
const AFX_RESOURCE_MODULE& TavrelResources() { return module; }
