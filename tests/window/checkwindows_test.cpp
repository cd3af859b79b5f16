// The table check, the comparison and the fixed-point windows under Xvfb, opened from the menu
// after a load: their plots, the other program's spectrum typed into the file dialog, and the
// fixed-point format switched from the keyboard.

#include <QImage>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/realwindow.h"
#include "tests/support/xserver.h"

namespace {

using namespace std::chrono_literals;
using namespace testsupport;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

bool IsOrange(QRgb c) { return qRed(c) > 200 && qGreen(c) > 100 && qGreen(c) < 160 && qBlue(c) < 60; }

// FFT > table check, chosen with the mouse after a load: a window beside the main one with the
// rows' errors plotted in blue and the worst row marked in orange.
TEST_F(RealWindow, TableCheckWindowOpensFromTheMenuWithItsPlots)
{
    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(kFftTableCheck);
    const std::string wid = WaitForWindowNamed(m_pid, "表の検査");
    ASSERT_FALSE(wid.empty()) << "no table window; its output:\n" << Log();
    EXPECT_NE(wid, m_wid);
    const std::optional<Rect> g = WindowGeometry(wid);
    ASSERT_TRUE(g.has_value());
    // The first two plots, the rows' errors in single and in double precision.
    const Rect plots{g->x + 60, g->y + 100, std::min(g->w - 60, 1080), std::min(g->h - 100, 420)};
    const QImage img = WaitForScreen([&](const QImage& s) { return Count(s, plots, IsBlue) > 1000; });
    EXPECT_GT(Count(img, plots, IsBlue), 1000) << "no plots in " << *g;
    EXPECT_GT(Count(img, plots, IsOrange), 100) << "no marked row in " << *g;
}

// FFT > compare, chosen with the mouse after a load: the file's name typed into the dialog,
// then a window with the differences of every bin in red and green.
TEST_F(RealWindow, CompareWindowOpensFromTheMenuWithTheFileTypedIntoTheDialog)
{
    // numpy's kind of spectrum of the shipped input (the usual negative exponent), by a direct
    // sum in double, in numpy's savetxt form.
    std::vector<double> x;
    {
        std::FILE* in = std::fopen((m_dir / "FloatingIn.txt").c_str(), "r");
        ASSERT_NE(in, nullptr);
        float v = 0;
        while (x.size() < 1024 && std::fscanf(in, "%f", &v) == 1)
            x.push_back(v);
        std::fclose(in);
    }
    ASSERT_EQ(x.size(), 1024u);
    const fs::path spectrum = m_dir / "other.txt";
    {
        std::FILE* out = std::fopen(spectrum.c_str(), "w");
        ASSERT_NE(out, nullptr);
        for (int k = 0; k < 1024; ++k) {
            double re = 0.0, im = 0.0;
            for (int n = 0; n < 1024; ++n) {
                const double a = 2.0 * 3.14159265358979323846 * ((n * k) % 1024) / 1024;
                re += x[static_cast<std::size_t>(n)] * std::cos(a);
                im -= x[static_cast<std::size_t>(n)] * std::sin(a);
            }
            std::fprintf(out, "%.18e %.18e %.18e\n", static_cast<double>(k), re, im);
        }
        ASSERT_EQ(std::fclose(out), 0);
    }
    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(kFftCompare);
    const std::string dialog = WaitForWindowNamed(m_pid, "比較するスペクトル");
    ASSERT_FALSE(dialog.empty()) << "no file dialog; its output:\n" << Log();
    // The dialog shows the folder the program was started in: the file's name is typed, and
    // Return pressed once the name field shows it, not before.
    ASSERT_TRUE(TypeText(dialog, "other.txt")) << "the file dialog did not take the keyboard focus";
    const std::optional<Rect> d = WindowGeometry(dialog);
    ASSERT_TRUE(d.has_value());
    const Rect field{d->x, d->bottom() - 100, d->w * 2 / 3, 100};
    const QImage typed =
        WaitForScreen([&](const QImage& s) { return TextMatch(s, field, QStringLiteral("other.txt")) > 0.9; });
    ASSERT_GT(TextMatch(typed, field, QStringLiteral("other.txt")), 0.9) << "the name field does not show the name";
    ASSERT_TRUE(PressKeys(dialog, {"Return"})) << "the file dialog did not keep the keyboard focus";
    const std::string wid = WaitForWindowNamed(m_pid, "他のFFTの出力との比較");
    ASSERT_FALSE(wid.empty()) << "no comparison window; its output:\n" << Log();
    const std::optional<Rect> g = WindowGeometry(wid);
    ASSERT_TRUE(g.has_value());
    // The plot box of the picture, between its top (145) and bottom (305) edges.
    const Rect plot{g->x + 60, g->y + 130, std::min(g->w - 60, 1080), 200};
    const QImage img = WaitForScreen([&](const QImage& s) { return Count(s, plot, IsGreen) > 500; });
    EXPECT_GT(Count(img, plot, IsGreen), 500) << "no differences in " << *g;
    EXPECT_GT(Count(img, plot, IsRed), 500) << "no differences from Tavrel's in " << *g;
}

// FFT > fixed point, chosen with the mouse after a load: a window with the noise of each step
// plotted in blue (against the double transform; in q15 the red against the exact one lies
// under it); Q, with the pointer over the picture, switches q15 to q31, whose noise against the
// exact transform (red) stands apart from the double's from stage 3 on.
TEST_F(RealWindow, FixedPointWindowOpensFromTheMenuAndQSwitchesTheFormat)
{
    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(kFftFixedPoint);
    const std::string wid = WaitForWindowNamed(m_pid, "固定小数点の段ごとの精度");
    ASSERT_FALSE(wid.empty()) << "no fixed-point window; its output:\n" << Log();
    EXPECT_NE(wid, m_wid);
    const std::optional<Rect> g = WindowGeometry(wid);
    ASSERT_TRUE(g.has_value());
    // The plot box of the picture, between its top (130) and bottom (290) edges.
    const Rect plot{g->x + 60, g->y + 110, std::min(g->w - 60, 1080), 200};
    QImage img = WaitForScreen([&](const QImage& s) { return Count(s, plot, IsBlue) > 300; });
    EXPECT_GT(Count(img, plot, IsBlue), 300) << "no noise against the double transform in " << *g;
    const QImage q15 = img.copy(plot.x, plot.y, plot.w, plot.h);

    ClickAt(g->x + g->w - 40, g->y + 30);
    ASSERT_TRUE(PressKeys(wid, {"q"})) << "the fixed-point window did not take the keyboard focus";
    img = WaitForScreen([&](const QImage& s) { return s.copy(plot.x, plot.y, plot.w, plot.h) != q15; });
    EXPECT_NE(img.copy(plot.x, plot.y, plot.w, plot.h), q15) << "Q did not change the plot";
    img = WaitForScreen([&](const QImage& s) { return Count(s, plot, IsRed) > 300; });
    EXPECT_GT(Count(img, plot, IsBlue), 300) << "no noise plotted in q31 in " << *g;
    EXPECT_GT(Count(img, plot, IsRed), 300) << "no noise against the exact transform in " << *g;
}

} // namespace
