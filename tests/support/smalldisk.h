#pragma once
// A disk of the test's own that a small file fills: a memory file system of a few pages
// mounted on a new folder, with as much room left as the test asks for, so that a write fails
// for want of room where the test wants it to. Mounting needs root (the right to mount);
// elsewhere Mount says why it could not, for the test to skip with.

#include <cstddef>
#include <string>
#include <string_view>

#include "tests/support/tempdir.h"

namespace testsupport {

class SmallDisk {
public:
    SmallDisk() = default;
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Mounts a disk of nBytes (rounded up to whole pages); empty on success, else the reason.
    std::string Mount(std::size_t nBytes = 256 * 1024);
    // Fills the disk with a file of its own (named ".filler") until only nBytes (rounded down
    // to whole pages) are left for the test's writes; FALSE if the disk has less. Each call
    // starts again from the room that the test's own files leave.
    bool LeaveFree(std::size_t nBytes);
    // The room left for a new file's content, in bytes.
    std::size_t Free() const;

    const std::string& path() const { return m_path; }
    std::string operator/(std::string_view name) const { return m_path + "/" + std::string(name); }

private:
    TempDir m_dir{"tavrel-disk"};
    std::string m_path;
    bool m_bMounted{false};
};

} // namespace testsupport
