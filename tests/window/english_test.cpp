// Tavrel in a real window under Xvfb in an English locale: the caption, the status bar's idle
// message and the menu bar in English, where a Japanese locale shows them in Japanese.
// Compiled into the real-window test program beside the other windows' tests.

#include <QImage>
#include <QString>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/realwindow.h"
#include "tests/support/xserver.h"

namespace {

using namespace testsupport;

// The program started in an English messages locale (which need not be generated: the
// program reads its catalog itself), and the test program's own locale given back after.
class EnglishWindow : public RealWindow {
protected:
    void SetUp() override
    {
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value != nullptr ? std::string(value) : std::string("\x01"));
            unsetenv(name);
        }
        setenv("LANG", "en_US.UTF-8", 1);
        RealWindow::SetUp();
    }
    void TearDown() override
    {
        RealWindow::TearDown();
        for (const auto& [name, value] : m_saved) {
            if (value == "\x01")
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(EnglishWindow, CaptionStatusBarAndMenuBarAreEnglish)
{
    EXPECT_FALSE(WaitForWindowNamed(m_pid, "^Untitled - Tavrel$").empty()) << Log();

    const Rect pane{m_win.x, m_view.bottom() + 2, m_win.w * 3 / 4, m_win.bottom() - m_view.bottom() - 2};
    ASSERT_GT(pane.h, 10) << "no status bar under the view " << m_view;
    const QString ready = QStringLiteral("Ready");
    const QImage img = WaitForScreen([&](const QImage& s) { return TextMatch(s, pane, ready) > 0.9; });
    const double english = TextMatch(img, pane, ready);
    const double japanese = TextMatch(img, pane, QStringLiteral("レディ"));
    EXPECT_GT(english, 0.9) << "Japanese: " << japanese;
    EXPECT_GT(english, japanese + 0.1);

    // The menu bar's titles: "FFT", then "File" (not "ファイル(F)"), "View" and "Help".
    const std::vector<Rect> titles = MenuTitles(img);
    ASSERT_EQ(titles.size(), 4U);
    const Rect file{titles[1].x - 4, titles[1].y - 3, titles[1].w + 8, titles[1].h + 6};
    EXPECT_GT(TextMatch(img, file, QStringLiteral("File")), TextMatch(img, file, QStringLiteral("ファイル(F)")) + 0.1);
}

} // namespace
