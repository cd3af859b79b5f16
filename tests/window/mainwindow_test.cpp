// The main window under Xvfb, driven with the mouse and the keyboard through xdotool and judged
// from screenshots of the root window: its start screen, the input and the spectrum after FFT >
// load and run, the status bar's panes and readout, the toolbar docked, floating and closed,
// File > Exit, and the X traffic of an idle program.

#include <QImage>
#include <QString>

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

    ChooseFromFftMenu(kFftLoad);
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

    ChooseFromFftMenu(kFftRun);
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
    ASSERT_TRUE(PressKeys(m_wid, {"Caps_Lock"})) << "the main window did not take the keyboard focus";
    int i = 0;
    QImage img = WaitForScreen([&](const QImage& s) {
        nudge(++i);
        return Count(s, panes, IsDark) > before + 20;
    });
    const int lit = Count(img, panes, IsDark);
    EXPECT_GT(lit, before + 20) << "CAP did not appear";

    ASSERT_TRUE(PressKeys(m_wid, {"Caps_Lock"}));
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

// Hovering the spectrum's peak reads bin 63, its frequency and values, in the status bar's
// message pane.
TEST_F(RealWindow, HoveringTheSpectrumPeakReadsBin63InTheStatusBar)
{
    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(kFftRun);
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
    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(kFftStages);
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
    ASSERT_TRUE(PressKeys(wid, {"Caps_Lock"})) << "the stages window did not keep the keyboard focus";
    img = WaitForScreen([&](const QImage& s) { return Count(s, panes, IsDark) > before + 20; });
    EXPECT_GT(Count(img, panes, IsDark), before + 20) << "CAP did not appear";
    ASSERT_TRUE(PressKeys(wid, {"Caps_Lock"}));
    img = WaitForScreen([&](const QImage& s) { return Count(s, panes, IsDark) <= before; });
    EXPECT_EQ(Count(img, panes, IsDark), before) << "CAP stayed";
    EXPECT_EQ(TrafficIn(log, beforeKey).lockQueries, 0u);
}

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

    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });
    ChooseFromFftMenu(kFftRun);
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

} // namespace
