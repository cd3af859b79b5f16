#include "framework/core/fileio.h"

#include <cerrno>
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
            return CString(lpszPathName);  // no current folder to join to: the name as given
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
// Reasons

CString AfxFileErrorReason(int err)
{
    UINT nID = 0;
    switch (err) {
    case EACCES:
    case EPERM: nID = AFX_IDS_REASON_ACCESS; break;
    case ENOSPC:
    case EDQUOT: nID = AFX_IDS_REASON_NOSPACE; break;
    case EROFS: nID = AFX_IDS_REASON_READONLY_FS; break;
    case ENOENT:
    case ENOTDIR: nID = AFX_IDS_REASON_NOT_FOUND; break;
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
// The file that writing lpszPathName changes: the name itself, or the end of its chain of
// symbolic links (relative links count from the link's own folder).
std::string ResolveTarget(const char* lpszPathName)
{
    std::string path = lpszPathName;
    for (int hops = 0; hops < 40; ++hops) {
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

// A name for a new temporary file beside target, different at every call.
std::string TemporaryName(const std::string& target, unsigned attempt)
{
    static unsigned counter = 0;
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    unsigned long long mix = now ^ (static_cast<unsigned long long>(::getpid()) << 32) ^ (++counter * 2654435761u) ^ attempt;
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix += digits[mix % 36];
        mix /= 36;
    }
    const CString folder = AfxFolderOf(target.c_str());
    const CString name = AfxFileNameOf(target.c_str());
    return std::string(folder.GetString()) + "/." + name.GetString() + "." + suffix;
}
} // namespace

CSaveFile::~CSaveFile() { Cancel(); }

BOOL CSaveFile::Fail(int err)
{
    if (m_nError == 0)
        m_nError = err != 0 ? err : EIO;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTemp.IsEmpty()) {
        ::unlink(m_strTemp);
        m_strTemp.Empty();
    }
    return FALSE;
}

BOOL CSaveFile::Open(const char* lpszPathName)
{
    Cancel();
    m_nError = 0;
    if (lpszPathName == nullptr || *lpszPathName == '\0')
        return Fail(ENOENT);
    const std::string target = ResolveTarget(lpszPathName);
    m_strTarget = target;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return Fail(EISDIR);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = TemporaryName(target, attempt);
        // Created with the usual permissions (the user's umask decides), like any new file.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return Fail(errno);
        }
        m_fd = fd;
        m_strTemp = temp;
        if (exists && S_ISREG(st.st_mode))
            ::fchmod(m_fd, st.st_mode & 07777);
        return TRUE;
    }
    return Fail(EEXIST);
}

BOOL CSaveFile::Write(const void* lpBuf, std::size_t nCount)
{
    if (m_fd < 0)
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
        p += n;
        nCount -= static_cast<std::size_t>(n);
    }
    return TRUE;
}

BOOL CSaveFile::Commit()
{
    if (m_fd < 0)
        return Fail(m_nError != 0 ? m_nError : EBADF);
    // A disk that fills up may say so only when the data is written out or the file closed.
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        return Fail(errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        return Fail(errno);
    if (::rename(m_strTemp, m_strTarget) != 0)
        return Fail(errno);
    m_strTemp.Empty();
    return TRUE;
}

void CSaveFile::Cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTemp.IsEmpty()) {
        ::unlink(m_strTemp);
        m_strTemp.Empty();
    }
}

BOOL AfxWriteWholeFile(const char* lpszPathName, const void* lpBuf, std::size_t nCount, int* pnError)
{
    CSaveFile file;
    const BOOL ok = file.Open(lpszPathName) && file.Write(lpBuf, nCount) && file.Commit();
    if (pnError != nullptr)
        *pnError = ok ? 0 : file.GetError();
    return ok;
}
