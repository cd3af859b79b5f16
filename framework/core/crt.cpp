#include "framework/core/crt.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

errno_t fopen_s(std::FILE** pFile, const char* filename, const char* mode)
{
    if (pFile == nullptr)
        return EINVAL;
    *pFile = nullptr;
    if (filename == nullptr || mode == nullptr)
        return EINVAL;

    // Only reading goes through the checks below; other modes are plain fopen.
    if (mode[0] != 'r' || std::strchr(mode, '+') != nullptr) {
        *pFile = std::fopen(filename, mode);
        return *pFile != nullptr ? 0 : errno;
    }

    const int fd = ::open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    // The descriptor was opened without blocking only so that opening a pipe cannot wait for
    // a writer; reading then waits as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(fd, mode);
    if (stream == nullptr) {
        const int err = errno;
        ::close(fd);
        return err;
    }
    *pFile = stream;
    return 0;
}
