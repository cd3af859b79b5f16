#pragma once
// Programs run by the tests as a person runs them: started with an environment of their own
// and their output where the test wants it, run to their end for what they print, stopped
// again; and waiting for a condition by polling it, never by a fixed sleep. POSIX only.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The current environment with some variables replaced or added ("NAME=value") or taken
// out ("NAME").
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides);

// Starts a program found on PATH (or by its path), in workDir when one is given. Its
// standard output goes to outFd if given, else with its standard error to logFile (or
// nowhere); closeFd, when given, is closed in the child. Returns -1 on failure.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, int outFd = -1,
            const std::string& logFile = "/dev/null", const std::string& workDir = {}, int closeFd = -1);

// Runs a program to its end and returns its standard output; ok tells whether it exited
// with status 0.
std::string Capture(const std::vector<std::string>& argv, bool* ok = nullptr);
// Runs a program to its end; whether it exited with status 0.
bool RunTool(const std::vector<std::string>& argv);

// Whether the child pid is still running (it is reaped once it has ended).
bool Alive(pid_t pid);
// Ends the child pid: SIGTERM, and SIGKILL when it has not ended ten seconds later.
void Stop(pid_t pid);

// Polls condition until it holds or timeout has passed; whether it holds.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

} // namespace testsupport
