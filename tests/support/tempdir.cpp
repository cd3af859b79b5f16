/*
 * Ties a folder and the current directory to the lifetime of objects. Setting up aborts or throws
 * on failure, while the destructors ignore errors. Declare a CurrentDir after its TempDir, so that
 * it leaves the folder before the removal.
 */
#include "tests/support/tempdir.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace testsupport {

TempDir::TempDir(std::string_view prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's, so the pattern must be a writable string.
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

CurrentDir::CurrentDir(const std::filesystem::path& dir) : m_saved(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

CurrentDir::~CurrentDir()
{
    std::error_code ec;
    std::filesystem::current_path(m_saved, ec);
}

} // namespace testsupport
