#pragma once
// Helpers of the analyzer core's tests: those of the shared support (a fresh temporary folder,
// files written into it, the current directory moved there, the message boxes recorded)
// under the names the tests use, how many files the process has open, and the tree's folder.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/core/crt.h"
#include "tests/support/boxes.h"
#include "tests/support/tempdir.h"

namespace coretest {

// The folders and the boxes come from the tests' shared support; the analyzer core's tests
// make their folders under the name "tavrel-core".
using testsupport::Box;
using testsupport::BoxRecorder;
using testsupport::CurrentDir;
using testsupport::WriteFile;

class TempDir : public testsupport::TempDir {
public:
    TempDir() : testsupport::TempDir("tavrel-core") {}
};

// How many files the process has open, to see that a reader closes what it opens. The data
// files' reading process stays between files, with a socket to it: it is started first, so
// that a count before a reading and one after it differ by what the reading left open.
inline int OpenDescriptors()
{
    std::FILE* started = nullptr;
    if (fopen_s(&started, "/dev/null", "r") == 0)
        std::fclose(started);
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// The repository's folder, from the test environment, for the shipped data files.
inline std::filesystem::path SourceDir()
{
    const char* dir = std::getenv("TAVREL_SOURCE_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(TAVREL_SOURCE_DIR);
}

} // namespace coretest
