// The renderer's small networks: --small-n N [--group G] draws the network window's picture (the
// same pixels as the window's save), --stages-csv writes its values (those of the 1024-point
// steps at the group's positions, as text), --check prints the finding on hand-worked values
// (a wrong value is a finding, status 0) and a bad command line or file is a usage error.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>

#include <map>
#include <string>

#include "framework/core/msgbox.h"
#include "inspect/model.h"
#include "view/networkpicture.h"
#include "view/picturesave.h"
#include "view/tavrelview.h"

#include "tests/graph/renderrun.h"

namespace {
using rendertest::DataFile;
using rendertest::Result;

class RendererNetwork : public rendertest::RendererFolder {
protected:
    void SetUp() override
    {
        RendererFolder::SetUp();
        CopyData();
    }
    // The rows of a CSV of step,index,real,imag as text.
    std::map<std::pair<int, int>, std::string> Rows(const char* name) const
    {
        QFile csv(Path(name));
        EXPECT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text)) << name;
        std::map<std::pair<int, int>, std::string> at;
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.value(0), QStringLiteral("step,index,real,imag"));
        for (const QString& line : lines.mid(1)) {
            const QStringList f = line.split(QLatin1Char(','));
            at[{f[0].toInt(), f[1].toInt()}] = (f[2] + QLatin1Char(',') + f[3]).toStdString();
        }
        return at;
    }
    void Write(const char* name, const std::string& text) const
    {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
};
} // namespace

// Group 3 of 16 points is positions 48 to 63 of the 1024-point steps 0 to 4, to the digit; the
// file checked as hand-worked values is all right, and with two values exchanged the finding
// names the swap at its butterfly.
TEST_F(RendererNetwork, ItsValuesAreTheBigStepsAndTheCheckFindsASwap)
{
    ASSERT_EQ(Render({"--load", "--stages-csv", "stages.csv"}).status, 0);
    Result r = Render({"--load", "--small-n", "16", "--group", "3", "--stages-csv", "net.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto big = Rows("stages.csv");
    const auto net = Rows("net.csv");
    ASSERT_EQ(net.size(), 5u * 16u);
    for (const auto& [key, value] : net)
        EXPECT_EQ(value, big.at({key.first, 48 + key.second})) << key.first << "," << key.second;

    r = Render({"--load", "--small-n", "16", "--group", "3", "--check", "net.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "入力した 80 個の値はすべて正しい値です。\n");

    // Step 2's nodes 4 and 6 (one butterfly) exchanged.
    std::string text = "step,index,real,imag\n";
    for (const auto& [key, value] : net) {
        int j = key.second;
        if (key.first == 2 && (j == 4 || j == 6))
            j = j == 4 ? 6 : 4;
        text += std::to_string(key.first) + "," + std::to_string(key.second) + "," + net.at({key.first, j}) + "\n";
    }
    Write("mine.csv", text);
    r = Render({"--load", "--small-n", "16", "--group", "3", "--check", "mine.csv", "-o", "checked.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("最初に違う値: ステップ 2 の節点 4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("この値を計算するバタフライ: 段 2、上 4、下 6、回転因子 W_16^0 (表の行 0)"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("上と下の結果が入れ替わっているようです。"), std::string::npos) << r.out;
    EXPECT_FALSE(QImage(Path("checked.png")).isNull());
}

// The renderer's picture is the one the window saves: the same composer, the same pixels.
TEST_F(RendererNetwork, ThePictureIsTheWindowsSave)
{
    Result r = Render({"--load", "--small-n", "8", "--group", "5", "--stage", "2", "-o", "rendered.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    CTavrelView view;
    AfxSetMessageSink([](const CString& text, UINT) {
        ADD_FAILURE() << text.GetString();
        return IDOK;
    });
    view.ReadDataFile(CString(DataFile("FloatingIn.txt").toStdString()), view.m_dInput);
    view.ReadDataFile(CString(DataFile("FloatingTri.txt").toStdString()), view.m_dTrig);
    AfxSetMessageSink({});
    inspect::InspectionModel model;
    model.Load(view.m_dInput, view.m_dTrig, view.m_dSamplingRate);
    CNetworkChoice choice;
    choice.size = 8;
    choice.group = 5;
    choice.progress = 8;
    ASSERT_TRUE(SavePictureFile(CNetworkPicture(model, choice), Path("saved.png").toStdString().c_str()));
    const QImage rendered(Path("rendered.png"));
    const QImage saved(Path("saved.png"));
    ASSERT_FALSE(rendered.isNull());
    EXPECT_EQ(rendered.size(), QSize(CNetworkPicture::WidthFor(8), CNetworkPicture::HeightFor(8)));
    EXPECT_TRUE(rendered == saved) << "the renderer's picture differs from the window's save";
    // Red: the butterfly computed last, 8 of 12.
    int red = 0;
    for (int y = 0; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x)
            red += qRed(rendered.pixel(x, y)) > 200 && qGreen(rendered.pixel(x, y)) < 80 ? 1 : 0;
    EXPECT_GT(red, 200);
}

TEST_F(RendererNetwork, BadNetworkOptionsAreUsageErrorsAndWriteNothing)
{
    Write("bad.csv", "0,0,1\n0,1,x\n");
    struct Case {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {{"--load", "--small-n", "6", "-o", "n.png"}, "N of 4, 8, 16 or 32, not '6'"},
        {{"--load", "--small-n", "8", "--group", "128", "-o", "n.png"}, "a group from 0 to 127"},
        {{"--load", "--group", "3", "-o", "n.png"}, "--group needs --small-n"},
        {{"--small-n", "8", "-o", "n.png"}, "--small-n needs --load"},
        {{"--load", "--small-n", "8", "--stage", "4", "-o", "n.png"}, "a stage from 0 to 3"},
        {{"--load", "--check", "bad.csv"}, "--check needs --small-n"},
        {{"--load", "--small-n", "8", "--check", "bad.csv", "-o", "n.png"},
         "--check: Line 2: not in the form step,node,real,imaginary"},
        {{"--load", "--small-n", "8", "--check", "none.csv", "-o", "n.png"}, "--check: none.csv"},
        {{"--load", "--small-n", "8", "--check", "bad.csv", "-o", "bad.csv"}, "is the file given to --check"},
    };
    for (const Case& c : cases) {
        const Result r = Render(c.args, rendertest::InEnglish());
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(QFile::exists(Path("n.png")));
    }
}
