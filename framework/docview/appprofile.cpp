// The application's profile: where its file lives, the recent files and the preview setting
// read from it at start-up, and only this run's changes written back over it at the end.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "framework/core/fileio.h"
#include "framework/core/resources.h"
#include "framework/docview/app.h"
#include "framework/docview/appstate.h"
#include "framework/docview/profile.h"
#include "framework/core/msgbox.h"

namespace {
const char* const kRecentSection = "Recent File List";
const char* const kSettingsSection = "Settings";
const char* const kPreviewPages = "PreviewPages";

std::string EntryName(std::size_t n) { return "File" + std::to_string(n); }

// Tells the user of the window about a problem with the settings file, once a run.
void TellProfileProblem(const CString& text)
{
    if (afx::appstate::profileProblemTold)
        return;
    afx::appstate::profileProblemTold = true;
    AfxMessageBox(text, MB_ICONWARNING);
}

// The recent files that the profile's text lists, at most nMax, each once.
std::vector<CString> RecentFilesOf(const afx::ProfileText& text, UINT nMax)
{
    std::vector<CString> list;
    for (UINT i = 1; i <= nMax; ++i) {
        const std::optional<std::string> file = text.Get(kRecentSection, EntryName(i));
        if (!file || file->empty())
            continue;
        const CString entry(*file);
        if (std::find(list.begin(), list.end(), entry) == list.end())
            list.push_back(entry);
    }
    return list;
}
} // namespace

void afx::appstate::SaveProfileAtLostDisplay()
{
    if (!inEventLoop)
        return;
    inEventLoop = false;
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr || !pApp->m_bWriteProfile)
        return;
    AfxSetMessageSink([](const CString& text, UINT) {
        std::fprintf(stderr, "%s: %s\n", AfxGetAppName().GetString(), text.GetString());
        return IDOK;
    });
    pApp->SaveStdProfileSettings();
}

void CWinApp::SetRegistryKey(const char* lpszRegistryKey)
{
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey.GetString();
    m_strProfileName = m_pszAppName != nullptr ? m_pszAppName : "";
    m_pszProfileName = m_strProfileName.GetString();
}

CString CWinApp::GetProfilePath() const
{
    if (m_strRegistryKey.IsEmpty())
        return CString();
    // Bytes as the environment gives them: the folder need not have a name that is text.
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home == '\0')
            if (const passwd* pw = ::getpwuid(::getuid()))
                home = pw->pw_dir;
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return CString(base + "/" + m_strRegistryKey.GetString() + "/" + m_strProfileName.GetString() + ".conf");
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    m_nMaxMRU = nMaxMRU > 16 ? 16 : nMaxMRU;
    m_recentFiles.clear();
    m_recentChanges.clear();
    m_nNumPreviewPages = 0;
    m_nSavedPreviewPages = 0;
    m_strProfileRead.clear();
    m_profileWritten.clear();
    m_bProfileLoaded = TRUE;
    afx::appstate::profileUnusable = false;
    const CString path = GetProfilePath();
    if (path.IsEmpty())
        return;
    afx::ProfileText text;
    CString problem;
    switch (afx::ReadProfileFile(path, text, &problem)) {
    case afx::ProfileState::missing: return;
    case afx::ProfileState::problem:
        // Left as it is, and not used: neither read now nor written at the end.
        afx::appstate::profileUnusable = true;
        TellProfileProblem(problem);
        return;
    case afx::ProfileState::read: break;
    }
    m_recentFiles = RecentFilesOf(text, m_nMaxMRU);
    m_strProfileRead = text.Text();
    const std::optional<std::string> pages = text.Get(kSettingsSection, kPreviewPages);
    m_nNumPreviewPages =
        pages && (*pages == "0" || *pages == "1" || *pages == "2") ? static_cast<UINT>((*pages)[0] - '0') : 0;
    m_nSavedPreviewPages = m_nNumPreviewPages;
}

void CWinApp::SaveStdProfileSettings()
{
    if (!m_bProfileLoaded || afx::appstate::profileUnusable)
        return;
    const CString path = GetProfilePath();
    if (path.IsEmpty())
        return;
    const bool pagesChanged = m_nNumPreviewPages != m_nSavedPreviewPages;
    struct stat st {};
    if (m_recentChanges.empty() && !pagesChanged && m_profileWritten.empty() && ::lstat(path, &st) == 0)
        return; // nothing changed: the file stays as it is, byte for byte
    const int err = afx::MakeProfileFolders(AfxFolderOf(path).GetString());
    if (err != 0) {
        TellProfileProblem(AfxFormatString2(AFX_IDP_PROFILE_WRITE_FAILED, path, AfxFileErrorReason(err)));
        return;
    }
    // Reads the file and writes this run's changes over it: an empty text, or the problem.
    const auto writeChanges = [this, &path, pagesChanged]() -> CString {
        // What is in the file now (another run of the program may have written it meanwhile);
        // only what this run changed is written over it, under the lock, so that a run ending at
        // the same moment writes its changes over these, not beside them.
        afx::ProfileText text;
        CString problem;
        const afx::ProfileState state = afx::ReadProfileFile(path, text, &problem);
        if (state == afx::ProfileState::problem)
            return problem;
        const bool fresh = state == afx::ProfileState::missing;
        if (!fresh && m_recentChanges.empty() && !pagesChanged && m_profileWritten.empty())
            return CString();

        // A file this run would add to the list can be long enough (a path of many folders) to
        // take the profile past the size that is read at the next start. It is left out, the
        // longest first, until the rest fits: what is written is always read again.
        const std::vector<CString> before = fresh ? std::vector<CString>() : RecentFilesOf(text, m_nMaxMRU);
        std::vector<CString> refused;
        std::vector<CString> list;
        std::string bytes;
        for (;;) {
            list = fresh ? m_recentFiles : before;
            if (!fresh) {
                for (const auto& [bAdded, file] : m_recentChanges) {
                    if (std::find(refused.begin(), refused.end(), file) != refused.end())
                        continue;
                    std::erase(list, file);
                    if (bAdded)
                        list.insert(list.begin(), file);
                }
            }
            for (const CString& file : refused)
                std::erase(list, file);
            if (list.size() > m_nMaxMRU)
                list.resize(m_nMaxMRU);
            afx::ProfileText out = text;
            if (fresh || !m_recentChanges.empty()) {
                for (std::size_t i = 0; i < list.size(); ++i)
                    out.Set(kRecentSection, EntryName(i + 1), list[i].GetString());
                for (std::size_t i = list.size() + 1; i <= 16; ++i)
                    out.Remove(kRecentSection, EntryName(i));
            }
            if (fresh || pagesChanged)
                out.Set(kSettingsSection, kPreviewPages, std::to_string(m_nNumPreviewPages));
            for (const auto& [where, value] : m_profileWritten)
                out.Set(where.first, where.second, value);
            bytes = out.Text();
            if (bytes.size() <= afx::kMaxProfileSize)
                break;
            const CString* longest = nullptr;
            for (const CString& file : list)
                if (std::find(before.begin(), before.end(), file) == before.end() &&
                    (longest == nullptr || file.GetLength() > longest->GetLength()))
                    longest = &file;
            if (longest == nullptr)
                return AfxFormatString1(AFX_IDP_PROFILE_WOULD_BE_TOO_LARGE, path);
            refused.push_back(*longest);
        }

        int nWriteError = 0;
        AfxWriteWholeFile(path, bytes.data(), bytes.size(), &nWriteError);
        if (nWriteError != 0)
            return AfxFormatString2(AFX_IDP_PROFILE_WRITE_FAILED, path, AfxFileErrorReason(nWriteError));
        m_recentFiles = std::move(list);
        m_recentChanges.clear();
        m_nSavedPreviewPages = m_nNumPreviewPages;
        m_strProfileRead = bytes;
        m_profileWritten.clear();
        if (!refused.empty())
            return AfxFormatString2(AFX_IDP_PROFILE_ENTRY_TOO_LONG, path, std::to_string(refused.size()).c_str());
        return CString();
    };

    // Said once the lock is let go: a box stays up for as long as the user leaves it, and a
    // run that ends meanwhile waits for the lock, not for the box.
    CString problem;
    {
        const afx::ProfileLock lock(path.GetString());
        problem = writeChanges();
        // A lock that could not be had is said when nothing worse is.
        if (problem.IsEmpty() && lock.LockFileError() != 0) {
            const char* lockPath = lock.LockFilePath().c_str();
            if (lock.LockFileError() == EWOULDBLOCK)
                problem = AfxFormatString1(AFX_IDP_PROFILE_LOCK_HELD, lockPath);
            else
                problem = AfxFormatString2(lock.IsFolderLock() ? AFX_IDP_PROFILE_LOCK_FOLDER : AFX_IDP_PROFILE_UNLOCKED,
                                           lockPath, AfxFileErrorReason(lock.LockFileError()));
        }
    }
    if (!problem.IsEmpty())
        TellProfileProblem(problem);
}

UINT CWinApp::GetProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault)
{
    const std::pair<std::string, std::string> where{lpszSection != nullptr ? lpszSection : "",
                                                    lpszEntry != nullptr ? lpszEntry : ""};
    std::optional<std::string> value;
    for (const auto& [key, written] : m_profileWritten)
        if (key == where)
            value = written;
    if (!value) {
        afx::ProfileText text;
        if (!m_strProfileRead.empty() && text.Parse(m_strProfileRead))
            value = text.Get(where.first, where.second);
    }
    // A value that is not a whole number in the int range reads as the default.
    if (!value || value->empty() || value->size() > 11)
        return static_cast<UINT>(nDefault);
    char* end = nullptr;
    const long long n = std::strtoll(value->c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || n < INT_MIN || n > INT_MAX)
        return static_cast<UINT>(nDefault);
    return static_cast<UINT>(static_cast<int>(n));
}

BOOL CWinApp::WriteProfileInt(const char* lpszSection, const char* lpszEntry, int nValue)
{
    if (lpszSection == nullptr || lpszEntry == nullptr)
        return FALSE;
    const std::pair<std::string, std::string> where{lpszSection, lpszEntry};
    std::erase_if(m_profileWritten, [&where](const auto& entry) { return entry.first == where; });
    m_profileWritten.emplace_back(where, std::to_string(nValue));
    return TRUE;
}
