#pragma once
// Tavrel in a real window, for the tests of each of its windows: the built program started
// under Xvfb as a person would start it, in a folder of its own holding the two data files,
// with its main window found, sized and painted; what the tests find on its screen (the
// view, the menu bar's titles, rows of text, a line of text in the status bar's font); the
// menus chosen with the mouse; and its other windows waited for by their captions.
//
// The program is the one the test program is built with (TAVREL_EXE, its data in
// TAVREL_DATA_DIR): this file is compiled into that test program.

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/xserver.h"

namespace testsupport {

// Sanitizer builds under a full `make test` start slowly: the deadlines are generous, and
// every wait polls and returns as soon as its condition holds.
inline constexpr std::chrono::seconds kStartTimeout{90};
inline constexpr std::chrono::seconds kTimeout{30};

// The window size the tests work in: large enough for the whole spectrum screen.
inline constexpr int kWindowW = 1280;
inline constexpr int kWindowH = 720;

// The view inside the window: the white area under the menu bar and the toolbar.
std::optional<Rect> FindView(const QImage& img, const Rect& win);
// The rows of dark text in r from the top, each as high as its text: a menu's items, say.
std::vector<Rect> TextRows(const QImage& img, const Rect& r);
// How well a line of text, drawn here in the status bar's font, matches the dark pixels of
// `area` at its best place there: the share of the two sets of dark pixels that coincide
// (1 when identical).
double TextMatch(const QImage& img, const Rect& area, const QString& text);
// The visible window of the program whose caption matches `name`, once it shows ("" when
// none does within kTimeout).
std::string WaitForWindowNamed(pid_t pid, const std::string& name);

// Each test starts its own Tavrel, in a temporary folder with the shipped data files and a
// profile of its own, its main window at kWindowW x kWindowH in the screen's top left corner
// (or at the size it first shows with).
class RealWindow : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits until the window is laid out and painted: the view stays where it is and shows
    // the start screen's first and last lines.
    void SettleFirstWindow();
    // What the program wrote to its standard output and error.
    std::string Log() const;

    // A rectangle in view coordinates, on the screen.
    Rect InView(int x, int y, int w, int h) const { return {m_view.x + x, m_view.y + y, w, h}; }

    // The menu bar's titles from the left ("FFT" first, then "ファイル(&F)" and so on): the
    // first row of text at the window's top, cut where 6 columns in a row hold no text.
    std::vector<Rect> MenuTitles(const QImage& img) const;
    // Opens the menu of title `title` with the mouse and returns its popup, a window of its
    // own below the menu bar.
    std::optional<Rect> OpenMenu(std::size_t title);
    // Moves to the item at height y of the open popup and clicks it; the menu then closes.
    void ClickMenuItem(const Rect& popup, int y);
    // Opens FFT and chooses its item `index` (0: load, 1: run, 2: stages, 3: table check,
    // 4: compare, 5: the signal designer) with the mouse.
    static constexpr int kFftMenuItems = 6;
    void ChooseFromFftMenu(int index);

    // Whether the tests take the window at the size it first shows with, instead of one that
    // holds the whole spectrum screen.
    bool m_bKeepFirstSize{false};
    // Whether the program's X traffic goes through xtrace into xtrace.log in m_dir.
    bool m_bTraced{false};
    pid_t m_tracer{-1};
    std::filesystem::path m_dir;
    pid_t m_pid{-1};
    std::string m_wid;
    Rect m_win;
    Rect m_view;
};

} // namespace testsupport
