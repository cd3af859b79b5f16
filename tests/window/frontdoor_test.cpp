// Tavrel started from outside under Xvfb: by the script behind `make run`, as a newcomer starts
// it, or with a document on its command line; its boxes answered with the keyboard.

#include <sys/wait.h>
#include <fcntl.h>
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

// Each test has its own profile folder.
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

    // Presses Return in the box, as a person answers it, once the box has the keyboard focus.
    static void AnswerWithReturn(const std::string& box)
    {
        EXPECT_TRUE(PressKeys(box, {"Return"})) << "the box did not take the keyboard focus";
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

} // namespace
