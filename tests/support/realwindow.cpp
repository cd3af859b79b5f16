#include "tests/support/realwindow.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <thread>

#include "tests/support/process.h"

namespace testsupport {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {
// The X server of this test program, started before the first test.
const XServer* const kXServer = XServer::Register();
} // namespace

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

// ---------------------------------------------------------------------------------------
// Tavrel, started as a person starts it

void RealWindow::SetUp()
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
    m_pid = Spawn(
        {TAVREL_EXE},
        EnvironmentWith({"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + (m_dir / "config").string(),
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
        } while (Clock::now() < still &&
                 !(g && before && g->x == before->x && g->y == before->y && g->w == before->w && g->h == before->h));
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

void RealWindow::SettleFirstWindow()
{
    std::optional<Rect> last;
    QImage img = WaitForScreen(
        [&](const QImage& s) {
            const std::optional<Rect> v = FindView(s, m_win);
            // A window at the size it first shows with may be narrower than the spectrum screen
            // (on a projector's screen, say).
            const bool settled = v && last && v->x == last->x && v->y == last->y && v->w == last->w &&
                                 v->h == last->h && (m_bKeepFirstSize || v->w > 1100) &&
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

void RealWindow::TearDown()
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

std::string RealWindow::Log() const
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

std::vector<Rect> RealWindow::MenuTitles(const QImage& img) const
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

std::optional<Rect> RealWindow::OpenMenu(std::size_t title)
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

void RealWindow::ClickMenuItem(const Rect& popup, int y)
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

void RealWindow::ChooseFromFftMenu(FftItem index)
{
    const std::optional<Rect> popup = OpenMenu(0);
    ASSERT_TRUE(popup.has_value());
    // The FFT menu holds kFftMenuItems items of equal height.
    ClickMenuItem(*popup, popup->y + popup->h * (2 * index + 1) / (2 * kFftMenuItems));
}

} // namespace testsupport
