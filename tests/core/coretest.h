#pragma once
// Helpers shared by the analyzer core's tests: a fresh temporary folder, files written into
// it, the current directory moved there for the duration of a test, and the message boxes
// that the program shows, recorded instead of put on a screen.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <unistd.h>

#include "framework/core/msgbox.h"

namespace coretest {

// A new, empty folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-core-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(std::string_view name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Makes dir the current directory, as the program is started in its data folder, and goes
// back to where it was afterwards.
class CurrentDir {
public:
    explicit CurrentDir(const std::filesystem::path& dir) : m_saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(dir);
    }
    ~CurrentDir()
    {
        std::error_code ec;
        std::filesystem::current_path(m_saved, ec);
    }
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;

private:
    std::filesystem::path m_saved;
};

// One message box as the user would have seen it.
struct Box {
    std::string text;
    UINT type{0};
    friend bool operator==(const Box&, const Box&) = default;
    friend void PrintTo(const Box& box, std::ostream* os) { *os << "{\"" << box.text << "\", " << box.type << "}"; }
};

// Takes every message box shown while it lives; each is answered with OK.
class BoxRecorder {
public:
    BoxRecorder()
        : m_old(AfxSetMessageSink([this](const CString& text, UINT nType) {
              m_boxes.push_back({text.str(), nType});
              return IDOK;
          }))
    {
    }
    ~BoxRecorder() { AfxSetMessageSink(std::move(m_old)); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const std::vector<Box>& boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }

private:
    std::vector<Box> m_boxes;
    AfxMessageSink m_old;
};

// How many files the process has open, to see that a reader closes what it opens.
inline int OpenDescriptors()
{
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
