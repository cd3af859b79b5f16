// Tavrel in a real window: the built program runs under Xvfb as a person would start it, in a
// folder holding the two data files; the tests drive it with the mouse and the keyboard
// through xdotool and judge what is on the X screen from screenshots of the root window.
//
// Each test starts its own Tavrel. The X server is started once per test program, on a free
// display that it picks itself (-displayfd). If Xvfb cannot start at all, the tests skip.

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/xserver.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Sanitizer builds under a full `make test` start slowly: the deadlines are generous, and
// every wait polls and returns as soon as its condition holds.
constexpr auto kStartTimeout = 90s;
constexpr auto kTimeout = 30s;

// The window size the tests work in: large enough for the whole spectrum screen.
constexpr int kWindowW = 1280;
constexpr int kWindowH = 720;

// ---------------------------------------------------------------------------------------
// Looking at the screen

// The X server of this test program, started before the first test.
const XServer* const kXServer = XServer::Register();

// The view inside the window: the white area under the menu bar and the toolbar. Its top
// is the first of ten rows that are white across the right half of the window (a single
// white row is a bar's highlight), its left edge the first pixel of a long white run on a
// row below; it ends where white ends.
std::optional<Rect> FindView(const QImage& img, const Rect& win)
{
    const auto whiteRun = [&](int x0, int x1, int y) {
        for (int x = x0; x < x1; ++x)
            if (!IsWhite(img.pixel(x, y)))
                return false;
        return true;
    };
    int top = -1;
    for (int y = win.y, run = 0; y < win.bottom() && top < 0; ++y) {
        run = whiteRun(win.x + win.w / 2, win.x + win.w * 9 / 10, y) ? run + 1 : 0;
        if (run == 10)
            top = y - 9;
    }
    if (top < 0)
        return std::nullopt;
    const int row = top + 5;
    int left = -1;
    for (int x = win.x; x + 20 < win.right() && left < 0; ++x)
        if (whiteRun(x, x + 20, row))
            left = x;
    if (left < 0)
        return std::nullopt;
    int right = left;
    while (right < win.right() && IsWhite(img.pixel(right, row)))
        ++right;
    int bottom = top;
    while (bottom < win.bottom() && IsWhite(img.pixel(left + 5, bottom)))
        ++bottom;
    return Rect{left, top, right - left, bottom - top};
}

// The rows of dark text in r from the top, each as high as its text: a menu's items, say.
// Lines lower than 6 pixels are not text (a separator).
std::vector<Rect> TextRows(const QImage& img, const Rect& r)
{
    std::vector<Rect> rows;
    int start = -1;
    // Inside the classic frame, whose dark edge runs down both sides.
    const Rect inside{r.x + 4, r.y, std::max(0, r.w - 8), r.h};
    for (int y = r.y; y <= r.bottom(); ++y) {
        const bool dark = y < r.bottom() && Count(img, {inside.x, y, inside.w, 1}, IsDark) > 0;
        if (dark && start < 0)
            start = y;
        if (!dark && start >= 0) {
            if (y - start >= 6)
                rows.push_back({r.x, start, r.w, y - start});
            start = -1;
        }
    }
    return rows;
}

// ---------------------------------------------------------------------------------------
// Tavrel, started as a person starts it

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XServer::instance->ok())
            GTEST_SKIP() << "no X server for the real-window tests: " << XServer::instance->why();
        ASSERT_TRUE(RunTool({"xdotool", "version"})) << "xdotool is missing: run scripts/install-deps";

        char tmpl[] = "/tmp/tavrel-window-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        for (const char* f : {"FloatingIn.txt", "FloatingTri.txt"})
            fs::copy_file(fs::path(TAVREL_DATA_DIR) / f, m_dir / f);
        fs::create_directories(m_dir / "config");
        fs::create_directories(m_dir / "runtime");
        fs::permissions(m_dir / "runtime", fs::perms::owner_all);

        // Traced: the program talks to the X server through xtrace, on a display of its own,
        // and every request and reply is written down.
        std::string display = XServer::instance->display();
        if (m_bTraced) {
            ASSERT_TRUE(RunTool({"sh", "-c", "command -v xtrace"})) << "xtrace is missing: run scripts/install-deps";
            int fake = 200 + getpid() % 400;
            while (fs::exists("/tmp/.X11-unix/X" + std::to_string(fake)))
                ++fake;
            display = ":" + std::to_string(fake);
            m_tracer = Spawn({"xtrace", "-n", "-k", "-d", XServer::instance->display(), "-D", display, "-o",
                              (m_dir / "xtrace.log").string()},
                             EnvironmentWith({}));
            ASSERT_GT(m_tracer, 0) << "cannot start xtrace";
            const auto ready = Clock::now() + kTimeout;
            while (!fs::exists("/tmp/.X11-unix/X" + std::to_string(fake)) && Clock::now() < ready && Alive(m_tracer))
                std::this_thread::sleep_for(50ms);
            ASSERT_TRUE(fs::exists("/tmp/.X11-unix/X" + std::to_string(fake))) << "xtrace offered no display";
        }
        m_pid = Spawn({TAVREL_EXE},
                      EnvironmentWith({"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                                       "XDG_CONFIG_HOME=" + (m_dir / "config").string(),
                                       "XDG_RUNTIME_DIR=" + (m_dir / "runtime").string(), "HOME=" + m_dir.string(),
                                       "TAVREL_QUIT_AFTER_FIRST_PAINT"}),
                      -1, (m_dir / "tavrel.log").string(), m_dir.string());
        ASSERT_GT(m_pid, 0) << "cannot start " << TAVREL_EXE;

        // The main window: visible, captioned "... - Tavrel".
        const auto deadline = Clock::now() + kStartTimeout;
        while (m_wid.empty() && Clock::now() < deadline && Alive(m_pid)) {
            const std::vector<std::string> w = Words(Capture(
                {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(m_pid), "--name", "Tavrel$"}));
            if (!w.empty())
                m_wid = w.front();
            else
                std::this_thread::sleep_for(100ms);
        }
        ASSERT_FALSE(m_wid.empty()) << "Tavrel showed no window; its output:\n" << Log();

        if (m_bKeepFirstSize) {
            // The size the window first shows with, once it holds still.
            std::optional<Rect> g, before;
            const auto still = Clock::now() + kTimeout;
            do {
                before = g;
                std::this_thread::sleep_for(200ms);
                g = WindowGeometry(m_wid);
            } while (Clock::now() < still && !(g && before && g->x == before->x && g->y == before->y &&
                                               g->w == before->w && g->h == before->h));
            ASSERT_TRUE(g.has_value());
            m_win = *g;
            SettleFirstWindow();
            return;
        }
        // A size that holds the whole spectrum screen, in the screen's top left corner.
        RunTool({"xdotool", "windowmove", m_wid, "0", "0"});
        RunTool({"xdotool", "windowsize", m_wid, std::to_string(kWindowW), std::to_string(kWindowH)});
        const auto sized = Clock::now() + kTimeout;
        std::optional<Rect> g;
        while (Clock::now() < sized) {
            g = WindowGeometry(m_wid);
            if (g && g->x == 0 && g->y == 0 && g->w == kWindowW && g->h == kWindowH)
                break;
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(g.has_value());
        m_win = *g;
        ASSERT_EQ(m_win.w, kWindowW) << m_win;
        ASSERT_EQ(m_win.h, kWindowH) << m_win;
        SettleFirstWindow();
        ASSERT_GT(m_view.w, 1100) << m_view;
        ASSERT_GT(m_view.h, 480) << m_view;
    }

    // Waits until the window is laid out and painted: the view stays where it is and shows
    // the start screen's first and last lines.
    void SettleFirstWindow()
    {
        std::optional<Rect> last;
        QImage img = WaitForScreen(
            [&](const QImage& s) {
                const std::optional<Rect> v = FindView(s, m_win);
                const bool settled = v && last && v->x == last->x && v->y == last->y && v->w == last->w &&
                                     v->h == last->h && v->w > 1100 &&
                                     Count(s, {v->x + 50, v->y + 50, 120, 16}, IsDark) > 20 &&
                                     Count(s, {v->x + 50, v->y + 140, 120, 16}, IsDark) > 20;
                last = v;
                return settled;
            },
            kStartTimeout);
        const std::optional<Rect> view = FindView(img, m_win);
        ASSERT_TRUE(view.has_value()) << "no white view in the window " << m_win;
        m_view = *view;
    }

    void TearDown() override
    {
        // What the screen showed when a test failed, for the person who reads the log.
        if (HasFailure() && XServer::instance->ok()) {
            const std::string name =
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-failure.png";
            if (Screenshot().save(QString::fromStdString(name)))
                std::fprintf(stderr, "screenshot of the failure: %s\n", (fs::current_path() / name).c_str());
        }
        if (m_pid > 0) {
            EXPECT_TRUE(Alive(m_pid)) << "Tavrel ended during the test; its output:\n" << Log();
            Stop(m_pid);
        }
        Stop(m_tracer);
        m_tracer = -1;
        if (!m_dir.empty()) {
            std::error_code ec;
            fs::remove_all(m_dir, ec);
        }
    }

    std::string Log() const
    {
        std::string s;
        std::FILE* f = std::fopen((m_dir / "tavrel.log").c_str(), "r");
        if (f) {
            char buf[4096];
            std::size_t n = 0;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
                s.append(buf, n);
            std::fclose(f);
        }
        return s;
    }

    // A rectangle in view coordinates, on the screen.
    Rect InView(int x, int y, int w, int h) const { return {m_view.x + x, m_view.y + y, w, h}; }

    // The menu bar's titles from the left ("FFT" first, then "ファイル(&F)" and so on): the
    // first row of text at the window's top, cut where 6 columns in a row hold no text.
    std::vector<Rect> MenuTitles(const QImage& img) const
    {
        const Rect bar{m_win.x, m_win.y, m_win.w, m_view.y - m_win.y};
        int y0 = -1, y1 = -1;
        for (int y = bar.y; y < bar.bottom() && y1 < 0; ++y) {
            const bool dark = Count(img, {bar.x, y, bar.w / 2, 1}, IsDark) > 0;
            if (dark && y0 < 0)
                y0 = y;
            if (!dark && y0 >= 0)
                y1 = y;
        }
        std::vector<Rect> titles;
        if (y0 < 0 || y1 < 0)
            return titles;
        int start = -1, last = -1;
        for (int x = bar.x; x < bar.x + bar.w / 2; ++x) {
            if (Count(img, {x, y0, 1, y1 - y0}, IsDark) == 0) {
                if (start >= 0 && x - last >= 6) {
                    titles.push_back({start, y0, last - start + 1, y1 - y0});
                    start = -1;
                }
                continue;
            }
            if (start < 0)
                start = x;
            last = x;
        }
        return titles;
    }

    // Opens the menu of title `title` with the mouse and returns its popup, a window of its
    // own below the menu bar.
    std::optional<Rect> OpenMenu(std::size_t title)
    {
        const std::vector<Rect> titles = MenuTitles(Screenshot());
        if (titles.size() <= title) {
            ADD_FAILURE() << "the menu bar shows " << titles.size() << " titles";
            return std::nullopt;
        }
        const Rect t = titles[title];
        ClickAt(t.x + t.w / 2, t.y + t.h / 2);
        const auto deadline = Clock::now() + kTimeout;
        while (Clock::now() < deadline) {
            for (const std::string& w : WindowsOf(m_pid)) {
                const std::optional<Rect> g = w == m_wid ? std::nullopt : WindowGeometry(w);
                if (g && g->y >= t.bottom() && g->h > 10)
                    return g;
            }
            std::this_thread::sleep_for(100ms);
        }
        ADD_FAILURE() << "menu " << title << " did not open";
        return std::nullopt;
    }

    // Moves to the item at height y of the open popup and clicks it; the menu then closes.
    void ClickMenuItem(const Rect& popup, int y)
    {
        ClickAt(popup.x + popup.w / 2, y);
        // Until no window of the program stands where the popup stood (a window that the
        // item opens may stay beside the main window).
        const auto popupShown = [&] {
            for (const std::string& w : WindowsOf(m_pid)) {
                const std::optional<Rect> g = w == m_wid ? std::nullopt : WindowGeometry(w);
                if (g && g->x == popup.x && g->y == popup.y && g->w == popup.w && g->h == popup.h)
                    return true;
            }
            return false;
        };
        const auto closed = Clock::now() + kTimeout;
        while (popupShown() && Clock::now() < closed)
            std::this_thread::sleep_for(100ms);
    }

    // Opens FFT and chooses its item `index` (0: load, 1: run, 2: stages, 3: table check,
    // 4: compare, 5: fixed point, 6: the signal designer) with the mouse.
    static constexpr int kFftMenuItems = 7;
    void ChooseFromFftMenu(int index)
    {
        const std::optional<Rect> popup = OpenMenu(0);
        ASSERT_TRUE(popup.has_value());
        // The FFT menu holds kFftMenuItems items of equal height.
        ClickMenuItem(*popup, popup->y + popup->h * (2 * index + 1) / (2 * kFftMenuItems));
    }

    // Whether the tests take the window at the size it first shows with, instead of one that
    // holds the whole spectrum screen.
    bool m_bKeepFirstSize{false};
    // Whether the program's X traffic goes through xtrace into xtrace.log in m_dir.
    bool m_bTraced{false};
    pid_t m_tracer{-1};
    fs::path m_dir;
    pid_t m_pid{-1};
    std::string m_wid;
    Rect m_win;
    Rect m_view;
};

// The start screen's four lines of text, each 30 pixels under the one before, with nothing
// between them and nothing above the first.
TEST_F(RealWindow, StartScreenShowsItsFourLinesOfText)
{
    const QImage img = Screenshot();
    EXPECT_EQ(Count(img, InView(0, 0, m_view.w, 46), IsDark), 0);
    for (int y : {50, 80, 110, 140}) {
        SCOPED_TRACE("text at y = " + std::to_string(y));
        EXPECT_GT(Count(img, InView(50, y, 200, 16), IsDark), 40);
        // The text starts at x = 50.
        EXPECT_EQ(Count(img, InView(0, y, 49, 16), IsDark), 0);
        EXPECT_EQ(Count(img, InView(0, y + 18, m_view.w, 10), IsDark), 0);
    }
    EXPECT_EQ(Count(img, InView(0, 170, m_view.w, m_view.h - 170), IsDark), 0) << "view " << m_view;
}

// FFT > load, then FFT > run, both with the mouse: first the input screen's two blue traces,
// then the spectrum's red and green traces above the power spectrum's blue one.
TEST_F(RealWindow, LoadAndRunFromTheMenuShowInputThenSpectrum)
{
    const Rect upper = InView(80, 40, 1025, 200);  // the input graph, then the spectrum
    const Rect lower = InView(80, 290, 1025, 200); // the trig table, then the power

    // The traces' heights tell real data from flat lines: the sine and the trig table swing
    // over the whole box (plus and minus 80 pixels), the spectrum's imaginary part and the
    // power by some 40 pixels at the peaks, the real part by some 8.
    const auto height = [](const QImage& s, const Rect& r, bool (*pred)(QRgb)) { return Bounds(s, r, pred).h; };

    ChooseFromFftMenu(0);
    const Rect input = InView(80, 60, 1025, 161), trig = InView(80, 310, 1025, 161);
    QImage img = WaitForScreen([&](const QImage& s) { return Count(s, trig, IsBlue) > 500; });
    EXPECT_GT(Count(img, input, IsBlue), 1000) << "input waveform";
    EXPECT_GT(height(img, input, IsBlue), 150) << "input waveform";
    EXPECT_GT(Count(img, trig, IsBlue), 1000) << "trig table";
    EXPECT_GT(height(img, trig, IsBlue), 150) << "trig table";
    EXPECT_EQ(Count(img, InView(0, 0, m_view.w, m_view.h), IsRed), 0);
    EXPECT_EQ(Count(img, InView(0, 0, m_view.w, m_view.h), IsGreen), 0);
    // The start screen's text is gone: its lines began at x = 50, left of the graphs.
    EXPECT_EQ(Count(img, InView(50, 80, 25, 46), IsDark), 0);

    ChooseFromFftMenu(1);
    img = WaitForScreen([&](const QImage& s) { return Count(s, upper, IsRed) > 500; });
    EXPECT_GT(Count(img, upper, IsRed), 500) << "real part";
    EXPECT_GT(height(img, upper, IsRed), 8) << "real part";
    EXPECT_GT(Count(img, upper, IsGreen), 500) << "imaginary part";
    EXPECT_GT(height(img, upper, IsGreen), 25) << "imaginary part";
    EXPECT_EQ(Count(img, upper, IsBlue), 0);
    EXPECT_GT(Count(img, lower, IsBlue), 500) << "power spectrum";
    EXPECT_GT(height(img, lower, IsBlue), 25) << "power spectrum";
    EXPECT_EQ(Count(img, lower, IsRed) + Count(img, lower, IsGreen), 0);
}

// Caps Lock lights the CAP pane at the right end of the status bar, and turning it off
// blanks the pane again.
TEST_F(RealWindow, CapsLockLightsTheCapPane)
{
    // The status bar: under the view, its right half holds the lock panes.
    const Rect panes{m_win.x + m_win.w / 2, m_view.bottom() + 2, m_win.w / 2, m_win.bottom() - m_view.bottom() - 2};
    ASSERT_GT(panes.h, 10) << "no status bar under the view " << m_view;
    const int before = Count(Screenshot(), panes, IsDark);

    // The pane follows the keyboard's state when the program next goes idle; moving the
    // mouse over the window wakes it, as a person's hand would.
    const auto nudge = [&](int i) { MouseTo(m_win.x + 300 + i % 2, m_win.y + 300); };
    RunTool({"xdotool", "key", "Caps_Lock"});
    int i = 0;
    QImage img = WaitForScreen([&](const QImage& s) {
        nudge(++i);
        return Count(s, panes, IsDark) > before + 20;
    });
    const int lit = Count(img, panes, IsDark);
    EXPECT_GT(lit, before + 20) << "CAP did not appear";

    RunTool({"xdotool", "key", "Caps_Lock"});
    img = WaitForScreen([&](const QImage& s) {
        nudge(++i);
        return Count(s, panes, IsDark) <= before;
    });
    EXPECT_EQ(Count(img, panes, IsDark), before) << "CAP stayed";
}

// The toolbar, dragged by its gripper from under the menu bar to the window's left edge,
// docks there: its buttons (found by the yellow of the folder and the question mark) then
// stand in a column at the left instead of a row at the top.
TEST_F(RealWindow, ToolbarDraggedToTheLeftEdgeDocksThere)
{
    const Rect above{m_win.x, m_win.y, m_win.w, m_view.y - m_win.y};
    const Rect row = Bounds(Screenshot(), above, IsYellow);
    ASSERT_GT(row.w, 100) << "no toolbar row with the yellow folder and question mark above the view";
    ASSERT_LT(row.h, 30) << row;

    // The gripper sits at the toolbar's left end, before the first button.
    const int gx = m_win.x + 4, gy = row.y + row.h / 2;
    const int tx = m_win.x + 12, ty = m_view.y + m_view.h / 2;
    PointTo(gx, gy);
    RunTool({"xdotool", "mousedown", "1"});
    for (int step = 1; step <= 20; ++step) {
        std::this_thread::sleep_for(40ms);
        MouseTo(gx + (tx - gx) * step / 20, gy + (ty - gy) * step / 20);
    }
    std::this_thread::sleep_for(300ms);
    RunTool({"xdotool", "mouseup", "1"});

    const QImage img = WaitForScreen([&](const QImage& s) {
        const Rect b = Bounds(s, m_win, IsYellow);
        return b.h > 100 && b.w < 30;
    });
    const Rect column = Bounds(img, m_win, IsYellow);
    EXPECT_GT(column.h, 100) << column;
    EXPECT_LT(column.w, 30) << column;
    EXPECT_LT(column.x, m_win.x + 40) << column;
    // Nothing yellow is left above the view's old top.
    EXPECT_EQ(Count(img, above, IsYellow), 0);
}

// The toolbar dragged out over the view floats; dragged by its right edge it stands its
// buttons in more rows; and the prompt of a button under the mouse goes back to "レディ" when
// the bar is dragged out and when the mouse leaves the floating bar.
TEST_F(RealWindow, FloatingToolbarWrapsIntoRowsAndItsPromptGoesWhenTheMouseLeaves)
{
    const Rect above{m_win.x, m_win.y, m_win.w, m_view.y - m_win.y};
    const Rect row = Bounds(Screenshot(), above, IsYellow);
    ASSERT_GT(row.w, 100) << "no toolbar row with the yellow folder and question mark above the view";
    // The message pane: the status bar's left half, under the view.
    const Rect pane{m_win.x, m_view.bottom() + 2, m_win.w / 2, m_win.bottom() - m_view.bottom() - 2};
    ASSERT_GT(pane.h, 10) << "no status bar under the view " << m_view;
    const int idle = Count(Screenshot(), pane, IsDark);
    ASSERT_GT(idle, 10) << "no idle text in the message pane";
    const auto prompted = [&](const QImage& s) { return Count(s, pane, IsDark) > idle + 20; };
    const auto idleAgain = [&](const QImage& s) { return Count(s, pane, IsDark) == idle; };
    const auto drag = [](int fromX, int fromY, int toX, int toY) {
        PointTo(fromX, fromY);
        RunTool({"xdotool", "mousedown", "1"});
        for (int step = 1; step <= 20; ++step) {
            std::this_thread::sleep_for(40ms);
            MouseTo(fromX + (toX - fromX) * step / 20, fromY + (toY - fromY) * step / 20);
        }
        std::this_thread::sleep_for(300ms);
        RunTool({"xdotool", "mouseup", "1"});
    };

    // The mouse on Open (the folder), then the bar dragged by its gripper over the view.
    MouseTo(row.x + 3, row.y + row.h / 2);
    ASSERT_TRUE(prompted(WaitForScreen(prompted))) << "no prompt for the Open button";
    const int gy = row.y + row.h / 2;
    drag(m_win.x + 4, gy, m_view.x + m_view.w / 3, m_view.y + m_view.h / 2);
    const Rect inView{m_view.x, m_view.y + 10, m_view.w, m_view.h - 10};
    QImage img = WaitForScreen([&](const QImage& s) { return Bounds(s, inView, IsYellow).w > 100 && idleAgain(s); });
    const Rect floating = Bounds(img, inView, IsYellow);
    ASSERT_GT(floating.w, 100) << "the bar does not float over the view";
    EXPECT_LT(floating.h, 30) << floating;
    EXPECT_TRUE(idleAgain(img)) << "the prompt stayed after the bar was dragged out";

    // The floating bar's right side: where the view's white begins again after its buttons.
    const int cy = floating.y + floating.h / 2;
    int right = floating.right();
    while (right < m_view.right() && !IsWhite(img.pixel(right, cy)))
        ++right;
    const int barWidth = right - (floating.x - 20);
    drag(right - 2, cy, right - 2 - barWidth * 6 / 10, cy);
    img = WaitForScreen([&](const QImage& s) {
        const Rect b = Bounds(s, inView, IsYellow);
        return b.h > 2 * row.h && b.w < floating.w;
    });
    const Rect rows = Bounds(img, inView, IsYellow);
    EXPECT_GT(rows.h, 2 * row.h) << "the folder and the question mark are not in different rows: " << rows;
    EXPECT_LT(rows.w, floating.w) << rows;

    // On the floating bar's folder the prompt shows; off the bar it goes.
    const Rect folder = Bounds(img, {rows.x, rows.y, rows.w, row.h / 2 + 2}, IsYellow);
    ASSERT_GT(folder.w, 3) << folder;
    MouseTo(folder.x + 2, folder.y + 2);
    EXPECT_TRUE(prompted(WaitForScreen(prompted))) << "no prompt on the floating bar's Open button";
    MouseTo(m_view.right() - 100, m_view.bottom() - 60);
    EXPECT_TRUE(idleAgain(WaitForScreen(idleAgain))) << "the prompt stayed after the mouse left the floating bar";
}

// File > Exit, the File menu's last item, chosen with the mouse, ends the program on its
// own and cleanly: exit status 0, which in the sanitizer build also means no leak report.
TEST_F(RealWindow, ExitFromTheFileMenuEndsTheProgramCleanly)
{
    const std::optional<Rect> popup = OpenMenu(1);
    ASSERT_TRUE(popup.has_value());
    // Half an item's height above the popup's bottom edge and frame.
    ClickMenuItem(*popup, popup->bottom() - 12);

    int status = -1;
    const auto deadline = Clock::now() + kTimeout;
    pid_t done = 0;
    while ((done = waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(done, m_pid) << "Tavrel did not end after File > Exit";
    m_pid = -1;
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status << "; its output:\n" << Log();
    EXPECT_EQ(WEXITSTATUS(status), 0) << "its output:\n" << Log();
}

// The print preview on the screen: the grey ground in the client area, the white pages on
// it, and above it the bar's buttons, found by their dark text (a disabled button's text is
// light): button i of the bar stands at i pitches from the first.
struct PreviewScreen {
    Rect ground;             // w == 0: no preview
    std::vector<Rect> pages; // the white pages, from the left
    std::vector<Rect> texts; // the enabled buttons' texts, from the left
};

PreviewScreen LookAtPreview(const QImage& img, const Rect& win)
{
    PreviewScreen p;
    // The ground's rows are those mostly of its grey (a pixel of text may have it too).
    int groundTop = -1, groundBottom = -1;
    for (int y = win.y; y < win.bottom(); ++y)
        if (Count(img, {win.x, y, win.w, 1}, IsGround) > win.w / 4) {
            groundTop = groundTop < 0 ? y : groundTop;
            groundBottom = y + 1;
        }
    if (groundTop >= 0)
        p.ground = Bounds(img, {win.x, groundTop, win.w, groundBottom - groundTop}, IsGround);
    if (p.ground.w < win.w / 2 || p.ground.h < win.h / 2) {
        p.ground = Rect{};
        return p;
    }
    // The pages: runs of white on the ground's rows, taken on the first row that has white.
    for (int y = p.ground.y; y < p.ground.bottom() && p.pages.empty(); ++y) {
        for (int x = p.ground.x; x < p.ground.right(); ++x) {
            if (!IsWhite(img.pixel(x, y)))
                continue;
            const int left = x;
            while (x < p.ground.right() && IsWhite(img.pixel(x, y + 2)))
                ++x;
            int bottom = y;
            while (bottom < p.ground.bottom() && IsWhite(img.pixel(left + 1, bottom)))
                ++bottom;
            if (x - left > 20)
                p.pages.push_back({left, y, x - left, bottom - y});
        }
    }
    // The texts in the bar: clusters of black columns with at most 14 columns between (the
    // space in "2 ページ" is narrower, the room between two buttons' texts wider). Black, not
    // merely dark: the classic buttons' edges are dark grey.
    const auto isInk = [](QRgb c) { return qRed(c) < 50 && qGreen(c) < 50 && qBlue(c) < 50; };
    // The bar's rows stop short of the ground's sunken edge, which is black across the width.
    const Rect bar{win.x, win.y, win.w, std::max(0, p.ground.y - win.y - 3)};
    // Rows that are mostly black are the buttons' edges, not text.
    std::vector<int> textRows;
    for (int y = bar.y; y < bar.bottom(); ++y)
        if (Count(img, {bar.x, y, bar.w, 1}, isInk) < bar.w / 3)
            textRows.push_back(y);
    const auto inkIn = [&](int x) {
        for (int y : textRows)
            if (isInk(img.pixel(x, y)))
                return true;
        return false;
    };
    int start = -1, last = -1;
    for (int x = bar.x; x <= bar.right(); ++x) {
        const bool dark = x < bar.right() && inkIn(x);
        if (dark) {
            start = start < 0 ? x : start;
            last = x;
        } else if (start >= 0 && x - last > 14) {
            // A button's black edge alone is a column or two; a text is wider.
            if (last - start + 1 > 3)
                p.texts.push_back(Bounds(img, {start, bar.y, last - start + 1, bar.h}, isInk));
            start = -1;
        }
    }
    return p;
}

std::string Describe(const PreviewScreen& p)
{
    std::ostringstream out;
    out << "ground " << p.ground << ", pages";
    for (const Rect& r : p.pages)
        out << " " << r;
    out << ", texts";
    for (const Rect& r : p.texts)
        out << " " << r;
    return out.str();
}

// Which of the bar's seven buttons are enabled, as "1" and "0" from the left, taking the
// first enabled button (印刷, always) as the first and the pitch between buttons as given.
std::string EnabledButtons(const PreviewScreen& p, double pitch)
{
    std::string s(7, '0');
    if (p.texts.empty())
        return s;
    const double first = p.texts.front().x + p.texts.front().w / 2.0;
    for (const Rect& t : p.texts) {
        const int i = static_cast<int>(std::lround((t.x + t.w / 2.0 - first) / pitch));
        if (i >= 0 && i < 7)
            s[static_cast<std::size_t>(i)] = '1';
    }
    return s;
}

// Print preview, chosen from the File menu with the mouse, takes the view's place: a page of
// the paper's shape on the grey ground, the bar's buttons above it, only those enabled that
// can act. Then, all with the mouse: "次ページ" is disabled (the view has one page) and a
// click on it changes nothing; "2 ページ" shows two places side by side, the page in the
// left one; a click on the page zooms in; "閉じる" brings back the view with its spectrum.
TEST_F(RealWindow, PreviewOpensPagesThroughAndClosesWithTheMouse)
{
    ChooseFromFftMenu(0);
    ChooseFromFftMenu(1);
    const std::optional<Rect> popup = OpenMenu(1);
    ASSERT_TRUE(popup.has_value());
    // The File menu's text rows: 新規作成, 開く, 上書き保存, 名前を付けて保存, 印刷, 印刷プレビュー...
    const std::vector<Rect> items = TextRows(Screenshot(), *popup);
    ASSERT_GE(items.size(), 6u);
    ClickMenuItem(*popup, items[5].y + items[5].h / 2);

    // One page, centred on the ground and as tall as it allows; four enabled buttons: 印刷,
    // 2 ページ, 拡大 and 閉じる.
    PreviewScreen p;
    QImage img = WaitForScreen([&](const QImage& s) {
        p = LookAtPreview(s, m_win);
        return p.pages.size() == 1 && p.texts.size() == 4;
    });
    ASSERT_GT(p.ground.w, 0) << "no preview on the screen";
    ASSERT_EQ(p.pages.size(), 1u);
    ASSERT_EQ(p.texts.size(), 4u) << Describe(p);
    const Rect single = p.pages.front();
    EXPECT_NEAR(single.y - p.ground.y, 9, 2) << single;
    EXPECT_NEAR(p.ground.bottom() - single.bottom(), 12, 2) << single;
    EXPECT_NEAR(single.x + single.w / 2, p.ground.x + (p.ground.w - 3) / 2, 3) << single;
    EXPECT_NEAR(static_cast<double>(single.w) / single.h, 210.0 / 297.0, 0.01) << single;
    // The bar's buttons stand at an even pitch: 2 ページ is the fourth, 閉じる the seventh.
    const double pitch = (p.texts[1].x + p.texts[1].w / 2.0 - (p.texts[0].x + p.texts[0].w / 2.0)) / 3;
    ASSERT_GT(pitch, 40);
    EXPECT_EQ(EnabledButtons(p, pitch), "1001101");
    // The spectrum in the page's top-left corner, about half the page wide as on an office
    // printer: the power spectrum's blue blends with the white there, but keeps its hue.
    const auto bluish = [](QRgb c) { return qBlue(c) > qRed(c) + 40 && qBlue(c) > qGreen(c) + 40; };
    EXPECT_GT(Count(img, {single.x, single.y, single.w / 2, single.h / 6}, bluish), 5);
    EXPECT_EQ(Count(img, {single.x + single.w / 2, single.y, single.w / 2, single.h}, bluish), 0);
    const auto buttonAt = [&](int i) {
        const Rect& t = p.texts.front();
        return std::pair{static_cast<int>(std::lround(t.x + t.w / 2.0 + i * pitch)), t.y + t.h / 2};
    };

    // 次ページ: disabled, so nothing changes.
    const auto [nx, ny] = buttonAt(1);
    ClickAt(nx, ny);
    std::this_thread::sleep_for(300ms);
    p = LookAtPreview(Screenshot(), m_win);
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(p.pages.front().x, single.x);
    EXPECT_EQ(EnabledButtons(p, pitch), "1001101");

    // 2 ページ: two places side by side; the view's one page in the left one, no larger.
    const auto [tx, ty] = buttonAt(3);
    ClickAt(tx, ty);
    img = WaitForScreen([&](const QImage& s) {
        p = LookAtPreview(s, m_win);
        return p.pages.size() == 1 && p.pages.front().x < single.x;
    });
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_LT(p.pages.front().right(), p.ground.x + p.ground.w / 2);
    EXPECT_LE(p.pages.front().w, single.w);
    EXPECT_EQ(EnabledButtons(p, pitch), "1001101");

    // A click on the page zooms in: the page grows, 縮小 can act and the page-count button
    // cannot.
    const Rect two = p.pages.front();
    ClickAt(two.x + two.w / 2, two.y + two.h / 2);
    img = WaitForScreen([&](const QImage& s) {
        p = LookAtPreview(s, m_win);
        return !p.pages.empty() && p.pages.front().w > single.w;
    });
    ASSERT_FALSE(p.pages.empty());
    EXPECT_GT(p.pages.front().w, single.w);
    EXPECT_EQ(EnabledButtons(p, pitch), "1000111");

    // 閉じる: the view is back, with the spectrum and the menu bar.
    const auto [cx, cy] = buttonAt(6);
    ClickAt(cx, cy);
    img = WaitForScreen([&](const QImage& s) {
        const std::optional<Rect> v = FindView(s, m_win);
        return v && v->w > 1100 && Count(s, *v, IsRed) > 500;
    });
    EXPECT_EQ(LookAtPreview(img, m_win).ground.w, 0) << "the preview stayed";
    const std::optional<Rect> view = FindView(img, m_win);
    ASSERT_TRUE(view.has_value());
    EXPECT_GT(Count(img, *view, IsRed), 500);
    EXPECT_GE(MenuTitles(img).size(), 4u);
}

// ---------------------------------------------------------------------------------------
// Beside the main window: the stages window and the readout under the pointer

// How well a line of text, drawn here in the status bar's font, matches the dark pixels of
// `area` at its best place there: the share of the two sets of dark pixels that coincide
// (1 when identical).
double TextMatch(const QImage& img, const Rect& area, const QString& text)
{
    const QFont font = QGuiApplication::font();
    const QFontMetrics fm(font);
    QImage tpl(fm.horizontalAdvance(text) + 4, fm.height() + 4, QImage::Format_RGB32);
    // On the ground the text stands on there (the face of the bars, or a white field), so
    // that its smoothed edges come out as on the screen.
    std::map<QRgb, int> colours;
    for (int y = std::max(0, area.y); y < std::min(area.bottom(), img.height()); ++y)
        for (int x = std::max(0, area.x); x < std::min(area.right(), img.width()); ++x)
            ++colours[img.pixel(x, y)];
    QRgb ground = qRgb(255, 255, 255);
    int most = 0;
    for (const auto& [c, n] : colours)
        if (n > most) {
            most = n;
            ground = c;
        }
    tpl.fill(QColor::fromRgb(ground));
    {
        QPainter p(&tpl);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(2, 2 + fm.ascent(), text);
    }
    std::vector<QPoint> ink;
    for (int y = 0; y < tpl.height(); ++y)
        for (int x = 0; x < tpl.width(); ++x)
            if (IsDark(tpl.pixel(x, y)))
                ink.emplace_back(x, y);
    // What else is dark is counted over the text's own rows and columns only, not over the
    // margin, where a pane's sunken edge may run.
    int inkTop = tpl.height(), inkBottom = 0, inkLeft = tpl.width(), inkRight = 0;
    for (const QPoint& q : ink) {
        inkTop = std::min(inkTop, q.y());
        inkBottom = std::max(inkBottom, q.y() + 1);
        inkLeft = std::min(inkLeft, q.x());
        inkRight = std::max(inkRight, q.x() + 1);
    }
    double best = 0;
    for (int dy = 0; dy + tpl.height() <= area.h; ++dy) {
        for (int dx = 0; dx + tpl.width() <= area.w; ++dx) {
            const Rect at{area.x + dx, area.y + dy, tpl.width(), tpl.height()};
            int hits = 0;
            for (const QPoint& q : ink)
                hits += IsDark(img.pixel(at.x + q.x(), at.y + q.y())) ? 1 : 0;
            const int there =
                Count(img, {at.x + inkLeft, at.y + inkTop, inkRight - inkLeft, inkBottom - inkTop}, IsDark);
            const double score = 2.0 * hits / (static_cast<double>(ink.size()) + there);
            best = std::max(best, score);
        }
    }
    return best;
}

// The visible window of the program whose caption holds `name`, once it shows.
std::string WaitForWindowNamed(pid_t pid, const std::string& name)
{
    const auto deadline = Clock::now() + kTimeout;
    while (Clock::now() < deadline) {
        const std::vector<std::string> w = Words(
            Capture({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", name}));
        if (!w.empty())
            return w.front();
        std::this_thread::sleep_for(100ms);
    }
    return std::string();
}

// FFT > stages, chosen with the mouse after a load, opens a window of its own with the
// arrays of step 0; Page Down moves it to step 1, and its plot changes.
TEST_F(RealWindow, StagesWindowOpensFromTheMenuAndPageDownChangesThePlot)
{
    ChooseFromFftMenu(0);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(2);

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
    WaitForFocus(wid);
    RunTool({"xdotool", "key", "Next"});
    img = WaitForScreen([&](const QImage& s) { return s.copy(plot.x, plot.y, plot.w, plot.h) != step0; });
    const QImage step1 = img.copy(plot.x, plot.y, plot.w, plot.h);
    EXPECT_NE(step1, step0) << "Page Down did not change the plot";
    EXPECT_GT(Count(img, plot, IsRed), 500);
}

bool IsOrange(QRgb c) { return qRed(c) > 200 && qGreen(c) > 100 && qGreen(c) < 160 && qBlue(c) < 60; }

// FFT > table check, chosen with the mouse after a load: a window beside the main one with the
// rows' errors plotted in blue and the worst row marked in orange.
TEST_F(RealWindow, TableCheckWindowOpensFromTheMenuWithItsPlots)
{
    ChooseFromFftMenu(0);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(3);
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
    ChooseFromFftMenu(0);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(4);
    const std::string dialog = WaitForWindowNamed(m_pid, "比較するスペクトル");
    ASSERT_FALSE(dialog.empty()) << "no file dialog; its output:\n" << Log();
    WaitForFocus(dialog);
    RunTool({"xdotool", "type", "--delay", "20", spectrum.string()});
    RunTool({"xdotool", "key", "Return"});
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

// A click on the stages window's plot selects the value there: a blue line marks it and the
// pane under the picture tells how it was computed; Right moves the line one position on.
TEST_F(RealWindow, ClickOnTheStagesPlotMarksAValueAndRightMovesIt)
{
    ChooseFromFftMenu(0);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(2);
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

    RunTool({"xdotool", "key", "Right"});
    img = WaitForScreen([&](const QImage& s) { return blueColumn(s, &n) == x0 + 1; });
    EXPECT_EQ(blueColumn(img, &n), x0 + 1) << "Right did not move the selection";
}

// FFT > signal design: the designer comes up beside the main window with the preset list in
// focus; two steps down the list is the tone exactly on bin 63; Enter writes (the shipped
// files are there, so a box asks, and Enter says yes) and loads. After FFT > run the spectrum
// shows one peak pair, at bins 63 and 961, and nothing beside it: no leakage.
TEST_F(RealWindow, DesignerWritesTheOnBinToneAndTheSpectrumHasNoLeakage)
{
    ChooseFromFftMenu(6);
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
    const Rect picture{g->x, g->y, g->w, 230};
    QImage img = WaitForScreen([&](const QImage& s) { return Count(s, picture, IsRed) > 100; });
    EXPECT_GT(Count(img, picture, IsBlue), 300);
    img.save(QStringLiteral("designer.png"));

    RunTool({"xdotool", "key", "--window", wid, "Down", "Down"});
    RunTool({"xdotool", "key", "--window", wid, "Return"});
    // The question whether to replace the two files, answered yes once it has the keys.
    const std::string question = WaitForWindowNamed(m_pid, "^Tavrel$");
    ASSERT_FALSE(question.empty()) << "no question whether to replace the files; its output:\n" << Log();
    WaitForFocus(question);
    RunTool({"xdotool", "key", "Return"});
    for (auto deadline = Clock::now() + kTimeout; !findDesigner().empty() && Clock::now() < deadline;)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(findDesigner().empty()) << "the designer did not close; its output:\n" << Log();
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });

    ChooseFromFftMenu(1);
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

// The caption of the floating toolbar: the selection's blue, which the style gives the
// active caption (not the diskette's dark blue).
bool IsCaption(QRgb c) { return qBlue(c) > 170 && qGreen(c) > 110 && qGreen(c) < 170 && qRed(c) < 80; }

// A double-click on the docked toolbar's gripper floats it where it stood, with a caption
// over its buttons and no gripper; a double-click on that caption docks it again.
TEST_F(RealWindow, DoubleClickFloatsTheToolbarAndItsCaptionDocksIt)
{
    const Rect above{m_win.x, m_win.y, m_win.w, m_view.y - m_win.y};
    const Rect row = Bounds(Screenshot(), above, IsYellow);
    ASSERT_GT(row.w, 100) << "no toolbar row above the view";
    const int viewTop = m_view.y;
    const auto doubleClick = [](int x, int y) {
        PointTo(x, y);
        RunTool({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
    };
    doubleClick(m_win.x + 4, row.y + row.h / 2);
    // Floating: the frame no longer keeps room for the bar, so the view moves up under the
    // menu bar; the bar stands over it with its caption.
    std::optional<Rect> view;
    QImage img = WaitForScreen([&](const QImage& s) {
        view = FindView(s, m_win);
        return view && view->y < viewTop - 10 && Bounds(s, m_win, IsCaption).w > 100;
    });
    ASSERT_TRUE(view.has_value());
    EXPECT_LT(view->y, viewTop - 10) << "the toolbar did not float";
    const Rect caption = Bounds(img, m_win, IsCaption);
    ASSERT_GT(caption.w, 100) << "no caption over the floating bar";
    EXPECT_LE(caption.h, 22) << caption;
    const Rect buttons = Bounds(img, {caption.x, caption.bottom(), caption.w, 40}, IsYellow);
    ASSERT_GT(buttons.w, 100) << "no buttons under the caption";
    // No gripper: the first button (New, whose yellow is the Open folder's, second) starts
    // near the frame's left side.
    EXPECT_LT(buttons.x - caption.x, 40) << buttons;

    doubleClick(caption.x + caption.w / 3, caption.y + caption.h / 2);
    img = WaitForScreen([&](const QImage& s) {
        view = FindView(s, m_win);
        return view && view->y == viewTop;
    });
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(view->y, viewTop) << "the toolbar did not dock again";
    EXPECT_EQ(Bounds(img, m_win, IsCaption).w, 0);
    EXPECT_GT(Bounds(img, above, IsYellow).w, 100);

    // Floated again, its close box (the caption's right end) takes it away.
    doubleClick(m_win.x + 4, row.y + row.h / 2);
    img = WaitForScreen([&](const QImage& s) { return Bounds(s, m_win, IsCaption).w > 100; });
    const Rect again = Bounds(img, m_win, IsCaption);
    ASSERT_GT(again.w, 100) << "the toolbar did not float again";
    ClickAt(again.right() - again.h / 2, again.y + again.h / 2);
    img = WaitForScreen([&](const QImage& s) { return Bounds(s, m_win, IsYellow).w == 0; });
    EXPECT_EQ(Bounds(img, m_win, IsYellow).w, 0) << "the close box left the toolbar shown";
    EXPECT_EQ(Bounds(img, m_win, IsCaption).w, 0);
}

// The X traffic of a traced program: its requests, and the replies it waited for (round
// trips), as xtrace writes them down.
struct Traffic {
    std::size_t requests{0};
    std::size_t replies{0};
    std::size_t repaintSyncs{0};
    std::size_t lockQueries{0};
    std::vector<std::string> replied; // the requests answered, for the log
};

Traffic TrafficIn(const fs::path& log, std::size_t fromLine)
{
    Traffic t;
    std::FILE* f = std::fopen(log.c_str(), "r");
    if (f == nullptr)
        return t;
    char line[8192];
    for (std::size_t n = 0; std::fgets(line, sizeof line, f) != nullptr; ++n) {
        if (n < fromLine)
            continue;
        const std::string l = line;
        // "000:<:002a: 12: Request(..." is a request, "000:>:002a:32: Reply to ..." its reply.
        if (l.find(":<:") != std::string::npos)
            ++t.requests;
        // The toolkit waits for each repaint to reach the server with an input-focus query:
        // the one round trip that a repaint costs, and the program's own work none.
        if (l.find("Reply to") != std::string::npos) {
            if (l.find("Reply to GetInputFocus") != std::string::npos) {
                ++t.repaintSyncs;
            } else {
                ++t.replies;
                if (t.replied.size() < 20)
                    t.replied.push_back(l.substr(0, 120));
            }
        }
        if (l.find("GetIndicatorState") != std::string::npos && l.find(":<:") != std::string::npos)
            ++t.lockQueries;
    }
    std::fclose(f);
    return t;
}

// The number of the last line of the log that holds the text (0 if none does).
std::size_t LastLineWith(const fs::path& log, const std::string& text)
{
    std::size_t last = 0;
    if (std::FILE* f = std::fopen(log.c_str(), "r")) {
        char line[8192];
        for (std::size_t n = 0; std::fgets(line, sizeof line, f) != nullptr; ++n)
            if (std::strstr(line, text.c_str()) != nullptr)
                last = n;
        std::fclose(f);
    }
    return last;
}

std::size_t LinesIn(const fs::path& log)
{
    std::size_t n = 0;
    if (std::FILE* f = std::fopen(log.c_str(), "r")) {
        for (int c = 0; (c = std::fgetc(f)) != EOF;)
            n += c == '\n' ? 1 : 0;
        std::fclose(f);
    }
    return n;
}

class TracedRealWindow : public RealWindow {
protected:
    void SetUp() override
    {
        m_bTraced = true;
        RealWindow::SetUp();
    }
};

// Idle means no work: with the stages window's spin box focused and its cursor blinking for
// ten seconds, the program asks the X server nothing, the lock panes' state included; the
// panes still follow Caps Lock, from the server's notifications.
TEST_F(TracedRealWindow, ABlinkingCursorCostsNoRoundTripsAndTheLockPanesStillFollow)
{
    ChooseFromFftMenu(0);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(2);
    const std::string wid = WaitForWindowNamed(m_pid, "途中経過");
    ASSERT_FALSE(wid.empty()) << "no stages window; its output:\n" << Log();
    std::optional<Rect> g;
    QImage img = WaitForScreen([&](const QImage&) {
        g = WindowGeometry(wid);
        return g.has_value() && Count(Screenshot(), {g->x + 60, g->y + 85, 1080, 190}, IsRed) > 500;
    });
    ASSERT_TRUE(g.has_value());
    // Moved and made shorter, as a person would, so that it leaves the main window's lock
    // panes in sight: placed below the main window's bars it covers them.
    RunTool({"xdotool", "windowsize", wid, std::to_string(g->w), "480"});
    RunTool({"xdotool", "windowmove", wid, "0", "0"});
    img = WaitForScreen([&](const QImage& s) {
        g = WindowGeometry(wid);
        return g.has_value() && g->y <= 40 && g->h <= 500 && Count(s, {g->x + 60, g->y + 85, 1080, 190}, IsRed) > 500;
    });
    ASSERT_TRUE(g.has_value());
    // The program takes the new place in (slowly under the sanitizers) before the quiet
    // ten seconds begin.
    std::this_thread::sleep_for(1500ms);
    img = Screenshot();
    // The spin box: in the row under the picture, left of the save button, the rightmost
    // white field that is narrower than the picture (the slider's groove and the buttons'
    // highlights are single white lines; the readout line may lie under the row). Looked for
    // from the window's foot up.
    int left = -1;
    int y = -1;
    for (int yy = std::min(g->bottom(), img.height()) - 1; yy > g->bottom() - 90 && left < 0; --yy) {
        for (int x = std::min(g->right(), img.width()) - 1, run = 0; x >= g->x + g->w / 2; --x) {
            if (IsWhite(img.pixel(x, yy))) {
                ++run;
                continue;
            }
            if (run >= 8 && run < 80) {
                left = x + 1;
                y = yy;
                break;
            }
            run = 0;
        }
    }
    ASSERT_GE(left, 0) << "no spin box at the foot of " << *g;
    ClickAt(left + 2, y);
    MouseTo(g->x + g->w / 2, g->y + 30); // the pointer rests over the picture, as a hand does
    std::this_thread::sleep_for(1s);

    // The processor time the program takes meanwhile, for the log: user and system clock
    // ticks, fields 14 and 15 of its stat line.
    const auto cpuTicks = [this] {
        std::FILE* f = std::fopen(("/proc/" + std::to_string(m_pid) + "/stat").c_str(), "r");
        char buf[1024] = {};
        const std::size_t n = f != nullptr ? std::fread(buf, 1, sizeof buf - 1, f) : 0;
        if (f != nullptr)
            std::fclose(f);
        const std::string stat(buf, n);
        const std::vector<std::string> fields = Words(stat.substr(stat.rfind(')') + 1));
        return fields.size() > 12 ? std::atol(fields[11].c_str()) + std::atol(fields[12].c_str()) : 0L;
    };
    const fs::path log = m_dir / "xtrace.log";
    const long ticks = cpuTicks();
    std::this_thread::sleep_for(10s);
    // xtrace writes its log in blocks, so the count of its lines now may lag behind what
    // the program has sent: the quiet time is taken from the last button event on, the
    // release of the click into the spin box.
    const Traffic idle = TrafficIn(log, LastLineWith(log, "ButtonRelease") + 1);
    std::printf("idle for 10 s: %zu requests, %zu repaint syncs, %zu other replies, %zu lock queries, %ld ms of CPU\n",
                idle.requests, idle.repaintSyncs, idle.replies, idle.lockQueries,
                (cpuTicks() - ticks) * 1000 / sysconf(_SC_CLK_TCK));
    // The cursor did blink, about twice a second; nothing else was asked of the server.
    EXPECT_GT(idle.repaintSyncs, 10u) << "the spin box's cursor did not blink";
    EXPECT_LT(idle.requests, idle.repaintSyncs * 6) << "more than the blink's repaints";
    EXPECT_EQ(idle.lockQueries, 0u);
    std::string replied;
    for (const std::string& r : idle.replied)
        replied += r + "\n";
    EXPECT_EQ(idle.replies, 0u) << replied;

    // Caps Lock still lights the main window's CAP pane, without a query.
    const Rect panes{m_win.x + m_win.w / 2, m_view.bottom() + 2, m_win.w / 2, m_win.bottom() - m_view.bottom() - 2};
    const int before = Count(Screenshot(), panes, IsDark);
    const std::size_t beforeKey = LinesIn(log);
    RunTool({"xdotool", "key", "Caps_Lock"});
    img = WaitForScreen([&](const QImage& s) { return Count(s, panes, IsDark) > before + 20; });
    EXPECT_GT(Count(img, panes, IsDark), before + 20) << "CAP did not appear";
    RunTool({"xdotool", "key", "Caps_Lock"});
    img = WaitForScreen([&](const QImage& s) { return Count(s, panes, IsDark) <= before; });
    EXPECT_EQ(Count(img, panes, IsDark), before) << "CAP stayed";
    EXPECT_EQ(TrafficIn(log, beforeKey).lockQueries, 0u);
}

// Hovering the spectrum's peak reads bin 63, its frequency and values, in the status bar's
// message pane.
TEST_F(RealWindow, HoveringTheSpectrumPeakReadsBin63InTheStatusBar)
{
    ChooseFromFftMenu(0);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(1);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 40, 1025, 200), IsRed) > 500; });

    const Rect pane{m_win.x, m_view.bottom() + 2, m_win.w * 3 / 4, m_win.bottom() - m_view.bottom() - 2};
    ASSERT_GT(pane.h, 10) << "no status bar under the view " << m_view;
    // Bin 63 stands at x = 80 + 63 in the spectrum's box.
    MouseTo(m_view.x + 143, m_view.y + 100);
    const QString want = QStringLiteral("スペクトル k=63: 周波数 6010.84 Hz");
    const QImage img = WaitForScreen([&](const QImage& s) { return TextMatch(s, pane, want) > 0.9; });
    const double bin63 = TextMatch(img, pane, want);
    const double bin62 = TextMatch(img, pane, QStringLiteral("スペクトル k=62: 周波数 5915.43 Hz"));
    const double bin64 = TextMatch(img, pane, QStringLiteral("スペクトル k=64: 周波数 6106.25 Hz"));
    EXPECT_GT(bin63, 0.9) << "62: " << bin62 << ", 64: " << bin64;
    EXPECT_GT(bin63, bin62 + 0.02);
    EXPECT_GT(bin63, bin64 + 0.02);
}

} // namespace

// The window at the size it first shows with, as a person who has just started the program
// sees it.
class FirstRealWindow : public RealWindow {
protected:
    FirstRealWindow() { m_bKeepFirstSize = true; }
};

bool IsGridGrey(QRgb c) { return qRed(c) == 200 && qGreen(c) == 200 && qBlue(c) == 200; }

// On the screen it is started on (a 1366x768 one among them), the first window lies within
// the screen and shows the spectrum screen whole: both plot boxes to their right edges and the
// frequency axis up to its last label, 97700, and the unit after it.
TEST_F(FirstRealWindow, ShowsBothPlotBoxesAndTheLastFrequencyLabel)
{
    const QImage shot = Screenshot();
    SCOPED_TRACE("screen " + std::to_string(shot.width()) + "x" + std::to_string(shot.height()) + ", window " +
                 (std::ostringstream() << m_win).str() + ", view " + (std::ostringstream() << m_view).str());
    EXPECT_GE(m_win.x, 0);
    EXPECT_GE(m_win.y, 0);
    EXPECT_LE(m_win.right(), shot.width());
    EXPECT_LE(m_win.bottom(), shot.height());
    EXPECT_GE(m_view.w, 1200);
    EXPECT_GE(m_view.h, 500);

    ChooseFromFftMenu(0);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(1);
    const QImage img = WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 40, 1025, 200), IsRed) > 500; });
    for (const int midY : {120, 370}) {
        SCOPED_TRACE("box around y = " + std::to_string(midY));
        // The box's right edge, at x = 80 + 1024, and the last grid line before it.
        EXPECT_GT(Count(img, InView(1104, midY - 80, 1, 161), IsGridGrey), 150);
        EXPECT_GT(Count(img, InView(976, midY - 80, 1, 161), IsGridGrey), 100);
        // "  97700" ends the axis, then "[Hz]".
        EXPECT_GT(Count(img, InView(1088, midY + 88, 44, 16), IsDark), 30);
        EXPECT_GT(Count(img, InView(1134, midY + 88, 34, 16), IsDark), 15);
    }
}

// ---------------------------------------------------------------------------------------
// Tavrel started from outside: by the script behind `make run`, as a newcomer starts it, or
// with a document on its command line. Each test has its own profile folder.

namespace {

class FrontDoor : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XServer::instance->ok())
            GTEST_SKIP() << "no X server for the real-window tests: " << XServer::instance->why();
        char tmpl[] = "/tmp/tavrel-frontdoor-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        fs::create_directories(m_dir / "config");
        fs::create_directories(m_dir / "runtime");
        fs::permissions(m_dir / "runtime", fs::perms::owner_all);
    }

    void TearDown() override
    {
        Stop(m_pid);
        std::error_code ec;
        if (!m_dir.empty())
            fs::remove_all(m_dir, ec);
    }

    void Start(const std::vector<std::string>& argv, const std::string& workDir)
    {
        m_pid = Spawn(argv,
                      EnvironmentWith({"DISPLAY=" + XServer::instance->display(), "QT_QPA_PLATFORM", "WAYLAND_DISPLAY",
                                       "XDG_CONFIG_HOME=" + (m_dir / "config").string(),
                                       "XDG_RUNTIME_DIR=" + (m_dir / "runtime").string(), "HOME=" + m_dir.string(),
                                       "TAVREL_QUIT_AFTER_FIRST_PAINT"}),
                      -1, (m_dir / "tavrel.log").string(), workDir);
        ASSERT_GT(m_pid, 0);
    }

    // The program's visible windows whose caption matches `name` (a regular expression),
    // waited for until there is one or the program ends.
    std::vector<std::string> WaitForWindow(const std::string& name)
    {
        const auto deadline = Clock::now() + kStartTimeout;
        while (Clock::now() < deadline && Alive(m_pid)) {
            const std::vector<std::string> w = Words(Capture(
                {"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(m_pid), "--name", name}));
            if (!w.empty())
                return w;
            std::this_thread::sleep_for(100ms);
        }
        return {};
    }

    // The exit status once the program has ended, or -1 if it is still running at the
    // deadline.
    int WaitForExit()
    {
        int status = 0;
        const auto deadline = Clock::now() + kTimeout;
        pid_t done = 0;
        while ((done = waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(50ms);
        if (done != m_pid)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Presses Return in the box, as a person answers it: the keyboard's focus into the box,
    // then the key.
    static void AnswerWithReturn(const std::string& box)
    {
        RunTool({"xdotool", "windowfocus", "--sync", box});
        WaitForFocus(box);
        RunTool({"xdotool", "key", "Return"});
    }

    std::string Log() const
    {
        std::string s;
        if (std::FILE* f = std::fopen((m_dir / "tavrel.log").c_str(), "r")) {
            char buf[4096];
            for (std::size_t n = 0; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
                s.append(buf, n);
            std::fclose(f);
        }
        return s;
    }

    fs::path m_dir;
    pid_t m_pid{-1};
};

// The script that `make run` runs opens the main window on the shipped data, untitled, with
// no box in front of it, and the program keeps running.
TEST_F(FrontDoor, TheScriptBehindMakeRunOpensTheMainWindowAlone)
{
    Start({"bash", TAVREL_RUN_SCRIPT, TAVREL_BUILD_DIR}, m_dir.string());
    const std::vector<std::string> main = WaitForWindow("^無題 - Tavrel$");
    ASSERT_EQ(main.size(), 1u) << "no main window; the output:\n" << Log();
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(Alive(m_pid)) << "the output:\n" << Log();
    EXPECT_EQ(WindowsOf(m_pid), main) << "other windows beside the main one; the output:\n" << Log();
}

// A document named on the command line that cannot be opened: the box says so, the main
// window never shows, and once the box is answered the program ends with status 1.
TEST_F(FrontDoor, ADocumentThatCannotBeOpenedShowsTheBoxAndEndsWithStatus1)
{
    Start({TAVREL_EXE, "missing.tvl"}, m_dir.string());
    const std::vector<std::string> box = WaitForWindow("^Tavrel$");
    ASSERT_EQ(box.size(), 1u) << "no box; the output:\n" << Log();
    EXPECT_EQ(WindowsOf(m_pid), box);
    AnswerWithReturn(box.front());
    EXPECT_EQ(WaitForExit(), 1) << "the output:\n" << Log();
}

// Printing from the command line where no printer is installed: the box says so, and the
// program ends with status 1, since nothing was printed.
TEST_F(FrontDoor, PrintingWithoutAPrinterEndsWithStatus1)
{
    if (RunTool({"sh", "-c", "command -v lpstat >/dev/null && lpstat -e 2>/dev/null | grep -q ."}))
        GTEST_SKIP() << "a printer is installed here";
    ASSERT_EQ(::close(::open((m_dir / "doc.tvl").c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    Start({TAVREL_EXE, "-p", "doc.tvl"}, m_dir.string());
    const std::vector<std::string> box = WaitForWindow("^Tavrel$");
    ASSERT_EQ(box.size(), 1u) << "no box; the output:\n" << Log();
    AnswerWithReturn(box.front());
    EXPECT_EQ(WaitForExit(), 1) << "the output:\n" << Log();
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
    ChooseFromFftMenu(0);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(2);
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
