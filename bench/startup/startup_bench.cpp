// How long Tavrel takes from the start of its process to its first frame on the screen, and
// how much memory it has taken by then, beside a bare Qt main window doing the same and the
// same window furnished by Qt alone with what Tavrel's start screen shows (menus, bars, the
// Japanese text), so that the cost of the framework can be told from the cost of those things.
//
// Each program runs as a process of its own, on Qt's offscreen platform and on an X server
// of the benchmark's own (Xvfb, with the program as its only client), and tells when its
// first frame is shown (TAVREL_FIRST_FRAME_FD: after its first paint, and on the X server
// after a round trip that the server answers only once it has taken the frame, it writes one
// byte to a socket and waits for one back). The time is taken from the spawn to that byte,
// the peak memory is the process's VmHWM read at that moment, and the process then ends
// (TAVREL_QUIT_AFTER_FIRST_PAINT); the time to its end and its processor time are kept as
// well. The programs run in turn in every iteration, so that the load of a machine shared
// with other work falls on all of them alike; every ratio is printed at the end.
//
// Run from data/, as `make bench` does, so that Tavrel starts where its data files are.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The goals: the first frame no later than the window furnished by Qt alone and within 1.3
// times the bare one, the peak memory within 1.05 times the furnished window's.
constexpr double kFurnishedTime = 1.0;
constexpr double kBareTime = 1.3;
constexpr double kFurnishedMemory = 1.05;
constexpr int kRunTimeoutMs = 30000;
// The inherited end of the socket, in the child.
constexpr int kChildFd = 3;

std::string g_configDir;

struct RunResult {
    bool ok{false};
    std::string error;
    double firstFrameSeconds{0}; // spawn to the first frame shown
    double exitSeconds{0};       // spawn to the process reaped
    double cpuSeconds{0};        // user and system time of the child
    double peakMiB{0};           // VmHWM when the first frame was shown
    double endPeakMiB{0};        // the peak resident set to the end (wait4's)
    bool told{false};            // whether the program told its first frame
};

// The environment of the parent, less the names given, plus the entries given.
std::vector<std::string> Environment(const std::vector<std::string>& drop, const std::vector<std::string>& add)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (std::find(drop.begin(), drop.end(), name) == drop.end())
            env.push_back(entry);
    }
    env.insert(env.end(), add.begin(), add.end());
    return env;
}

pid_t Spawn(const std::vector<std::string>& args, std::vector<std::string> env, int childFd)
{
    std::vector<std::string> argv = args;
    std::vector<char*> cargv;
    for (std::string& s : argv)
        cargv.push_back(s.data());
    cargv.push_back(nullptr);
    std::vector<char*> cenv;
    for (std::string& s : env)
        cenv.push_back(s.data());
    cenv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (childFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, childFd, kChildFd); // without close-on-exec
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The peak resident set of a running process, from /proc (0 when it cannot be read).
double PeakMiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// The X server of the runs on X: started at the first of them, ended at the end.
class XServer {
public:
    ~XServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // The display's name (":N"), or empty with the reason in why().
    const std::string& Display()
    {
        if (!m_tried) {
            m_tried = true;
            Start();
        }
        return m_display;
    }
    const std::string& why() const { return m_why; }

private:
    void Start()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            m_why = "no pipe for Xvfb's display number";
            return;
        }
        m_pid = Spawn({"Xvfb", "-displayfd", std::to_string(kChildFd), "-screen", "0", "1920x1200x24", "-nolisten",
                       "tcp", "-noreset"},
                      Environment({}, {}), fds[1]);
        close(fds[1]);
        if (m_pid <= 0) {
            close(fds[0]);
            m_why = "Xvfb cannot be started (is the xvfb package installed?)";
            return;
        }
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char buf[16];
        while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (number.empty() || number[0] < '0' || number[0] > '9') {
            m_why = "Xvfb did not start";
            return;
        }
        number.resize(number.find('\n'));
        m_display.assign(1, ':');
        m_display.append(number);
    }

    bool m_tried{false};
    pid_t m_pid{-1};
    std::string m_display;
    std::string m_why;
};
XServer g_xserver;

// One run of `program` (with `arg`, if any) on the platform given by `platformEnv`: spawned
// with the quit-after-first-paint switch and the socket it tells its first frame on, its
// output discarded, its profile in a folder of its own.
RunResult RunOnce(const std::string& program, const char* arg, const std::vector<std::string>& platformEnv)
{
    RunResult r;
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) {
        r.error = "no socket for the first frame";
        return r;
    }
    std::vector<std::string> add = {"TAVREL_QUIT_AFTER_FIRST_PAINT=1",
                                    "TAVREL_FIRST_FRAME_FD=" + std::to_string(kChildFd),
                                    "XDG_CONFIG_HOME=" + g_configDir};
    add.insert(add.end(), platformEnv.begin(), platformEnv.end());
    const std::vector<std::string> env =
        Environment({"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "TAVREL_QUIT_AFTER_FIRST_PAINT",
                     "TAVREL_FIRST_FRAME_FD", "XDG_CONFIG_HOME"},
                    add);
    std::vector<std::string> args = {program};
    if (arg != nullptr)
        args.emplace_back(arg);

    const auto start = Clock::now();
    const pid_t pid = Spawn(args, env, sv[1]);
    close(sv[1]);
    if (pid <= 0) {
        close(sv[0]);
        r.error = "cannot start " + program;
        return r;
    }
    // The first frame: one byte, answered once the memory has been read. A program that ends
    // without telling it (an earlier build, given in TAVREL_BENCH_EARLIER) counts to its end.
    pollfd p{sv[0], POLLIN, 0};
    char byte = 0;
    const ssize_t got = poll(&p, 1, kRunTimeoutMs) > 0 ? read(sv[0], &byte, 1) : -1;
    if (got == 1) {
        r.firstFrameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        r.peakMiB = PeakMiB(pid);
        r.told = true;
        (void)!write(sv[0], &byte, 1);
    } else if (got != 0) {
        r.error = program + " did not tell its first frame";
    }
    close(sv[0]);
    // A program that does not end after its first frame is stopped rather than waited for.
    // (Through syscall: the C library's header lacks C linkage for C++ in this release.)
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd q{pidfd, POLLIN, 0};
        const int ready = poll(&q, 1, kRunTimeoutMs);
        close(pidfd);
        if (ready <= 0) {
            kill(pid, SIGKILL);
            r.error = program + " did not end after its first paint";
        }
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.exitSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!r.error.empty())
        return r;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.error = program + " failed (status " + std::to_string(status) + ")";
        return r;
    }
    if (r.told && r.peakMiB <= 0) {
        r.error = "cannot read the peak memory of " + program;
        return r;
    }
    r.ok = true;
    r.endPeakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const auto secs = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
    };
    r.cpuSeconds = secs(usage.ru_utime) + secs(usage.ru_stime);
    return r;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Every run of each program, by platform and program.
struct Runs {
    std::vector<double> firstFrame;
    std::vector<double> exit;
    std::vector<double> cpu;
    std::vector<double> peakMiB;
    std::vector<double> endPeakMiB;
};
std::map<std::string, std::map<std::string, Runs>> g_runs;

// The programs measured. A program given in TAVREL_BENCH_EARLIER (say, the program of an
// earlier build) is run in turn as well, for a figure before and after.
struct Program {
    const char* name;
    std::string path;
    const char* arg;
};

std::vector<Program> Programs()
{
    std::vector<Program> list = {{"tavrel", TAVREL_EXE, nullptr},
                                 {"bare_window", BARE_WINDOW_EXE, nullptr},
                                 // Qt alone showing what Tavrel's start screen shows (menus,
                                 // bars, the four lines of Japanese text).
                                 {"furnished_window", BARE_WINDOW_EXE, "--furnished"},
                                 // The same, as large as Tavrel's window (its view is 1200
                                 // by 500): the same backing store to paint.
                                 {"furnished_at_view_size", BARE_WINDOW_EXE, "--furnished-at-view-size"}};
    if (const char* earlier = std::getenv("TAVREL_BENCH_EARLIER"); earlier != nullptr && *earlier != '\0')
        list.push_back({"earlier_tavrel", earlier, nullptr});
    return list;
}

void RunInTurn(benchmark::State& state, const char* platform, const std::vector<std::string>& platformEnv)
{
    const std::vector<Program> programs = Programs();
    std::map<std::string, Runs>& runs = g_runs[platform];
    for (auto _ : state) {
        double total = 0;
        for (const Program& p : programs) {
            const RunResult r = RunOnce(p.path, p.arg, platformEnv);
            if (!r.ok) {
                state.SkipWithError(r.error.c_str());
                return;
            }
            Runs& m = runs[p.name];
            if (r.told) {
                m.firstFrame.push_back(r.firstFrameSeconds);
                m.peakMiB.push_back(r.peakMiB);
            }
            m.exit.push_back(r.exitSeconds);
            m.cpu.push_back(r.cpuSeconds);
            m.endPeakMiB.push_back(r.endPeakMiB);
            total += r.told ? r.firstFrameSeconds : r.exitSeconds;
        }
        state.SetIterationTime(total);
    }
    for (const Program& p : programs) {
        const Runs& m = runs[p.name];
        const std::string n = p.name;
        if (!m.firstFrame.empty()) {
            state.counters[n + "_ms"] = Median(m.firstFrame) * 1000;
            state.counters[n + "_MiB"] = Median(m.peakMiB);
        }
        state.counters[n + "_exit_ms"] = Median(m.exit) * 1000;
        // The child's own processor time to its end: what the machine's load does not stretch.
        state.counters[n + "_cpu_ms"] = Median(m.cpu) * 1000;
    }
}

void BM_StartToFirstFrameOffscreen(benchmark::State& state)
{
    RunInTurn(state, "offscreen", {"QT_QPA_PLATFORM=offscreen"});
}
BENCHMARK(BM_StartToFirstFrameOffscreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_StartToFirstFrameUnderXvfb(benchmark::State& state)
{
    const std::string& display = g_xserver.Display();
    if (display.empty()) {
        state.SkipWithError(g_xserver.why().c_str());
        return;
    }
    RunInTurn(state, "xvfb", {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display});
}
BENCHMARK(BM_StartToFirstFrameUnderXvfb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// Prints Tavrel's figures against each other program's on one platform, and the verdict.
void Compare(const char* platform, const std::map<std::string, Runs>& runs)
{
    const auto find = [&](const char* name) -> const Runs* {
        const auto it = runs.find(name);
        return it != runs.end() && !it->second.exit.empty() ? &it->second : nullptr;
    };
    const Runs* tavrel = find("tavrel");
    const Runs* bare = find("bare_window");
    const Runs* furnished = find("furnished_window");
    if (tavrel == nullptr || bare == nullptr || furnished == nullptr || tavrel->firstFrame.empty())
        return; // filtered out or failed: nothing to compare
    struct Ratio {
        double time;
        double memory;
    };
    const auto compare = [&](const Runs& other, const char* what) {
        const double t = Median(tavrel->firstFrame), to = Median(other.firstFrame);
        const double e = Median(tavrel->exit), eo = Median(other.exit);
        const double m = Median(tavrel->peakMiB), mo = Median(other.peakMiB);
        std::printf("%s, against the %s (medians of %zu runs each, in turn): first frame shown %.1f ms against "
                    "%.1f ms (%.2f times), peak memory at that frame %.1f MiB against %.1f MiB (%.2f times); "
                    "start to end %.1f ms against %.1f ms (%.2f times)\n",
                    platform, what, tavrel->firstFrame.size(), t * 1000, to * 1000, t / to, m, mo, m / mo, e * 1000,
                    eo * 1000, e / eo);
        return Ratio{t / to, m / mo};
    };
    if (const Runs* earlier = find("earlier_tavrel")) {
        if (!earlier->firstFrame.empty()) {
            compare(*earlier, "earlier program (TAVREL_BENCH_EARLIER)");
        } else {
            // An earlier program that does not tell its first frame: to the end alone.
            const double e = Median(tavrel->exit), eo = Median(earlier->exit);
            const double m = Median(tavrel->endPeakMiB), mo = Median(earlier->endPeakMiB);
            std::printf("%s, against the earlier program (TAVREL_BENCH_EARLIER, which does not tell its first frame; "
                        "medians of %zu runs each, in turn): start to end %.1f ms against %.1f ms (%.2f times), peak "
                        "memory to the end %.1f MiB against %.1f MiB (%.2f times)\n",
                        platform, tavrel->exit.size(), e * 1000, eo * 1000, e / eo, m, mo, m / mo);
        }
    }
    Ratio atSize{0, 0};
    if (const Runs* sized = find("furnished_at_view_size"))
        atSize = compare(*sized, "window furnished by Qt alone, as large as Tavrel's");
    const Ratio f = compare(*furnished, "window furnished by Qt alone");
    const Ratio b = compare(*bare, "bare window");
    // The verdict is a figure to read, not a failure of `make bench`: the run itself worked.
    const bool within = f.time <= kFurnishedTime && b.time <= kBareTime && f.memory <= kFurnishedMemory;
    std::printf("%s: Tavrel is %s its goals: first frame at most %.2f times the furnished window (%.2f) and %.2f "
                "times the bare one (%.2f), peak memory at most %.2f times the furnished window (%.2f)",
                platform, within ? "within" : "NOT within", kFurnishedTime, f.time, kBareTime, b.time, kFurnishedMemory,
                f.memory);
    if (atSize.time > 0)
        std::printf("; against the furnished window as large as Tavrel's %.2f and %.2f", atSize.time, atSize.memory);
    std::printf(".\n");
}

} // namespace

int main(int argc, char** argv)
{
    char tmpl[] = "/tmp/tavrel-startup-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    g_configDir = tmpl;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(g_configDir, ec);

    for (const auto& [platform, runs] : g_runs)
        Compare(platform.c_str(), runs);
    return 0;
}
