// The headless renderer end to end: it is run as a user would run it, in a folder with the
// data files, and its CSV, pictures, messages and exit status are checked.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/tavreldoc.h"
#include "framework/core/msgbox.h"
#include "tests/graph/renderrun.h"
#include "tests/graph/spectrum_pixels.h"
#include "view/stages.h"
#include "view/steppicture.h"
#include "view/tavrelview.h"

namespace {
using rendertest::DataFile;
using rendertest::Result;

using Renderer = rendertest::RendererFolder;

// Compares doubles by bit pattern, which is stricter than ==: 0.0 and -0.0 are equal under == but
// differ here, while a NaN, which == finds unequal even to itself, matches a NaN with the same
// bits.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The expected values are computed in this process by a CTavrelView rather than stored, so the
// test holds the program and the view to each other. It does not judge whether the transform
// itself is right.
TEST_F(Renderer, CsvHoldsTheViewsBuffersBitForBit)
{
    CopyData();
    const Result r = Render({"--load", "--fft", "--csv", "buffers.csv"});
    ASSERT_EQ(r.status, 0) << r.err;

    // Declared before the view and so destroyed after it: the document still exists while the view
    // registered with it is torn down.
    CTavrelDoc doc;
    CTavrelView view;
    doc.AddView(&view);
    // A message raised while reading or computing becomes a test failure with its text. IDOK is
    // returned as the answer, so the code that asked carries on.
    AfxSetMessageSink([](const CString& text, UINT) {
        ADD_FAILURE() << text.GetString();
        return IDOK;
    });
    view.ReadDataFile(CString(DataFile("FloatingIn.txt").toStdString()), view.m_dInput);
    view.ReadDataFile(CString(DataFile("FloatingTri.txt").toStdString()), view.m_dTrig);
    view.ComputeFft(view.m_dInput, view.m_dTrig, view.m_dReal, view.m_dImag, view.m_dPower);
    // An empty sink takes the lambda out again once the reading and computing are over, so it does
    // not stay set for what follows.
    AfxSetMessageSink({});

    QFile csv(Path("buffers.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    // SkipEmptyParts drops the empty piece after the last newline. What is left is the header and
    // one line per point, hence FFT_SIZE + 1.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), FFT_SIZE + 1);
    EXPECT_EQ(lines[0], QStringLiteral("index,input,trig,real,imag,power"));
    // Must stay in the order of the CSV's columns: the loop pairs buffers[b] with fields[b + 1],
    // since field 0 is the index. So b = 0 is the input and b = 4 the power.
    const double* buffers[] = {view.m_dInput, view.m_dTrig, view.m_dReal, view.m_dImag, view.m_dPower};
    for (int k = 0; k < FFT_SIZE; ++k) {
        const QStringList fields = lines[k + 1].split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 6);
        ASSERT_EQ(fields[0].toInt(), k);
        for (int b = 0; b < 5; ++b) {
            const std::string text = fields[b + 1].toStdString();
            char* end = nullptr;
            // Reading back gives the same bits only if enough digits were written:
            // 0.30000000000000004 shortened to 0.3 would read back as a different double. The
            // check on end refuses text left over after the number, as in "1.5x".
            const double value = std::strtod(text.c_str(), &end);
            ASSERT_EQ(*end, '\0') << text;
            ASSERT_EQ(Bits(value), Bits(buffers[b][k])) << "row " << k << " column " << b + 1 << ": " << text;
        }
    }
}

TEST_F(Renderer, PngShowsTheSpectrumScreenAtBothScales)
{
    CopyData();
    for (const bool tenfold : {false, true}) {
        SCOPED_TRACE(tenfold);
        QStringList args = {"--load", "--fft", "-o", "spectrum.png"};
        if (tenfold)
            args.prepend("--scale"); // the flag survives loading and running
        const Result r = Render(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const QImage png(Path("spectrum.png"));
        ASSERT_EQ(png.size(), QSize(1200, 500));
        EXPECT_EQ(png.pixel(1199, 0), qRgb(255, 255, 255)); // white background
        graphtest::ExpectSpectrumScreen(
            [&png](int x, int y) {
                // QRgb and the value RGB() makes keep red and blue in opposite places, so the
                // colour is taken apart and put together again. Passing the QRgb straight on would
                // swap the red and green-free blue parts and bring its alpha byte along.
                const QRgb c = png.pixel(x, y);
                return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
            },
            tenfold);
    }
}

// Reads the screen from the log of drawing calls, not from pixels, so that each sequence of
// commands can be told by the one text that only its final screen is expected to show.
TEST_F(Renderer, CommandsRunInTheOrderGiven)
{
    CopyData();
    struct Case {
        QStringList commands;
        const char* shows;
    };
    // The last command that has an effect decides the screen. --fft with nothing loaded leaves the
    // opening screen and is still no error, --fft before --load ends on the input screen, and a
    // second --load after --fft goes back from the spectrum to the input screen.
    const Case cases[] = {
        {{}, "Tavrel.exe"},
        {{"--fft"}, "Tavrel.exe"},
        {{"--load"}, "メニューのFFT→FFTの実行でスペクトルを得る"},
        {{"--load", "--fft"}, "スペクトル(赤が実数、緑が虚数)"},
        {{"--fft", "--load"}, "メニューのFFT→FFTの実行でスペクトルを得る"},
        {{"--load", "--fft", "--load"}, "メニューのFFT→FFTの実行でスペクトルを得る"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands.join(QLatin1Char(' ')).toStdString());
        const Result r = Render(c.commands + QStringList{"--calls", "calls.txt"});
        ASSERT_EQ(r.status, 0) << r.err;
        QFile calls(Path("calls.txt"));
        ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
        const std::string text = calls.readAll().toStdString();
        // rfind with position 0 can match only at the very start, so this says that the log begins
        // with a TextOut call.
        EXPECT_EQ(text.rfind("TextOut ", 0), 0u);
        // The quotes are part of what is searched for, so the expected text has to be the whole
        // string drawn, not a piece of a longer one.
        EXPECT_NE(text.find(std::string("\"") + c.shows + "\""), std::string::npos) << text.substr(0, 200);
    }
    // Scale twice is scale off again: the same picture as none.
    ASSERT_EQ(Render({"--load", "--calls", "a.txt"}).status, 0);
    ASSERT_EQ(Render({"--load", "--scale", "--scale", "--calls", "b.txt"}).status, 0);
    ASSERT_EQ(Render({"--load", "--scale", "--calls", "c.txt"}).status, 0);
    // A file that cannot be opened reads as empty. Three empty results would satisfy the first
    // comparison below but not the second, so the pair cannot pass on nothing.
    auto read = [this](const char* name) {
        QFile f(Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(read("a.txt"), read("b.txt"));
    // Shows that a single --scale does change the drawing. Without this, a flag that was ignored
    // altogether would also make the first two logs equal.
    EXPECT_NE(read("a.txt"), read("c.txt"));
}

// CopyData is left out on purpose of the case: the folder holds neither file. Both names must be
// reported, so reading goes on to the second file after the first has failed. Status 1 means done
// with warnings, as against 2 for a bad command line and 3 for an output that cannot be written.
TEST_F(Renderer, MissingDataFilesAreWarnedOnStandardErrorWithAFailingStatus)
{
    const Result r = Render({"--load", "-o", "input.png", "--csv", "buffers.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("FloatingIn.txtが見つかりません。"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("FloatingTri.txtが見つかりません。"), std::string::npos) << r.err;
    // The outputs are still written: the input screen of the buffers as they are.
    EXPECT_TRUE(QFile::exists(Path("input.png")));
    EXPECT_TRUE(QFile::exists(Path("buffers.csv")));
}

TEST_F(Renderer, SvgAndPdfPicturesAreTheViewsUnits)
{
    CopyData();
    ASSERT_EQ(Render({"--load", "--fft", "-o", "spectrum.svg"}).status, 0);
    // Also covers the long option with an equals sign and an ending in capitals: .PDF has to
    // choose the PDF format just as .pdf does.
    ASSERT_EQ(Render({"--load", "--fft", "--output=spectrum.PDF"}).status, 0);
    QFile svg(Path("spectrum.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const std::string text = svg.readAll().toStdString();
    EXPECT_NE(text.find("viewBox=\"0 0 1200 500\""), std::string::npos);
    // Texts stay texts, in the 16-unit Japanese font (written in runs of one script each).
    EXPECT_NE(text.find(">スペクトル(</text>"), std::string::npos);
    EXPECT_NE(text.find("font-family=\"IPAGothic\" font-size=\"16\""), std::string::npos);

    QProcess info;
    // Needs the pdfinfo program on the machine running the tests. If it cannot be started, or
    // takes more than 30 seconds, the wait returns false and the test fails here.
    info.start(QStringLiteral("pdfinfo"), {Path("spectrum.PDF")});
    ASSERT_TRUE(info.waitForFinished(30000));
    const std::string pdf = info.readAllStandardOutput().toStdString();
    // The runs of spaces are pdfinfo's own column layout and are matched exactly. A point is 1/72
    // inch, so 1200 units at 96 to the inch are 1200 * 72 / 96 = 900 points, and 500 are 375.
    EXPECT_NE(pdf.find("Pages:           1\n"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("Page size:       900 x 375 pts"), std::string::npos) << pdf; // 1200 by 500 at 96 dpi
}

TEST_F(Renderer, BadCommandLinesAreExplainedAndDoNothing)
{
    CopyData();
    struct Case {
        QStringList args;
        const char* says;
    };
    // Covers an unknown option, a file name missing at the end or after the equals sign, commands
    // with no output asked for, endings that name no picture format, and a bare word where an
    // option belongs.
    const Case cases[] = {
        {{"--bogus", "-o", "x.png"}, "unknown option '--bogus'"},
        {{"--load", "-o"}, "'-o' needs a file name"},
        {{"--csv="}, "'--csv' needs a file name"},
        {{"--load"}, "nothing to write"},
        {{"--load", "-o", "x.bmp"}, "end its name in .png, .svg or .pdf"},
        {{"-o", "x"}, "end its name in .png, .svg or .pdf"},
        {{"load", "-o", "x.png"}, "unknown option 'load'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Result r = Render(c.args, rendertest::InEnglish());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos);
    }
    // Counting the files, instead of looking for x.png, also catches an output written under an
    // unexpected name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // only the data files

    const Result help = Render({"--help"}, rendertest::InEnglish());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tavrel-render"), std::string::npos);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
}

// A folder that does not exist makes opening the file fail whatever rights the user running the
// tests has, which a read-only folder would not. Each picture format and the CSV must report it
// with status 3.
TEST_F(Renderer, AnOutputThatCannotBeWrittenFails)
{
    CopyData();
    for (const char* target : {"no-such-folder/x.png", "no-such-folder/x.pdf", "no-such-folder/x.svg"}) {
        SCOPED_TRACE(target);
        const Result r = Render({"--load", "-o", target}, rendertest::InEnglish());
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    }
    const Result r = Render({"--load", "--csv", "no-such-folder/b.csv"}, rendertest::InEnglish());
    EXPECT_EQ(r.status, 3);
}

TEST_F(Renderer, WithoutAJapaneseFontItSaysSo)
{
    // With the data in place, the status 1 expected below can come only from the missing font and
    // not from missing data files.
    CopyData();
    // A font configuration that finds no fonts at all.
    QFile conf(Path("fonts.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // The font folder named here is never created, so there is nothing to find. The cache folder
    // lies in the test's own folder too, which keeps the user's font cache out of the run.
    conf.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
               "<dir>" +
               dir.filePath(QStringLiteral("no-fonts")).toUtf8() +
               "</dir>\n"
               "<cachedir>" +
               dir.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir>\n</fontconfig>\n");
    // The text may still be in QFile's buffer until the file is closed, and the renderer, a
    // separate process, has to find it complete.
    conf.close();
    // Starts from the full system environment and changes one variable, so the renderer keeps the
    // rest of what it needs to start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), Path("fonts.conf"));
    const Result r = Render({"--load", "-o", "input.png"}, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("日本語を表示できるフォントが見つかりません"), std::string::npos) << r.err;
    EXPECT_TRUE(QFile::exists(Path("input.png")));
}
// The steps of the transform from the renderer: every step's arrays as CSV that reads back
// exactly, the four accuracy figures on standard output, and a step's picture.
TEST_F(Renderer, StagesAndAccuracyAsTheStagesWindowHasThem)
{
    CopyData();
    // One run gives both results: the steps go to the file and the figures to standard output,
    // which is parsed further down.
    const Result r = Render({"--load", "--stages-csv", "stages.csv", "--accuracy"});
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
    const inspect::Stages& stages = model.GetStages();

    // Uses EXPECT and not ASSERT because a fatal assertion returns without a value, which a lambda
    // returning a double cannot do. A malformed number is therefore reported and the comparison
    // after it still runs.
    const auto number = [](const QString& field) {
        const std::string text = field.toStdString();
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        EXPECT_EQ(*end, '\0') << text;
        return value;
    };
    QFile csv(Path("stages.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Eleven blocks, steps 0 to 10, of FFT_SIZE rows each, and the header. The step is the
    // quotient and the index the remainder of the row number: with 1024 points, row 2050 is step
    // 2, index 2.
    ASSERT_EQ(lines.size(), 11 * FFT_SIZE + 1);
    EXPECT_EQ(lines[0], QStringLiteral("step,index,real,imag"));
    for (int row = 0; row < 11 * FFT_SIZE; ++row) {
        const QStringList fields = lines[row + 1].split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 4) << row;
        const int step = row / FFT_SIZE;
        const int k = row % FFT_SIZE;
        ASSERT_EQ(fields[0].toInt(), step);
        ASSERT_EQ(fields[1].toInt(), k);
        ASSERT_EQ(Bits(number(fields[2])), Bits(stages.GetReal(step)[k])) << lines[row + 1].toStdString();
        ASSERT_EQ(Bits(number(fields[3])), Bits(stages.GetImag(step)[k])) << lines[row + 1].toStdString();
    }

    const fft::Accuracy& a = model.GetAccuracy();
    const QStringList out = QString::fromStdString(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The four figures, then what they are measured against and the bins left out.
    ASSERT_GE(out.size(), 7) << r.out;
    EXPECT_EQ(out[4], QStringLiteral("exact_exponent positive"));
    EXPECT_EQ(out[5], QStringLiteral("table_fits_sign yes"));
    EXPECT_EQ(out[6], QStringLiteral("non_finite_bins 0"));
    // The certificate after them, in this order, each value a number.
    ASSERT_EQ(out.size(), 7 + 3 + 12 + 1) << r.out;
    QStringList names = {QStringLiteral("certificate_random_inputs"), QStringLiteral("envelope_sqrt_log2n"),
                         QStringLiteral("envelope_log2n")};
    for (const char* input : {"data", "random"})
        for (const char* table : {"table", "rounded_table"})
            for (const char* norm : {"l1", "l2", "linf"})
                names
                    << QStringLiteral("%1_%2_%3").arg(QLatin1String(input), QLatin1String(table), QLatin1String(norm));
    names << QStringLiteral("certificate_non_finite_bins");
    for (int i = 0; i < names.size(); ++i) {
        const QStringList words = out[7 + i].split(QLatin1Char(' '));
        ASSERT_EQ(words.size(), 2) << out[7 + i].toStdString();
        EXPECT_EQ(words[0], names[i]);
        // The certificate's values are only required to be finite numbers; unlike the four
        // accuracy figures below, they are not compared with the model's.
        EXPECT_TRUE(std::isfinite(number(words[1]))) << out[7 + i].toStdString();
    }
    const struct {
        const char* name;
        double value;
    } figures[] = {{"whole_error_absolute", a.dWholeAbs},
                   {"whole_error_relative", a.dWholeRel},
                   {"rounding_error_absolute", a.dRoundingAbs},
                   {"rounding_error_relative", a.dRoundingRel}};
    for (int i = 0; i < 4; ++i) {
        const QStringList words = out[i].split(QLatin1Char(' '));
        ASSERT_EQ(words.size(), 2) << out[i].toStdString();
        EXPECT_EQ(words[0], QLatin1String(figures[i].name));
        EXPECT_EQ(Bits(number(words[1])), Bits(figures[i].value)) << out[i].toStdString();
    }

    // Step 0 and step 10 as pictures: the same box, different traces.
    ASSERT_EQ(Render({"--load", "--stage", "0", "-o", "step0.png"}).status, 0);
    // Step 10 is the highest one accepted, given here in the form with an equals sign.
    ASSERT_EQ(Render({"--load", "--stage=10", "-o", "step10.png"}).status, 0);
    const QImage step0(Path("step0.png"));
    const QImage step10(Path("step10.png"));
    // The whole picture of the stages window: the step, the error at every step under it and
    // the pane of a selected value under that.
    ASSERT_EQ(step0.size(), QSize(CStepSlidePicture::kWidth, CStepSlidePicture::kHeight));
    ASSERT_EQ(step10.size(), step0.size());
    // Counts pixels of exactly the given colour in columns 80 to 1104 and rows 85 to 245, so
    // blended edge pixels do not count. The limits are fixed picture coordinates and have to
    // follow if the plot box is moved.
    const auto count = [](const QImage& img, QRgb colour) {
        int n = 0;
        for (int y = 85; y < 246; ++y)
            for (int x = 80; x < 1105; ++x)
                n += img.pixel(x, y) == colour ? 1 : 0;
        return n;
    };
    // Step 0: the bit-reversed sine in red, the imaginary parts (all 0) a green zero line.
    EXPECT_GT(count(step0, qRgb(255, 0, 0)), 1000);
    // The area counted is 1025 columns wide, so more than 1000 green pixels means a zero line over
    // nearly the whole width, with room for a few pixels covered by something else.
    EXPECT_GT(count(step0, qRgb(0, 255, 0)), 1000);
    EXPECT_NE(step0, step10);
    EXPECT_EQ(step10.pixel(1199, 0), qRgb(255, 255, 255));
    // Before a load it says what to do, as the stages window does.
    ASSERT_EQ(Render({"--stage", "3", "--calls", "calls.txt"}).status, 0);
    // The data files are in the folder, so the text comes from --load not being given. --stage
    // without a load is no error, unlike --stages-csv and --accuracy, which the next test expects
    // to be refused.
    QFile calls(Path("calls.txt"));
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    EXPECT_NE(calls.readAll().toStdString().find("\"入力波形と三角関数をまだ読み込んでいない\""), std::string::npos);
}

TEST_F(Renderer, BadStageOptionsAreExplainedAndDoNothing)
{
    CopyData();
    struct Case {
        QStringList args;
        const char* says;
    };
    // 11 and -1 lie just outside the range on either side. 2x shows that the whole argument must
    // be a number: reading only its leading 2 would accept it as a step.
    const Case cases[] = {
        {{"--load", "--stage", "11", "-o", "x.png"}, "'--stage' needs a step from 0 to 10, not '11'"},
        {{"--load", "--stage=-1", "-o", "x.png"}, "not '-1'"},
        {{"--load", "--stage", "2x", "-o", "x.png"}, "not '2x'"},
        {{"--load", "--stage"}, "'--stage' needs a step from 0 to 10"},
        {{"--stages-csv", "s.csv"}, "--stages-csv needs --load"},
        {{"--fft", "--accuracy"}, "--accuracy needs --load"},
        {{"--load", "--stages-csv"}, "'--stages-csv' needs a file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Result r = Render(c.args, rendertest::InEnglish());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // only the data files
    // The command line is correct here and only the target is at fault, so the status is 3 and not
    // 2.
    const Result r = Render({"--load", "--stages-csv", "no-such-folder/s.csv"});
    EXPECT_EQ(r.status, 3);
    // With the data read from another folder, the steps are still written where asked.
    ASSERT_EQ(Render({"-C", QStringLiteral(TAVREL_DATA_DIR), "--load", "--stages-csv", "s.csv"}).status, 0);
    EXPECT_TRUE(QFile::exists(Path("s.csv")));
}

// --size WxH fits the picture whole into that many pixels, scaled alike both ways and centred:
// the plot boxes scale with it and nothing is drawn outside the fitted part (every text inside
// it). --lecture draws the traces at least 3 pixels wide, where the picture's own are 1.
bool IsGrey(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= 150 && qRed(c) < 240; }

TEST_F(Renderer, SizeFitsThePictureAndTheLectureLookThickensItsTraces)
{
    CopyData();
    struct Case {
        int width, height;
    };
    // The width is the limit in all three: 1920x1080 gives min(1.6, 2.16) = 1.6, a part 1920 by
    // 800 with 140 empty rows above and below, and 600x900 gives 0.5, with 325 empty rows on each
    // side. So left is 0 each time and the blank bands are at the top and bottom.
    for (const Case c : {Case{1920, 1080}, Case{1024, 768}, Case{600, 900}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const QString size = QStringLiteral("%1x%2").arg(c.width).arg(c.height);
        const Result r = Render({"--load", "--fft", "--size", size, "-o", "fitted.png"});
        ASSERT_EQ(r.status, 0) << r.err;
        const QImage img(Path("fitted.png"));
        ASSERT_EQ(img.size(), QSize(c.width, c.height));
        const double scale = std::min(c.width / 1200.0, c.height / 500.0);
        const double left = (c.width - 1200 * scale) / 2;
        const double top = (c.height - 500 * scale) / 2;
        // Nothing outside the fitted part.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (x < left - 1 || x > left + 1200 * scale + 1 || y < top - 1 || y > top + 500 * scale + 1) {
                    // The fitted part may end within a pixel, so one pixel of tolerance is left
                    // around it. Beyond that the background must be pure white.
                    ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
                }
        // The spectrum box's right edge, at x = 1104 on the screen, is grey over the box's height
        // (lighter where the picture is made smaller and the line covers part of a pixel).
        const int edge = static_cast<int>(std::lround(left + 1104 * scale));
        // At scale 1.6 the loop covers the 256 rows from 204 to 459 and more than 160 grey pixels
        // are asked for, which allows gaps in the line but not its absence.
        int grey = 0;
        for (int y = static_cast<int>(top + 40 * scale); y < static_cast<int>(top + 200 * scale); ++y)
            for (int dx = -1; dx <= 1; ++dx)
                grey += IsGrey(img.pixel(edge + dx, y)) ? 1 : 0;
        EXPECT_GT(grey, 100 * scale) << "no box edge at x = " << edge;
    }

    // The power plot's zero line, blue over the box's width: its thickness across the middle.
    const auto thickness = [&](const char* file, int x) {
        const QImage img(Path(file));
        int most = 0;
        // Finds the longest unbroken run of pure blue in the column. The run is declared in the
        // loop's head so that it lasts from row to row, and it falls back to 0 at any other
        // colour: runs of 1 and 3 give 3. A picture that failed to load has height 0 and gives 0.
        for (int y = 0, run = 0; y < img.height(); ++y) {
            run = img.pixel(x, y) == qRgb(0, 0, 255) ? run + 1 : 0;
            most = std::max(most, run);
        }
        return most;
    };
    ASSERT_EQ(Render({"--load", "--fft", "-o", "plain.png"}).status, 0);
    ASSERT_EQ(Render({"--load", "--fft", "--lecture", "-o", "lecture.png"}).status, 0);
    // Without --size the lecture look enlarges the picture by one and a half, 1200 by 500 to 1800
    // by 750. The column measured in it is scaled by the same 3 / 2, from 780 to 1170.
    EXPECT_EQ(QImage(Path("lecture.png")).size(), QSize(1800, 750));
    EXPECT_EQ(thickness("plain.png", 80 + 700), 1);
    EXPECT_GE(thickness("lecture.png", (80 + 700) * 3 / 2), 3);
    ASSERT_EQ(Render({"--load", "--fft", "--lecture", "--size", "1024x768", "-o", "small.png"}).status, 0);
    // Here the picture is made smaller, to about 0.85 of its size, and the line must still be 3
    // pixels thick: the minimum holds for pixels of the output, not for the picture's own units.
    EXPECT_GE(thickness("small.png", 512), 3);

    // Sizes that are not sizes, and the look without a picture, are usage errors.
    struct Bad {
        QStringList args;
        const char* says;
    };
    // A zero side, a missing height and a side that is too large are all refused as sizes. Two
    // valid sizes are refused as well, instead of the last one winning, and both options need a
    // picture to apply to.
    const Bad bad[] = {
        {{"--load", "--size", "0x5", "-o", "x.png"}, "'--size' needs WIDTHxHEIGHT"},
        {{"--load", "--size", "1024", "-o", "x.png"}, "not '1024'"},
        {{"--load", "--size", "20000x10", "-o", "x.png"}, "not '20000x10'"},
        {{"--load", "--size", "10x10", "--size", "20x20", "-o", "x.png"}, "given more than once"},
        {{"--load", "--lecture", "--csv", "x.csv"}, "--lecture needs -o FILE"},
        {{"--load", "--size", "10x10", "--csv", "x.csv"}, "--size needs -o FILE"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.args.join(QLatin1Char(' ')).toStdString());
        const Result r = Render(b.args, rendertest::InEnglish());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(b.says), std::string::npos) << r.err;
        EXPECT_FALSE(QFile::exists(Path("x.png")));
    }
}
} // namespace

// -C DIR reads the data files from DIR; the output names keep meaning files relative to the
// folder the renderer was started in. A folder that cannot be entered is a wrong command line.
TEST_F(Renderer, DataFolderOptionReadsThereAndWritesWhereStarted)
{
    // The data goes into a subfolder only, and CopyData is not called, so a load that looked in
    // the starting folder would find nothing and fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("samples")));
    for (const char* name : {"FloatingIn.txt", "FloatingTri.txt"})
        ASSERT_TRUE(QFile::copy(DataFile(name), dir.filePath(QStringLiteral("samples/") + QLatin1String(name))));
    const Result plain = Render({"-C", QStringLiteral(TAVREL_DATA_DIR), "--load", "--fft", "--csv", "expected.csv"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const QByteArray expected = [&] {
        QFile f(Path("expected.csv"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A newline ends the header and each row. The count also rules out the empty array that a
    // failed read gives, which would make the comparisons below meaningless.
    ASSERT_EQ(expected.count('\n'), FFT_SIZE + 1);

    // The third form names the folder after --load and --fft, and the load must still read from
    // it: the option holds for the whole run and is not one of the commands carried out in order.
    // It also uses absolute paths for the folder and the picture.
    const QStringList forms[] = {
        {"-C", "samples", "--load", "--fft", "--csv", "b.csv", "-o", "s.png"},
        {"--directory=samples", "--load", "--fft", "--csv", "b.csv", "-o", "s.png"},
        {"--load", "--fft", "--directory", dir.filePath(QStringLiteral("samples")), "--csv", "b.csv", "-o",
         dir.filePath(QStringLiteral("s.png"))},
    };
    for (const QStringList& args : forms) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        // Removes the previous form's outputs, so that a run that wrote nothing cannot pass on old
        // files.
        QFile::remove(Path("b.csv"));
        QFile::remove(Path("s.png"));
        const Result r = Render(args);
        ASSERT_EQ(r.status, 0) << r.err;
        QFile csv(Path("b.csv"));
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        EXPECT_EQ(csv.readAll(), expected);
        EXPECT_EQ(QImage(Path("s.png")).size(), QSize(1200, 500));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("samples/b.csv"))));
    }

    // One folder that does not exist, and -C as the last word with no folder after it. Either of
    // the two messages is accepted for both.
    for (const QStringList& args : {QStringList{"-C", "no-such-folder", "--load", "--csv", "b.csv"},
                                    QStringList{"--load", "--csv", "b.csv", "-C"}}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        QFile::remove(Path("b.csv"));
        const Result r = Render(args, rendertest::InEnglish());
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.find("no-such-folder") != std::string::npos ||
                    r.err.find("needs a directory") != std::string::npos)
            << r.err;
        EXPECT_FALSE(QFile::exists(Path("b.csv")));
    }
}

TEST_F(Renderer, HelpAndVersionGoToStandardOutput)
{
    const Result help = Render({"--help"}, rendertest::InEnglish());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("-C, --directory DIR"), std::string::npos) << help.out;
    // Help that was asked for is a normal result, so it goes to standard output with status 0 and
    // standard error stays empty. No data files are copied because neither option needs them.
    EXPECT_EQ(help.err, "");
    const Result version = Render({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tavrel-render (Tavrel) 1.0.0.1\n", 0), 0U) << version.out;
    EXPECT_EQ(version.err, "");
}

// The README's two pictures, doc/input.png and doc/spectrum.png, are what the renderer draws
// now from the shipped data, pixel for pixel (run in data/: tavrel-render --load -o
// ../doc/input.png, and with --fft for the spectrum).
TEST_F(Renderer, TheReadmesPicturesAreWhatItDrawsNow)
{
    CopyData();
    // Both pairs deduce to the same type, a const char* and a QStringList, although the two names
    // differ in length; the braced list needs its elements to be of one type.
    for (const auto& [name, args] :
         {std::pair{"input.png", QStringList{"--load"}}, std::pair{"spectrum.png", QStringList{"--load", "--fft"}}}) {
        SCOPED_TRACE(name);
        const Result r = Render(args + QStringList{QStringLiteral("-o"), QLatin1String(name)});
        ASSERT_EQ(r.status, 0) << r.err;
        const QImage drawn(Path(name));
        const QImage shown(QStringLiteral(TAVREL_DATA_DIR "/../doc/") + QLatin1String(name));
        ASSERT_FALSE(shown.isNull()) << "doc/" << name << " is missing";
        // Images of different pixel formats do not compare equal in QImage even when they look the
        // same, and a PNG's format depends on how it was saved. Converting both to RGB32 leaves
        // only size and colours to differ.
        EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32))
            << "doc/" << name << " is out of date";
    }
}
