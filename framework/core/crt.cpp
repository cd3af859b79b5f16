#include "framework/core/crt.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

// What a reading stream knows beyond its descriptor: its deadline (for a file that is not a
// regular file), the length of the word being handed out, and why a read failed.
struct ReadStream {
    int fd{-1};
    bool bounded{false};
    Clock::time_point deadline;
    std::size_t wordLength{0};
    bool wordTooLong{false};
    int error{0};
};

// The reading streams that are open, so that AfxStreamError can find theirs.
std::mutex g_streamsMutex;
std::map<std::FILE*, ReadStream*>& Streams()
{
    static std::map<std::FILE*, ReadStream*> streams;
    return streams;
}

// Hands out up to size bytes, waiting for a pipe's data no longer than its deadline.
ssize_t ReadSome(ReadStream& s, char* buf, std::size_t size)
{
    for (;;) {
        if (s.bounded && Clock::now() >= s.deadline) {
            s.error = ETIMEDOUT;
            return -1;
        }
        const ssize_t n = ::read(s.fd, buf, size);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN) {
            s.error = errno;
            return -1;
        }
        // A writer is there but has sent nothing yet: wait for it, within the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(s.deadline - Clock::now()).count();
        pollfd p{s.fd, POLLIN, 0};
        if (left > 0)
            ::poll(&p, 1, static_cast<int>(left) + 1);
    }
}

ssize_t CookieRead(void* cookie, char* buf, std::size_t size)
{
    auto& s = *static_cast<ReadStream*>(cookie);
    if (s.error != 0)
        return -1;
    if (s.wordTooLong) {
        s.error = EOVERFLOW;
        return -1;
    }
    const ssize_t n = ReadSome(s, buf, size);
    if (n <= 0)
        return n;
    // The bytes up to the one that would make a word too long go out; the next read fails.
    for (ssize_t i = 0; i < n; ++i) {
        if (std::isspace(static_cast<unsigned char>(buf[i])) != 0) {
            s.wordLength = 0;
        } else if (++s.wordLength > AFX_MAX_WORD_LENGTH) {
            s.wordTooLong = true;
            if (i == 0) {
                s.error = EOVERFLOW;
                return -1;
            }
            return i;
        }
    }
    return n;
}

int CookieClose(void* cookie)
{
    auto* s = static_cast<ReadStream*>(cookie);
    {
        const std::lock_guard<std::mutex> lock(g_streamsMutex);
        std::erase_if(Streams(), [s](const auto& entry) { return entry.second == s; });
    }
    const int rc = ::close(s->fd);
    delete s;
    return rc;
}

errno_t OpenForReading(std::FILE** pFile, const char* filename)
{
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
    // The descriptor stays without blocking: a pipe's reads wait in poll, against the deadline.
    auto* stream = new ReadStream;
    stream->fd = fd;
    stream->bounded = !S_ISREG(st.st_mode);
    stream->deadline = Clock::now() + std::chrono::seconds(AFX_READ_DEADLINE_SECONDS);
    const cookie_io_functions_t functions{CookieRead, nullptr, nullptr, CookieClose};
    std::FILE* fp = ::fopencookie(stream, "r", functions);
    if (fp == nullptr) {
        const int err = errno;
        ::close(fd);
        delete stream;
        return err != 0 ? err : ENOMEM;
    }
    {
        const std::lock_guard<std::mutex> lock(g_streamsMutex);
        Streams()[fp] = stream;
    }
    *pFile = fp;
    return 0;
}
} // namespace

errno_t fopen_s(std::FILE** pFile, const char* filename, const char* mode)
{
    if (pFile == nullptr)
        return EINVAL;
    *pFile = nullptr;
    if (filename == nullptr || mode == nullptr)
        return EINVAL;

    // Only reading goes through the checks above; other modes are plain fopen.
    if (mode[0] != 'r' || std::strchr(mode, '+') != nullptr) {
        *pFile = std::fopen(filename, mode);
        return *pFile != nullptr ? 0 : errno;
    }
    return OpenForReading(pFile, filename);
}

errno_t AfxStreamError(std::FILE* stream)
{
    if (stream == nullptr || std::ferror(stream) == 0)
        return 0;
    const std::lock_guard<std::mutex> lock(g_streamsMutex);
    const auto it = Streams().find(stream);
    return it != Streams().end() && it->second->error != 0 ? it->second->error : EIO;
}
