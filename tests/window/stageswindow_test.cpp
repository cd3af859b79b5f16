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

namespace {

// ---------------------------------------------------------------------------------------
// The stages window maximised, as a teacher puts it on a large screen, under a window manager.

// Where part is on the screen, pixel for pixel, inside within: its top-left corner.
std::optional<Rect> FindImage(const QImage& screen, const QImage& part, const Rect& within)
{
    const QImage p = part.convertToFormat(QImage::Format_RGB32);
    if (p.isNull())
        return std::nullopt;
    // Tried first at the part's first pixel that is not white, which few places match.
    int ax = 0;
    while (ax < p.width() && IsWhite(p.pixel(ax, 0)))
        ++ax;
    if (ax == p.width())
        ax = 0;
    const int x1 = std::min(within.right(), screen.width()) - p.width();
    const int y1 = std::min(within.bottom(), screen.height()) - p.height();
    for (int y = std::max(0, within.y); y <= y1; ++y) {
        for (int x = std::max(0, within.x); x <= x1; ++x) {
            if (screen.pixel(x + ax, y) != p.pixel(ax, 0))
                continue;
            bool same = true;
            for (int r = 0; same && r < p.height(); ++r)
                same = std::memcmp(screen.constScanLine(y + r) + 4 * x, p.constScanLine(r),
                                   static_cast<std::size_t>(4 * p.width())) == 0;
            if (same)
                return Rect{x, y, p.width(), p.height()};
        }
    }
    return std::nullopt;
}

// The part of img in r cut to its dark pixels (text).
QImage DarkPart(const QImage& img, const Rect& r)
{
    const Rect b = Bounds(img, r, IsDark);
    return b.w == 0 ? QImage() : img.copy(b.x, b.y, b.w, b.h).convertToFormat(QImage::Format_RGB32);
}

class StagesWindowMaximised : public StagesWindowPlacement {
protected:
    // The slide of step nStep with position nIndex selected, as the renderer draws it: the step's
    // picture whole (790 units high), the pane under it.
    QImage Slide(int nStep, int nIndex)
    {
        const fs::path out = m_dir / ("slide-" + std::to_string(nStep) + "-" + std::to_string(nIndex) + ".png");
        bool ok = false;
        const std::string log = Capture({TAVREL_RENDER, "-C", m_dir.string(), "--load", "--stage",
                                         std::to_string(nStep), "--select", std::to_string(nIndex), "-o", out.string()},
                                        &ok);
        EXPECT_TRUE(ok) << log;
        return QImage(QString::fromStdString(out.string())).convertToFormat(QImage::Format_RGB32);
    }
    // The explanation's lines in a slide (the pane's words over its tree) and the tree.
    static QImage Explanation(const QImage& slide) { return DarkPart(slide, {0, 790, 1200, 145}); }
    static QImage Tree(const QImage& slide) { return DarkPart(slide, {0, 790 + 150, 1200, 320}); }

    // Maximises wid as a person does, with a double click on its caption (without a window
    // manager, the window is made as large as the screen), and waits until it holds still.
    std::optional<Rect> Maximise(const std::string& wid)
    {
        std::optional<Rect> g = WindowGeometry(wid);
        if (!g)
            return std::nullopt;
        int top = 0;
        const std::string extents = Capture({"xprop", "-id", wid, "_NET_FRAME_EXTENTS"});
        if (const auto eq = extents.find("= "); eq != std::string::npos)
            std::sscanf(extents.c_str() + eq + 2, "%*d, %*d, %d", &top);
        const QImage shot = Screenshot();
        if (m_wm > 0 && top > 4) {
            PointTo(g->x + g->w / 2, g->y - top / 2);
            RunTool({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
        } else {
            RunTool({"xdotool", "windowmove", wid, "0", "0"});
            RunTool({"xdotool", "windowsize", wid, std::to_string(shot.width()), std::to_string(shot.height())});
        }
        std::optional<Rect> before;
        const auto deadline = Clock::now() + kTimeout;
        do {
            before = g;
            std::this_thread::sleep_for(300ms);
            g = WindowGeometry(wid);
        } while (Clock::now() < deadline && !(g && before && g->w > shot.width() - 40 && g->x == before->x &&
                                              g->y == before->y && g->w == before->w && g->h == before->h));
        return g;
    }
};

// Maximised on a screen of 1600 by 1000 or wider, the window lays its parts out so that a
// click on the plot brings the clicked value's explanation and its tree into sight, with no
// scrolling: the very lines the renderer writes for that value, inside the window. Zoomed with
// the wheel about the pointer, a click selects the position under it in the zoomed view, marked
// with its blue line there. On a smaller screen the window keeps its parts one under the other.
TEST_F(StagesWindowMaximised, AClickedValuesExplanationIsInSightAndAZoomedClickSelectsWhatIsUnderIt)
{
    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(kFftStages);
    const std::string wid = WaitForWindowNamed(m_pid, "途中経過");
    ASSERT_FALSE(wid.empty()) << "no stages window; its output:\n" << Log();
    std::optional<Rect> g = WindowGeometry(wid);
    ASSERT_TRUE(g.has_value());

    // Step 4 at the window's first size, its picture found on the screen by its first line of
    // words, and position 37 clicked: the window shows, one under the other, what the renderer
    // writes for that step and value, pixel for pixel, as far as it shows it.
    ASSERT_TRUE(PressKeys(wid, {"Next", "Next", "Next", "Next"}));
    const QImage before = Slide(4, 37);
    ASSERT_FALSE(before.isNull());
    const QImage heading = DarkPart(before, {0, 0, 1200, 30});
    const Rect b = Bounds(before, {0, 0, 1200, 30}, IsDark);
    const auto origin = [&](const QImage& s) -> std::optional<Rect> {
        const std::optional<Rect> at = FindImage(s, heading, *g);
        if (!at)
            return std::nullopt;
        return Rect{at->x - b.x, at->y - b.y, 0, 0};
    };
    std::optional<Rect> o;
    WaitForScreen([&](const QImage& s) { return (o = origin(s)).has_value(); });
    ASSERT_TRUE(o.has_value()) << "the window does not show step 4's words";
    ClickAt(o->x + 80 + 37, o->y + 165);
    // Short of the scroll bars and the row of controls under the picture.
    const int shownRows = std::min(790, g->bottom() - o->y - 120);
    ASSERT_GT(shownRows, 300) << *g;
    const QImage step = before.copy(0, 0, std::min(1200, g->right() - o->x - 30), shownRows);
    QImage shot = WaitForScreen([&](const QImage& s) { return FindImage(s, step, *g).has_value(); });
    const std::optional<Rect> stacked = FindImage(shot, step, *g);
    ASSERT_TRUE(stacked.has_value()) << "the window does not show what the renderer writes";
    EXPECT_EQ(stacked->x, o->x);
    EXPECT_EQ(stacked->y, o->y);

    g = Maximise(wid);
    ASSERT_TRUE(g.has_value());
    shot = Screenshot();
    SCOPED_TRACE((std::ostringstream() << "stages window maximised " << *g << ", screen " << shot.width() << "x"
                                       << shot.height())
                     .str());
    const bool large = shot.width() >= 1600 && shot.height() >= 1000;
    WaitForScreen([&](const QImage& s) { return (o = origin(s)).has_value(); });
    ASSERT_TRUE(o.has_value()) << "the maximised window does not show step 4's words";
    const int x0 = o->x;
    const int y0 = o->y;

    const QImage words = Explanation(before);
    std::optional<Rect> said;
    // On a smaller screen the explanation is out of sight, so there is nothing to wait for: the
    // window already shows step 4's words at its new size.
    if (large)
        shot = WaitForScreen([&](const QImage& s) { return (said = FindImage(s, words, *g)).has_value(); });
    else
        said = FindImage(shot = Screenshot(), words, *g);
    shot.copy(g->x, g->y, g->w, g->h)
        .save(QStringLiteral("stages-maximised-%1x%2.png").arg(shot.width()).arg(shot.height()));
    if (large) {
        ASSERT_TRUE(said.has_value()) << "the explanation of position 37 is out of sight";
        EXPECT_GE(said->x, g->x);
        EXPECT_GE(said->y, g->y);
        EXPECT_LE(said->right(), g->right());
        EXPECT_LE(said->bottom(), g->bottom());
        EXPECT_TRUE(FindImage(shot, Tree(before), *g).has_value()) << "the tree of position 37 is out of sight";
    } else {
        // One under the other: the pane starts under the whole step's picture, 790 units down.
        EXPECT_FALSE(said.has_value() && said->y < y0 + 790);
    }

    // Three notches of the wheel about position 400: x8, and 400 stays under the pointer; the
    // click 24 pixels to the right is position 403, not 424.
    ASSERT_TRUE(PointTo(x0 + 80 + 400, y0 + 165));
    RunTool({"xdotool", "click", "--repeat", "3", "--delay", "60", "4"});
    const Rect plot{x0 + 80, y0 + 86, 1024, 158};
    const QImage whole = shot.copy(plot.x, plot.y, plot.w, plot.h);
    WaitForScreen([&](const QImage& s) { return s.copy(plot.x, plot.y, plot.w, plot.h) != whole; });
    ClickAt(x0 + 80 + 424, y0 + 165);
    const QImage zoomed = Slide(4, 403);
    const QImage zoomedWords = Explanation(zoomed);
    // The click shown: by the explanation of 403 where it is in sight, else by the blue line
    // moved to the click.
    shot = WaitForScreen([&](const QImage& s) {
        return large ? FindImage(s, zoomedWords, *g).has_value()
                     : Count(s, {x0 + 80 + 424, plot.y, 1, plot.h}, IsBlue) > 100;
    });
    shot.copy(g->x, g->y, g->w, g->h)
        .save(QStringLiteral("stages-zoomed-%1x%2.png").arg(shot.width()).arg(shot.height()));
    if (large) {
        EXPECT_TRUE(FindImage(shot, zoomedWords, *g).has_value()) << "the click in the zoomed view did not select 403";
    }
    // The blue line of the selection at the click, and its triangles on the box's edges.
    int most = 0;
    int column = -1;
    for (int x = plot.x; x < plot.right(); ++x) {
        const int n = Count(shot, {x, plot.y, 1, plot.h}, IsBlue);
        if (n > most) {
            most = n;
            column = x;
        }
    }
    EXPECT_EQ(column, x0 + 80 + 424);
    EXPECT_GT(most, 100);
    EXPECT_GT(Count(shot, {x0 + 80 + 424 - 6, y0 + 86, 13, 6}, IsBlue), 30) << "no triangle over the line";
}

} // namespace
