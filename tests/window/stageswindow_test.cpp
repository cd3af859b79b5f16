// The stages window beside the main window under Xvfb: opened from the menu, its steps paged
// with the keyboard, a value selected with the mouse and moved with the arrow keys, and its
// place on screens of several sizes, with and without a window manager.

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

// FFT > stages, chosen with the mouse after a load, opens a window of its own with the
// arrays of step 0; Page Down moves it to step 1, and its plot changes.
TEST_F(RealWindow, StagesWindowOpensFromTheMenuAndPageDownChangesThePlot)
{
    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(kFftStages);

    const std::string wid = WaitForWindowNamed(m_pid, "途中経過");
    ASSERT_FALSE(wid.empty()) << "no stages window; its output:\n" << Log();
    // Beside the main window, not in place of it: the main window is still there.
    EXPECT_NE(wid, m_wid);
    EXPECT_TRUE(WindowGeometry(m_wid).has_value());
    const std::optional<Rect> g = WindowGeometry(wid);
    ASSERT_TRUE(g.has_value());
    ASSERT_GT(g->w, 1100) << *g;
    ASSERT_GT(g->h, 300) << *g;

    // The plot box of the picture, inside the window's margins: the red and green traces
    // of the arrays between its top (85) and bottom (245) edges.
    const Rect plot{g->x + 60, g->y + 85, 1080, 190};
    QImage img = WaitForScreen([&](const QImage& s) { return Count(s, plot, IsRed) > 500; });
    ASSERT_GT(Count(img, plot, IsRed), 500) << "no arrays in " << *g;
    EXPECT_GT(Count(img, plot, IsGreen), 500);
    const QImage step0 = img.copy(plot.x, plot.y, plot.w, plot.h);

    // The pointer over the picture (the keys go where it is), a click there, Page Down.
    ClickAt(g->x + g->w - 40, g->y + 30);
    ASSERT_TRUE(PressKeys(wid, {"Next"})) << "the stages window did not take the keyboard focus";
    img = WaitForScreen([&](const QImage& s) { return s.copy(plot.x, plot.y, plot.w, plot.h) != step0; });
    const QImage step1 = img.copy(plot.x, plot.y, plot.w, plot.h);
    EXPECT_NE(step1, step0) << "Page Down did not change the plot";
    EXPECT_GT(Count(img, plot, IsRed), 500);
}

// A click on the stages window's plot selects the value there: a blue line marks it and the
// pane under the picture tells how it was computed; Right moves the line one position on.
TEST_F(RealWindow, ClickOnTheStagesPlotMarksAValueAndRightMovesIt)
{
    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(kFftStages);
    const std::string wid = WaitForWindowNamed(m_pid, "途中経過");
    ASSERT_FALSE(wid.empty()) << "no stages window; its output:\n" << Log();
    const std::optional<Rect> g = WindowGeometry(wid);
    ASSERT_TRUE(g.has_value());
    // The pane lies under the whole picture, the arrays and the error plots under them
    // (790 units); on a small screen it lies below the window's edge, to be scrolled to.
    const bool paneShown = g->h > 1020;
    const Rect plot{g->x + 60, g->y + 85, 1080, 190};
    const Rect pane{g->x, g->y + 820, g->w, 150};
    QImage img = WaitForScreen([&](const QImage& s) { return Count(s, plot, IsRed) > 500; });
    ASSERT_EQ(Count(img, plot, IsBlue), 0);
    const QImage hint = img.copy(pane.x, pane.y, pane.w, pane.h);
    if (paneShown) {
        ASSERT_GT(Count(img, pane, IsDark), 200) << "the pane says nothing before a selection";
    }

    // The column of the plot that holds the most blue, and how much it holds.
    const auto blueColumn = [&](const QImage& s, int* pCount) {
        int best = -1;
        int most = 0;
        for (int x = plot.x; x < plot.right(); ++x) {
            const int n = Count(s, {x, plot.y, 1, plot.h}, IsBlue);
            if (n > most) {
                most = n;
                best = x;
            }
        }
        *pCount = most;
        return best;
    };
    ClickAt(g->x + 420, g->y + 180);
    int n = 0;
    img = WaitForScreen([&](const QImage& s) { return blueColumn(s, &n) >= 0 && n > 100; });
    const int x0 = blueColumn(img, &n);
    EXPECT_GT(n, 100) << "no blue line after the click";
    EXPECT_NEAR(x0, g->x + 420, 2);
    if (paneShown) {
        EXPECT_NE(img.copy(pane.x, pane.y, pane.w, pane.h), hint) << "the pane did not change";
    }
    // The window after the click, for a person to look at; one file for each size of screen.
    img.copy(g->x, g->y, g->w, g->h)
        .save(QStringLiteral("stages-selected-%1x%2.png").arg(img.width()).arg(img.height()));

    ASSERT_TRUE(PressKeys(wid, {"Right"})) << "the stages window did not take the keyboard focus";
    img = WaitForScreen([&](const QImage& s) { return blueColumn(s, &n) == x0 + 1; });
    EXPECT_EQ(blueColumn(img, &n), x0 + 1) << "Right did not move the selection";
}

// ---------------------------------------------------------------------------------------
// The stages window beside the main window, under a window manager (openbox, for the test's
// length) when there is one, as on a desktop.

class StagesWindowPlacement : public RealWindow {
protected:
    StagesWindowPlacement() { m_bKeepFirstSize = true; }

    void SetUp() override
    {
        if (XServer::instance->ok() && RunTool({"sh", "-c", "command -v openbox"})) {
            m_wm = Spawn({"openbox", "--sm-disable"}, EnvironmentWith({"DISPLAY=" + XServer::instance->display()}));
            // Until it has taken the screen: its check window is on the root window.
            const auto deadline = Clock::now() + kTimeout;
            while (Clock::now() < deadline &&
                   Capture({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") == std::string::npos)
                std::this_thread::sleep_for(100ms);
        }
        RealWindow::SetUp();
    }

    void TearDown() override
    {
        RealWindow::TearDown();
        Stop(m_wm);
    }

    pid_t m_wm{-1};
};

// Opened from the menu, the stages window lies within the screen, to the right of the main
// window or below it where there is no room at the right, and not over the main window's menu
// bar and toolbar. It is transient for the main window, so a window manager keeps it above:
// a click on the main window leaves it in view.
TEST_F(StagesWindowPlacement, BesideTheMainWindowWithinTheScreenAndAboveIt)
{
    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(kFftStages);
    std::string wid;
    const auto deadline = Clock::now() + kTimeout;
    std::optional<Rect> g, before;
    while (Clock::now() < deadline) {
        const std::vector<std::string> w = Words(Capture(
            {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(m_pid), "--name", "途中経過"}));
        if (!w.empty()) {
            wid = w.front();
            // Once it holds still: a window manager may still be framing it.
            before = g;
            g = WindowGeometry(wid);
            if (g && before && g->x == before->x && g->y == before->y && g->w == before->w && g->h == before->h)
                break;
        }
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(g.has_value()) << "no stages window; its output:\n" << Log();
    const std::optional<Rect> main = WindowGeometry(m_wid);
    ASSERT_TRUE(main.has_value());
    const QImage shot = Screenshot();
    SCOPED_TRACE((std::ostringstream() << "main window " << *main << ", view " << m_view << ", stages window " << *g
                                       << ", screen " << shot.width() << "x" << shot.height())
                     .str());

    EXPECT_GE(g->x, 0);
    EXPECT_GE(g->y, 0);
    EXPECT_LE(g->right(), shot.width());
    EXPECT_LE(g->bottom(), shot.height());
    // Not over the menu bar and the toolbar, the rows above the view.
    if (g->x < main->right() && g->right() > main->x) {
        EXPECT_GE(g->y, m_view.y);
    }
    const bool right = g->x >= main->right();
    // A screen as wide as three windows has room at the right wherever the main one is.
    if (shot.width() >= 3 * main->w) {
        EXPECT_TRUE(right);
    }
    if (!right) {
        // No room at the right: then below, or as low as the screen lets it.
        EXPECT_GT(main->right() + g->w, shot.width());
        EXPECT_TRUE(g->y >= main->bottom() || g->bottom() >= shot.height() - 40);
    }

    // Transient for the main window.
    const std::string transient = Capture({"xprop", "-id", wid, "WM_TRANSIENT_FOR"});
    const auto hash = transient.find("# ");
    ASSERT_NE(hash, std::string::npos) << transient;
    EXPECT_EQ(std::stoul(transient.substr(hash + 2), nullptr, 16), std::stoul(m_wid)) << transient;

    if (m_wm > 0) {
        // A click on the main window's view, away from the stages window; the stages
        // window's picture stays in view.
        const Rect plot{g->x + 60, g->y + 85, std::min(1080, g->w - 60), std::min(160, g->h - 85)};
        ASSERT_GT(Count(Screenshot(), plot, IsRed), 100) << "no arrays in the stages window";
        ClickAt(m_view.x + 20, m_view.y + 10);
        std::this_thread::sleep_for(500ms);
        EXPECT_GT(Count(Screenshot(), plot, IsRed), 100) << "the stages window went under the main window";
    }
}

} // namespace
