#include "framework/core/crt.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

AfxWaitHook g_waitHook = nullptr;

// A descriptor that is closed when the last of its users lets it go: a call that did not
// answer in time still uses it when it answers at last.
struct SharedFd {
    int fd{-1};
    SharedFd() = default;
    SharedFd(const SharedFd&) = delete;
    SharedFd& operator=(const SharedFd&) = delete;
    ~SharedFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A call into the file system that may never return (a file system that has stopped
// answering: a network that hangs, a user-space file system that waits), made on a thread of
// its own so that the caller can stop waiting at its deadline. A call given up on goes on by
// itself and cleans up after itself when it returns; nothing it touches belongs to the caller.
struct Pending {
    std::mutex m;
    std::condition_variable cv;
    bool done{false};
    ssize_t result{-1};
    int err{0};
    std::vector<char> bytes;
};

// Runs call on its own thread and waits for it until deadline (meanwhile the wait hook lets
// the windows repaint). The pending call's result, or null when it did not answer in time.
std::shared_ptr<Pending> CallWithin(std::function<void(Pending&)> call, Clock::time_point deadline)
{
    auto pending = std::make_shared<Pending>();
    try {
        std::thread([pending, call = std::move(call)]() mutable {
            call(*pending);
            // What the call holds (the descriptor) goes before the caller learns that it is
            // done, so that a caller that closes the file closes it then.
            call = nullptr;
            const std::lock_guard<std::mutex> lock(pending->m);
            pending->done = true;
            pending->cv.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        pending->err = EAGAIN; // no thread to be had: the call is not made
        return pending;
    }
    std::unique_lock<std::mutex> lock(pending->m);
    while (!pending->done) {
        const auto now = Clock::now();
        if (now >= deadline)
            return nullptr;
        if (g_waitHook != nullptr) {
            lock.unlock();
            g_waitHook();
            lock.lock();
            if (pending->done)
                break;
        }
        pending->cv.wait_until(lock, std::min(deadline, now + std::chrono::milliseconds(10)));
    }
    return pending;
}

// What a reading stream knows beyond its descriptor: its deadline (for a file that is not a
// regular file), the length of the word being handed out, and why a read failed.
struct ReadStream {
    std::shared_ptr<SharedFd> file;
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

// A read of a regular file, which the system makes wait for the disk as long as the disk
// takes: each read must answer within the deadline's length, counted from its start.
ssize_t ReadRegular(ReadStream& s, char* buf, std::size_t size)
{
    std::shared_ptr<SharedFd> file = s.file;
    auto pending = CallWithin(
        [file, size](Pending& p) {
            p.bytes.resize(size);
            ssize_t n;
            do
                n = ::read(file->fd, p.bytes.data(), size);
            while (n < 0 && errno == EINTR);
            p.result = n;
            p.err = n < 0 ? errno : 0;
        },
        Clock::now() + std::chrono::seconds(AFX_READ_DEADLINE_SECONDS));
    if (pending == nullptr) {
        s.error = ETIMEDOUT;
        return -1;
    }
    if (pending->result < 0) {
        s.error = pending->err != 0 ? pending->err : EIO;
        return -1;
    }
    std::memcpy(buf, pending->bytes.data(), static_cast<std::size_t>(pending->result));
    return pending->result;
}

// Hands out up to size bytes, waiting for a pipe's data no longer than its deadline.
ssize_t ReadSome(ReadStream& s, char* buf, std::size_t size)
{
    if (!s.bounded)
        return ReadRegular(s, buf, size);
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
    delete s; // the descriptor closes once no call that was given up on still uses it
    return 0;
}

errno_t OpenForReading(std::FILE** pFile, const char* filename)
{
    // Opening may wait for a file system as long as reading can: made on a thread of its own
    // as well, with the same deadline. A descriptor that comes too late is closed by itself.
    auto file = std::make_shared<SharedFd>();
    struct Opened {
        int err{0};
        struct stat st {};
    };
    auto opened = std::make_shared<Opened>();
    const std::string name = filename;
    auto pending = CallWithin(
        [file, opened, name](Pending&) {
            file->fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (file->fd < 0)
                opened->err = errno;
            else if (::fstat(file->fd, &opened->st) != 0)
                opened->err = errno;
        },
        Clock::now() + std::chrono::seconds(AFX_READ_DEADLINE_SECONDS));
    if (pending == nullptr)
        return ETIMEDOUT;
    if (pending->err != 0)
        return pending->err;
    if (opened->err != 0)
        return opened->err;
    if (S_ISDIR(opened->st.st_mode))
        return EISDIR;
    // The descriptor stays without blocking: a pipe's reads wait in poll, against the deadline.
    auto* stream = new ReadStream;
    stream->file = file;
    stream->fd = file->fd;
    stream->bounded = !S_ISREG(opened->st.st_mode);
    stream->deadline = Clock::now() + std::chrono::seconds(AFX_READ_DEADLINE_SECONDS);
    const cookie_io_functions_t functions{CookieRead, nullptr, nullptr, CookieClose};
    std::FILE* fp = ::fopencookie(stream, "r", functions);
    if (fp == nullptr) {
        const int err = errno;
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

void AfxSetFileWaitHook(AfxWaitHook hook) { g_waitHook = hook; }
