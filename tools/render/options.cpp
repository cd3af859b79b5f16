/*
 * Reads the command line into an Options value and refuses combinations that could not be carried
 * out, before any data is loaded or output written. A constant table describes the options;
 * ParseArguments looks each argument up in it and either stores a file name or calls the row's
 * function. Those functions check one value at a time, and rules that join several options wait
 * until the whole line is read, so the options may come in any order. Throughout, -1 means go on
 * and a status of 0 or more ends the program. Fields of Options double as marks that an option was
 * already seen.
 */
#include "tools/render/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "framework/draw/filedc.h"
#include "res/resource.h"
#include "fft/fftreference.h"
#include "framework/core/lang.h"
#include "tools/render/fixed.h"
#include "tools/render/outputs.h"
#include "view/stages.h"

namespace render {

namespace {
// The help: in Japanese, the program's own language; its English is in the catalog.
const char* const kHelp = "使用法: tavrel-render [-C ディレクトリ] [コマンド]... [-o ファイル]\n"
                          "                      [--csv ファイル] [--calls ファイル] [--stage N]\n"
                          "                      [--stages-csv ファイル] [--accuracy]\n"
                          "                      [--step-errors ファイル] [--table-report] [--table-check]\n"
                          "                      [--compare ファイル] [--select 位置]\n"
                          "                      [--explain ステップ:位置] [--size 幅x高さ] [--lecture]\n"
                          "                      [--small-n 点数 [--group グループ]] [--check ファイル]\n"
                          "                      [--fixed 形式[:予定[:丸め[:桁あふれ]]]]\n"
                          "                      [--fixed-scale 倍率] [--fixed-csv ファイル]\n"
                          "\n"
                          "ウィンドウを開かずに Tavrel の画面を描きます。コマンドを指定した順にメニューと\n"
                          "同じように実行し、その結果の画面を描きます。\n"
                          "\n"
                          "コマンド (どれも何回でも、どの順でも指定できます):\n"
                          "  --load          FFT > 入力波形と三角関数の読込。FloatingIn.txt と\n"
                          "                  FloatingTri.txt をカレントディレクトリ (または -C\n"
                          "                  ディレクトリ) から読み込む\n"
                          "  --fft           FFT > FFTの実行\n"
                          "  --scale         表示 > スケール10倍。10 倍表示を入れる (もう一度で元に戻す)\n"
                          "\n"
                          "出力 (最後のコマンドの後に書き出します):\n"
                          "  -o, --output ファイル   画面。白地に 1200 × 500 単位で、ファイル名の拡張子\n"
                          "                          (.png、.svg、.pdf) により PNG、SVG、PDF のどれかで書\n"
                          "                          く\n"
                          "  --csv ファイル          ビューのバッファー。1 行に 1 つの添字で、見出し行は\n"
                          "                          index,input,trig,real,imag,power。どの値も読み戻すと\n"
                          "                          同じ値になる\n"
                          "  --calls ファイル        描画の呼び出し (1 行に 1 つ)\n"
                          "  --stage N               画面の代わりに、変換のステップ N (0 〜 10) を途中経過\n"
                          "                          のウィンドウが表示し保存するとおりに描く。下に各\n"
                          "                          ステップの誤差、その下に選んだ値の説明が付き、大きさ\n"
                          "                          は 1200 × 1260 単位 (-o、--calls)\n"
                          "  --stages-csv ファイル   各ステップの作業配列。1 行に 1 つのステップと添字で、\n"
                          "                          見出し行は step,index,real,imag。どの値も読み戻すと同\n"
                          "                          じ値になる (--load が必要)\n"
                          "  --accuracy              スペクトルと、表の指数による正確な DFT (誤差の全体)\n"
                          "                          および同じバタフライ演算 (丸めだけの誤差) との差。ど\n"
                          "                          ちらも 128 ビットで求め、「名前 値」の 4 行で標準出力\n"
                          "                          に書き、続けて指数、除いたビン、精度の証明書を書く。\n"
                          "                          証明書は、データと乱数の入力について、読み込んだ表と\n"
                          "                          正しく丸めた表それぞれによる L1、L2、Linf の相対誤差\n"
                          "                          を、増え方の目安と並べたもの (--load が必要)\n"
                          "  --step-errors ファイル  各ステップの各位置の誤差。1 行に 1 つのステップと添字\n"
                          "                          で、見出し行は step,index,abs_whole,abs_rounding。正\n"
                          "                          確な回転因子による 128 ビットのバタフライ演算との差\n"
                          "                          (誤差の全体) と、表の回転因子によるものとの差 (丸めだ\n"
                          "                          け) で、どの値も読み戻すと同じ値になる (--load が必\n"
                          "                          要)\n"
                          "  --table-report          三角関数の表を行ごとに正確な cos と sin と比べた結\n"
                          "                          果。「名前 値」の行に続けて、誤差の大きい行を CSV\n"
                          "                          (行、読み込んだ値、正確な値、単精度と倍精度の ulp で\n"
                          "                          の誤差) で標準出力に書く (--load が必要)\n"
                          "  --table-check           画面の代わりに、三角関数の表の検査をそのウィンドウの\n"
                          "                          とおりに、誤差の最も大きい行を選んで描く。大きさは\n"
                          "                          1200 × 1040 単位 (-o、--calls。--load が必要)\n"
                          "  --compare ファイル      同じ入力を他の変換で求めたスペクトル (番号、実部、虚\n"
                          "                          部の行。見出しは任意で、1024 ビンか片側スペクトルの\n"
                          "                          513 ビン) を、Tavrel のスペクトルおよび正確な DFT と\n"
                          "                          比べる。標準出力には、まず正確な DFT に合う形 (符号、\n"
                          "                          倍率、順序、配置、精度) を言う「form 語」、合わなけれ\n"
                          "                          ば「form none」と最も近い形とその残差 (終了ステータス\n"
                          "                          1)、続けて「名前 値」の行と、差の最も大きいビンの CSV\n"
                          "                          を書く。-o は比較のウィンドウのとおりに比較を 1200 ×\n"
                          "                          650 単位で描く (--load が必要。読めない、または比べら\n"
                          "                          れないファイルはコマンドラインの誤り)\n"
                          "  --compare-format q15|q31|float\n"
                          "                          --compare のファイルの数の形式。「# format q15」(また\n"
                          "                          は q31、float) の行を持たないファイルに使う。q15 と\n"
                          "                          q31 は機器の整数で、固定小数点のバタフライ演算と、半\n"
                          "                          分にする段が all、none、最初の k 段、最後の k 段の各\n"
                          "                          予定について、丸めか切り捨て、飽和か折り返しで、\n"
                          "                          ビットまで比べる。出力は「format」、--fixed の書き方\n"
                          "                          での「fixed_match 選び方」(または「fixed_match none」\n"
                          "                          と最も近いもの。終了ステータス 1)、LSB での差、続けて\n"
                          "                          変換の単位での比較\n"
                          "  --select 位置           --stage N と一緒に使い、ステップ N の位置 (0 〜 1023)\n"
                          "                          に、途中経過のウィンドウで選んだ値と同じく印を付けて\n"
                          "                          説明する\n"
                          "  --explain ステップ:位置\n"
                          "                          ステップ (0 〜 10) の後の位置 (0 〜 1023) の値を変換\n"
                          "                          がどう求めたかを、途中経過のウィンドウと同じ言葉で標\n"
                          "                          準出力に書く (--load が必要)\n"
                          "  --small-n 点数          点数 (4、8、16、32) のバタフライ演算の回路網。標本 0\n"
                          "                          〜 点数 - 1 だけを変換するもの。-o と --calls はその\n"
                          "                          ウィンドウのとおりに描き (--stage S なら段 S (0 〜\n"
                          "                          log2 点数) まで計算したところ)、--stages-csv は見出し\n"
                          "                          step,index,real,imag でその値を書く (--load が必要)\n"
                          "  --group グループ        --small-n 点数 と一緒に使い、代わりに 1024 点の変換の\n"
                          "                          グループ (0 〜 1024/点数 - 1) の回路網にする\n"
                          "  --check ファイル        --small-n と一緒に使い、回路網の手計算の値\n"
                          "                          (step,index,real,imag の行) を回路網と比べる。結果は\n"
                          "                          標準出力に書く。違う値があってもエラーではなく、それ\n"
                          "                          が結果となる\n"
                          "  --fixed 形式[:予定[:丸め[:桁あふれ]]]\n"
                          "                          同じバタフライ演算を固定小数点で計算する。形式は q15\n"
                          "                          (16 ビット) か q31 (32 ビット)。予定は all (どの段で\n"
                          "                          も半分にする。既定)、none、または 1111100000 のような\n"
                          "                          10 桁 (1 の段で半分にする)。丸めは round (最も近い値\n"
                          "                          へ、ちょうど中間は上へ。既定) か trunc。桁あふれは\n"
                          "                          sat (既定) か wrap。段ごとの、倍精度のステップと正確\n"
                          "                          なステップに対する信号対雑音比、飽和と折り返しの回\n"
                          "                          数、最大の大きさ、形式を「名前 値」の行で標準出力に書\n"
                          "                          く。-o は固定小数点のウィンドウのとおりに 1200 × 700\n"
                          "                          単位で描く (--load が必要)\n"
                          "  --fixed-scale 倍率      --fixed と一緒に使い、入力に倍率を掛けてから形式に丸\n"
                          "                          める (既定は 2^15 または 2^31 で、1.0 が最大の値にな\n"
                          "                          る)\n"
                          "  --fixed-csv ファイル    --fixed と一緒に使い、各ステップの作業配列を整数で書\n"
                          "                          く。1 行に 1 つのステップと添字で、見出し行は\n"
                          "                          step,index,real,imag\n"
                          "  --size 幅x高さ          -o と一緒に使い、絵の全体を 幅 × 高さ ピクセル (それ\n"
                          "                          ぞれ 1 〜 16384) に収める。縦横同じ倍率で文字も拡大縮\n"
                          "                          小し、白地の中央に置く\n"
                          "  --lecture               -o と一緒に使い、プロジェクター向けの見た目にする。絵\n"
                          "                          を 1.5 倍にし (--size があればその大きさに収め)、線と\n"
                          "                          印をどれも 3 ピクセル以上の太さで描く\n"
                          "どの出力も指定は一度までで、それぞれ別のファイルに書きます。ファイルは、新しい\n"
                          "内容を最後まで書き終えてから置き換えます。\n"
                          "\n"
                          "  -C, --directory ディレクトリ\n"
                          "                          データファイルを、カレントディレクトリではなく指定し\n"
                          "                          たディレクトリから読み込む。出力ファイルはこれまでど\n"
                          "                          おり、名前が示す場所 (カレントディレクトリからの相対\n"
                          "                          パス) に書く\n"
                          "  -h, --help              この説明を表示\n"
                          "  -V, --version           バージョンを表示\n"
                          "\n"
                          "Tavrel がメッセージボックスで示す警告 (見つからない、読めない、または数値が\n"
                          "1024 個に足りないデータファイル) は標準エラー出力に書きます。\n"
                          "\n"
                          "終了ステータス: 0 完了。1 警告を出した (出力は書いてある)。2 コマンドラインが正\n"
                          "しくない (何もしていない)。3 出力ファイルを書けなかった。\n"
                          "\n"
                          "例: tavrel-render --load --fft --scale -o spectrum.png --csv buffers.csv\n"
                          "    tavrel-render -C /usr/share/tavrel --load --fft -o spectrum.png\n";

// TAVREL_VERSION has to be a macro for a string literal, because it is joined to its neighbours at
// compile time.
const char* const kVersion = "tavrel-render (Tavrel) " TAVREL_VERSION "\n"
                             "Licensed under the MIT License.\n";

// The step of --stage N: a whole number from 0 to 10, else -1.
int StageNumber(const std::string& text)
{
    // The length and digit tests come before stoi, which would otherwise throw on text without a
    // number or on one too large for an int. They also refuse signs and spaces. A leading zero is
    // accepted within the two characters, so "05" is step 5.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int n = std::stoi(text);
    return n < CFftStages::kSteps ? n : -1;
}

// A whole number from 0 to nMax written in decimal digits alone, else -1.
int WholeNumber(const std::string& text, int nMax)
{
    // Four characters keep stoi within range, and also cap what can be read at 9999, so a larger
    // nMax would need a longer limit here. Leading zeros count towards the length: "0012" is 12,
    // while "00012" is refused.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int n = std::stoi(text);
    return n <= nMax ? n : -1;
}

// The value of --select INDEX or (bWithStep) --explain STEP:INDEX: false unless the position is
// 0 to 1023 and the step 0 to 10.
bool ValueAt(const std::string& text, bool bWithStep, int& nStep, int& nIndex)
{
    // Without a step there is no colon to look for, and the 0 only keeps the test below from
    // failing.
    const std::size_t colon = bWithStep ? text.find(':') : 0;
    if (colon == std::string::npos)
        return false;
    nStep = bWithStep ? WholeNumber(text.substr(0, colon), fft::kStages) : 0;
    // Everything after the first colon must be the position: "3:17" gives step 3 and position 17,
    // while "3:1:7" leaves "1:7", which WholeNumber refuses. When the result is false, either
    // output may hold -1, so callers use them only after true.
    nIndex = WholeNumber(bWithStep ? text.substr(colon + 1) : text, fft::kSize - 1);
    return nStep >= 0 && nIndex >= 0;
}

// The file named for two of the outputs, or empty.
std::string NamedTwice(const Options& options)
{
    // Only files that are written belong in this list. The files of --compare and --check are
    // read, and ParseArguments holds them against the outputs separately. A new output option has
    // to be added here too, or its clash with another output goes unnoticed.
    const std::string* outputs[] = {&options.picture,   &options.csv,        &options.calls,
                                    &options.stagesCsv, &options.stepErrors, &options.fixedCsv};
    // Each pair is compared once, with j starting after i so that no output is held against
    // itself. Outputs that were not asked for are empty and are passed over before SameFile is
    // called.
    for (std::size_t i = 0; i < std::size(outputs); ++i)
        for (std::size_t j = i + 1; j < std::size(outputs); ++j)
            if (!outputs[i]->empty() && !outputs[j]->empty() && SameFile(*outputs[i], *outputs[j]))
                return *outputs[j];
    return std::string();
}

// The command line's options, as a table. An option takes nothing (matched on the whole word:
// "--load=1" is no option), the name of an output file ("--csv FILE" or "--csv=FILE", each
// output once), or a value read by its own function ("--stage N", "--stage=N").
enum class Takes { nothing, file, value };
// Which fields must be set depends on takes: a file row needs file, a value row needs missing and
// apply, and a row that takes nothing needs apply. The fields a row leaves null are not looked at
// for its kind, so changing takes without the matching fields would make ParseArguments use a null
// pointer.
struct OptionRow {
    const char* name;
    const char* alias; // another name of the same option, or null
    Takes takes;
    // A pointer to a member names the field without an Options object, which lets the table be
    // constexpr and lets one piece of code in ParseArguments store the name for every file option.
    std::string Options::*file; // Takes::file: where the name goes
    const char* missing;        // Takes::value: the message when its value is missing ('%1' the option)
    // Takes::nothing and Takes::value: applies the option; -1 to go on, else the exit status.
    int (*apply)(Options& options, const std::string& key, const std::string& value);
};

// Serves both help and version, told apart by the key as it was typed, so both spellings of
// --version are tested and any other key prints the help. Its result is a status to exit with, so
// the arguments after it are not read: "--help --bogus" prints the help, while "--bogus --help" is
// a usage error.
int AnswerInformation(Options&, const std::string& key, const std::string&)
{
    // A text longer than the stream's buffer is written, and may fail, while it is put.
    errno = 0;
    const bool put = std::fputs(key == "--version" || key == "-V" ? kVersion : AfxTr(kHelp), stdout) >= 0;
    // The error of fputs is put aside because errno is cleared again before the flush, which may
    // set an error of its own.
    const int putError = errno;
    errno = 0;
    // A short text usually stays in the stream's buffer, so a full disk or a closed output may
    // show only at the flush. Without it the program could report success for text that never
    // arrived.
    if (!put || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        // If fputs failed, the flush is skipped and errno is still 0, so the saved putError is
        // reported; if the flush failed, its own errno is used.
        WriteFailed(std::string(), "標準出力に書けません", errno != 0 ? errno : putError);
        return kExitWriteFailed;
    }
    return kExitOk;
}

// These messages are kept in their original wording and filled in through AfxWords at the point of
// use, with %1 standing for the option's name.
constexpr const char* kFileMissing = "'%1' にはファイル名を指定してください";
constexpr const char* kNoStages = "%1 には --load が必要です: データを読み込む前にはステップがありません";
constexpr const char* kNoTable = "%1 には --load が必要です: データを読み込む前には三角関数の表がありません";
constexpr const char* kDirectoryMissing = "'%1' にはディレクトリを指定してください";

int DataFolder(Options& options, const std::string& key, const std::string& value)
{
    // An empty name is refused before anything is stored, so a dataFolder that is not empty can
    // serve below as the sign that the option was already given.
    if (value.empty())
        return UsageError(AfxWords(kDirectoryMissing, {key}));
    if (!options.dataFolder.empty())
        return UsageError(AfxWords("'%1' が二度以上指定されています: ディレクトリは一つだけ指定してください", {key}));
    options.dataFolder = value;
    return -1;
}

int Stage(Options& options, const std::string&, const std::string& value)
{
    // A stage below 0 means none was chosen, which is why 0 can be a real step and still count as
    // given here.
    if (options.stage >= 0)
        return UsageError(AfxTr("'--stage' が二度以上指定されています: ステップは一つだけ指定してください"));
    // The value is stored before it is tested, which does no harm because the error ends the
    // reading. The range is that of the full transform; with --small-n a tighter limit is applied
    // in ParseArguments once the network's size is known.
    options.stage = StageNumber(value);
    if (options.stage < 0)
        return UsageError(AfxWords("'--stage' の値 '%1' は使えません: 0 〜 10 のステップを指定してください", {value}));
    return -1;
}

// --size WxH: two whole numbers from 1 to 16384 with an "x" between them.
int Size(Options& options, const std::string& key, const std::string& value)
{
    // An accepted width is at least 1, so a width above 0 means that the option has been read
    // before.
    if (options.width > 0)
        return UsageError(AfxWords("'%1' が二度以上指定されています: 大きさは一つだけ指定してください", {key}));
    const std::size_t x = value.find('x');
    // Five characters are enough for 16384 and keep stoi within range. Zero passes here and is
    // refused by the test for values under 1 below.
    const auto pixels = [](const std::string& text) {
        if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        const int n = std::stoi(text);
        return n <= 16384 ? n : -1;
    };
    // "800x600" splits at position 3 into 800 and 600. Without an "x" the position is npos, and
    // npos + 1 wraps round to 0, so the height would be read from the whole text; the test for
    // npos prevents that. In "800x600x2" the second part is "600x2", which is not all digits and
    // is refused.
    const int w = x == std::string::npos ? -1 : pixels(value.substr(0, x));
    const int h = x == std::string::npos ? -1 : pixels(value.substr(x + 1));
    if (w < 1 || h < 1)
        return UsageError(AfxWords(
            "'%1' の値 '%2' は使えません: 幅x高さ (それぞれ 1 〜 16384 ピクセル) を指定してください", {key, value}));
    // Both sides are stored together, after both have passed, so a width above 0 implies a usable
    // height as well.
    options.width = w;
    options.height = h;
    return -1;
}

constexpr const char* kPositionMissing = "'%1' には 0 〜 1023 の位置を指定してください";
constexpr const char* kValueMissing =
    "'%1' には ステップ:位置 (0 〜 10 のステップと 0 〜 1023 の位置) を指定してください";

// One function serves two options that read a position. --explain carries its own step, while
// --select takes only the position and relies on --stage for the step, which ParseArguments checks
// at the end.
int SelectOrExplain(Options& options, const std::string& key, const std::string& value)
{
    const bool select = key == "--select";
    // Position 0 and step 0 are valid choices, so the mark for "not given yet" is a negative
    // number and the test is for 0 or more.
    if ((select ? options.select : options.explainStep) >= 0)
        return UsageError(AfxWords("'%1' が二度以上指定されています", {key}));
    int step = 0;
    int index = 0;
    if (!ValueAt(value, !select, step, index))
        return UsageError(AfxWords(select ? "'%1' の値 '%2' は使えません: 0 〜 1023 の位置を指定してください"
                                          : "'%1' の値 '%2' は使えません: ステップ:位置 (0 〜 10 のステップと 0 〜 "
                                            "1023 の位置) を指定してください",
                                   {key, value}));
    if (select) {
        // The step that ValueAt returned is dropped here: without a step in the text it is just 0.
        options.select = index;
    } else {
        options.explainStep = step;
        options.explainIndex = index;
    }
    return -1;
}

// --small-n N and --group G: the network's size, and its group of the 1024-point transform
// (checked against the size once both are read).
int NetworkOption(Options& options, const std::string& key, const std::string& value)
{
    if (key == "--group") {
        // A separate flag is needed because group 0 is a valid choice, so the number alone cannot
        // tell whether the option was given.
        if (options.networkGroupGiven)
            return UsageError(AfxTr("'--group' が二度以上指定されています: グループは一つだけ指定してください"));
        // The size may not have been read yet, so the limit is that of the smallest network: 1024
        // / 4 - 1 = 255. A group such as 200 passes here even with --small-n 8, and ParseArguments
        // refuses it later.
        options.networkGroup = WholeNumber(value, fft::kSize / 4 - 1);
        if (options.networkGroup < 0)
            return UsageError(
                AfxWords("'--group' の値 '%1' は使えません: 0 〜 1024/点数 - 1 のグループを指定してください", {value}));
        options.networkGroupGiven = true;
        return -1;
    }
    if (options.networkSize > 0)
        return UsageError(AfxTr("'--small-n' が二度以上指定されています: 回路網は一つだけ指定してください"));
    // Text that is not a number comes back as -1 and anything above 32 does too, so one test of
    // the four sizes covers malformed, oversized and in-between values such as 12.
    const int n = WholeNumber(value, 32);
    if (n != 4 && n != 8 && n != 16 && n != 32)
        return UsageError(AfxWords("'--small-n' の値 '%1' は使えません: 点数は 4、8、16、32 のどれかです", {value}));
    options.networkSize = n;
    return -1;
}

// The two options may come in either order, since both write into the same fixedChoice. A scale
// without --fixed is accepted here and refused in ParseArguments after the whole line has been
// read.
int FixedOption(Options& options, const std::string& key, const std::string& value)
{
    if (key == "--fixed-scale") {
        if (options.fixedScaleGiven)
            return UsageError(AfxTr("'--fixed-scale' が二度以上指定されています"));
        // ParseFixedScale writes to the scale only when it succeeds, so a refused value leaves the
        // old one in place.
        if (!ParseFixedScale(value, options.fixedChoice.scale))
            return UsageError(
                AfxWords("'--fixed-scale' の値 '%1' は使えません: 0 より大きい数を指定してください", {value}));
        options.fixedScaleGiven = true;
        return -1;
    }
    if (options.fixed)
        return UsageError(AfxTr("'--fixed' が二度以上指定されています: 固定小数点の変換は一つだけ選んでください"));
    // ParseFixedChoice sets why on each path that returns false, so the null is not passed on to
    // AfxWords. A new failing path there must set it as well.
    const char* why = nullptr;
    // The scale is kept aside and put back after the parse, so that a --fixed-scale read earlier
    // holds whatever the parse does to the rest of the choice.
    const double scale = options.fixedChoice.scale;
    if (!ParseFixedChoice(value, options.fixedChoice, why))
        return UsageError(AfxWords(why, {value}));
    options.fixedChoice.scale = scale;
    options.fixed = true;
    return -1;
}

int CompareFormat(Options& options, const std::string&, const std::string& value)
{
    if (!options.compareFormat.empty())
        return UsageError(AfxTr("'--compare-format' が二度以上指定されています"));
    // main takes any stated format other than q15 and q31 as floating point, so this test is what
    // keeps a misspelt name from being compared as floats.
    if (value != "q15" && value != "q31" && value != "float")
        return UsageError(AfxWords(
            "'--compare-format' の値 '%1' は使えません: 形式 q15、q31、float のどれかを指定してください", {value}));
    // The word is stored as typed, and an empty one means that no format was stated; main then
    // passes no format to the comparison.
    options.compareFormat = value;
    return -1;
}

// clang-format off
constexpr OptionRow kOptions[] = {
    {"-h",             "--help",   Takes::nothing, nullptr,             nullptr,            AnswerInformation},
    {"-V",             "--version", Takes::nothing, nullptr,             nullptr,            AnswerInformation},
    {"-C",             "--directory", Takes::value, nullptr,            kDirectoryMissing, DataFolder},
    {"--load",         nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.commands.push_back(ID_FFT_LOAD_INPUTS); return -1; }},
    {"--fft",          nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.commands.push_back(ID_FFT_EXECUTE); return -1; }},
    {"--scale",        nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.commands.push_back(ID_VIEW_SCALE_X10); return -1; }},
    {"-o",             "--output", Takes::file,    &Options::picture,    nullptr,            nullptr},
    {"--csv",          nullptr,    Takes::file,    &Options::csv,        nullptr,            nullptr},
    {"--calls",        nullptr,    Takes::file,    &Options::calls,      nullptr,            nullptr},
    {"--stages-csv",   nullptr,    Takes::file,    &Options::stagesCsv,  nullptr,            nullptr},
    {"--step-errors",  nullptr,    Takes::file,    &Options::stepErrors, nullptr,            nullptr},
    {"--accuracy",     nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.accuracy = true; return -1; }},
    {"--table-report", nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.tableReport = true; return -1; }},
    {"--table-check",  nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.tableCheck = true; return -1; }},
    {"--compare",      nullptr,    Takes::file,    &Options::compare,    nullptr,            nullptr},
    {"--compare-format", nullptr,  Takes::value,   nullptr,             "'%1' には形式 q15、q31、float のどれかを指定してください", CompareFormat},
    {"--stage",        nullptr,    Takes::value,   nullptr,             "'%1' には 0 〜 10 のステップを指定してください", Stage},
    {"--select",       nullptr,    Takes::value,   nullptr,             kPositionMissing, SelectOrExplain},
    {"--explain",      nullptr,    Takes::value,   nullptr,             kValueMissing, SelectOrExplain},
    {"--small-n",      nullptr,    Takes::value,   nullptr,             "'%1' には点数を指定してください", NetworkOption},
    {"--group",        nullptr,    Takes::value,   nullptr,             "'%1' にはグループを指定してください", NetworkOption},
    {"--check",        nullptr,    Takes::file,    &Options::check,      nullptr,            nullptr},
    {"--fixed",        nullptr,    Takes::value,   nullptr,             "'%1' には形式 q15 か q31 を指定してください", FixedOption},
    {"--fixed-scale",  nullptr,    Takes::value,   nullptr,             "'%1' には 0 より大きい数を指定してください", FixedOption},
    {"--fixed-csv",    nullptr,    Takes::file,    &Options::fixedCsv,   nullptr,            nullptr},
    {"--size",         nullptr,    Takes::value,   nullptr,             "'%1' には 幅x高さ を指定してください", Size},
    {"--lecture",      nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.lecture = true; return -1; }},
};
// clang-format on
} // namespace

// Returns the usage status so that callers can print and leave in one statement. The message must
// already be translated and filled in. It is passed as an argument and not as the format, so a
// percent sign in a user's file name is printed as it stands.
int UsageError(const std::string& message)
{
    const std::string more = AfxWords("詳しくは '%1 --help' を実行してください。", {kName});
    std::fprintf(stderr, "%s: %s\n%s\n", kName, message.c_str(), more.c_str());
    return kExitUsage;
}

// Reads the command line into options; returns -1 to go on, else the exit status.
int ParseArguments(int argc, char** argv, Options& options)
{
    // One argument is handled per turn, starting after the program's name, and an option that
    // takes its value from the next argument moves i forward itself.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        const std::size_t eq = arg.find('=');
        // Only arguments that start with two dashes are split, at the first equals sign:
        // "--csv=a=b" gives the key "--csv" and the value "a=b". "-o=x" stays whole, matches no
        // row and is refused as unknown.
        const std::string key = arg.rfind("--", 0) == 0 && eq != std::string::npos ? arg.substr(0, eq) : arg;
        if (key != arg) {
            value = arg.substr(eq + 1);
            // Needed besides value because "--csv=" has a value that is empty. Without the flag
            // the next argument would be taken as the file name.
            hasValue = true;
        }
        const OptionRow* row = nullptr;
        for (const OptionRow& r : kOptions)
            if (key == r.name || (r.alias != nullptr && key == r.alias))
                row = &r;
        // An attached value on an option that takes none gets the same answer as an unknown
        // option, and the whole argument is shown, including the part after the equals sign.
        if (row == nullptr || (row->takes == Takes::nothing && hasValue))
            return UsageError(AfxWords("'%1' というオプションはありません", {arg}));
        if (row->takes == Takes::nothing) {
            if (const int status = row->apply(options, key, value); status >= 0)
                return status;
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc)
                return UsageError(AfxWords(row->takes == Takes::file ? kFileMissing : row->missing, {key}));
            // The next argument is taken whatever it looks like, so in "--csv --fft" the file is
            // named "--fft" and no transform is run.
            value = argv[++i];
        }
        if (row->takes == Takes::value) {
            if (const int status = row->apply(options, key, value); status >= 0)
                return status;
            continue;
        }
        // Catches both "--csv=" and an empty argument after the option. An empty name has to be
        // refused because the rest of the program reads it as "this output was not asked for".
        if (value.empty())
            return UsageError(AfxWords(kFileMissing, {key}));
        // Each output is written once: a second file for it would silently win over the first.
        std::string& target = options.*(row->file);
        if (!target.empty())
            return UsageError(AfxWords("'%1' が二度以上指定されています: ファイルは一つだけ指定してください", {key}));
        target = value;
    }
    // This and the checks below need the complete set of options. They run in order and the first
    // that fails decides the message, so when several rules are broken only one is reported.
    if (const std::string twice = NamedTwice(options); !twice.empty())
        return UsageError(AfxWords("'%1' が二つの出力に指定されています: 一方が他方を置き換えてしまいます", {twice}));
    // When both dependent options are present, the message names --fixed-csv.
    if (!options.fixed && (!options.fixedCsv.empty() || options.fixedScaleGiven))
        return UsageError(AfxWords("%1 には --fixed 形式 が必要です: 固定小数点の変換のオプションです",
                                   {options.fixedCsv.empty() ? "--fixed-scale" : "--fixed-csv"}));
    if (!options.compareFormat.empty() && options.compare.empty())
        return UsageError(AfxTr("--compare-format は --compare のファイルの形式を指定します: --compare ファイル "
                                "と一緒に指定してください"));
    // Only options that produce something count. --stage, --table-check, --size and --lecture
    // merely choose or change a picture, so alone they still end here. A new output option must be
    // added to this condition, or it would be refused when used alone.
    if (options.picture.empty() && options.csv.empty() && options.calls.empty() && options.stagesCsv.empty() &&
        options.stepErrors.empty() && !options.accuracy && !options.tableReport && options.compare.empty() &&
        options.explainStep < 0 && options.check.empty() && !options.fixed)
        return UsageError(
            AfxTr("書き出すものがありません: -o ファイル、--csv ファイル、--calls ファイル、"
                  "--stages-csv ファイル、--accuracy、--step-errors ファイル、--table-report、"
                  "--compare ファイル、--explain ステップ:位置、--fixed 形式 のどれかを指定してください"));
    // Before a load there are no stages to write or measure (the stages window says so too).
    const bool loads =
        std::find(options.commands.begin(), options.commands.end(), ID_FFT_LOAD_INPUTS) != options.commands.end();
    // A --load anywhere among the commands is enough, because main runs all of them before it
    // writes. This shows only that a load was asked for, not that its files could be read.
    if (options.explainStep >= 0 && !loads)
        return UsageError(AfxWords(kNoStages, {"--explain"}));
    // These options concern the picture file, so --calls does not satisfy them. If both are given,
    // the message names --size.
    if ((options.width > 0 || options.lecture) && options.picture.empty())
        return UsageError(AfxWords("%1 には -o ファイル が必要です: 書き出す絵を変えるオプションです",
                                   {options.width > 0 ? "--size" : "--lecture"}));
    // --stage may follow --select on the command line, so the pair is checked here and not when
    // --select is read.
    if (options.select >= 0 && options.stage < 0)
        return UsageError(AfxTr("--select には --stage N が必要です: 描くステップの位置に印を付けるオプションです"));
    // Two options share this test, and when both are present the message names --accuracy.
    if ((!options.stagesCsv.empty() || options.accuracy) && !loads)
        return UsageError(AfxWords(kNoStages, {options.accuracy ? "--accuracy" : "--stages-csv"}));
    if (!options.stepErrors.empty() && !loads)
        return UsageError(AfxWords(kNoStages, {"--step-errors"}));
    if (options.tableReport && !loads)
        return UsageError(AfxWords(kNoTable, {"--table-report"}));
    if (!options.compare.empty() && !loads)
        return UsageError(
            AfxTr("--compare には --load が必要です: データを読み込む前には比べるスペクトルがありません"));
    if (options.fixed && !loads)
        return UsageError(AfxWords(kNoStages, {"--fixed"}));
    if (options.tableCheck && !loads)
        return UsageError(AfxWords(kNoTable, {"--table-check"}));
    // networkSize is 0 until --small-n has been accepted, since the sizes it takes start at 4.
    if (!options.check.empty() && options.networkSize == 0)
        return UsageError(AfxTr("--check には --small-n 点数 が必要です: その回路網の値を調べるオプションです"));
    if (options.networkGroupGiven && options.networkSize == 0)
        return UsageError(
            AfxTr("--group には --small-n 点数 が必要です: その大きさの回路網のグループを選ぶオプションです"));
    if (options.networkSize > 0) {
        if (!loads)
            return UsageError(AfxTr("--small-n には --load が必要です: データを読み込む前には回路網がありません"));
        // A network of N points leaves 1024 / N groups, numbered from 0: for 8 points the last is
        // 1024 / 8 - 1 = 127, so a group of 200 stops here. The division needs networkSize above
        // 0, which the enclosing test ensures.
        if (options.networkGroup > fft::kSize / options.networkSize - 1)
            return UsageError(
                AfxWords("--small-n %1 の --group には 0 〜 %2 のグループを指定してください",
                         {std::to_string(options.networkSize), std::to_string(fft::kSize / options.networkSize - 1)}));
        int stages = 0;
        // Counts how often the size can be halved down to 1, which is its base-2 logarithm: 16, 8,
        // 4, 2 takes four turns, so a 16-point network has stages 0 to 4.
        for (int n = options.networkSize; n > 1; n /= 2)
            ++stages;
        // A stage that was not given is negative and passes.
        if (options.stage > stages)
            return UsageError(AfxWords("--small-n %1 の --stage には 0 〜 %2 の段を指定してください",
                                       {std::to_string(options.networkSize), std::to_string(stages)}));
        // With --small-n, --stage changes its meaning to a stage of the small network and stays
        // allowed, while these three belong to the full transform's pictures.
        if (options.select >= 0 || options.tableCheck || !options.compare.empty())
            return UsageError(AfxTr("--small-n は -o で描くものを選びます: --select、--table-check、--compare "
                                    "は一緒に指定できません"));
        for (const std::string* out :
             {&options.picture, &options.csv, &options.calls, &options.stagesCsv, &options.stepErrors})
            if (!options.check.empty() && !out->empty() && SameFile(*out, options.check))
                return UsageError(AfxWords("'%1' は --check に指定したファイルです: 置き換えられてしまいます", {*out}));
    }
    // Counts the options that each replace the ordinary screen with a picture of their own. With
    // --small-n it is at most 1, because --compare and --table-check were refused above.
    const int drawers = (options.stage >= 0 ? 1 : 0) + (options.compare.empty() ? 0 : 1) + (options.tableCheck ? 1 : 0);
    // The clash matters only if something is drawn: --stage with --compare is accepted when
    // neither -o nor --calls is given, since the comparison's text needs no picture. Without
    // --table-check, a count above 1 can only be --stage with --compare, which is why the message
    // has two forms.
    if (drawers > 1 && (!options.picture.empty() || !options.calls.empty()))
        return UsageError(
            AfxTr(options.tableCheck
                      ? "--stage、--table-check、--compare はどれも -o で描くものを選びます: 一つだけ指定してください"
                      : "--stage と --compare はどちらも -o で描くものを選びます: 一方だけ指定してください"));
    // main draws the fixed-point picture whenever --fixed is set and does not go on to choose
    // another, so the other option would have no effect on the drawing. Without -o or --calls the
    // options can be combined, as their text and CSV outputs are separate.
    if (options.fixed && (drawers > 0 || options.networkSize > 0) &&
        (!options.picture.empty() || !options.calls.empty()))
        return UsageError(AfxTr("--fixed は --stage、--table-check、--compare、--small-n と同じく -o で描くものを"
                                "選びます: 一つだけ指定してください"));
    // The spectrum file is read, never written: naming it for an output would replace it.
    if (!options.compare.empty())
        for (const std::string* out : {&options.picture, &options.csv, &options.calls, &options.stagesCsv,
                                       &options.stepErrors, &options.fixedCsv})
            if (!out->empty() && SameFile(*out, options.compare))
                return UsageError(
                    AfxWords("'%1' は --compare に指定したファイルです: 置き換えられてしまいます", {*out}));
    // The kind of picture follows from the file's name, so an unknown ending is refused now,
    // before any command is run. A path that IsDeviceOrPipe accepts is let through without a known
    // ending.
    if (!options.picture.empty() && CFileDC::KindOf(options.picture.c_str()) == CFileDC::Kind::unknown &&
        !IsDeviceOrPipe(options.picture))
        return UsageError(
            AfxWords("'%1' からは絵の種類がわかりません: 名前の末尾を .png、.svg、.pdf のどれかにしてください",
                     {options.picture}));
    // Any value below 0 would tell main to go on; 0 would end the program as if it had finished
    // its work.
    return -1;
}

} // namespace render
