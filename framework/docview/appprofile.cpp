// The application's profile: where its file lives, the recent files and the preview setting
// read from it at start-up, and only this run's changes written back over it at the end.

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
    int err = afx::MakeProfileFolders(AfxFolderOf(path).GetString());
    if (err != 0) {
        TellProfileProblem(AfxFormatString2(AFX_IDP_PROFILE_WRITE_FAILED, path, AfxFileErrorReason(err)));
        return;
    }
    // What is in the file now (another run of the program may have written it meanwhile);
    // only what this run changed is written over it. Read and written under the lock, so
    // that a run ending at the same moment writes its changes over these, not beside them.
    const afx::ProfileLock lock(path.GetString());
    afx::ProfileText text;
    CString problem;
    const afx::ProfileState state = afx::ReadProfileFile(path, text, &problem);
    if (state == afx::ProfileState::problem) {
        TellProfileProblem(problem);
        return;
    }
    const bool fresh = state == afx::ProfileState::missing;
    if (!fresh && m_recentChanges.empty() && !pagesChanged && m_profileWritten.empty())
        return;

    std::vector<CString> list = RecentFilesOf(text, m_nMaxMRU);
    if (fresh) {
        list = m_recentFiles;
    } else {
        for (const auto& [bAdded, file] : m_recentChanges) {
            std::erase(list, file);
            if (bAdded)
                list.insert(list.begin(), file);
        }
        if (list.size() > m_nMaxMRU)
            list.resize(m_nMaxMRU);
    }
    if (fresh || !m_recentChanges.empty()) {
        for (std::size_t i = 0; i < list.size(); ++i)
            text.Set(kRecentSection, EntryName(i + 1), list[i].GetString());
        for (std::size_t i = list.size() + 1; i <= 16; ++i)
            text.Remove(kRecentSection, EntryName(i));
    }
    if (fresh || pagesChanged)
        text.Set(kSettingsSection, kPreviewPages, std::to_string(m_nNumPreviewPages));
    for (const auto& [where, value] : m_profileWritten)
        text.Set(where.first, where.second, value);

    const std::string bytes = text.Text();
    AfxWriteWholeFile(path, bytes.data(), bytes.size(), &err);
    if (err != 0) {
        TellProfileProblem(AfxFormatString2(AFX_IDP_PROFILE_WRITE_FAILED, path, AfxFileErrorReason(err)));
        return;
    }
    m_recentFiles = std::move(list);
    m_recentChanges.clear();
    m_nSavedPreviewPages = m_nNumPreviewPages;
    m_strProfileRead = bytes;
    m_profileWritten.clear();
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
