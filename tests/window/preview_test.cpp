// The print preview in the real window: the pages on the grey ground, the bar's buttons that can
// act, paging, two pages, zooming and closing, all with the mouse.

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
    ChooseFromFftMenu(kFftLoad);
    ChooseFromFftMenu(kFftRun);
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

} // namespace
