/*
 * Runs a private X server for the test program and lets tests look at its screen and act on it.
 * SetUp goes in a fixed order: Xvfb, its display number into DISPLAY, the optional window manager,
 * and last the Qt application, whose existence is what ok() reports. The screen is read through
 * that application as images, which the pixel helpers search; input, focus and window places go
 * through command line tools whose text output is parsed here. Since the screen changes some time
 * after an input, the waiting functions poll until a condition holds or a deadline passes.
 */
#include "tests/support/xserver.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/process.h"

namespace testsupport {

namespace fs = std::filesystem;

// Prints in X geometry order, size before place: {10, 20, 300, 200} becomes "300x200+10+20".
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << r.w << "x" << r.h << "+" << r.x << "+" << r.y;
}

// ---------------------------------------------------------------------------------------
// The X server

XServer* XServer::instance = nullptr;

XServer* XServer::Register()
{
    // GoogleTest owns the registered environment and deletes it, so instance is a plain pointer
    // that nothing here frees.
    if (instance == nullptr)
        instance = static_cast<XServer*>(::testing::AddGlobalTestEnvironment(new XServer));
    return instance;
}

void XServer::SetUp()
{
    int fds[2];
    if (pipe(fds) != 0) {
        m_why = "no pipe for -displayfd";
        return;
    }
    // Only the read end is closed on exec; Xvfb has to inherit the write end, whose number it gets
    // as the -displayfd argument.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    m_log = (fs::temp_directory_path() / ("tavrel-xvfb-" + std::to_string(getpid()) + ".log")).string();
    // The screen's size: TAVREL_TEST_SCREEN (such as 1366x768) when set.
    const char* size = std::getenv("TAVREL_TEST_SCREEN");
    const std::string screen = std::string(size != nullptr && *size != '\0' ? size : "1600x1000") + "x24";
    m_pid =
        Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
              EnvironmentWith({}), -1, m_log, {}, fds[0]);
    // With this copy of the write end closed, read reports end of file once Xvfb has gone, instead
    // of waiting on a writer in this process.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        m_why = "Xvfb cannot be started (is the xvfb package installed?)";
        return;
    }
    // Xvfb writes its display number to the pipe once it accepts connections.
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The number may arrive in pieces, so the newline marks it as complete. The 100 ms poll lets
    // the loop also notice a dead server or the deadline while nothing arrives.
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char buf[32];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        if (!Alive(m_pid))
            break;
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        Stop(m_pid);
        m_pid = -1;
        m_why = "Xvfb did not start; its log is " + m_log;
        return;
    }
    // "99\n" gives ":99".
    m_display = ":" + number.substr(0, number.find('\n'));
    setenv("DISPLAY", m_display.c_str(), 1);
    // An existing folder is left alone, and m_runtimeDir then stays empty, which tells TearDown
    // that there is nothing to remove.
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        m_runtimeDir = fs::temp_directory_path() / ("tavrel-window-runtime-" + std::to_string(getpid()));
        fs::create_directories(m_runtimeDir);
        // The XDG rules want this folder open to its owner alone.
        fs::permissions(m_runtimeDir, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", m_runtimeDir.c_str(), 1);
    }
    // A window manager when TAVREL_TEST_WM names one (such as openbox): the tests then
    // run as on a desktop, the program's windows framed and placed by it.
    if (const char* wm = std::getenv("TAVREL_TEST_WM"); wm != nullptr && *wm != '\0') {
        m_wm = Spawn({wm}, EnvironmentWith({"DISPLAY=" + m_display}), -1, m_log);
        bool gone = m_wm <= 0;
        const bool up = !gone &&
                        WaitUntil(
                            [&] {
                                // A window manager that has exited ends the wait at once; the
                                // !gone after the wait then turns that early end into a failure.
                                // The property looked for on the root window is the one by which a
                                // running window manager announces itself.
                                gone = !Alive(m_wm);
                                const std::string check =
                                    Capture({"xprop", "-display", m_display, "-root", "_NET_SUPPORTING_WM_CHECK"});
                                return gone || check.find("window id") != std::string::npos;
                            },
                            std::chrono::seconds(30)) &&
                        !gone;
        if (!up) {
            Stop(m_wm);
            Stop(m_pid);
            // Returning here leaves m_app null, so ok() stays false although Xvfb itself had
            // started.
            m_pid = m_wm = -1;
            m_why = std::string("the window manager ") + wm + " did not start; the log is " + m_log;
            return;
        }
    }
    // The screenshots come through Qt on this X server.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // QGuiApplication keeps references to argc and argv for as long as it lives, so they must
    // outlast this function.
    static int argc = 1;
    static char name[] = "tavrel-window-tests";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QGuiApplication>(argc, argv);
}

void XServer::TearDown()
{
    // Read before m_app is reset, because ok() looks at that pointer. The application goes first
    // so that its X connection is closed while the server still runs.
    const bool started = ok();
    m_app.reset();
    Stop(m_wm);
    m_wm = -1;
    Stop(m_pid);
    m_pid = -1;
    std::error_code ec;
    if (!m_runtimeDir.empty())
        fs::remove_all(m_runtimeDir, ec);
    if (started) // else the log tells why Xvfb did not start
        fs::remove(m_log, ec);
}

QImage Screenshot()
{
    // Needs the application, so it may be called only while ok() holds. Window 0 stands for the
    // whole screen, and the fixed format gives the colour tests plain RGB pixels.
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// ---------------------------------------------------------------------------------------
// Looking at the screen

int Count(const QImage& img, const Rect& r, bool (*pred)(QRgb))
{
    int n = 0;
    // The rectangle is clipped to the image, so one that lies partly or wholly outside is allowed;
    // right() and bottom() are exclusive.
    for (int y = std::max(0, r.y); y < std::min(img.height(), r.bottom()); ++y)
        for (int x = std::max(0, r.x); x < std::min(img.width(), r.right()); ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

Rect Bounds(const QImage& img, const Rect& r, bool (*pred)(QRgb))
{
    // Starts inside out, so that the first match sets all four edges and no match leaves x1 < x0.
    // For {10, 20, 5, 5} x0 starts at 15 and x1 at 9; a single match at (12, 22) gives {12, 22, 1,
    // 1}, in image coordinates.
    int x0 = r.right(), y0 = r.bottom(), x1 = r.x - 1, y1 = r.y - 1;
    for (int y = std::max(0, r.y); y < std::min(img.height(), r.bottom()); ++y) {
        for (int x = std::max(0, r.x); x < std::min(img.width(), r.right()); ++x) {
            if (pred(img.pixel(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 < x0 ? Rect{} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// ---------------------------------------------------------------------------------------
// xdotool and xwininfo

std::vector<std::string> Words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::optional<Rect> WindowGeometry(const std::string& wid)
{
    bool ok = false;
    const std::string out = Capture({"xwininfo", "-id", wid}, &ok);
    if (!ok)
        return std::nullopt;
    Rect r;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon);
        const int v = std::atoi(line.c_str() + colon + 1);
        // Keys are compared whole, with their two leading blanks, so the "Relative upper-left"
        // lines don't count. "  Width: 1280" gives 1280, as atoi skips the blank; a value that
        // isn't printed stays 0.
        if (key == "  Absolute upper-left X")
            r.x = v;
        else if (key == "  Absolute upper-left Y")
            r.y = v;
        else if (key == "  Width")
            r.w = v;
        else if (key == "  Height")
            r.h = v;
    }
    return r;
}

std::vector<std::string> WindowsOf(pid_t pid)
{
    return Words(Capture({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)}));
}

void MouseTo(int x, int y) { RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}); }

std::optional<std::pair<int, int>> PointerPosition()
{
    bool ok = false;
    // "x:640 y:360 screen:0 window:2097161"
    const std::string out = Capture({"xdotool", "getmouselocation"}, &ok);
    int x = 0, y = 0;
    if (!ok || std::sscanf(out.c_str(), "x:%d y:%d", &x, &y) != 2)
        return std::nullopt;
    return std::pair{x, y};
}

bool PointTo(int x, int y)
{
    MouseTo(x, y);
    // An unknown position is an empty optional, which equals no pair, so the wait goes on. A point
    // off the screen is never reached and gives false after 5 seconds.
    return WaitUntil([&] { return PointerPosition() == std::pair{x, y}; }, std::chrono::seconds(5));
}

void ClickAt(int x, int y)
{
    // The click goes where the pointer is once the server has put it there.
    PointTo(x, y);
    RunTool({"xdotool", "click", "1"});
}

std::string FocusedWindow()
{
    const std::vector<std::string> w = Words(Capture({"xdotool", "getwindowfocus"}));
    return w.empty() ? std::string() : w.front();
}

bool WaitForFocus(const std::string& wid, std::chrono::seconds timeout)
{
    // Ids are compared as text, so wid must be in the decimal form that xdotool prints, as
    // WindowsOf returns it; a hexadecimal id would never match.
    return WaitUntil([&] { return FocusedWindow() == wid; }, timeout);
}

bool PressKeys(const std::string& wid, const std::vector<std::string>& keys)
{
    if (!WaitForFocus(wid))
        return false;
    // All keys go into one xdotool call, which sends them in order, 40 ms apart. Focus is checked
    // only before the first, so a key that moves the focus sends the later ones to the new window.
    std::vector<std::string> argv{"xdotool", "key", "--delay", "40"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return RunTool(argv);
}

bool TypeText(const std::string& wid, const std::string& text)
{
    return WaitForFocus(wid) && RunTool({"xdotool", "type", "--delay", "20", text});
}

QImage WaitForScreen(const std::function<bool(const QImage&)>& pred, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    QImage img = Screenshot();
    // The condition is tested before the deadline, so even a zero timeout looks once and the final
    // image is tested too. The image comes back whether or not pred held, so a caller has to check
    // it again.
    while (!pred(img) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        img = Screenshot();
    }
    return img;
}

} // namespace testsupport
