#pragma once
// The real-window harness: one Xvfb per test program on a display that it picks itself
// (-displayfd), with a toolkit application on it for the screenshots; what the tests read
// from a screenshot of the root window (colours of pixels, their count and bounds in a
// rectangle); and the mouse, the keyboard and the windows' places through xdotool and
// xwininfo, the keys through the keyboard alone, as a person's. If Xvfb cannot start at all,
// XServer::instance->ok() is false and why() says why.

#include <QImage>
#include <QRgb>

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class QGuiApplication;

namespace testsupport {

struct Rect {
    int x{}, y{}, w{}, h{};
    int right() const { return x + w; }
    int bottom() const { return y + h; }
};
std::ostream& operator<<(std::ostream& os, const Rect& r);

// The X server shared by the tests of a program, started before the first test. DISPLAY
// names it for the programs the tests start (QT_QPA_PLATFORM is xcb), and XDG_RUNTIME_DIR
// is a folder of its own when none is set. The screen is TAVREL_TEST_SCREEN (such as
// 1366x768) when set, else 1600x1000. A window manager runs on it when TAVREL_TEST_WM names
// one (such as openbox).
class XServer : public ::testing::Environment {
public:
    // The one X server of the test program, registered with GoogleTest on the first call.
    static XServer* Register();
    static XServer* instance;

    void SetUp() override;
    void TearDown() override;

    bool ok() const { return m_app != nullptr; }
    const std::string& why() const { return m_why; }
    const std::string& display() const { return m_display; }

private:
    pid_t m_pid{-1};
    pid_t m_wm{-1};
    std::string m_display;
    std::string m_why;
    std::string m_log;
    std::filesystem::path m_runtimeDir;
    std::unique_ptr<QGuiApplication> m_app;
};

// The whole X screen as it is now.
QImage Screenshot();

// Colours as the screen shows them.
inline bool IsWhite(QRgb c) { return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255; }
// Text and its anti-aliased edges; not the coloured traces.
inline bool IsDark(QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; }
inline bool IsRed(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }
inline bool IsGreen(QRgb c) { return qGreen(c) > 200 && qRed(c) < 80 && qBlue(c) < 80; }
inline bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }
// The print preview's ground.
inline bool IsGround(QRgb c) { return qRed(c) == 128 && qGreen(c) == 128 && qBlue(c) == 128; }
inline bool IsYellow(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80; }

// How many pixels in r match pred, and the bounding box of those that do (w == 0 when none).
int Count(const QImage& img, const Rect& r, bool (*pred)(QRgb));
Rect Bounds(const QImage& img, const Rect& r, bool (*pred)(QRgb));

// The words of a text, split at white space.
std::vector<std::string> Words(const std::string& s);
// Where a window is on the screen. xwininfo, since xdotool counts a window manager's frame
// twice in the position of a window inside it.
std::optional<Rect> WindowGeometry(const std::string& wid);
// The visible top-level windows of a process.
std::vector<std::string> WindowsOf(pid_t pid);
// Where the pointer is now, as the X server has it.
std::optional<std::pair<int, int>> PointerPosition();
void MouseTo(int x, int y);
// Moves the pointer to (x, y) and waits until the server has it there; whether it has.
bool PointTo(int x, int y);
// A left click at (x, y), once the pointer is there.
void ClickAt(int x, int y);
// The window that has the keyboard focus ("" when none is known), and waiting until wid has it.
std::string FocusedWindow();
bool WaitForFocus(const std::string& wid, std::chrono::seconds timeout = std::chrono::seconds(30));
// Keys pressed and released on the keyboard (xdotool's names: "Return", "Down", "ctrl+s"), once
// wid has the keyboard focus, as a person types into the window in front; whether it had it.
// The X server sends them where the focus is, as it does a person's keys: never as events sent
// to a window, which the toolkit may take otherwise, and whose key release xdotool sends to the
// window it named even when the press has moved the focus (a press opening a box), leaving the
// key held down for the server.
bool PressKeys(const std::string& wid, const std::vector<std::string>& keys);
// A text typed on the keyboard into wid, once it has the keyboard focus; whether it had it.
bool TypeText(const std::string& wid, const std::string& text);

// Polls until pred holds on a fresh screenshot or the deadline passes; returns the last one.
QImage WaitForScreen(const std::function<bool(const QImage&)>& pred,
                     std::chrono::seconds timeout = std::chrono::seconds(30));

} // namespace testsupport
