// The data file reader: what lands in the buffer, what stays, and which boxes the user sees,
// for every kind of file in one table.

#include <sys/stat.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/coretest.h"
#include "view/tavrelview.h"

namespace {

using coretest::Box;

enum class Kind { Text, Missing, Directory };

struct ReaderCase {
    const char* name;
    Kind kind;
    const char* file;             // the file's name in a fresh folder
    std::string content;          // the file's bytes (Text only)
    std::vector<double> expected; // positions 0, 1, ... that the reader must write
    int badPosition;              // the 1-based position of a text that is not a number, or 0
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

std::vector<ReaderCase> Cases()
{
    return {
        {"Exactly1024OnePerLine", Kind::Text, "data.txt", Numbers(1024, "\n"), Samples(1024), 0},
        {"Of1500OnlyFirst1024", Kind::Text, "data.txt", Numbers(1500, "\n"), Samples(1024), 0},
        // After the 1024th number nothing more is read, so text there goes unremarked.
        {"TextAfterThe1024th", Kind::Text, "data.txt", Numbers(1024, " ") + "end of data, 1, 2\n", Samples(1024), 0},
        {"TenOverEarlierContents", Kind::Text, "data.txt", Numbers(10, "\n"), Samples(10), 0},
        {"Empty", Kind::Text, "data.txt", "", {}, 0},
        {"WhiteSpaceOnly", Kind::Text, "data.txt", " \t\n\r\n\n   \t", {}, 0},
        {"MixedSeparators", Kind::Text, "data.txt", "\n\n 1\t2   3\n\n\n4 5\r\n6\r\n\t 7\t\r\n", {1, 2, 3, 4, 5, 6, 7}, 0},
        {"CrLfLines", Kind::Text, "data.txt", Numbers(12, "\r\n"), Samples(12), 0},
        // Each number is read in single precision and widened exactly.
        {"SinglePrecisionValues",
         Kind::Text,
         "data.txt",
         "0.1\n1e-3\n-2.5E+2\n+.5\n7\n",
         {0.100000001490116119384765625, 0.001000000047497451305389404296875, -250.0, 0.5, 7.0},
         0},
        {"Missing", Kind::Missing, "absent.txt", "", {}, 0},
        {"MissingJapaneseName", Kind::Missing, "入力データ.txt", "", {}, 0},
        {"Directory", Kind::Directory, "samples", "", {}, 0},
        // A text that is not a number ends the reading; the positions from there keep theirs.
        {"CommaInsideNumbers", Kind::Text, "data.txt", "1 2 3,4 5\n", {1, 2, 3}, 4},
        {"WordFirst", Kind::Text, "data.txt", "amplitude 1 2\n", {}, 1},
        {"WordAfterCrLfLines", Kind::Text, "data.txt", Numbers(100, "\r\n") + "x\r\n" + Numbers(5, "\r\n"), Samples(100), 101},
    };
}

class CoreReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(CoreReader, FillsTheBufferAndWarnsAsTheUserExpects)
{
    const ReaderCase& c = GetParam();
    const coretest::TempDir dir;
    const std::string path = dir / c.file;
    if (c.kind == Kind::Text)
        coretest::WriteFile(path, c.content);
    if (c.kind == Kind::Directory) {
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    }

    // Exactly FFT_SIZE doubles on the heap, so that a write past the end is caught.
    std::vector<double> buffer(FFT_SIZE);
    for (int i = 0; i < FFT_SIZE; ++i)
        buffer[static_cast<std::size_t>(i)] = Earlier(i);

    CTavrelView view;
    const coretest::BoxRecorder recorder;
    const int openBefore = coretest::OpenDescriptors();
    view.ReadDataFile(path.c_str(), buffer.data());
    EXPECT_EQ(coretest::OpenDescriptors(), openBefore) << "the file is closed on every path";

    std::vector<Box> expectedBoxes;
    if (c.kind != Kind::Text)
        expectedBoxes.push_back({path + "が見つかりません。", MB_ICONWARNING});
    if (c.badPosition != 0)
        expectedBoxes.push_back({path + " の " + std::to_string(c.badPosition) +
                                     " 番目の値を数値として読み取れません。ファイルのそれより後は読み込んでいません。",
                                 MB_ICONWARNING});
    EXPECT_EQ(recorder.boxes(), expectedBoxes);

    for (std::size_t i = 0; i < FFT_SIZE; ++i) {
        const double want = i < c.expected.size() ? c.expected[i] : Earlier(static_cast<int>(i));
        ASSERT_EQ(buffer[i], want) << "position " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CoreReader, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& row) { return std::string(row.param.name); });

} // namespace
