// Tavrel in a classroom, in real windows under a window manager: the windows beside the main
// one open one after another where they hide neither the main window nor each other while the
// screen has room, and otherwise cascade so that every caption stays in sight. The screen's
// size comes from the test's environment (tests/window/CMakeLists.txt runs it on a projector's
// 1024x768, on 1600x1000 and on a wide screen).

#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/realwindow.h"

namespace {

using namespace std::chrono_literals;
using namespace testsupport;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

bool Overlap(const Rect& a, const Rect& b)
{
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

class ClassroomWindows : public RealWindow {
protected:
    ClassroomWindows() { m_bKeepFirstSize = true; }

    // The window of the program whose caption holds name, once it holds still, with its caption:
    // its frame (the window manager's, from _NET_FRAME_EXTENTS) and the caption's strip on top.
    struct Shown {
        std::string wid;
        Rect client;
        Rect frame;
        Rect caption;
    };
    std::optional<Shown> WaitStill(const std::string& name)
    {
        const std::string wid = WaitForWindowNamed(m_pid, name);
        if (wid.empty())
            return std::nullopt;
        std::optional<Rect> g, before;
        const auto deadline = Clock::now() + kTimeout;
        do {
            before = g;
            std::this_thread::sleep_for(300ms);
            g = WindowGeometry(wid);
        } while (Clock::now() < deadline &&
                 !(g && before && g->x == before->x && g->y == before->y && g->w == before->w && g->h == before->h));
        if (!g)
            return std::nullopt;
        int left = 0, right = 0, top = 0, bottom = 0;
        const std::string extents = Capture({"xprop", "-id", wid, "_NET_FRAME_EXTENTS"});
        if (const auto eq = extents.find("= "); eq != std::string::npos)
            std::sscanf(extents.c_str() + eq + 2, "%d, %d, %d, %d", &left, &right, &top, &bottom);
        Shown s{wid, *g, {g->x - left, g->y - top, g->w + left + right, g->h + top + bottom}, {}};
        // Without a window manager's title bar, the window's own top rows stand for it.
        s.caption = top > 4 ? Rect{s.frame.x, s.frame.y, s.frame.w, top} : Rect{g->x, g->y, g->w, 20};
        return s;
    }

    // A spectrum of the shipped input by a direct sum, in the three columns FFT > compare reads.
    fs::path WriteOtherSpectrum()
    {
        std::vector<double> x;
        std::FILE* in = std::fopen((m_dir / "FloatingIn.txt").c_str(), "r");
        float v = 0;
        while (in != nullptr && x.size() < 1024 && std::fscanf(in, "%f", &v) == 1)
            x.push_back(v);
        if (in != nullptr)
            std::fclose(in);
        const fs::path path = m_dir / "other.txt";
        std::FILE* out = std::fopen(path.c_str(), "w");
        for (int k = 0; out != nullptr && x.size() == 1024 && k < 1024; ++k) {
            double re = 0.0, im = 0.0;
            for (int n = 0; n < 1024; ++n) {
                const double a = 2.0 * 3.14159265358979323846 * ((n * k) % 1024) / 1024;
                re += x[static_cast<std::size_t>(n)] * std::cos(a);
                im -= x[static_cast<std::size_t>(n)] * std::sin(a);
            }
            std::fprintf(out, "%d %.17g %.17g\n", k, re, im);
        }
        if (out != nullptr)
            std::fclose(out);
        return path;
    }
};

// The stages, the table check and the comparison opened one after another: each lies on the
// screen, none covers the caption of the main window or of a window opened before it, and each
// keeps a good part of itself in sight. Where the screen has room beside the main window the
// first covers none of it; on a wide screen neither of the first two covers anything.
TEST_F(ClassroomWindows, ThreeWindowsOpenBesideAndKeepEveryCaptionInSight)
{
    const fs::path other = WriteOtherSpectrum();
    // The main window in the screen's top left corner at the size it first showed with, as a
    // teacher puts it to make room for the others.
    RunTool({"xdotool", "windowmove", m_wid, "0", "0"});
    const auto moved = Clock::now() + kTimeout;
    std::optional<Rect> g;
    while (Clock::now() < moved && !((g = WindowGeometry(m_wid)) && g->x < 20 && g->y < 40))
        std::this_thread::sleep_for(100ms);
    m_view.x += g->x - m_win.x;
    m_view.y += g->y - m_win.y;
    m_win.x = g->x;
    m_win.y = g->y;
    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, InView(80, 310, 1025, 161), IsBlue) > 500; });

    std::optional<Shown> main = WaitStill("Tavrel$");
    ASSERT_TRUE(main.has_value());
    std::vector<Shown> shown;
    ChooseFromFftMenu(kFftStages);
    std::optional<Shown> s = WaitStill("途中経過");
    ASSERT_TRUE(s.has_value()) << "no stages window; its output:\n" << Log();
    shown.push_back(*s);
    ChooseFromFftMenu(kFftTableCheck);
    s = WaitStill("表の検査");
    ASSERT_TRUE(s.has_value()) << "no table window; its output:\n" << Log();
    shown.push_back(*s);
    ChooseFromFftMenu(kFftCompare);
    const std::string dialog = WaitForWindowNamed(m_pid, "比較するスペクトル");
    ASSERT_FALSE(dialog.empty()) << "no file dialog; its output:\n" << Log();
    WaitForFocus(dialog);
    RunTool({"xdotool", "type", "--delay", "20", other.string()});
    RunTool({"xdotool", "key", "Return"});
    s = WaitStill("他のFFTの出力との比較");
    ASSERT_TRUE(s.has_value()) << "no comparison window; its output:\n" << Log();
    shown.push_back(*s);

    const QImage shot = Screenshot();
    const Rect screen{0, 0, shot.width(), shot.height()};
    std::ostringstream where;
    where << "screen " << shot.width() << "x" << shot.height() << ", main " << main->frame;
    for (const Shown& w : shown)
        where << ", window " << w.frame << " caption " << w.caption;
    SCOPED_TRACE(where.str());
    shot.save(QStringLiteral("classroom-%1x%2.png").arg(shot.width()).arg(shot.height()));

    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& w = shown[i];
        EXPECT_GE(w.frame.x, 0);
        EXPECT_GE(w.frame.y, 0);
        EXPECT_LE(w.frame.right(), screen.w);
        EXPECT_LE(w.frame.bottom(), screen.h);
        EXPECT_GE(w.client.h, 200) << "window " << i;
        EXPECT_FALSE(Overlap(w.frame, main->caption)) << "window " << i << " covers the main window's caption";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE(Overlap(w.frame, shown[j].caption)) << "window " << i << " covers the caption of " << j;
    }
    // Room for a window of 480 by 320 at the main window's right or under it.
    const bool room = (screen.w - main->frame.right() >= 480 && screen.h >= 320) ||
                      (screen.h - main->frame.bottom() >= 320 && screen.w >= 480);
    if (room) {
        EXPECT_FALSE(Overlap(shown.front().frame, main->frame)) << "the first window covers the main window";
    }
    // A wide screen has room for two windows of 1228 pixels beside a main window wherever it is.
    if (screen.w >= 4000) {
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_FALSE(Overlap(shown[i].frame, main->frame)) << "window " << i << " covers the main window";
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(shown[i].frame, shown[j].frame)) << "window " << i << " covers " << j;
        }
    }
}

} // namespace

namespace {
// With View > fit to the window, in the main window maximised on this screen, the spectrum
// screen is whole: the power spectrum's trace ends at bin 1023 inside the view, where the
// scale that the view's size gives puts it, and the boxes end inside the view with it.
TEST_F(ClassroomWindows, FittedTheSpectrumScreenIsWholeInTheMaximisedWindow)
{
    ChooseFromFftMenu(kFftLoad);
    ChooseFromFftMenu(kFftRun);
    const std::optional<Rect> popup = OpenMenu(2);
    ASSERT_TRUE(popup.has_value());
    // The View menu's rows: ツール バー, ステータス バー, スケール10倍, パワーをデシベルで表示,
    // デシベル表示の下限, ナイキスト周波数を表示, ウィンドウに合わせて表示, 講義用の表示, 画面を画像として保存.
    const std::vector<Rect> items = TextRows(Screenshot(), *popup);
    ASSERT_EQ(items.size(), 9u);
    ClickMenuItem(*popup, items[6].y + items[6].h / 2);

    RunTool({"xdotool", "windowmove", m_wid, "0", "0"});
    RunTool({"xdotool", "windowsize", m_wid, "100%", "100%"});
    std::optional<Rect> view, last;
    const QImage shot = WaitForScreen([&](const QImage& s) {
        const std::optional<Rect> g = WindowGeometry(m_wid);
        if (!g)
            return false;
        view = FindView(s, *g);
        const bool still = view && last && view->x == last->x && view->w == last->w && view->h == last->h;
        last = view;
        return still && Count(s, *view, IsBlue) > 500 && view->w > s.width() * 3 / 4;
    });
    shot.save(QStringLiteral("classroom-fitted-%1x%2.png").arg(shot.width()).arg(shot.height()));
    ASSERT_TRUE(view.has_value()) << "no view in the window";
    SCOPED_TRACE("screen " + std::to_string(shot.width()) + "x" + std::to_string(shot.height()) + ", view " +
                 std::to_string(view->x) + "," + std::to_string(view->y) + " " + std::to_string(view->w) + "x" +
                 std::to_string(view->h));
    const double scale = std::min(view->w / 1200.0, view->h / 500.0);
    const Rect blue = Bounds(shot, *view, IsBlue);
    ASSERT_GT(blue.w, 0);
    EXPECT_NEAR(blue.x, view->x + 80 * scale, 3);
    EXPECT_NEAR(blue.right() - 1, view->x + 1103 * scale, 3);
    EXPECT_LT(blue.right(), view->right());
    // The spectrum's box as tall as the scale makes it: red and green from its zero line up to
    // the peaks and down, all inside the upper box.
    const Rect spectrum = Bounds(shot, *view, IsGreen);
    ASSERT_GT(spectrum.w, 0);
    EXPECT_GE(spectrum.y, view->y + 40 * scale - 2);
    EXPECT_LE(spectrum.bottom(), view->y + 200 * scale + 2);
    // The last text, the unit after the lower box's labels, ends inside the view.
    const Rect texts = Bounds(shot, {view->x, view->y + static_cast<int>(450 * scale), view->w, 30}, IsDark);
    EXPECT_GT(texts.w, 0);
    EXPECT_LT(texts.right(), view->right());
    EXPECT_NEAR(texts.right(), view->x + 1170 * scale, 12);
}
} // namespace
