// The renderer and a selected value: --explain STEP:INDEX prints how the value was computed,
// --stage N --select INDEX marks it on the picture of its step; bad values are usage errors.
// Built with contraction off: the products expected here are rounded one by one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "framework/core/msgbox.h"
#include "view/steppicture.h"
#include "view/tavrelview.h"

#include "tests/graph/renderrun.h"

namespace {
using rendertest::DataFile;
using rendertest::Result;

// The base folder is set up before CopyData puts the two data files into it. Each test here can
// therefore pass --load at once, and a folder still holding just two files means that the renderer
// wrote none.
class RendererSelection : public rendertest::RendererFolder {
protected:
    void SetUp() override
    {
        RendererFolder::SetUp();
        CopyData();
    }
};

// Seventeen significant digits identify a double, so strtod gives the same value back: 0.1 becomes
// 0.10000000000000001. The longest result has 24 characters (sign, 17 digits, point, exponent such
// as e-308), which 40 bytes hold with room to spare.
std::string Exact(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

TEST_F(RendererSelection, ExplainPrintsTheWordsOfTwoValues)
{
    // The arrays of every step as the renderer writes them, and the table as the reader reads it.
    ASSERT_EQ(Render({"--load", "--stages-csv", "stages.csv"}).status, 0);
    QFile csv(Path("stages.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    // Keyed by step and index. The numbers stay as the text the renderer wrote, so they go into
    // the expected sentences without being formatted again; mid(1) drops the header row.
    std::map<std::pair<int, int>, std::pair<std::string, std::string>> at;
    for (const QString& line : QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1)) {
        const QStringList f = line.split(QLatin1Char(','));
        at[{f[0].toInt(), f[1].toInt()}] = {f[2].toStdString(), f[3].toStdString()};
    }
    CTavrelView view;
    // A message box during the two reads becomes a test failure instead of a silent gap in the
    // table; the empty sink set after them ends this.
    AfxSetMessageSink([](const CString& text, UINT) {
        ADD_FAILURE() << text.GetString();
        return IDOK;
    });
    view.ReadDataFile(CString(DataFile("FloatingIn.txt").toStdString()), view.m_dInput);
    view.ReadDataFile(CString(DataFile("FloatingTri.txt").toStdString()), view.m_dTrig);
    AfxSetMessageSink({});

    // Step 0, position 5 = 0000000101: the sample 1010000000 = 640.
    Result r = Render({"--load", "--explain", "0:5"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A row absent from the CSV would come out of the map as two empty strings, and the comparison
    // of the whole text below would then fail.
    const auto s0 = at[{0, 5}];
    const std::string expected0 =
        "ステップ0の位置5(2進で0000000101)の値: 実数 = " + s0.first + "、虚数 = 0\n" +
        "入力の標本 n = 640(2進で1010000000、位置の10ビットを逆の順に並べた番号)をビット反転の並べ替えで置いたもの\n" +
        "標本の値: x = " + Exact(view.m_dInput[640]) + "(虚数は0から始まる)\n";
    EXPECT_EQ(r.out, expected0);

    // Step 3, position 5: the bottom of the butterfly on 1 and 5 under table entries 128 and 640.
    r = Render({"--load", "--explain=3:5"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A step of width 8 takes every 1024/8 = 128th table entry, so k = 1 gives p = 128 for the
    // cosine, and the sine lies 512 entries further on, at 640.
    const double wr = view.m_dTrig[128];
    const double wi = view.m_dTrig[640];
    const double br = std::strtod(at[{2, 5}].first.c_str(), nullptr);
    const double bi = std::strtod(at[{2, 5}].second.c_str(), nullptr);
    // A fused multiply-add would leave out the rounding of one product, and the 17 digits compared
    // below show a difference even in the last bit.
    const double tr = br * wr - bi * wi;
    const double ti = br * wi + bi * wr;
    const auto s3 = at[{3, 5}];
    const auto top = at[{2, 1}];
    const auto bottom = at[{2, 5}];
    // The last line expects the step 3 texts from the CSV, not a difference worked out here, so
    // the explanation has to end on the very value that the array holds.
    const std::string expected3 =
        "ステップ3の位置5(2進で0000000101)の値: 実数 = " + s3.first + "、虚数 = " + s3.second +
        "\n第3段の幅m=8のバタフライ(上の位置k=1、下の位置k+m/2=5)の差として求めた\n"
        "回転因子: 三角関数の表のp=128(コサイン) wr = " +
        Exact(wr) + "、p+512=640(サイン) wi = " + Exact(wi) + "\nステップ2の上の値(位置1): ar = " + top.first +
        "、ai = " + top.second + "\nステップ2の下の値(位置5): br = " + bottom.first + "、bi = " + bottom.second +
        "\n下の値と回転因子の積: tr = br×wr − bi×wi = " + Exact(tr) + "、ti = br×wi + bi×wr = " + Exact(ti) +
        "\n差: 実数 = ar − tr = " + s3.first + "、虚数 = ai − ti = " + s3.second + "\n";
    EXPECT_EQ(r.out, expected3);
}

TEST_F(RendererSelection, SelectMarksThePositionOnTheStepDrawn)
{
    ASSERT_EQ(Render({"--load", "--stage", "3", "-o", "plain.png"}).status, 0);
    ASSERT_EQ(Render({"--load", "--stage", "3", "--select", "5", "-o", "marked.png"}).status, 0);
    const QImage plain(Path("plain.png"));
    const QImage marked(Path("marked.png"));
    ASSERT_EQ(marked.size(), plain.size());
    // A blue line through the box at x = 80 + 5 and a triangle pointing at it from each of the
    // box's edges, 8 rows high, and nothing else changed in the step's picture; the pane under
    // it explains the value instead of saying what to do.
    const auto inTriangle = [](int x, int y, int edge, int inward) {
        const int d = (y - edge) * inward;
        return d >= 1 && d <= 8 && std::abs(x - 85) <= 8 - d;
    };
    ASSERT_EQ(plain.height(), CStepSlidePicture::kHeight);
    EXPECT_NE(marked.copy(0, CStepPicture::kHeight, marked.width(), CStageSelection::kPaneHeight),
              plain.copy(0, CStepPicture::kHeight, plain.width(), CStageSelection::kPaneHeight));
    for (int y = 0; y < CStepPicture::kHeight; ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const bool line = (x == 85 && y >= 85 && y <= 245) || inTriangle(x, y, 85, 1) || inTriangle(x, y, 245, -1);
            ASSERT_EQ(marked.pixel(x, y), line ? qRgb(0, 0, 255) : plain.pixel(x, y)) << x << "," << y;
        }
}

TEST_F(RendererSelection, BadSelectionsAreUsageErrorsAndDoNothing)
{
    struct Case {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {{"--load", "--explain", "11:5"}, "not '11:5'"},
        {{"--load", "--explain", "3:1024"}, "not '3:1024'"},
        {{"--load", "--explain", "3"}, "'--explain' needs STEP:INDEX"},
        {{"--load", "--explain", "-1:5"}, "not '-1:5'"},
        {{"--load", "--explain", "3:+5"}, "not '3:+5'"},
        {{"--load", "--explain", "3:5:7"}, "not '3:5:7'"},
        {{"--load", "--explain"}, "'--explain' needs STEP:INDEX"},
        {{"--explain", "3:5"}, "--explain needs --load"},
        {{"--load", "--explain", "3:5", "--explain", "4:5"}, "'--explain' is given more than once"},
        {{"--load", "--stage", "3", "--select", "1024", "-o", "x.png"},
         "'--select' needs a position from 0 to 1023, not '1024'"},
        {{"--load", "--stage", "3", "--select", "x", "-o", "x.png"}, "not 'x'"},
        {{"--load", "--select", "4", "-o", "x.png"}, "--select needs --stage N"},
        {{"--load", "--stage", "3", "-o", "x.png", "--select"}, "'--select' needs a position"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Result r = Render(c.args, rendertest::InEnglish());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // only the data files
}
} // namespace
