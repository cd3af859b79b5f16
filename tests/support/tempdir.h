#pragma once
// Temporary folders for the tests: a fresh, empty folder removed with everything in it
// afterwards, files written into it, and the current directory moved there for as long as a
// test needs it (the program reads its data files from the current directory).

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// A new, empty folder under the system's temporary folder, named after prefix, removed with
// everything in it.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "tavrel-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(std::string_view name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Writes bytes as the whole of the file at path.
void WriteFile(const std::string& path, std::string_view bytes);

// Makes dir the current directory, as the program is started in its data folder, and goes
// back to where it was afterwards.
class CurrentDir {
public:
    explicit CurrentDir(const std::filesystem::path& dir);
    ~CurrentDir();
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;

private:
    std::filesystem::path m_saved;
};

} // namespace testsupport
