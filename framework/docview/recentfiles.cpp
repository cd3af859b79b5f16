// The recent-file list of the File menu: newest first, each file once, at most as many as
// LoadStdProfileSettings was given; every change is noted for the profile's write at the end.

#include <sys/stat.h>

#include <algorithm>

#include "framework/core/fileio.h"
#include "framework/core/resources.h"
#include "framework/docview/app.h"
#include "framework/window/shellnative.h"
#include "framework/core/msgbox.h"
#include "framework/docview/frame.h"

void CWinApp::AddToRecentFileList(const char* lpszPathName)
{
    if (m_nMaxMRU == 0 || lpszPathName == nullptr || *lpszPathName == '\0')
        return;
    const CString path = AfxFullPath(lpszPathName);
    // Newest first, each file once, at most m_nMaxMRU of them.
    std::vector<CString> list{path};
    for (const CString& file : m_recentFiles)
        if (!(file == path) && list.size() < m_nMaxMRU)
            list.push_back(file);
    m_recentFiles = std::move(list);
    NoteRecentChange(true, path);
}

void CWinApp::RemoveFromRecentFileList(int nIndex)
{
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_recentFiles.size()) {
        NoteRecentChange(false, m_recentFiles[static_cast<std::size_t>(nIndex)]);
        m_recentFiles.erase(m_recentFiles.begin() + nIndex);
    }
}

void CWinApp::NoteRecentChange(bool bAdded, const CString& path)
{
    // Only the last change to a file counts; the oldest changes would long have been pushed
    // off the list by the newer ones.
    std::erase_if(m_recentChanges, [&path](const auto& change) { return change.second == path; });
    m_recentChanges.emplace_back(bAdded, path);
    if (m_recentChanges.size() > 64)
        m_recentChanges.erase(m_recentChanges.begin());
}
void CWinApp::OnOpenRecentFile(UINT nID)
{
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (index < 0 || static_cast<std::size_t>(index) >= m_recentFiles.size())
        return;
    const CString path = m_recentFiles[static_cast<std::size_t>(index)];
    struct stat st {};
    if (::stat(path, &st) != 0) {
        AfxMessageBox(AfxFormatString1(AFX_IDP_RECENT_FILE_GONE, path), MB_ICONEXCLAMATION);
        RemoveFromRecentFileList(index);
        return;
    }
    if (OpenDocumentFile(path) == nullptr)
        RemoveFromRecentFileList(index);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) { afx::UpdateRecentFileMenu(pCmdUI, m_recentFiles); }
