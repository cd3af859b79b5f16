#include "framework/core/fileio.h"
#include "framework/core/lang.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "framework/core/resources.h"

// ---------------------------------------------------------------------------------------
// Names

CString AfxFullPath(const char* lpszPathName)
{
    if (lpszPathName == nullptr || *lpszPathName == '\0')
        return CString();
    std::string joined;
    if (lpszPathName[0] != '/') {
        char* cwd = ::getcwd(nullptr, 0);
        if (cwd == nullptr)
            return CString(lpszPathName); // no current folder to join to: the name as given
        joined = cwd;
        std::free(cwd);
        joined += '/';
    }
    joined += lpszPathName;

    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= joined.size()) {
        std::size_t slash = joined.find('/', pos);
        if (slash == std::string::npos)
            slash = joined.size();
        const std::string part = joined.substr(pos, slash - pos);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    return CString(out.empty() ? std::string("/") : out);
}

CString AfxFileNameOf(const char* lpszPathName)
{
    if (lpszPathName == nullptr)
        return CString();
    const char* slash = std::strrchr(lpszPathName, '/');
    return CString(slash != nullptr ? slash + 1 : lpszPathName);
}

CString AfxFolderOf(const char* lpszPathName)
{
    if (lpszPathName == nullptr)
        return CString(".");
    const char* slash = std::strrchr(lpszPathName, '/');
    if (slash == nullptr)
        return CString(".");
    if (slash == lpszPathName)
        return CString("/");
    return CString(std::string(lpszPathName, slash));
}

// ---------------------------------------------------------------------------------------
// Folders

int AfxFolderError(const char* lpszFolder, BOOL bWrite)
{
    if (lpszFolder == nullptr || *lpszFolder == '\0')
        return ENOENT;
    struct stat st {};
    if (::stat(lpszFolder, &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    if (::faccessat(AT_FDCWD, lpszFolder, bWrite ? (W_OK | X_OK) : X_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

BOOL AfxCurrentFolderIsGone(CString* pstrName)
{
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd != nullptr || errno != ENOENT) {
        std::free(cwd);
        return FALSE;
    }
    // The system still names the folder, with a mark that it is gone.
    std::string name;
    std::vector<char> link(PATH_MAX + 1);
    const ssize_t n = ::readlink("/proc/self/cwd", link.data(), link.size() - 1);
    if (n > 0) {
        name.assign(link.data(), static_cast<std::size_t>(n));
        const std::string mark = " (deleted)";
        if (name.size() > mark.size() && name.compare(name.size() - mark.size(), mark.size(), mark) == 0)
            name.resize(name.size() - mark.size());
    }
    if (pstrName != nullptr)
        *pstrName = CString(name);
    return TRUE;
}

int AfxSetCurrentFolder(const char* lpszFolder)
{
    if (lpszFolder == nullptr || *lpszFolder == '\0')
        return ENOENT;
    return ::chdir(lpszFolder) == 0 ? 0 : errno;
}

// ---------------------------------------------------------------------------------------
// Reasons

CString AfxWithFileErrorReason(const CString& strSentence, int err)
{
    return AfxGetLanguage() == AfxLanguage::english ? strSentence + " " + AfxFileErrorReason(err)
                                                    : strSentence + AfxFileErrorReason(err);
}

CString AfxFileErrorReason(int err)
{
    UINT nID = 0;
    switch (err) {
    case EACCES:
    case EPERM: nID = AFX_IDS_REASON_ACCESS; break;
    case ENOSPC:
    case EDQUOT: nID = AFX_IDS_REASON_NOSPACE; break;
    case EROFS: nID = AFX_IDS_REASON_READONLY_FS; break;
    case ENOENT: nID = AFX_IDS_REASON_NOT_FOUND; break;
    case ENOTDIR: nID = AFX_IDS_REASON_NOT_A_FOLDER; break;
    case ETIMEDOUT: nID = AFX_IDS_REASON_NO_ANSWER; break;
    case EISDIR: nID = AFX_IDS_REASON_IS_FOLDER; break;
    case ELOOP: nID = AFX_IDS_REASON_LINK_LOOP; break;
    case EIO: nID = AFX_IDS_REASON_IO; break;
    case ENAMETOOLONG: nID = AFX_IDS_REASON_NAME_TOO_LONG; break;
    case EMFILE:
    case ENFILE: nID = AFX_IDS_REASON_TOO_MANY_FILES; break;
    case EFBIG: nID = AFX_IDS_REASON_FILE_TOO_LARGE; break;
    case ENOMEM: nID = AFX_IDS_REASON_NO_MEMORY; break;
    case ENXIO:
    case ENODEV: nID = AFX_IDS_REASON_NOT_A_FILE; break;
    default: break;
    }
    if (nID != 0)
        return AfxFormatString1(nID, nullptr);
    return AfxFormatString1(AFX_IDS_REASON_OTHER, std::strerror(err));
}

// ---------------------------------------------------------------------------------------
// Writing in one piece

namespace {
// The descriptor that path names when it is one of this process's open files as the system
// lists them (/proc/self/fd/1, which /dev/stdout leads to), else -1.
int DescriptorNamed(const std::string& path)
{
    const std::string folder = AfxFolderOf(path.c_str()).GetString();
    const std::string name = AfxFileNameOf(path.c_str()).GetString();
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    char* real = ::realpath(folder.c_str(), nullptr);
    if (real == nullptr)
        return -1;
    const bool own = std::string(real) == "/proc/" + std::to_string(::getpid()) + "/fd";
    std::free(real);
    return own ? std::stoi(name) : -1;
}

// The file that writing lpszPathName changes: the name itself, or the end of its chain of
// symbolic links (relative links count from the link's own folder). *pnFd is the descriptor
// when the chain leads to one of this process's open files (/dev/stdout), else -1.
std::string ResolveTarget(const char* lpszPathName, int* pnFd)
{
    std::string path = lpszPathName;
    *pnFd = -1;
    for (int hops = 0; hops < 40; ++hops) {
        if ((*pnFd = DescriptorNamed(path)) >= 0)
            return path;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size() - 1);
        if (n <= 0)
            return path;
        const std::string target(link.data(), static_cast<std::size_t>(n));
        path = target[0] == '/' ? target : std::string(AfxFolderOf(path.c_str()).GetString()) + "/" + target;
    }
    return path;
}

// A name for a new temporary file in folder, different at every call. It is short and of the
// same length whatever the target is called, so that a target whose name is as long as the
// file system allows can still be written.
std::string TemporaryName(const std::string& folder, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    unsigned long long mix =
        now ^ (static_cast<unsigned long long>(::getpid()) << 32) ^ (++counter * 2654435761u) ^ attempt;
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix += digits[mix % 36];
        mix /= 36;
    }
    return folder + "/.tavrel-" + suffix;
}

// The temporary files that have a name at this moment, so that an interrupt, a terminate or a
// hang-up removes them before the program ends. A signal handler reads this table, so it is
// fixed in size and changed only through atomics.
struct LiveTemp {
    std::atomic<int> state{0}; // 0 free, 1 being filled, 2 a file to remove
    char path[PATH_MAX]{};
};
LiveTemp g_liveTemps[16];
struct sigaction g_oldActions[3];
constexpr int kCleanupSignals[3] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTempsAndEnd(int sig)
{
    const int saved = errno;
    for (LiveTemp& t : g_liveTemps)
        if (t.state.load() == 2)
            ::unlink(t.path);
    for (int i = 0; i < 3; ++i) {
        if (kCleanupSignals[i] != sig)
            continue;
        const struct sigaction& old = g_oldActions[i];
        if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
            old.sa_handler(sig); // a handler the program had before: it decides what follows
        } else {
            // The signal's own ending, once this handler has returned.
            ::signal(sig, SIG_DFL);
            ::raise(sig);
        }
    }
    errno = saved;
}

void InstallCleanupHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < 3; ++i) {
            struct sigaction old {};
            if (::sigaction(kCleanupSignals[i], nullptr, &old) != 0)
                continue;
            // A signal that the program was told to ignore (nohup) stays ignored; a handler
            // taking extra information is left to itself.
            if ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler == SIG_IGN)
                continue;
            g_oldActions[i] = old;
            struct sigaction action {};
            action.sa_handler = RemoveTempsAndEnd;
            sigemptyset(&action.sa_mask);
            for (int s : kCleanupSignals)
                sigaddset(&action.sa_mask, s);
            action.sa_flags = SA_RESTART;
            ::sigaction(kCleanupSignals[i], &action, nullptr);
        }
    });
}

// The slot that holds path, or -1 when none is free or the name is too long to keep (the file
// is then only removed by the program itself).
int RegisterTemp(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    InstallCleanupHandlers();
    for (int i = 0; i < static_cast<int>(std::size(g_liveTemps)); ++i) {
        int expected = 0;
        if (!g_liveTemps[i].state.compare_exchange_strong(expected, 1))
            continue;
        std::memcpy(g_liveTemps[i].path, path.c_str(), path.size() + 1);
        g_liveTemps[i].state.store(2);
        return i;
    }
    return -1;
}

void UnregisterTemp(int& slot)
{
    if (slot >= 0)
        g_liveTemps[slot].state.store(0);
    slot = -1;
}

// The name under which the system reaches an open file of this process.
std::string ProcName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Errors that no other way of making a file in the folder would get past.
bool FolderRefuses(int err)
{
    return err == EACCES || err == EPERM || err == EROFS || err == ENOENT || err == ENOTDIR || err == ENOSPC ||
           err == EDQUOT || err == ELOOP || err == ENAMETOOLONG;
}

// A new empty file in folder, open for reading and writing: preferably one without a name
// (*pbUnnamed), which nothing can be left of whatever ends the program; else one under a
// temporary name that a signal removes (its slot in *pnSlot). Created with the usual
// permissions (the umask decides). -1 with errno set when none can be made.
int MakeTempFile(const std::string& folder, std::string* pName, int* pnSlot, bool* pbUnnamed)
{
    *pbUnnamed = false;
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0 && ::access(ProcName(fd).c_str(), F_OK) != 0) {
        ::close(fd); // no /proc to link it by
        fd = -1;
        errno = EOPNOTSUPP;
    }
    if (fd >= 0) {
        *pbUnnamed = true;
        *pName = ProcName(fd);
        return fd;
    }
    if (FolderRefuses(errno))
        return -1;
    // The file system has no unnamed files: a named one, removed on every way out.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = TemporaryName(folder, attempt);
        *pnSlot = RegisterTemp(temp);
        fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            *pName = temp;
            return fd;
        }
        const int err = errno;
        UnregisterTemp(*pnSlot);
        if (err != EEXIST) {
            errno = err;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// Copies the first nLength bytes of one open file over the start of another; 0, or the
// system's error number.
int CopyContent(int fdFrom, int fdTo, long long nLength)
{
    std::vector<char> buf(64 * 1024);
    off_t pos = 0;
    while (pos < nLength) {
        const std::size_t want = static_cast<std::size_t>(std::min<long long>(nLength - pos, buf.size()));
        const ssize_t got = ::pread(fdFrom, buf.data(), want, pos);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (got == 0)
            return EIO; // shorter than it was a moment ago
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::pwrite(fdTo, buf.data() + done, static_cast<std::size_t>(got - done), pos + done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (n == 0)
                return ENOSPC;
            done += n;
        }
        pos += got;
    }
    return 0;
}

// The length of an open file, or -1.
long long LengthOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Writes an open file to the disk; what a file system without the call says counts as done.
int SyncError(int fd) { return ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS ? errno : 0; }
} // namespace

CSaveFile::~CSaveFile() { Cancel(); }

BOOL CSaveFile::Fail(int err)
{
    if (m_nError == 0)
        m_nError = err != 0 ? err : EIO;
    Cancel();
    return FALSE;
}

BOOL CSaveFile::Open(const char* lpszPathName)
{
    Cancel();
    m_nError = 0;
    m_bInPlace = false;
    m_bWritten = false;
    if (lpszPathName == nullptr || *lpszPathName == '\0')
        return Fail(ENOENT);
    int given = -1;
    const std::string target = ResolveTarget(lpszPathName, &given);
    m_strTarget = target;
    if (given >= 0) {
        // One of the program's own open files, such as its standard output: written through
        // that descriptor, where it stands and as it was opened (a shell's ">>" appends).
        const int fd = ::fcntl(given, F_DUPFD_CLOEXEC, 3);
        if (fd < 0)
            return Fail(errno);
        const int mode = ::fcntl(fd, F_GETFL);
        if (mode < 0 || (mode & O_ACCMODE) == O_RDONLY) {
            ::close(fd);
            return Fail(EBADF);
        }
        m_fd = fd;
        m_bInPlace = true;
        m_strTemp = ProcName(fd);
        return TRUE;
    }
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    // A name that leads to no file for another reason than that there is none yet (a chain of
    // symbolic links that never ends, a folder that may not be searched) is not written: a
    // file put in its place would replace the link itself.
    if (!exists && errno != ENOENT)
        return Fail(errno);
    if (exists && S_ISDIR(st.st_mode))
        return Fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe is written where it is (a file put in its place would replace
        // the device itself); anything else that is not a file is not written at all.
        if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode))
            return Fail(ENODEV);
        // Not waiting for a reader: a pipe that nobody reads cannot be written.
        const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return Fail(errno);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        m_fd = fd;
        m_bInPlace = true;
        m_strTemp = ProcName(fd);
        return TRUE;
    }
    // A file the user may not write stays as it is, though its folder would let a new file
    // take its place.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return Fail(errno);
    const std::string folder = AfxFolderOf(target.c_str()).GetString();
    std::string temp;
    const int fd = MakeTempFile(folder, &temp, &m_nSlot, &m_bUnnamed);
    if (fd < 0)
        return Fail(errno);
    m_fd = fd;
    m_strTemp = temp;
    if (!exists)
        return TRUE;
    m_bExisted = true;
    // A file with other names is written over where it is: a new file in its place would
    // leave the other names with the old content.
    m_bOverwrite = st.st_nlink > 1;
    // The new file is its old owner's and group's; where the system does not let the program
    // give it them (another user's file), the file is written over where it is, and stays
    // theirs. The permissions come last, since a change of owner clears the set-user bits.
    struct stat mine {};
    if (!m_bOverwrite && ::fstat(m_fd, &mine) == 0 && (mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) &&
        ::fchown(m_fd, st.st_uid, st.st_gid) != 0)
        m_bOverwrite = true;
    if (m_bOverwrite) {
        // Open now, so that the very file found here is the one written over.
        m_fdTarget = ::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_fdTarget < 0)
            return Fail(errno);
    } else {
        ::fchmod(m_fd, st.st_mode & 07777);
    }
    return TRUE;
}

BOOL CSaveFile::Write(const void* lpBuf, std::size_t nCount)
{
    if (m_fd < 0 || m_bPrepared)
        return Fail(m_nError != 0 ? m_nError : EBADF);
    const char* p = static_cast<const char*>(lpBuf);
    while (nCount > 0) {
        const ssize_t n = ::write(m_fd, p, nCount);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Fail(errno);
        }
        if (n == 0)
            return Fail(ENOSPC);
        m_bWritten = true;
        p += n;
        nCount -= static_cast<std::size_t>(n);
    }
    return TRUE;
}

BOOL CSaveFile::Prepare()
{
    if (m_bPrepared)
        return TRUE;
    if (m_fd < 0)
        return Fail(m_nError != 0 ? m_nError : EBADF);
    if (m_bInPlace) {
        m_bPrepared = true;
        return TRUE;
    }
    // A disk that fills up may say so only when the data is written out or the file closed.
    if (const int err = SyncError(m_fd))
        return Fail(err);
    const std::string folder = AfxFolderOf(m_strTarget).GetString();
    if (m_bOverwrite) {
        // The old content aside, and the room for the new content where it is: everything
        // that may fail for want of room fails before the file changes.
        std::string old;
        bool unnamed = false;
        m_fdOld = MakeTempFile(folder, &old, &m_nOldSlot, &unnamed);
        if (m_fdOld < 0)
            return Fail(errno);
        if (!unnamed)
            m_strOld = old;
        m_nOldLength = LengthOf(m_fdTarget);
        const long long length = LengthOf(m_fd);
        if (m_nOldLength < 0 || length < 0)
            return Fail(errno);
        if (const int err = CopyContent(m_fdTarget, m_fdOld, m_nOldLength))
            return Fail(err);
        if (const int err = SyncError(m_fdOld))
            return Fail(err);
        if (length > m_nOldLength && ::fallocate(m_fdTarget, FALLOC_FL_KEEP_SIZE, 0, length) != 0 &&
            errno != EOPNOTSUPP && errno != ENOSYS)
            return Fail(errno);
        m_bPrepared = true;
        return TRUE;
    }
    if (m_bUnnamed) {
        // The file gets a name beside the target for the moment of the rename; a signal in
        // that moment removes the name again.
        const std::string proc = ProcName(m_fd);
        for (unsigned attempt = 0; attempt < 100 && m_bUnnamed; ++attempt) {
            const std::string temp = TemporaryName(folder, attempt);
            m_nSlot = RegisterTemp(temp);
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_strTemp = temp;
                m_bUnnamed = false;
                break;
            }
            const int err = errno;
            UnregisterTemp(m_nSlot);
            if (err != EEXIST)
                return Fail(err);
        }
        if (m_bUnnamed)
            return Fail(EEXIST);
    }
    struct stat mine {};
    if (::fstat(m_fd, &mine) == 0) {
        m_nInode = mine.st_ino;
        m_nDevice = mine.st_dev;
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return Fail(errno);
    m_bPrepared = true;
    return TRUE;
}

BOOL CSaveFile::PutInPlace(bool bUndoable)
{
    if (!Prepare())
        return FALSE;
    if (m_bInPlace) {
        const int fd = m_fd;
        m_fd = -1;
        m_strTemp.Empty();
        if (::close(fd) != 0 && errno != EINTR)
            return Fail(errno);
        m_bPlaced = true;
        return TRUE;
    }
    if (m_bOverwrite) {
        const long long length = LengthOf(m_fd);
        int err = length < 0 ? errno : CopyContent(m_fd, m_fdTarget, length);
        if (err == 0 && ::ftruncate(m_fdTarget, static_cast<off_t>(length)) != 0)
            err = errno;
        if (err == 0)
            err = SyncError(m_fdTarget);
        if (err != 0) {
            m_bPlaced = true; // partly: the old content goes back
            TakeBack();
            return Fail(err);
        }
        m_bPlaced = true;
        return TRUE;
    }
    if (bUndoable && m_bExisted) {
        // The old file keeps a name until the change stands: swapped with the new one where
        // the file system can, else under a second name.
        if (::renameat2(AT_FDCWD, m_strTemp, AT_FDCWD, m_strTarget, RENAME_EXCHANGE) == 0) {
            m_bExchanged = true;
            m_bPlaced = true;
            return TRUE;
        }
        if (errno == ENOENT) {
            m_bExisted = false; // gone meanwhile: nothing to keep
        } else if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            return Fail(errno);
        } else {
            const std::string folder = AfxFolderOf(m_strTarget).GetString();
            for (unsigned attempt = 0; attempt < 100; ++attempt) {
                const std::string old = TemporaryName(folder, attempt);
                m_nOldSlot = RegisterTemp(old);
                if (::link(m_strTarget, old.c_str()) == 0) {
                    m_strOld = old;
                    break;
                }
                const int err = errno;
                UnregisterTemp(m_nOldSlot);
                if (err != EEXIST)
                    break; // no second name to be had: this file cannot be taken back
            }
        }
    }
    if (::rename(m_strTemp, m_strTarget) != 0)
        return Fail(errno);
    m_strTemp.Empty();
    UnregisterTemp(m_nSlot);
    m_bPlaced = true;
    return TRUE;
}

BOOL CSaveFile::TakeBack()
{
    if (!m_bPlaced)
        return TRUE;
    if (m_bInPlace)
        return FALSE;
    if (m_bOverwrite) {
        int err = CopyContent(m_fdOld, m_fdTarget, m_nOldLength);
        if (err == 0 && ::ftruncate(m_fdTarget, static_cast<off_t>(m_nOldLength)) != 0)
            err = errno;
        if (err == 0)
            err = SyncError(m_fdTarget);
        if (err != 0)
            return FALSE;
    } else if (m_bExchanged) {
        if (::renameat2(AT_FDCWD, m_strTemp, AT_FDCWD, m_strTarget, RENAME_EXCHANGE) != 0)
            return FALSE;
        m_bExchanged = false; // the temporary name holds the new file again, for Cancel
    } else if (!m_strOld.IsEmpty()) {
        if (::rename(m_strOld, m_strTarget) != 0)
            return FALSE;
        m_strOld.Empty();
        UnregisterTemp(m_nOldSlot);
    } else if (!m_bExisted) {
        // There was no file: the new one goes, if it is still the one put there.
        struct stat st {};
        if (::lstat(m_strTarget, &st) != 0 || st.st_ino != m_nInode || st.st_dev != m_nDevice ||
            ::unlink(m_strTarget) != 0)
            return FALSE;
    } else {
        return FALSE; // replaced with no name left for the old file
    }
    m_bPlaced = false;
    return TRUE;
}

BOOL CSaveFile::Commit()
{
    if (!PutInPlace(false))
        return FALSE;
    Cancel();
    return TRUE;
}

void CSaveFile::Cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // A named temporary file: the new content never put in place, or the old file that the
    // new one was swapped with.
    if (!m_strTemp.IsEmpty()) {
        if (!m_bInPlace && !m_bUnnamed)
            ::unlink(m_strTemp);
        m_strTemp.Empty();
    }
    UnregisterTemp(m_nSlot);
    if (m_fdTarget >= 0) {
        ::close(m_fdTarget);
        m_fdTarget = -1;
    }
    if (m_fdOld >= 0) {
        ::close(m_fdOld);
        m_fdOld = -1;
    }
    // The old content's second name, or its copy.
    if (!m_strOld.IsEmpty()) {
        ::unlink(m_strOld);
        m_strOld.Empty();
    }
    UnregisterTemp(m_nOldSlot);
    m_bUnnamed = false;
    m_bExisted = false;
    m_bOverwrite = false;
    m_bPrepared = false;
    m_bPlaced = false;
    m_bExchanged = false;
    m_nOldLength = 0;
    m_nInode = 0;
    m_nDevice = 0;
}

BOOL CSaveFile::CommitTogether(CSaveFile* const* ppFiles, std::size_t nFiles, std::size_t* pnFailed, bool* pbChanged)
{
    if (pbChanged != nullptr)
        std::fill(pbChanged, pbChanged + nFiles, false);
    auto fail = [&](std::size_t nFailed) {
        if (pnFailed != nullptr)
            *pnFailed = nFailed;
        for (std::size_t j = 0; j < nFiles; ++j) {
            // What went out to a device or a pipe has gone.
            if (pbChanged != nullptr && ppFiles[j]->m_bInPlace && ppFiles[j]->m_bWritten)
                pbChanged[j] = true;
            ppFiles[j]->Cancel();
        }
        return FALSE;
    };
    for (std::size_t i = 0; i < nFiles; ++i)
        if (!ppFiles[i]->Prepare())
            return fail(i);
    for (std::size_t i = 0; i < nFiles; ++i) {
        if (ppFiles[i]->PutInPlace(true))
            continue;
        for (std::size_t j = i; j-- > 0;)
            if (!ppFiles[j]->TakeBack() && pbChanged != nullptr)
                pbChanged[j] = true;
        return fail(i);
    }
    for (std::size_t i = 0; i < nFiles; ++i)
        ppFiles[i]->Cancel();
    return TRUE;
}

BOOL AfxWriteWholeFile(const char* lpszPathName, const void* lpBuf, std::size_t nCount, int* pnError)
{
    CSaveFile file;
    const BOOL ok = file.Open(lpszPathName) && file.Write(lpBuf, nCount) && file.Commit();
    if (pnError != nullptr)
        *pnError = ok ? 0 : file.GetError();
    return ok;
}

BOOL AfxWriteFilesTogether(const AFX_FILE_TO_WRITE* pFiles, std::size_t nFiles, std::size_t* pnFailed, int* pnError,
                           bool* pbChanged)
{
    std::vector<std::unique_ptr<CSaveFile>> files;
    std::vector<CSaveFile*> list;
    for (std::size_t i = 0; i < nFiles; ++i) {
        files.push_back(std::make_unique<CSaveFile>());
        list.push_back(files.back().get());
    }
    std::vector<bool> wrote(nFiles, false);
    auto fail = [&](std::size_t i) {
        if (pnFailed != nullptr)
            *pnFailed = i;
        if (pnError != nullptr)
            *pnError = files[i]->GetError();
        // What went out to a device or a pipe has gone; no other file has changed.
        if (pbChanged != nullptr)
            for (std::size_t j = 0; j < nFiles; ++j)
                pbChanged[j] = wrote[j] && files[j]->IsInPlace() && pFiles[j].nCount > 0;
        return FALSE;
    };
    // Every file opened and written, and every write looked at, before any is put in place.
    for (std::size_t i = 0; i < nFiles; ++i)
        if (!files[i]->Open(pFiles[i].lpszPathName))
            return fail(i);
    for (std::size_t i = 0; i < nFiles; ++i) {
        wrote[i] = true;
        if (!files[i]->Write(pFiles[i].lpBuf, pFiles[i].nCount))
            return fail(i);
    }
    std::size_t failed = 0;
    if (!CSaveFile::CommitTogether(list.data(), nFiles, &failed, pbChanged)) {
        if (pnFailed != nullptr)
            *pnFailed = failed;
        if (pnError != nullptr)
            *pnError = files[failed]->GetError();
        return FALSE;
    }
    if (pnError != nullptr)
        *pnError = 0;
    return TRUE;
}

void AfxGuardStandardStreams()
{
    ::signal(SIGPIPE, SIG_IGN);
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Open for reading only: a write to it fails as a write to the closed stream did.
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}
