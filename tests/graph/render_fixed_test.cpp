// The renderer's fixed-point transform end to end: its stage figures, its integer steps beside
// the double steps, and its command line's mistakes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/graph/renderrun.h"

namespace {
using rendertest::Result;

// Splits each line at its first space, so "format_5 6.10" becomes out["format_5"] = "6.10" and a
// value may itself contain spaces. A name that occurs twice keeps its last value. Callers read the
// map with operator[], which gives an empty string for a figure that was not printed; std::stod
// and std::stoi then throw, and the test fails.
std::map<std::string, std::string> Figures(const std::string& text)
{
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        const std::size_t space = l.find(' ');
        // EXPECT lets the loop go on after a line without a space: npos + 1 wraps to 0, so such a
        // line is stored whole as both name and value.
        EXPECT_NE(space, std::string::npos) << l;
        out[l.substr(0, space)] = l.substr(space + 1);
    }
    return out;
}

// The rows of a step,index,real,imag file: [step * 1024 + index] = {real, imag}.
std::vector<std::pair<double, double>> Steps(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    std::istringstream in(f.readAll().toStdString());
    std::vector<std::pair<double, double>> out;
    std::string line;
    // The header has to be taken off first, or the row check below would count it as a malformed
    // row.
    std::getline(in, line);
    EXPECT_EQ(line, "step,index,real,imag");
    while (std::getline(in, line)) {
        int s = 0, n = 0;
        double re = 0, im = 0;
        EXPECT_EQ(std::sscanf(line.c_str(), "%d,%d,%lf,%lf", &s, &n, &re, &im), 4) << line;
        // Rows must come in step order, then index order, without gaps: step 3, index 5 has to be
        // row 3 * 1024 + 5 = 3077. Callers rely on this when they compute a row's place instead of
        // searching for it.
        EXPECT_EQ(static_cast<std::size_t>(s * 1024 + n), out.size()) << line;
        out.emplace_back(re, im);
    }
    return out;
}

// A command line and a fragment that its error message must contain; the tests search for the
// fragment, so the rest of the wording stays free.
struct Case {
    QStringList args;
    const char* says;
};

class RendererFixed : public rendertest::RendererFolder {
protected:
    void SetUp() override
    {
        // The base class's set-up runs before the data files are copied. Each test then starts
        // with its input in place, and the last test counts the files in the folder on that basis.
        RendererFolder::SetUp();
        CopyData();
    }
};

TEST_F(RendererFixed, HalvingAtEveryStageGivesElevenFiveAndStaysBesideTheDoubleSteps)
{
    // Both files come from one run, so the integer and the double steps compared below belong to
    // the same input.
    const Result r = Render({"--load", "--fixed", "q15", "--fixed-csv", "fixed.csv", "--stages-csv", "double.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> f = Figures(r.out);
    EXPECT_EQ(f["fixed_format"], "q15");
    EXPECT_EQ(f["fixed_schedule"], "1111111111");
    EXPECT_EQ(f["fixed_rounding"], "round");
    EXPECT_EQ(f["fixed_overflow"], "sat");
    EXPECT_EQ(f["fixed_input_scale"], "32768");
    EXPECT_EQ(f["input_format"], "1.15");
    EXPECT_EQ(f["output_format"], "11.5");
    EXPECT_EQ(f["saturations_input"], "2"); // the sine's two samples of 1.0
    // A bound far above the expected ratios, so that stage 1 passes the comparison; from then on
    // each stage must have a strictly lower ratio than the one before.
    double last = 1e9;
    for (int s = 1; s <= 10; ++s) {
        const std::string n = std::to_string(s);
        SCOPED_TRACE("stage " + n);
        EXPECT_EQ(f["saturations_" + n], "0");
        EXPECT_EQ(f["wraps_" + n], "0");
        const double snr = std::stod(f["snr_double_" + n]);
        EXPECT_LT(snr, last);
        EXPECT_GT(snr, 50.0);
        EXPECT_NEAR(std::stod(f["snr_exact_" + n]), snr, 0.5);
        last = snr;
    }
    // Each halving moves one bit from the fraction to the integer part of the 16: 1.15 at the
    // input is 6.10 after five stages and 11.5 after ten.
    EXPECT_EQ(f["format_5"], "6.10");

    // Each fixed value, in the transform's units, lies a few units of its last place from the
    // double one.
    const auto fixed = Steps(Path("fixed.csv"));
    const auto dbl = Steps(Path("double.csv"));
    // Step 0 and ten stages make 11 steps. These have to be ASSERTs, because the loops below index
    // both vectors without a bounds check.
    ASSERT_EQ(fixed.size(), 11u * 1024u);
    ASSERT_EQ(dbl.size(), fixed.size());
    for (int s = 0; s <= 10; ++s) {
        // What one integer step is worth in the double transform's units. It doubles with each
        // halving: 2^-15 at step 0, 2^-5 = 0.03125 at step 10, where the limit of 8 units below is
        // therefore 0.25.
        const double unit = std::ldexp(1.0, s - 15);
        double worst = 0;
        for (int n = 0; n < 1024; ++n) {
            const auto& a = fixed[static_cast<std::size_t>(s * 1024 + n)];
            const auto& b = dbl[static_cast<std::size_t>(s * 1024 + n)];
            worst = std::max({worst, std::fabs(a.first * unit - b.first), std::fabs(a.second * unit - b.second)});
        }
        EXPECT_LE(worst, 8 * unit) << "step " << s;
        // Some difference is required too, which shows that the integers were really rounded. Even
        // step 0 has one: a sample of 1.0 would need 32768, and q15 ends at 32767.
        EXPECT_GT(worst, 0.0) << "step " << s;
    }
}

TEST_F(RendererFixed, ScheduleRoundingAndOverflowAreTheChosenOnes)
{
    // Without halving the 6000 Hz sine grows out of the range and saturates.
    Result r = Render({"--load", "--fixed", "q15:none:trunc:sat"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> f = Figures(r.out);
    EXPECT_EQ(f["fixed_schedule"], "0000000000");
    EXPECT_EQ(f["fixed_rounding"], "trunc");
    EXPECT_EQ(f["output_format"], "1.15");
    // Adds up the ten stages and leaves out saturations_input, so that clipping of the samples
    // themselves cannot satisfy the check.
    int saturated = 0;
    for (int s = 1; s <= 10; ++s)
        saturated += std::stoi(f["saturations_" + std::to_string(s)]);
    EXPECT_GT(saturated, 1000);
    EXPECT_LT(std::stod(f["snr_double_10"]), 10.0);

    // Five ones in the schedule move five bits, so q31's 1.31 ends as 6.26. The option is written
    // with an equals sign here, which covers that form as well.
    r = Render({"--load", "--fixed=q31:1111100000:round:wrap", "--fixed-scale", "16384"});
    ASSERT_EQ(r.status, 0) << r.err;
    f = Figures(r.out);
    EXPECT_EQ(f["fixed_format"], "q31");
    EXPECT_EQ(f["fixed_schedule"], "1111100000");
    EXPECT_EQ(f["fixed_overflow"], "wrap");
    EXPECT_EQ(f["fixed_input_scale"], "16384");
    EXPECT_EQ(f["saturations_input"], "0");
    EXPECT_EQ(f["output_format"], "6.26");
    EXPECT_EQ(f["wraps_1"], "0");
}

// -o draws the stage figures as the fixed-point window shows them: the noise of each step in
// blue over the plot box, and the table under it.
TEST_F(RendererFixed, PictureIsTheFixedPointWindowsPage)
{
    const Result r = Render({"--load", "--fixed", "q15", "-o", "fixed.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage img(Path("fixed.png"));
    // An image that could not be loaded has size 0 x 0, so this also catches a missing picture
    // before its pixels are read.
    ASSERT_EQ(img.size(), QSize(1200, 700));
    int blue = 0;
    // The box is 1024 columns wide, x from 80 to 1103. Pixels count only when they are exactly
    // pure blue, so shades blended at the edge of a line add nothing.
    for (int y = 130; y <= 290; ++y)
        for (int x = 80; x < 1104; ++x)
            blue += img.pixelColor(x, y) == QColor(0, 0, 255) ? 1 : 0;
    EXPECT_GT(blue, 900);
}

// A device's output in integers, its format stated by --compare-format: the fixed-point choice
// it matches bit for bit, or, with one bin changed by an LSB, none and the nearest (status 1).
TEST_F(RendererFixed, ADevicesIntegersAreMatchedBitForBitAndTheirDifferencesSaidInLsb)
{
    Result r = Render({"--load", "--fixed", "q15:none:trunc:sat", "--fixed-csv", "fixed.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::pair<double, double>> steps = Steps(Path("fixed.csv"));
    ASSERT_EQ(steps.size(), 11u * 1024u);
    // Writes the 1024 rows of step 10 as "bin real imag", with 1 added to the real part of the bin
    // numbered changed. The ASSERT inside leaves the lambda, not the test. The file is closed when
    // f goes out of scope, before the renderer reads it.
    const auto write = [this, &steps](const char* name, int changed) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        std::string text = "bin real imag\n";
        for (int k = 0; k < 1024; ++k) {
            const auto& v = steps[static_cast<std::size_t>(10 * 1024 + k)];
            text += std::to_string(k) + " " + std::to_string(static_cast<long long>(v.first) + (k == changed ? 1 : 0)) +
                    " " + std::to_string(static_cast<long long>(v.second)) + "\n";
        }
        f.write(text.c_str());
    };
    // No bin has the number -1, so device.txt is the exact output, while device1.txt differs from
    // it by one in bin 100.
    write("device.txt", -1);
    write("device1.txt", 100);

    r = Render({"--load", "--compare", "device.txt", "--compare-format", "q15"});
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind with position 0 can match at the very start alone, so a result of 0 means "begins
    // with". What follows "form " is left unchecked.
    EXPECT_EQ(r.out.rfind("format q15\nfixed_match q15:none:trunc:sat\nfixed_choices_matching 1\n"
                          "fixed_choices_searched 80\nlargest_difference_lsb 0\nbins_differing 0\nform ",
                          0),
              0u)
        << r.out;

    r = Render({"--load", "--compare", "device1.txt", "--compare-format=q15"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out.rfind("format q15\nfixed_match none\nfixed_nearest q15:none:trunc:sat\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\nlargest_difference_lsb 1\nbins_differing 1\nbin_difference_lsb 100 1\n"), std::string::npos)
        << r.out;

    // Without a format the same numbers are a floating-point file, compared as ever.
    r = Render({"--load", "--compare", "device.txt"});
    // The report now begins directly with "form ", without the format and fixed_match lines that
    // come first when a format is given.
    EXPECT_EQ(r.out.rfind("form ", 0), 0u) << r.out;

    const Case cases[] = {
        {{"--load", "--compare", "device.txt", "--compare-format", "q16"},
         "'--compare-format' needs a format q15, q31 or float, not 'q16'"},
        {{"--load", "--compare-format", "q15"}, "--compare-format says the format of the --compare file"},
        {{"--load", "--compare", "fixed.csv", "--compare-format", "q31"}, "--compare:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        // The expected fragments are English, while the renderer's own language is Japanese, so
        // the locale has to be set for these runs.
        r = Render(c.args, rendertest::InEnglish());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(RendererFixed, BadFixedOptionsAreUsageErrorsAndWriteNothing)
{
    // The parts of --fixed are format, schedule, rounding and overflow, and the cases spoil them
    // one after another. "111110000" has nine digits, one too few, and the "more" case has five
    // parts. The later cases cover repeated, missing and conflicting options.
    const Case cases[] = {
        {{"--fixed", "q15"}, "--fixed needs --load"},
        {{"--load", "--fixed", "q16"}, "'--fixed' needs a format q15 or q31, not 'q16'"},
        {{"--load", "--fixed", "q15:half"}, "a schedule all, none or ten digits"},
        {{"--load", "--fixed", "q15:111110000"}, "a schedule all, none or ten digits"},
        {{"--load", "--fixed", "q15:all:nearest"}, "a rounding round or trunc"},
        {{"--load", "--fixed", "q31:all:round:clip"}, "an overflow sat or wrap"},
        {{"--load", "--fixed", "q31:all:round:sat:more"}, "at most four parts"},
        {{"--load", "--fixed", "q15", "--fixed", "q31"}, "'--fixed' is given more than once"},
        {{"--load", "--fixed"}, "'--fixed' needs a format q15 or q31"},
        {{"--load", "--fixed-csv", "f.csv"}, "--fixed-csv needs --fixed FORMAT"},
        {{"--load", "--fixed-scale", "2", "--accuracy"}, "--fixed-scale needs --fixed FORMAT"},
        {{"--load", "--fixed", "q15", "--fixed-scale", "0"}, "'--fixed-scale' needs a number above 0, not '0'"},
        {{"--load", "--fixed", "q15", "--fixed-scale", "inf"}, "'--fixed-scale' needs a number above 0"},
        {{"--load", "--fixed", "q15", "--fixed-csv", "f.csv", "--csv", "f.csv"}, "is named for two outputs"},
        {{"--load", "--fixed", "q15", "--stage", "3", "-o", "x.png"}, "--fixed chooses what -o draws"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const Result r = Render(c.args, rendertest::InEnglish());
        // EXPECT rather than ASSERT, so one wrong case does not hide the results of those after
        // it; the trace names the command line that failed.
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // Counted once after all the cases, since an f.csv or x.png left by any of them would raise
    // the number above two.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // the data files alone
}
} // namespace
