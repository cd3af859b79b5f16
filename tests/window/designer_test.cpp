// The signal designer under Xvfb: chosen from the menu, a preset written with the keyboard over
// the data files once the box's question is answered, and the spectrum of what it wrote; on a
// projector's small screen, the whole dialog with its frame and its buttons in sight, the plots
// smaller, and the readout under the pointer.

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

// FFT > signal design: the designer comes up beside the main window with the preset list in
// focus; two steps down the list is the tone exactly on bin 63; Enter writes (the shipped
// files are there, so a box asks, and Enter says yes) and loads. After FFT > run the spectrum
// shows one peak pair, at bins 63 and 961, and nothing beside it: no leakage.
TEST_F(RealWindow, DesignerWritesTheOnBinToneAndTheSpectrumHasNoLeakage)
{
    ChooseFromFftMenu(kFftDesigner);
    const auto findDesigner = [&] {
        const std::vector<std::string> w = Words(Capture(
            {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(m_pid), "--name", "信号の設計"}));
        return w.empty() ? std::string() : w.front();
    };
    const std::string wid = WaitForWindowNamed(m_pid, "信号の設計");
    ASSERT_FALSE(wid.empty()) << "no designer; its output:\n" << Log();
    const std::optional<Rect> g = WindowGeometry(wid);
    ASSERT_TRUE(g.has_value());
    // The live plot: the blue samples and the red spectrum in the picture at the top.
    const Rect picture{g->x, g->y, g->w, 560};
    QImage img = WaitForScreen([&](const QImage& s) { return Count(s, picture, IsRed) > 100; });
    EXPECT_GT(Count(img, picture, IsBlue), 300);
    img.save(QStringLiteral("designer.png"));

    // On the keyboard, as a person types into the designer in front.
    ASSERT_TRUE(PressKeys(wid, {"Down", "Down", "Return"})) << "the designer did not take the keyboard focus";
    // The question whether to replace the two files, answered yes once it has the keys.
    const std::string question = WaitForWindowNamed(m_pid, "^Tavrel$");
    ASSERT_FALSE(question.empty()) << "no question whether to replace the files; its output:\n" << Log();
    ASSERT_TRUE(PressKeys(question, {"Return"})) << "the question did not take the keyboard focus";
    for (auto deadline = Clock::now() + kTimeout; !findDesigner().empty() && Clock::now() < deadline;)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(findDesigner().empty()) << "the designer did not close; its output:\n" << Log();
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });

    ChooseFromFftMenu(kFftRun);
    img = WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 40, 1025, 200), IsGreen) > 500; });
    // Off the zero line (y 120, the red trace 2 wide) only the columns of the peaks hold a trace.
    int beside = 0;
    int peaks = 0;
    for (int x = 0; x <= 1024; ++x) {
        const bool nearPeak = (x >= 62 && x <= 64) || (x >= 960 && x <= 962);
        const int off = Count(img, InView(80 + x, 40, 1, 78), IsGreen) +
                        Count(img, InView(80 + x, 123, 1, 78), IsGreen) + Count(img, InView(80 + x, 40, 1, 78), IsRed) +
                        Count(img, InView(80 + x, 123, 1, 78), IsRed);
        (nearPeak ? peaks : beside) += off;
    }
    EXPECT_EQ(beside, 0) << "leakage beside the peaks";
    EXPECT_GT(peaks, 40) << "the peak pair";
    // The power spectrum: 512 squared reaches 41 pixels above its zero line (y 370), at the
    // two peaks only.
    int powerBeside = 0;
    for (int x = 0; x <= 1024; ++x)
        if (!((x >= 62 && x <= 64) || (x >= 960 && x <= 962)))
            powerBeside += Count(img, InView(80 + x, 290, 1, 79), IsBlue);
    EXPECT_EQ(powerBeside, 0);
    EXPECT_GT(Count(img, InView(80 + 63, 329, 1, 41), IsBlue), 30);
    // The file written: sample 1 of the tone on bin 63, sin(2 pi 63 / 1024).
    std::FILE* in = std::fopen((m_dir / "FloatingIn.txt").c_str(), "r");
    ASSERT_NE(in, nullptr);
    float first = -1.0f;
    float second = -1.0f;
    EXPECT_EQ(std::fscanf(in, "%f %f", &first, &second), 2);
    std::fclose(in);
    EXPECT_EQ(first, 0.0f);
    EXPECT_NEAR(second, std::sin(2.0L * 3.14159265358979323846264338327950288L * 63.0L / 1024.0L), 1e-7);
}

// The designer on the screen as it is (tests/window/CMakeLists.txt runs it on a projector's
// 1024x768 under a window manager), the main window at the size it first shows with.
class DesignerOnTheScreen : public RealWindow {
protected:
    DesignerOnTheScreen() { m_bKeepFirstSize = true; }
};

// The whole dialog lies on the screen with its window manager's frame; its buttons are in
// sight and work (閉じる, the rightmost, closes it when clicked); the plots are drawn whole,
// smaller where the screen is small; the 60000 Hz preset gets its line on folding back; and
// the pointer over the spectrum's bin 395 marks it and writes the readout under the plots.
TEST_F(DesignerOnTheScreen, TheDialogAndItsButtonsAreOnTheScreen)
{
    ChooseFromFftMenu(kFftDesigner);
    const std::string wid = WaitForWindowNamed(m_pid, "信号の設計");
    ASSERT_FALSE(wid.empty()) << "no designer; its output:\n" << Log();
    std::optional<Rect> g, before;
    for (auto deadline = Clock::now() + kTimeout; Clock::now() < deadline;) {
        before = g;
        std::this_thread::sleep_for(300ms);
        g = WindowGeometry(wid);
        if (g && before && g->x == before->x && g->y == before->y && g->w == before->w && g->h == before->h)
            break;
    }
    ASSERT_TRUE(g.has_value());
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::string extents = Capture({"xprop", "-id", wid, "_NET_FRAME_EXTENTS"});
    if (const auto eq = extents.find("= "); eq != std::string::npos)
        std::sscanf(extents.c_str() + eq + 2, "%d, %d, %d, %d", &left, &right, &top, &bottom);
    const Rect frame{g->x - left, g->y - top, g->w + left + right, g->h + top + bottom};
    // The picture's plots: red and blue traces in the client's upper part.
    const Rect upper{g->x, g->y, g->w, g->h / 2};
    QImage shot = WaitForScreen([&](const QImage& s) { return Count(s, upper, IsRed) > 100; });
    shot.save(QStringLiteral("designer-%1x%2.png").arg(shot.width()).arg(shot.height()));
    std::ostringstream where;
    where << "screen " << shot.width() << "x" << shot.height() << ", frame " << frame << ", client " << *g;
    SCOPED_TRACE(where.str());
    EXPECT_GE(frame.x, 0);
    EXPECT_GE(frame.y, 0);
    EXPECT_LE(frame.right(), shot.width());
    EXPECT_LE(frame.bottom(), shot.height());
    EXPECT_GT(Count(shot, upper, IsBlue), 300);
    if (shot.width() <= 1024) {
        EXPECT_GE(top, 10) << "no window manager's frame";
    }

    // The samples' box by its grey frame in the picture, 1032 units wide: from it the scale the
    // picture is drawn at, and where bin 395 of the spectrum's box lies (360 units lower).
    // The grid's grey, lighter where the picture is drawn smaller than a pixel a unit.
    const auto grey = [](QRgb c) {
        return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= 190 && qRed(c) <= 240;
    };
    // Its top edge: the longest run of grey in a row of the picture's upper part.
    Rect samplesFrame;
    for (int y = g->y; y < g->y + g->h / 4; ++y)
        for (int x = g->x, run = 0; x < g->right(); ++x) {
            run = grey(shot.pixel(x, y)) ? run + 1 : 0;
            if (run > samplesFrame.w)
                samplesFrame = Rect{x - run + 1, y, run, 1};
        }
    ASSERT_GT(samplesFrame.w, 500);
    const double scale = (samplesFrame.w - 1) / 1032.0;
    const auto at = [&](double ux, double uy) {
        return std::pair<int, int>{static_cast<int>(std::lround(samplesFrame.x + (ux - 80) * scale)),
                                   static_cast<int>(std::lround(samplesFrame.y + (uy - 32) * scale))};
    };
    // The 60000 Hz preset, four down the list, which has the focus: the peak pair moves to bins
    // 395 and 629 and a line under the plots says where the tone folds back to.
    const auto [lineX, lineY] = at(84, 496);
    const Rect foldLine{lineX, lineY, static_cast<int>(900 * scale), static_cast<int>(18 * scale)};
    EXPECT_EQ(Count(shot, foldLine, IsDark), 0) << "a fold line for the 6000 Hz tone";
    ASSERT_TRUE(PressKeys(wid, {"Down", "Down", "Down", "Down"}));
    const std::pair<int, int> peak = at(84 + 395, 348);
    const int peakX = peak.first;
    const int peakY = peak.second;
    shot = WaitForScreen([&](const QImage& s) {
        return Count(s, Rect{peakX - 2, peakY - static_cast<int>(80 * scale), 5, static_cast<int>(160 * scale)},
                     IsRed) > 10 &&
               Count(s, foldLine, IsDark) > 100;
    });
    EXPECT_GT(Count(shot, foldLine, IsDark), 100) << "no line on where the tone folds back to";
    // The pointer over bin 395: the marker stands there, and the readout's line changes.
    const auto [readX, readY] = at(84, 476);
    const Rect readout{readX, readY, static_cast<int>(900 * scale), static_cast<int>(18 * scale)};
    const QImage hint = shot.copy(readout.x, readout.y, readout.w, readout.h);
    ASSERT_TRUE(PointTo(peakX, peakY + static_cast<int>(40 * scale)));
    const auto orange = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 100 && qGreen(c) < 160 && qBlue(c) < 60; };
    shot = WaitForScreen([&](const QImage& s) {
        return Count(s, Rect{peakX - 3, peakY - static_cast<int>(40 * scale), 7, 3}, orange) > 0;
    });
    shot.save(QStringLiteral("designer-readout-%1x%2.png").arg(shot.width()).arg(shot.height()));
    EXPECT_GT(Count(shot, Rect{peakX - 3, peakY - static_cast<int>(40 * scale), 7, 3}, orange), 0)
        << "no marker under the pointer";
    EXPECT_NE(shot.copy(readout.x, readout.y, readout.w, readout.h), hint) << "the readout did not change";
    EXPECT_GT(Count(shot, readout, IsDark), 100);

    // The buttons along the bottom: the text of the rightmost one, 閉じる, in the last 32 rows
    // (under the groups' frames).
    const Rect strip{g->x + g->w / 2, g->bottom() - 32, g->w / 2, 32};
    const Rect text = Bounds(shot, strip, IsDark);
    ASSERT_GT(text.w, 0) << "no button text at the dialog's bottom";
    // The runs of columns holding dark pixels, 6 empty columns apart: the buttons' edges are
    // narrow, their words wide; the last wide one is 閉じる.
    std::vector<std::pair<int, int>> runs;
    for (int x = text.x, gap = 99; x < text.right(); ++x) {
        if (Count(shot, Rect{x, text.y, 1, text.h}, IsDark) == 0) {
            ++gap;
            continue;
        }
        if (gap >= 6 || runs.empty())
            runs.emplace_back(x, x);
        runs.back().second = x;
        gap = 0;
    }
    std::optional<std::pair<int, int>> word;
    for (const auto& run : runs)
        if (run.second - run.first >= 16)
            word = run;
    ASSERT_TRUE(word.has_value()) << "no word on the buttons";
    const Rect close = Bounds(shot, Rect{word->first, text.y, word->second - word->first + 1, text.h}, IsDark);
    ClickAt((word->first + word->second) / 2, close.y + close.h / 2);
    const auto shown = [&] {
        return !Words(Capture({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(m_pid), "--name",
                               "信号の設計"}))
                    .empty();
    };
    for (auto deadline = Clock::now() + kTimeout; shown() && Clock::now() < deadline;)
        std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(shown()) << "the rightmost button did not close the designer";
}

} // namespace
