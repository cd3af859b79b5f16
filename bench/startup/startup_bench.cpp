// How long Tavrel takes from the start of its process to the first paint of its view, and
// how much memory it takes at its peak, beside a bare Qt main window doing the same: both
// started as programs of their own on Qt's offscreen platform, both ending right after
// their first paint. Each iteration is one whole run, timed from the spawn until the
// process has been reaped (so the time includes the short exit processing), with its peak
// resident set and its processor time from wait4; the programs are run in turn in every
// iteration. After the runs Tavrel is compared with the bare window and with the bare window
// furnished by Qt alone with what Tavrel's start screen shows, so that the cost of the
// framework can be told from the cost of menus, bars and Japanese text.
//
// Run from data/, as `make bench` does, so that Tavrel starts where its data files are.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The goals: the first paint no later than the window furnished by Qt alone and within 1.3
// times the bare one, the peak memory within 1.05 times the furnished window's.
constexpr double kFurnishedTime = 1.0;
constexpr double kBareTime = 1.3;
constexpr double kFurnishedMemory = 1.05;
constexpr int kRunTimeoutMs = 30000;

std::string g_configDir;

struct RunResult {
    bool ok{false};
    std::string error;
    double seconds{0};
    double cpuSeconds{0}; // user and system time of the child
    long peakKiB{0};
};

// One run of `program` (with `arg`, if any): spawned with the offscreen platform and the
// quit-after-first-paint switch, its output discarded, its profile in a folder of its own.
RunResult RunOnce(const char* program, const char* arg)
{
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name != "QT_QPA_PLATFORM" && name != "TAVREL_QUIT_AFTER_FIRST_PAINT" && name != "XDG_CONFIG_HOME")
            env.push_back(entry);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("TAVREL_QUIT_AFTER_FIRST_PAINT=1");
    env.push_back("XDG_CONFIG_HOME=" + g_configDir);
    std::vector<char*> cenv;
    for (std::string& s : env)
        cenv.push_back(s.data());
    cenv.push_back(nullptr);
    std::string path = program;
    std::string argument = arg != nullptr ? arg : "";
    char* argv[] = {path.data(), arg != nullptr ? argument.data() : nullptr, nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    RunResult r;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program, &actions, nullptr, argv, cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        r.error = std::string("cannot start ") + program;
        return r;
    }
    // A program that does not end after its first paint is stopped rather than waited for.
    // (Through syscall: the C library's header lacks C linkage for C++ in this release.)
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        const int ready = poll(&p, 1, kRunTimeoutMs);
        close(pidfd);
        if (ready <= 0) {
            kill(pid, SIGKILL);
            r.error = std::string(program) + " did not end after its first paint";
        }
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!r.error.empty())
        return r;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r.error = std::string(program) + " failed (status " + std::to_string(status) + ")";
        return r;
    }
    r.ok = true;
    r.seconds = std::chrono::duration<double>(end - start).count();
    r.peakKiB = usage.ru_maxrss;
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

// The medians of every benchmark's runs, over all its repetitions.
struct Medians {
    std::vector<double> seconds;
    std::vector<double> peakMiB;
};
std::map<std::string, Medians> g_runs;

// The programs measured, run in turn within every iteration, so that the load of a machine
// shared with other work falls on all of them alike. A program given in TAVREL_BENCH_EARLIER
// (say, the program of an earlier build) is run in turn as well, for a figure before and after.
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

void BM_StartToFirstPaintInTurn(benchmark::State& state)
{
    const std::vector<Program> programs = Programs();
    std::map<std::string, double> cpu;
    for (auto _ : state) {
        double total = 0;
        for (const Program& p : programs) {
            const RunResult r = RunOnce(p.path.c_str(), p.arg);
            if (!r.ok) {
                state.SkipWithError(r.error.c_str());
                return;
            }
            Medians& m = g_runs[p.name];
            m.seconds.push_back(r.seconds);
            m.peakMiB.push_back(static_cast<double>(r.peakKiB) / 1024.0);
            cpu[p.name] += r.cpuSeconds;
            total += r.seconds;
        }
        state.SetIterationTime(total);
    }
    for (const Program& p : programs) {
        Medians& m = g_runs[p.name];
        state.counters[std::string(p.name) + "_ms"] = Median(m.seconds) * 1000;
        state.counters[std::string(p.name) + "_MiB"] = Median(m.peakMiB);
        // The child's own processor time: what the machine's load does not stretch.
        state.counters[std::string(p.name) + "_cpu_ms"] =
            cpu[p.name] * 1000 / static_cast<double>(std::max<std::size_t>(1, m.seconds.size()));
    }
}
BENCHMARK(BM_StartToFirstPaintInTurn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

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

    const auto it = g_runs.find("tavrel"), bt = g_runs.find("bare_window"), ft = g_runs.find("furnished_window");
    if (it == g_runs.end() || bt == g_runs.end() || ft == g_runs.end() || it->second.seconds.empty() ||
        bt->second.seconds.empty() || ft->second.seconds.empty())
        return 0; // filtered out or failed: nothing to compare
    struct Ratio {
        double time;
        double memory;
    };
    const auto compare = [&](const Medians& other, const char* what) {
        const double t = Median(it->second.seconds), to = Median(other.seconds);
        const double m = Median(it->second.peakMiB), mo = Median(other.peakMiB);
        std::printf("Against the %s (medians of %zu runs each, in turn): start to first paint %.1f ms against %.1f ms "
                    "(%.2f times), peak resident memory %.1f MiB against %.1f MiB (%.2f times)\n",
                    what, it->second.seconds.size(), t * 1000, to * 1000, t / to, m, mo, m / mo);
        return Ratio{t / to, m / mo};
    };
    if (const auto et = g_runs.find("earlier_tavrel"); et != g_runs.end() && !et->second.seconds.empty())
        compare(et->second, "earlier program (TAVREL_BENCH_EARLIER)");
    if (const auto st = g_runs.find("furnished_at_view_size"); st != g_runs.end() && !st->second.seconds.empty())
        compare(st->second, "window furnished by Qt alone, as large as Tavrel's");
    const Ratio furnished = compare(ft->second, "window furnished by Qt alone");
    const Ratio bare = compare(bt->second, "bare window");
    // The verdict is a figure to read, not a failure of `make bench`: the run itself worked.
    const bool within =
        furnished.time <= kFurnishedTime && bare.time <= kBareTime && furnished.memory <= kFurnishedMemory;
    std::printf("Tavrel is %s its goals: first paint at most %.2f times the furnished window and %.2f times the bare "
                "one, peak memory at most %.2f times the furnished window.\n",
                within ? "within" : "NOT within", kFurnishedTime, kBareTime, kFurnishedMemory);
    return 0;
}
