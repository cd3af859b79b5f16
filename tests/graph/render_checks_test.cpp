// The renderer's checks end to end: the trig table report, the error at every step and
// another transform's spectrum compared, run as a user would run them, in a folder with the
// data files; their outputs, messages and exit status.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/graph/renderrun.h"

namespace {
using rendertest::DataFile;
using rendertest::Result;

// getline drops the newline and a final newline adds no empty entry, while an empty line in the
// middle is kept. The exact line counts and fixed indexes in the tests below rely on this.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class RendererChecks : public rendertest::RendererFolder {
protected:
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the base's must be called here, ahead
        // of the copy into the folder.
        RendererFolder::SetUp();
        CopyData();
    }

    // Replaces line nLine (from 0) of the table file.
    void ChangeTableLine(int nLine, const char* text)
    {
        QFile f(dir.filePath(QStringLiteral("FloatingTri.txt")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Splitting and joining at the same character gives back every other line unchanged,
        // including the empty last element when the file ends in a newline. nLine must be an
        // existing index, as it is not checked.
        QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        lines[nLine] = text;
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The destructor of f flushes and closes the file on return, so the next run of the
        // renderer reads the whole table.
        f.write(lines.join('\n'));
    }
};

TEST_F(RendererChecks, TableReportListsTheWorstRowsFirst)
{
    Result r = Render({"--load", "--table-report"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 15u + 1u + 8u) << r.out;
    EXPECT_EQ(lines[0], "sine positive");
    EXPECT_EQ(lines[1], "rows_correctly_rounded_single 1024");
    EXPECT_EQ(lines[6], "table_origin rounded-single");
    EXPECT_EQ(lines[14].rfind("table_cost_loaded ", 0), 0u) << lines[14];
    EXPECT_EQ(lines[15], "row,read,exact,ulps_single,ulps_double,abs_error");

    // Row 300 (line 301), cos(2*pi*300/1024) = -0.26671275747489838633..., three floats
    // (of 2^-25 there) further from zero than the shipped -0.266712755.
    ChangeTableLine(300, "-0.266712844");
    r = Render({"--load", "--table-report"});
    ASSERT_EQ(r.status, 0) << r.err;
    lines = Lines(r.out);
    // At least one row must follow the column names, as lines[16] is read next.
    ASSERT_GE(lines.size(), 17u);
    EXPECT_EQ(lines[1], "rows_correctly_rounded_single 1023");
    // Three floats off in one row: single values, but not all the nearest.
    EXPECT_EQ(lines[6], "table_origin none");
    EXPECT_EQ(lines[16].substr(0, 4), "300,") << lines[16];
    // row,read,exact,ulps_single,ulps_double,abs_error
    std::vector<std::string> fields;
    std::istringstream row(lines[16]);
    for (std::string f; std::getline(row, f, ',');)
        fields.push_back(f);
    ASSERT_EQ(fields.size(), 6u);
    // The report gives the value as a float holds it, so the comparison is with the float literal
    // widened to double, not with the decimal text.
    EXPECT_EQ(std::stod(fields[1]), static_cast<double>(-0.266712844f));
    EXPECT_NEAR(std::stod(fields[2]), -0.26671275747489838633, 1e-16);
    // The error is signed, read minus exact, in units of the float spacing: about -8.69e-8 / 2^-25
    // = -2.916.
    EXPECT_NEAR(std::stod(fields[3]), -2.91577603038913844, 1e-6);

    // cos(pi/2) as a float computation leaves it: the absolute error, the ulps left empty.
    ChangeTableLine(256, "-4.37113883e-08");
    r = Render({"--load", "--table-report"});
    ASSERT_EQ(r.status, 0) << r.err;
    lines = Lines(r.out);
    ASSERT_GE(lines.size(), 17u);
    // Row 300 is still changed in the file. Row 256 comes before it although its absolute error is
    // the smaller one, 4.4e-8 against 8.7e-8, so the rows are not ordered by abs_error alone.
    EXPECT_EQ(lines[16], "256,-4.3711388286737929e-08,0,,,-4.3711388286737929e-08") << r.out;
}

TEST_F(RendererChecks, TableOfTheUsualForwardTransformIsReportedAsMinusSine)
{
    QFile f(Path("FloatingTri.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    // Putting a minus in front works only because these values carry no sign of their own. Row
    // 512, the sine of 0, is left as it is.
    for (int j = 513; j < 1024; ++j)
        lines[j] = "-" + lines[j];
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join('\n'));
    // Closed by hand, since f is still in scope when the renderer reads the table.
    f.close();
    const Result r = Render({"--load", "--table-report"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).at(0), "sine negative");
    // Changing the sign leaves the rounding as it was, so all rows still count once the report
    // measures them against minus sine.
    EXPECT_EQ(Lines(r.out).at(1), "rows_correctly_rounded_single 1024");
}

// The first run writes the program's own spectrum, and the second reads it back as if another
// transform had made it.
TEST_F(RendererChecks, OwnCsvComparesAsNoDifferenceAndDrawsTheComparison)
{
    ASSERT_EQ(Render({"--load", "--fft", "--csv", "own.csv"}).status, 0);
    const Result r = Render({"--load", "--compare", "own.csv", "-o", "cmp.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 7u) << r.out;
    // Against the exact DFT the program's spectrum carries its table's single precision.
    EXPECT_EQ(lines[0], "form same scale 1 order natural layout full precision single");
    // A difference of exactly 0 also needs the CSV to carry every double without loss.
    EXPECT_EQ(lines[1], "difference_from_tavrel_absolute 0");
    EXPECT_EQ(lines[2], "difference_from_tavrel_relative 0");
    // The column names repeat the form found in lines[0], so they change with it. The row after
    // them is the peak's: bins 63 and 961 = 1024 - 63 mirror each other for a real signal, so
    // either may come first.
    EXPECT_EQ(lines[6],
              "bin,file_real,file_imag,tavrel_same_scale_1_natural_full_real,tavrel_same_scale_1_natural_full_"
              "imag,exact_same_scale_1_natural_full_real,exact_same_scale_1_natural_full_imag,abs_from_tavrel,"
              "abs_from_exact");
    // The peak, where the table's error weighs most, has the largest difference from the exact.
    EXPECT_TRUE(lines[7].rfind("63,", 0) == 0 || lines[7].rfind("961,", 0) == 0) << lines[7];
    const QImage img(Path("cmp.png"));
    ASSERT_EQ(img.size(), QSize(1200, 650));
    // Only pure green counts, over the 1024 columns from x 80 and 161 rows. The bound of 500 is
    // loose: it asks for a drawn curve, not an exact picture.
    int green = 0;
    for (int y = 145; y <= 305; ++y)
        for (int x = 80; x < 1104; ++x)
            green += img.pixelColor(x, y) == QColor(0, 255, 0) ? 1 : 0;
    EXPECT_GT(green, 500);

    // From another folder, the file is found where the renderer was started.
    const Result there = Render({"-C", QStringLiteral(TAVREL_DATA_DIR), "--load", "--compare", "own.csv"});
    EXPECT_EQ(there.status, 0) << there.err;
}

// A table of -sin (the usual forward transform's) is measured against the forward DFT: its
// figures are those of the shipped table, and the exponent is said.
TEST_F(RendererChecks, MinusSineTableIsMeasuredAgainstTheForwardDft)
{
    QFile f(Path("FloatingTri.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<std::string> rows = Lines(f.readAll().toStdString());
    f.close();
    // Checked before the loop below indexes up to row 1023.
    ASSERT_EQ(rows.size(), 1024u);
    for (std::size_t j = 513; j < 1024; ++j)
        rows[j] = "-" + rows[j];
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const std::string& row : rows)
        f.write((row + "\n").c_str());
    f.close();
    const Result r = Render({"--load", "--accuracy", "--step-errors", "e.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // sscanf leaves the variable alone on lines that do not begin with the figure's name, so every
    // line can be tried. Starting at 1.0 makes the test fail if the figure is never printed.
    double whole = 1.0;
    bool negative = false;
    for (const std::string& l : Lines(r.out)) {
        std::sscanf(l.c_str(), "whole_error_relative %lf", &whole);
        negative = negative || l == "exact_exponent negative";
    }
    // With the other sign in the exponent, the imaginary parts for a real signal would have the
    // opposite sign, and the error would be far above this bound.
    EXPECT_LT(whole, 1e-7) << r.out;
    EXPECT_TRUE(negative) << r.out;
    QFile e(Path("e.csv"));
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    double worst = 0.0;
    for (const std::string& l : Lines(e.readAll().toStdString())) {
        int step = 0, index = 0;
        double abs = 0.0, rounding = 0.0;
        // The line of column names yields no number and is passed over; abs takes the third
        // column, abs_whole.
        if (std::sscanf(l.c_str(), "%d,%d,%lf,%lf", &step, &index, &abs, &rounding) == 4)
            worst = std::max(worst, abs);
    }
    EXPECT_LT(worst, 1e-4);
}

// A file that fits no form: 'form none', the nearest and its residual, status 1; the
// comparison is still written and drawn.
TEST_F(RendererChecks, SpectrumOfNoFormIsSaidAsNoneWithTheNearest)
{
    ASSERT_EQ(Render({"--load", "--fft", "--csv", "own.csv"}).status, 0);
    QFile f(Path("own.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::vector<std::string> rows = Lines(f.readAll().toStdString());
    f.close();
    std::string tripled = "index,real,imag\n";
    for (std::size_t i = 1; i < rows.size(); ++i) {
        int k = 0;
        double in = 0, tr = 0, re = 0, im = 0, pw = 0;
        // Of the six columns only the bin and the fourth and fifth, the real and imaginary parts,
        // are used again.
        ASSERT_EQ(std::sscanf(rows[i].c_str(), "%d,%lf,%lf,%lf,%lf,%lf", &k, &in, &tr, &re, &im, &pw), 6);
        char line[120];
        // 17 significant digits bring a double back exactly, so the factor of 3 is the only change
        // beyond the rounding of the product.
        std::snprintf(line, sizeof line, "%d,%.17g,%.17g\n", k, 3 * re, 3 * im);
        tripled += line;
    }
    QFile out(Path("tripled.csv"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(tripled.c_str());
    out.close();
    const Result r = Render({"--load", "--compare", "tripled.csv", "-o", "cmp.png"});
    // Status 1 means the comparison ran but found no form; usage errors give 2.
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], "form none");
    // The distance is relative to the scale tried: against 1 it is |3 - 1| / 1 = 2, against N =
    // 1024 it is 1021 / 1024 = 0.997. So N is the nearer, although 3 is closer to 1 as a number.
    EXPECT_EQ(lines[1], "nearest same scale N order natural layout full");
    double residual = 0.0;
    ASSERT_EQ(std::sscanf(lines[2].c_str(), "nearest_residual %lf", &residual), 1) << lines[2];
    EXPECT_NEAR(residual, 1021.0 / 1024.0, 1e-6); // |3 - 1024| / 1024
    EXPECT_TRUE(QFile::exists(Path("cmp.png")));
}

TEST_F(RendererChecks, StepErrorsCsvHoldsEveryStepAndEndsAtTheAccuracyFigure)
{
    const Result r = Render({"--load", "--step-errors", "e.csv", "--accuracy"});
    ASSERT_EQ(r.status, 0) << r.err;
    QFile f(Path("e.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::vector<std::string> lines = Lines(f.readAll().toStdString());
    // One line of column names, then steps 0 to 10 with 1024 values each: the permutation and the
    // ten passes of a 1024-point transform.
    ASSERT_EQ(lines.size(), 1u + 11u * 1024u);
    EXPECT_EQ(lines[0], "step,index,abs_whole,abs_rounding");
    double whole10 = 0.0, rounding10 = 0.0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        int step = -1, index = -1;
        double whole = -1, rounding = -1;
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d,%d,%lf,%lf", &step, &index, &whole, &rounding), 4) << lines[i];
        ASSERT_EQ(step, static_cast<int>((i - 1) / 1024));
        ASSERT_EQ(index, static_cast<int>((i - 1) % 1024));
        if (step == 0) {
            // The permutation moves numbers without arithmetic.
            ASSERT_EQ(whole, 0.0);
            ASSERT_EQ(rounding, 0.0);
        }
        // Step 10 is the finished spectrum, so its largest errors must be the figures that
        // --accuracy prints.
        if (step == 10) {
            whole10 = std::max(whole10, whole);
            rounding10 = std::max(rounding10, rounding);
        }
    }
    double wholeFigure = 0.0, roundingFigure = 0.0;
    for (const std::string& l : Lines(r.out)) {
        std::sscanf(l.c_str(), "whole_error_absolute %lf", &wholeFigure);
        std::sscanf(l.c_str(), "rounding_error_absolute %lf", &roundingFigure);
    }
    EXPECT_NEAR(whole10, wholeFigure, wholeFigure * 1e-6);
    // Compared without tolerance, so both outputs must give the same largest error with digits
    // that read back to the same double.
    EXPECT_EQ(rounding10, roundingFigure);
}

TEST_F(RendererChecks, BadCheckOptionsAreUsageErrorsAndWriteNothing)
{
    QFile bad(Path("bad.csv"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("index,real,imag\n0,1,x\n");
    bad.close();
    struct Case {
        QStringList args;
        const char* says;
    };
    // says is a part of the expected error text, except for "none.csv\n", which only marks the
    // case of a file that does not exist.
    const Case cases[] = {
        {{"--table-report"}, "--table-report needs --load"},
        {{"--fft", "--step-errors", "e.csv"}, "--step-errors needs --load"},
        {{"--load", "--step-errors"}, "'--step-errors' needs a file name"},
        {{"--load", "--step-errors", "e.csv", "--csv", "e.csv"}, "is named for two outputs"},
        {{"--fft", "--compare", "bad.csv"}, "--compare needs --load"},
        {{"--load", "--compare"}, "'--compare' needs a file name"},
        {{"--load", "--compare", "none.csv", "-o", "x.png"}, "none.csv\n"},
        {{"--load", "--compare", "bad.csv", "-o", "x.png"},
         "--compare: bad.csv Column 3 of line 2, \"x\", is not a number"},
        {{"--load", "--compare", "bad.csv", "--stage", "3", "-o", "x.png"}, "--stage and --compare both choose"},
        {{"--load", "--compare", "bad.csv", "--csv", "bad.csv"}, "is the file given to --compare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // The messages are matched as English text, so the run must not follow the language of the
        // machine.
        const Result r = Render(c.args, rendertest::InEnglish());
        EXPECT_EQ(r.status, 2);
        if (std::string(c.says) == "none.csv\n")
            EXPECT_NE(r.err.find("This file could not be opened."), std::string::npos) << r.err;
        else
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Counted once after all cases: an e.csv or x.png left by any of them would raise the number.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3); // the data files and bad.csv
}
} // namespace
