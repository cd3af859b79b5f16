#include "framework/core/crt.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

AfxWaitHook g_waitHook = nullptr;

// ---------------------------------------------------------------------------------------
// The reading process
//
// A data file is opened and read by a small process of the program's own, which hands the
// bytes over a socket. A file system that stops answering (a network that hangs, a
// user-space file system that waits) then holds that process, never the program: at the
// file's deadline the program gives it up and goes on, and it can end whenever it likes,
// since no call of its own waits for the file system. A process that is given up on is
// killed; it goes once the system lets it.
//
// Requests and replies alternate, one message each: Open (the name, and the descriptor of
// the current folder for a relative name), Read and Close. The reply to Read carries the
// next bytes of the file, up to kChunk, and says when the file has ended, which the process
// has then closed already. A file that opens is read at once: its first bytes follow the
// reply to Open without a Read, so that a data file costs one request. The process serves
// one file at a time; between files it waits for the next, so that a load costs a few
// messages and not a new process.

enum class Op : std::int32_t { Open, Read, Close };

struct Request {
    Op op{Op::Close};
};

struct Reply {
    std::int32_t err{0};     // the system's error number of the opening or the reading, or 0
    std::uint32_t size{0};   // Read: the bytes that follow
    std::uint32_t ended{0};  // Read: the file has ended, or failed, and is closed
    std::uint32_t opened{0}; // Open: the file was opened
};

constexpr std::size_t kChunk = 65536;
constexpr std::size_t kMaxName = 4096;

// How long the reading process gathers the bytes of a file that comes slowly before it
// hands on what it has.
constexpr long long kPatienceMs = 20;

long long MonotonicMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Sends one reply with size bytes of data; the reading process ends when it cannot.
void SendReply(int sock, Reply& reply, char* data, std::size_t size)
{
    iovec out[2] = {{&reply, sizeof reply}, {data, size}};
    msghdr answer{};
    answer.msg_iov = out;
    answer.msg_iovlen = 2;
    while (::sendmsg(sock, &answer, MSG_NOSIGNAL) < 0)
        if (errno != EINTR)
            ::_exit(0);
}

// The reading process's whole life, after fork: only calls that are safe in the child of a
// process with threads (no memory allocation, no locks, no standard I/O). It ends when the
// program closes its end of the socket, also by ending.
[[noreturn]] void ServeReads(int sock)
{
    // It keeps none of the program's descriptors (a terminal, a pipe that another program
    // reads to its end, the window system's connection), so that none of them stays open
    // through it while it waits.
    if (sock > 0)
        ::close_range(0, static_cast<unsigned>(sock) - 1, 0);
    ::close_range(static_cast<unsigned>(sock) + 1, ~0U, 0);
    // Nothing of the program's signal handling: a handler of the program run here would act
    // on the program's files. Out of the terminal's process group, the keys that end the
    // program (Ctrl+C) do not end a read in the middle; it ends when the program goes.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP)
            ::sigaction(sig, &byDefault, nullptr);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setpgid(0, 0);

    int file = -1;
    bool regular = true;
    int failed = 0; // a read that failed after bytes that are still to go out
    char name[kMaxName + 1];
    char data[kChunk];
    for (;;) {
        Request req;
        iovec in[2] = {{&req, sizeof req}, {name, kMaxName}};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        msghdr msg{};
        msg.msg_iov = in;
        msg.msg_iovlen = 2;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t n = ::recvmsg(sock, &msg, MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < static_cast<ssize_t>(sizeof req))
            ::_exit(0); // the program is gone
        int folder = AT_FDCWD;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
                std::memcpy(&folder, CMSG_DATA(c), sizeof folder);

        Reply reply;
        std::size_t have = 0;
        switch (req.op) {
        case Op::Open: {
            name[static_cast<std::size_t>(n) - sizeof req] = '\0';
            if (file >= 0)
                ::close(file);
            // Without waiting: a named pipe without a writer reads as an empty file.
            file = ::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            struct stat st {};
            if (file < 0)
                reply.err = errno;
            else if (::fstat(file, &st) != 0)
                reply.err = errno;
            else if (S_ISDIR(st.st_mode))
                reply.err = EISDIR;
            if (reply.err != 0) {
                if (file >= 0)
                    ::close(file);
                file = -1;
                break;
            }
            regular = S_ISREG(st.st_mode);
            // Said at once, so that a file whose reads never return is known to be there;
            // the first bytes follow without being asked for.
            reply.opened = 1;
            SendReply(sock, reply, data, 0);
            reply = Reply{};
            [[fallthrough]];
        }
        case Op::Read: {
            // A regular file fills the chunk, unless it comes slowly: what has come after
            // kPatienceMs goes on. A pipe or a device hands on what it has.
            const long long started = MonotonicMs();
            bool ended = file < 0;
            if (failed != 0) {
                reply.err = failed;
                failed = 0;
                ended = true;
            }
            while (!ended && have < kChunk) {
                const ssize_t got = ::read(file, data + have, kChunk - have);
                if (got > 0) {
                    have += static_cast<std::size_t>(got);
                    if (!regular || MonotonicMs() - started >= kPatienceMs)
                        break;
                } else if (got == 0) {
                    ended = true;
                } else if (errno == EINTR) {
                    continue;
                } else if (errno == EAGAIN) {
                    if (have > 0)
                        break;
                    // A writer is there but has sent nothing yet: the program's deadline decides.
                    pollfd p{file, POLLIN, 0};
                    ::poll(&p, 1, -1);
                } else {
                    // The bytes before a failure go out first, the failure with the next reply.
                    if (have == 0) {
                        reply.err = errno;
                        ended = true;
                    } else {
                        failed = errno;
                    }
                    break;
                }
            }
            if (ended && file >= 0) {
                ::close(file);
                file = -1;
            }
            reply.size = static_cast<std::uint32_t>(have);
            reply.ended = ended ? 1 : 0;
            break;
        }
        case Op::Close:
            if (file >= 0)
                ::close(file);
            file = -1;
            break;
        }
        if (folder != AT_FDCWD)
            ::close(folder);
        SendReply(sock, reply, data, have);
    }
}

// Waits until fd has something to read (or has gone wrong) or the deadline has passed,
// FALSE then. After the first 10 ms, the wait hook runs about every 10 ms.
bool WaitReadable(int fd, Clock::time_point deadline, bool& waited)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count() + 1;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 10)));
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return true;
        if (Clock::now() >= deadline)
            return false;
        if (g_waitHook != nullptr) {
            g_waitHook(TRUE);
            waited = true;
        }
    }
}

// One reading process, as the program sees it; with whose rights it reads (those of the
// program when it was started), so that it is used only while the program has them still.
struct Reader {
    pid_t pid{-1};
    int sock{-1};
    uid_t euid{0};
    gid_t egid{0};
    std::vector<gid_t> groups;
};

std::vector<gid_t> Groups()
{
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(n, 0)));
    return groups;
}

std::mutex g_readersMutex;
std::optional<Reader> g_idle;    // the reading process waiting for the next file
std::vector<pid_t> g_leftBehind; // processes let go of, reaped once they have ended

// Reaps the processes let go of that have ended since (called with the mutex held).
void ReapLeftBehind()
{
    std::erase_if(g_leftBehind, [](pid_t pid) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

// Lets a reading process go: killed when it was given up on (it may be waiting for a file
// system that never answers, or still sending), else it ends by itself once its socket
// closes. Never waited for.
void LetGo(Reader& reader, bool kill)
{
    if (reader.pid < 0)
        return;
    ::close(reader.sock);
    if (kill)
        ::kill(reader.pid, SIGKILL);
    const std::lock_guard<std::mutex> lock(g_readersMutex);
    g_leftBehind.push_back(reader.pid);
    ReapLeftBehind();
    reader.pid = -1;
    reader.sock = -1;
}

// A reading process for the next file, with the program's rights of the moment: the one
// waiting, else a new one. pid -1 and errno set when none can be started.
Reader TakeReader()
{
    const uid_t euid = ::geteuid();
    const gid_t egid = ::getegid();
    std::vector<gid_t> groups = Groups();
    {
        std::unique_lock<std::mutex> lock(g_readersMutex);
        ReapLeftBehind();
        if (g_idle.has_value()) {
            Reader reader = std::move(*g_idle);
            g_idle.reset();
            if (reader.euid == euid && reader.egid == egid && reader.groups == groups)
                return reader;
            lock.unlock();
            LetGo(reader, false);
        }
    }
    Reader reader;
    int sv[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0)
        return reader;
    const pid_t pid = ::fork();
    if (pid == 0)
        ServeReads(sv[1]);
    const int err = errno;
    ::close(sv[1]);
    if (pid < 0) {
        ::close(sv[0]);
        errno = err;
        return reader;
    }
    reader.pid = pid;
    reader.sock = sv[0];
    reader.euid = euid;
    reader.egid = egid;
    reader.groups = std::move(groups);
    return reader;
}

// Puts a reading process that has answered everything asked back, for the next file.
void PutBack(Reader& reader)
{
    {
        const std::lock_guard<std::mutex> lock(g_readersMutex);
        if (!g_idle.has_value()) {
            g_idle = std::move(reader);
            reader.pid = -1;
            return;
        }
    }
    LetGo(reader, false);
}

// What a reading stream knows beyond its stdio stream: the process that has the file open,
// the file's deadline, the bytes received and not yet handed out, whether the file has
// ended (the process has closed it then), the length of the word being handed out, and why
// a read failed.
struct ReadStream {
    Reader reader;
    Clock::time_point deadline;
    bool waited{false};
    std::vector<char> bytes;
    std::size_t handedOut{0};
    bool ended{false};
    bool opened{false}; // the reply to Open said so
    bool owed{false};   // the first bytes, which follow that reply
    int failure{0};     // the reading process's, once the bytes before it are handed out
    std::size_t wordLength{0};
    bool wordTooLong{false};
    int error{0};
};

// Sends a request (with the name and the folder's descriptor for Open). 0 on success, else
// EIO: the reading process is gone, and let go of.
int Send(ReadStream& s, Op op, const char* name = nullptr, int folder = -1)
{
    Reader& r = s.reader;
    if (r.pid < 0)
        return EIO;
    Request req{op};
    iovec out[2] = {{&req, sizeof req}, {const_cast<char*>(name), name != nullptr ? std::strlen(name) : 0}};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr msg{};
    msg.msg_iov = out;
    msg.msg_iovlen = 2;
    if (folder >= 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &folder, sizeof folder);
    }
    ssize_t sent;
    do
        sent = ::sendmsg(r.sock, &msg, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    if (sent < 0) {
        LetGo(r, true);
        return EIO;
    }
    return 0;
}

// Receives the next reply, with the file's next bytes, within the stream's deadline. 0 on
// success, else why not: ETIMEDOUT when the process did not answer in time, EIO when it is
// gone; either way it is let go of.
int Receive(ReadStream& s)
{
    Reader& r = s.reader;
    if (r.pid < 0)
        return EIO;
    if (!WaitReadable(r.sock, s.deadline, s.waited)) {
        LetGo(r, true);
        return ETIMEDOUT;
    }
    Reply reply;
    s.bytes.resize(kChunk);
    iovec in[2] = {{&reply, sizeof reply}, {s.bytes.data(), s.bytes.size()}};
    msghdr answer{};
    answer.msg_iov = in;
    answer.msg_iovlen = 2;
    ssize_t n;
    do
        n = ::recvmsg(r.sock, &answer, 0);
    while (n < 0 && errno == EINTR);
    if (n < static_cast<ssize_t>(sizeof reply) || (answer.msg_flags & MSG_TRUNC) != 0 ||
        static_cast<std::size_t>(n) - sizeof reply != reply.size) {
        s.bytes.clear();
        LetGo(r, true);
        return EIO;
    }
    s.bytes.resize(reply.size);
    s.handedOut = 0;
    s.failure = reply.err;
    s.ended = reply.ended != 0;
    s.opened = reply.opened != 0;
    return 0;
}

int Ask(ReadStream& s, Op op, const char* name = nullptr, int folder = -1)
{
    const int err = Send(s, op, name, folder);
    return err != 0 ? err : Receive(s);
}

// The reading streams that are open, so that AfxStreamError can find theirs.
std::mutex g_streamsMutex;
std::map<std::FILE*, ReadStream*>& Streams()
{
    static std::map<std::FILE*, ReadStream*> streams;
    return streams;
}

// Hands out up to size bytes, as the reading process reads them, within the file's deadline.
ssize_t ReadSome(ReadStream& s, char* buf, std::size_t size)
{
    if (s.handedOut == s.bytes.size()) {
        if (s.failure == 0 && !s.ended) {
            // The first bytes come by themselves; the next are asked for.
            const int err = std::exchange(s.owed, false) ? Receive(s) : Ask(s, Op::Read);
            if (err != 0) {
                s.error = err;
                return -1;
            }
        }
        if (s.handedOut == s.bytes.size()) {
            if (s.failure != 0) {
                s.error = s.failure;
                return -1;
            }
            return 0;
        }
    }
    const std::size_t n = std::min(size, s.bytes.size() - s.handedOut);
    std::memcpy(buf, s.bytes.data() + s.handedOut, n);
    s.handedOut += n;
    return static_cast<ssize_t>(n);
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

// A file that has not ended is closed by the reading process, within the file's deadline (a
// moment more when the reading took all of it); a process that does not answer is let go
// of, the data read stays.
void CloseFile(ReadStream& s)
{
    if (s.reader.pid >= 0) {
        s.deadline = std::max(s.deadline, Clock::now() + std::chrono::milliseconds(50));
        if (std::exchange(s.owed, false))
            (void)Receive(s);
        if (s.reader.pid >= 0 && (s.ended || Ask(s, Op::Close) == 0))
            PutBack(s.reader);
    }
    if (s.waited && g_waitHook != nullptr)
        g_waitHook(FALSE);
}

int CookieClose(void* cookie)
{
    auto* s = static_cast<ReadStream*>(cookie);
    {
        const std::lock_guard<std::mutex> lock(g_streamsMutex);
        std::erase_if(Streams(), [s](const auto& entry) { return entry.second == s; });
    }
    CloseFile(*s);
    delete s;
    return 0;
}

errno_t OpenForReading(std::FILE** pFile, const char* filename)
{
    auto* stream = new ReadStream;
    stream->deadline = Clock::now() + std::chrono::seconds(AFX_READ_DEADLINE_SECONDS);
    const auto fail = [stream](int err) {
        if (stream->waited && g_waitHook != nullptr)
            g_waitHook(FALSE);
        delete stream;
        return err;
    };
    if (std::strlen(filename) > kMaxName)
        return fail(ENAMETOOLONG);
    stream->reader = TakeReader();
    if (stream->reader.pid < 0)
        return fail(errno != 0 ? errno : EAGAIN);
    // A relative name is found from the program's current folder, handed over as a
    // descriptor (taking it asks nothing of the folder's file system).
    int folder = -1;
    if (filename[0] != '/') {
        folder = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            const int err = errno;
            PutBack(stream->reader);
            return fail(err);
        }
    }
    const int err = Ask(*stream, Op::Open, filename, folder);
    if (folder >= 0)
        ::close(folder);
    if (err != 0)
        return fail(err);
    if (!stream->opened) {
        // Not opened; the reading process is ready for the next file.
        const int openErr = stream->failure != 0 ? stream->failure : EIO;
        PutBack(stream->reader);
        return fail(openErr);
    }
    stream->owed = true;
    const cookie_io_functions_t functions{CookieRead, nullptr, nullptr, CookieClose};
    std::FILE* fp = ::fopencookie(stream, "r", functions);
    if (fp == nullptr) {
        const int openErr = errno != 0 ? errno : ENOMEM;
        CloseFile(*stream);
        delete stream;
        return openErr;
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

    // Only reading goes through the reading process; other modes are plain fopen.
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
