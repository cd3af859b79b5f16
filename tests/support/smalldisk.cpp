/*
 * Gives a test a tmpfs of a chosen size, then uses up its room down to a chosen remainder. Mount
 * has to succeed first, since it sets the path that Free and LeaveFree work on; the destructor
 * undoes it. Sizes are handled in whole pages, the unit in which tmpfs hands out room.
 */
#include "tests/support/smalldisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace testsupport {

namespace {
constexpr char kFiller[] = ".filler"; // a name no test writes
}

SmallDisk::~SmallDisk()
{
    // Runs before m_dir is destroyed, so the folder is already unmounted when TempDir removes it;
    // MNT_DETACH detaches it even while a file there is still open.
    if (m_bMounted)
        ::umount2(m_path.c_str(), MNT_DETACH);
}

std::string SmallDisk::Mount(std::size_t nBytes)
{
    m_path = m_dir / "disk";
    if (::mkdir(m_path.c_str(), 0777) != 0)
        return std::string("cannot make the folder to mount on: ") + std::strerror(errno);
    const long page = ::sysconf(_SC_PAGESIZE);
    // Rounds up: with pages of 4096 bytes, 5000 bytes become 2 pages, 8192 bytes.
    const std::size_t pages = (nBytes + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page);
    const std::string options = "size=" + std::to_string(pages * static_cast<std::size_t>(page)) + ",mode=0777";
    if (::mount("tavrel-small-disk", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return std::string("cannot mount a small memory file system (needs root): ") + std::strerror(errno);
    m_bMounted = true;
    return std::string();
}

std::size_t SmallDisk::Free() const
{
    struct statvfs vfs {};
    if (::statvfs(m_path.c_str(), &vfs) != 0)
        return 0;
    return static_cast<std::size_t>(vfs.f_bavail) * vfs.f_frsize;
}

bool SmallDisk::LeaveFree(std::size_t nBytes)
{
    // The filler of an earlier call gives its room back first.
    const int fd = ::open((*this / kFiller).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::size_t free = Free();
    if (free < nBytes) {
        ::close(fd);
        return false;
    }
    const long page = ::sysconf(_SC_PAGESIZE);
    // Rounds down, so that at least nBytes stay: 262144 free and 5000 wanted give 62 pages, 253952
    // bytes, which leaves 8192.
    const std::size_t fill = (free - nBytes) / static_cast<std::size_t>(page) * static_cast<std::size_t>(page);
    const std::vector<char> zeros(fill, '\0');
    const bool ok = fill == 0 || ::write(fd, zeros.data(), zeros.size()) == static_cast<ssize_t>(zeros.size());
    ::close(fd);
    return ok && Free() >= nBytes && Free() < nBytes + static_cast<std::size_t>(page);
}

} // namespace testsupport
