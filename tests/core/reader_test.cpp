// The data file reader: what lands in the buffer, what stays, and which boxes the user sees,
// for every kind of file in one table; and a named pipe that is never finished.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/coretest.h"
#include "view/tavrelview.h"

namespace {

using coretest::Box;

// What stands at the file's name: a file holding the content, nothing, a folder, a file that
// the user may not read, a symbolic link to itself, or (Special) a file of the system named
// by content whose reading fails.
enum class Kind { Text, Missing, Directory, NoAccess, LinkLoop, Special };

struct ReaderCase {
    const char* name;
    Kind kind;
    const char* file;               // the file's name in a fresh folder
    std::string content;            // the file's bytes (Text), or the system file's path (Special)
    std::vector<double> expected;   // positions 0, 1, ... that the reader must write
    std::vector<std::string> boxes; // the warnings, in order; "@" stands for the file's name
};

// Names the row in test listings.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// What the buffer held before the call, as an earlier load would have left it. None of
// these values is a single-precision number, so none can come from the reader.
double Earlier(int i) { return 1000.1 + i; }

// A value with an exact short decimal form and an exact single-precision value.
double Sample(int i) { return (i - 512) / 16.0; }

std::string Numbers(int count, const char* separator)
{
    std::string text;
    char number[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(number, sizeof number, "%.4f", Sample(i));
        text += number;
        text += separator;
    }
    return text;
}

std::vector<double> Samples(int count)
{
    std::vector<double> values;
    for (int i = 0; i < count; ++i)
        values.push_back(Sample(i));
    return values;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

const std::string kNotNumber = " 番目の値を数値として読み取れません。ファイルのそれより後は読み込んでいません。";

// The warning for a text that is not a number at the 1-based position.
std::string NotANumber(int position) { return "@ の " + std::to_string(position) + kNotNumber; }

// The warning for a file that ends after count numbers, fewer than 1024.
std::string TooFew(int count)
{
    if (count == 0)
        return "@ には数値が 1 つもありませんでした (1024 個必要です)。値はすべて前のままです。";
    return "@ には数値が " + std::to_string(count) + " 個しかありませんでした (1024 個必要です)。" +
           std::to_string(count + 1) + " 番目から後の値は前のままです。";
}

std::vector<ReaderCase> Cases()
{
    const std::string notFound = "@が見つかりません。";
    // clang-format off
    return {
        {"Exactly1024OnePerLine", Kind::Text, "data.txt", Numbers(1024, "\n"), Samples(1024), {}},
        {"Of1500OnlyFirst1024", Kind::Text, "data.txt", Numbers(1500, "\n"), Samples(1024), {}},
        // After the 1024th number nothing more is read, so text there goes unremarked.
        {"TextAfterThe1024th", Kind::Text, "data.txt", Numbers(1024, " ") + "end of data, 1, 2\n", Samples(1024), {}},
        {"TenOverEarlierContents", Kind::Text, "data.txt", Numbers(10, "\n"), Samples(10), {TooFew(10)}},
        {"Empty", Kind::Text, "data.txt", "", {}, {TooFew(0)}},
        {"WhiteSpaceOnly", Kind::Text, "data.txt", " \t\n\r\n\n   \t", {}, {TooFew(0)}},
        {"MixedSeparators", Kind::Text, "data.txt", "\n\n 1\t2   3\n\n\n4 5\r\n6\r\n\t 7\t\r\n", {1, 2, 3, 4, 5, 6, 7}, {TooFew(7)}},
        {"CrLfLines", Kind::Text, "data.txt", Numbers(12, "\r\n"), Samples(12), {TooFew(12)}},
        // Each number is read in single precision and widened exactly.
        {"SinglePrecisionValues",
         Kind::Text,
         "data.txt",
         "0.1\n1e-3\n-2.5E+2\n+.5\n7\n",
         {0.100000001490116119384765625, 0.001000000047497451305389404296875, -250.0, 0.5, 7.0},
         {TooFew(5)}},
        // A name is bytes: one that is not UTF-8 is found as well.
        {"NameNotUtf8", Kind::Text, "\xff\xfe.txt", "1 2\n", {1, 2}, {TooFew(2)}},
        {"Missing", Kind::Missing, "absent.txt", "", {}, {notFound}},
        {"MissingJapaneseName", Kind::Missing, "入力データ.txt", "", {}, {notFound}},
        // Found but not readable: the same sentence, and the reason on the next line.
        {"Directory", Kind::Directory, "samples", "", {}, {notFound + "\nフォルダーです。"}},
        {"NoReadAccess", Kind::NoAccess, "data.txt", "1 2\n", {}, {notFound + "\nアクセスが拒否されました。"}},
        {"LinkToItself", Kind::LinkLoop, "data.txt", "", {}, {notFound + "\nシンボリック リンクが循環しています。"}},
        // A text that is not a number ends the reading; the positions from there keep theirs.
        {"CommaInsideNumbers", Kind::Text, "data.txt", "1 2 3,4 5\n", {1, 2, 3}, {NotANumber(4)}},
        {"WordFirst", Kind::Text, "data.txt", "amplitude 1 2\n", {}, {NotANumber(1)}},
        {"WordAfterCrLfLines", Kind::Text, "data.txt", Numbers(100, "\r\n") + "x\r\n" + Numbers(5, "\r\n"), Samples(100),
         {NotANumber(101)}},
        // Values beyond single precision become infinity, and "nan" is not a number: they are
        // kept as read, and the first of them in a file is pointed out once.
        {"BeyondSinglePrecision", Kind::Text, "data.txt", "1 3.5e38 -1e99999 nan 2\n", {1, kInf, -kInf, kNaN, 2},
         {"@ の 2 番目の値は無限大として読み込まれました (単精度で表せる範囲は約 ±3.4e38 です)。"
          "この値を含むデータからは正しいスペクトルが得られません。", TooFew(5)}},
        {"NanFirst", Kind::Text, "data.txt", "nan 1 inf\n", {kNaN, 1, kInf},
         {"@ の 1 番目の値は非数 (NaN) として読み込まれました。この値を含むデータからは正しいスペクトルが得られません。",
          TooFew(3)}},
        {"InfinityThenAWord", Kind::Text, "data.txt", "1e39 x\n", {kInf},
         {"@ の 1 番目の値は無限大として読み込まれました (単精度で表せる範囲は約 ±3.4e38 です)。"
          "この値を含むデータからは正しいスペクトルが得られません。",
          NotANumber(2)}},
        // No number needs 64 KiB of text: a longer run without white space ends the reading
        // there, instead of being gathered in memory however long it is.
        {"LongestTokenStillRead", Kind::Text, "data.txt", "1 " + std::string(65535, '0') + "5 2\n", {1, 5, 2}, {TooFew(3)}},
        {"TokenTooLong", Kind::Text, "data.txt", "1 2 " + std::string(70000, '1') + " 4\n", {1, 2},
         {"@ の 3 番目の値は長すぎて数値として読み取れません (65536 文字を超えています)。"
          "ファイルのそれより後は読み込んでいません。"}},
        // A read that fails is said as such, with the system's reason.
        {"ReadError", Kind::Special, "", "/proc/self/mem", {},
         {"@ の 1 番目の値を読み込む途中でエラーが発生しました。ファイルのそれより後は読み込んでいません。\n"
          "入出力エラーが発生しました。"}},
    };
    // clang-format on
}

class CoreReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(CoreReader, FillsTheBufferAndWarnsAsTheUserExpects)
{
    const ReaderCase& c = GetParam();
    const coretest::TempDir dir;
    const std::string path = c.kind == Kind::Special ? c.content : dir / c.file;
    if (c.kind == Kind::Text || c.kind == Kind::NoAccess)
        coretest::WriteFile(path, c.content);
    if (c.kind == Kind::NoAccess) {
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    }
    if (c.kind == Kind::Directory) {
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    }
    if (c.kind == Kind::LinkLoop) {
        ASSERT_EQ(::symlink(c.file, path.c_str()), 0);
    }
    // The tests may run as root, who may read anything: that read is made as nobody.
    const bool asNobody = c.kind == Kind::NoAccess && ::geteuid() == 0;

    // Exactly FFT_SIZE doubles on the heap, so that a write past the end is caught.
    std::vector<double> buffer(FFT_SIZE);
    for (int i = 0; i < FFT_SIZE; ++i)
        buffer[static_cast<std::size_t>(i)] = Earlier(i);

    CTavrelView view;
    const coretest::BoxRecorder recorder;
    const int openBefore = coretest::OpenDescriptors();
    if (asNobody) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    view.ReadDataFile(path.c_str(), buffer.data());
    if (asNobody) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_EQ(coretest::OpenDescriptors(), openBefore) << "the file is closed on every path";

    std::vector<Box> expectedBoxes;
    for (std::string text : c.boxes) {
        text.replace(text.find('@'), 1, path);
        expectedBoxes.push_back({text, MB_ICONWARNING});
    }
    EXPECT_EQ(recorder.boxes(), expectedBoxes);

    for (std::size_t i = 0; i < FFT_SIZE; ++i) {
        const double want = i < c.expected.size() ? c.expected[i] : Earlier(static_cast<int>(i));
        if (std::isnan(want))
            ASSERT_TRUE(std::isnan(buffer[i])) << "position " << i;
        else
            ASSERT_EQ(buffer[i], want) << "position " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CoreReader, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& row) { return std::string(row.param.name); });

// A named pipe whose writer stays open but sends no more: the reading stops a few seconds
// after it began, with a warning that names the file, and keeps what had arrived.
TEST(CoreReaderPipe, AnUnfinishedPipeIsGivenUpAfterAFewSeconds)
{
    const coretest::TempDir dir;
    const std::string fifo = dir / "FloatingIn.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Held open for reading and writing, the pipe has a writer that never closes it.
    const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "1 2 3 ", 6), 6);
    // Should the reading never end, the test program ends instead of hanging.
    ::alarm(30);

    std::vector<double> buffer(FFT_SIZE, 0.75);
    const coretest::BoxRecorder recorder;
    CTavrelView view;
    const auto start = std::chrono::steady_clock::now();
    view.ReadDataFile(fifo.c_str(), buffer.data());
    const auto took = std::chrono::steady_clock::now() - start;
    ::alarm(0);
    ::close(writer);

    EXPECT_GE(took, std::chrono::milliseconds(2900));
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(recorder.boxes(),
              (std::vector<Box>{{fifo + " は 3 秒待っても読み終わらなかったため、読み込みを打ち切りました。"
                                        "4 番目から後の値は読み込んでいません。",
                                 MB_ICONWARNING}}));
    std::vector<double> expected(FFT_SIZE, 0.75);
    expected[0] = 1;
    expected[1] = 2;
    expected[2] = 3;
    EXPECT_EQ(buffer, expected);
}

} // namespace
