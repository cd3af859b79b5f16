// The butterfly network window in a real window: the built program runs under Xvfb, driven by
// the keyboard and the mouse through xdotool and judged from screenshots. FFT > load, then
// FFT > butterfly network at 8 points: Home goes back to the bit reversal alone, and → steps
// through 3 stages of 4 butterflies each, the one being computed in red, moving down within a
// stage and one column right from stage to stage; a click on a node boxes it in blue and the
// pane under the picture explains it.

#include <QImage>

#include <gtest/gtest.h>

#include "tests/support/process.h"
#include "tests/support/realwindow.h"
#include "tests/support/xserver.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace testsupport;
// The picture's layout (view/networkpicture.h): the first node's column and row, the columns'
// pitch, the rows' pitch, a value's width, and the picture's height at its largest.
constexpr int kFirstColumnX = 280;
constexpr int kFirstRowY = 150;
constexpr int kColumnPitch = 316;
constexpr int kRowPitch = 34;
constexpr int kValueWidth = 176;
constexpr int kPictureHeight = 150 + 32 * 34 + 10;

// Tavrel's own real-window fixture, on a screen that holds the network's window beside the
// main one.
class NetworkRealWindow : public RealWindow {};
} // namespace

TEST_F(NetworkRealWindow, StepsThroughThreeStagesOfFourButterfliesAndAClickExplainsANode)
{
    const std::optional<Rect> main = WindowGeometry(m_wid);
    ASSERT_TRUE(main.has_value());
    ASSERT_TRUE(PointTo(main->x + main->w / 2, main->y + main->h / 2));
    ASSERT_TRUE(WaitForFocus(m_wid));
    ChooseFromFftMenu(kFftLoad);
    WaitForScreen([&](const QImage& s) { return Count(s, *main, IsBlue) > 500; });
    ASSERT_GT(Count(Screenshot(), *main, IsBlue), 500) << "FFT > load drew no input; its output:\n" << Log();
    ChooseFromFftMenu(kFftNetwork);
    const std::string wid = WaitForWindowNamed(m_pid, "回路網");
    ASSERT_FALSE(wid.empty()) << "no network window; its output:\n" << Log();
    const std::optional<Rect> g = WindowGeometry(wid);
    ASSERT_TRUE(g.has_value());
    // Painted: the texts of the whole network, and no butterfly being computed.
    QImage img = WaitForScreen([&](const QImage& s) { return Count(s, *g, IsDark) > 5000; });
    ASSERT_GT(Count(img, *g, IsDark), 5000);
    EXPECT_EQ(Count(img, *g, IsRed), 0);

    ASSERT_TRUE(PointTo(g->x + g->w / 2, g->y + 40));
    RunTool({"xdotool", "key", "Home"});
    img = WaitForScreen([&](const QImage& s) { return Count(s, *g, IsRed) == 0; });
    // Each → computes one more butterfly: its red box moves down within a stage, and a column
    // to the right at the next stage; after 12 the control goes no further.
    std::vector<Rect> red;
    for (int q = 1; q <= 12; ++q) {
        RunTool({"xdotool", "key", "Right"});
        const std::optional<Rect> before = red.empty() ? std::nullopt : std::optional<Rect>(red.back());
        img = WaitForScreen([&](const QImage& s) {
            const Rect b = Bounds(s, *g, IsRed);
            return b.w > 0 && (!before || b.x != before->x || b.y != before->y || b.h != before->h);
        });
        red.push_back(Bounds(img, *g, IsRed));
        ASSERT_GT(red.back().w, 0) << "no red after " << q;
    }
    img.copy(g->x, g->y, g->w, g->h).save(QStringLiteral("network-stepped.png"));
    for (int q = 1; q < 12; ++q) {
        SCOPED_TRACE("butterfly " + std::to_string(q + 1));
        const int stage = q / 4; // 0-based stage of butterfly q + 1
        EXPECT_NEAR(red[static_cast<std::size_t>(q)].x, red[0].x + stage * kColumnPitch, 2);
        EXPECT_NEAR(red[static_cast<std::size_t>(q)].w, red[0].w, 2);
    }
    // Within stage 1 the butterflies join rows 0-1, 2-3, 4-5, 6-7.
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(red[static_cast<std::size_t>(i)].y, red[0].y + i * 2 * kRowPitch, 2);

    // The picture's origin, from butterfly 1's box around node 0 of step 0.
    const int ox = red[0].x + 4 - kFirstColumnX;
    const int oy = red[0].y + 4 - kFirstRowY;
    const Rect pane{ox, oy + kPictureHeight + 4, 1100, 200};
    const QImage paneBefore = img.copy(pane.x, pane.y, pane.w, pane.h);
    const Rect node{ox + kFirstColumnX + 3 * kColumnPitch - 6, oy + kFirstRowY + 5 * kRowPitch - 6, kValueWidth + 12,
                    28};
    EXPECT_EQ(Count(img, node, IsBlue), 0);
    ClickAt(node.x + 40, node.y + 12);
    img = WaitForScreen([&](const QImage& s) { return Count(s, node, IsBlue) > 100; });
    EXPECT_GT(Count(img, node, IsBlue), 100) << "no blue box around the node clicked";
    if (pane.bottom() < g->bottom()) {
        EXPECT_NE(img.copy(pane.x, pane.y, pane.w, pane.h), paneBefore) << "the pane did not change";
    }
    img.copy(g->x, g->y, g->w, g->h).save(QStringLiteral("network-selected.png"));
}
