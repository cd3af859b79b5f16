/*
 * Runs child processes through posix_spawnp. Spawn sets up the redirections and starts a child;
 * Capture gives it a pipe, reads that to its end and then reaps the child, and RunTool keeps only
 * Capture's verdict. A child started with Spawn directly is its caller's to watch with Alive and
 * end with Stop. Both reap with waitpid, so a pid they have found ended must not be used again:
 * the system may give it to another process.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {
// The pointers lead into v's own strings, so v must stay alive and unchanged while they are used.
// The closing null ends the array, as exec expects.
std::vector<char*> CStrings(std::vector<std::string>& v)
{
    std::vector<char*> out;
    for (std::string& s : v)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}
} // namespace

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // Names are compared up to the "="; an override without one is all name. "HOME" thus drops
        // HOME=/root here, and the second loop skips it.
        for (const std::string& o : overrides)
            replaced = replaced || o.substr(0, o.find('=')) == name;
        if (!replaced)
            env.push_back(entry);
    }
    for (const std::string& o : overrides)
        if (o.find('=') != std::string::npos)
            env.push_back(o);
    return env;
}

pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int outFd, const std::string& logFile,
            const std::string& workDir, int closeFd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Both streams may open the same log; O_APPEND keeps them from writing over each other.
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (closeFd >= 0)
        posix_spawn_file_actions_addclose(&actions, closeFd);
    // The working folder is changed by a tiny shell step, which posix_spawn cannot do
    // itself in glibc 2.36 without the non-portable addchdir.
    if (!workDir.empty()) {
        // The shell receives workDir as $0 and the program with its arguments as "$@", so no
        // quoting is needed. exec keeps the pid, so signals reach the program itself.
        std::vector<std::string> wrapped{"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", workDir};
        wrapped.insert(wrapped.end(), argv.begin(), argv.end());
        argv = wrapped;
    }
    std::vector<char*> cargv = CStrings(argv);
    std::vector<char*> cenv = CStrings(env);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

std::string Capture(const std::vector<std::string>& argv, bool* ok)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        if (ok)
            *ok = false;
        return {};
    }
    const pid_t pid = Spawn(argv, EnvironmentWith({}), fds[1]);
    // The parent's write end must go before reading, or read would never report the end. After a
    // failed Spawn it also ends the loop at once.
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // The pid check comes first, because waitpid(-1) would wait for just any child.
    const bool exited = pid > 0 && waitpid(pid, &status, 0) == pid;
    if (ok)
        *ok = exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

bool RunTool(const std::vector<std::string>& argv)
{
    bool ok = false;
    Capture(argv, &ok);
    return ok;
}

bool Alive(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

void Stop(pid_t pid)
{
    // kill treats zero and negative values as process groups, not as one child.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        // One last look, in case the condition came true during the final sleep.
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}
} // namespace testsupport
