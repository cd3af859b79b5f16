#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "framework/docview/app.h"
#include "framework/docview/doc.h"
#include "framework/docview/doctempl.h"
#include "framework/window/frame.h"
#include "framework/core/ids.h"
#include "framework/window/msgbox.h"
#include "framework/core/resources.h"
#include "framework/native/shellnative.h"
#include "framework/docview/view.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

const AFX_MSGMAP_ENTRY CDocument::messageEntries[] = {
    afx::OnCommand(ID_FILE_SAVE, &CDocument::OnFileSave),
    afx::OnCommand(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs),
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CDocument::messageMap{&CCmdTarget::messageMap, CDocument::messageEntries};
const AFX_MSGMAP* CDocument::GetMessageMap() const { return &messageMap; }

// ---------------------------------------------------------------------------------------
// CFile

struct CFile::Impl {
    QFile load;
    QSaveFile save;
    bool saving{false};
};

namespace {
// Why a file could not be opened or written, in the user's words.
CString ReasonFor(const QString& path, bool saving, int savedErrno, const QString& qtReason)
{
    const QFileInfo info(path);
    const QByteArray fileName = QFile::encodeName(info.absoluteFilePath());
    const QByteArray dirName = QFile::encodeName(info.absolutePath());
    struct stat st {};
    if (::stat(fileName.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return AfxFormatString1(AFX_IDS_REASON_IS_FOLDER, nullptr);
    if (savedErrno == ENOSPC || savedErrno == EDQUOT)
        return AfxFormatString1(AFX_IDS_REASON_NOSPACE, nullptr);
    // The folder (or the file, when reading) as the system sees it: missing, or out of reach.
    const QByteArray& needed = saving ? dirName : fileName;
    if (::stat(needed.constData(), &st) != 0)
        return AfxFormatString1(errno == EACCES ? AFX_IDS_REASON_ACCESS : AFX_IDS_REASON_NOT_FOUND, nullptr);
    struct statvfs vfs {};
    if (savedErrno == EROFS || (saving && ::statvfs(dirName.constData(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0))
        return AfxFormatString1(AFX_IDS_REASON_READONLY_FS, nullptr);
    if (savedErrno == EACCES || savedErrno == EPERM || ::access(needed.constData(), saving ? W_OK : R_OK) != 0)
        return AfxFormatString1(AFX_IDS_REASON_ACCESS, nullptr);
    return AfxFormatString1(AFX_IDS_REASON_OTHER, qtReason.toUtf8().constData());
}
} // namespace

CFile::CFile() : m_pImpl(new Impl) {}

CFile::~CFile() { delete m_pImpl; }

BOOL CFile::OpenForLoad(const char* lpszPathName, CString* pstrReason)
{
    m_strPath = lpszPathName;
    const QString path = QString::fromUtf8(lpszPathName);
    m_pImpl->load.setFileName(path);
    errno = 0;
    if (path.isEmpty() || QFileInfo(path).isDir() || !m_pImpl->load.open(QIODevice::ReadOnly)) {
        const int err = errno;
        if (pstrReason != nullptr)
            *pstrReason = ReasonFor(path, false, err, m_pImpl->load.errorString());
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::OpenForSave(const char* lpszPathName, CString* pstrReason)
{
    m_strPath = lpszPathName;
    const QString path = QString::fromUtf8(lpszPathName);
    m_pImpl->saving = true;
    m_pImpl->save.setFileName(path);
    // Only a complete file replaces the old one: no writing in place as a fallback.
    m_pImpl->save.setDirectWriteFallback(false);
    errno = 0;
    if (path.isEmpty() || QFileInfo(path).isDir() || !m_pImpl->save.open(QIODevice::WriteOnly)) {
        const int err = errno;
        if (pstrReason != nullptr)
            *pstrReason = ReasonFor(path, true, err, m_pImpl->save.errorString());
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::Commit(CString* pstrReason)
{
    if (!m_pImpl->saving)
        return TRUE;
    errno = 0;
    if (!m_pImpl->save.commit()) {
        const int err = errno;
        if (pstrReason != nullptr)
            *pstrReason = ReasonFor(m_pImpl->save.fileName(), true, err, m_pImpl->save.errorString());
        return FALSE;
    }
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (m_pImpl->saving || !m_pImpl->load.isOpen())
        return 0;
    const qint64 n = m_pImpl->load.read(static_cast<char*>(lpBuf), nCount);
    return n > 0 ? static_cast<UINT>(n) : 0;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount)
{
    if (!m_pImpl->saving || !m_pImpl->save.isOpen())
        return FALSE;
    return m_pImpl->save.write(static_cast<const char*>(lpBuf), nCount) == static_cast<qint64>(nCount) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------
// CDocument

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    for (CView* pView : m_viewList)
        pView->m_pDocument = nullptr;
    if (m_pDocTemplate != nullptr)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* lpszTitle)
{
    m_strTitle = lpszTitle;
    // The frames of the views show the new title in their captions.
    for (CView* pView : m_viewList)
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(const char* lpszPathName, BOOL bAddToMRU)
{
    const QString path = QString::fromUtf8(lpszPathName != nullptr ? lpszPathName : "");
    const QFileInfo info(path);
    m_strPathName = afx::FromQString(path.isEmpty() ? path : info.absoluteFilePath());
    SetTitle(afx::FromQString(info.fileName()));
    if (bAddToMRU && !m_strPathName.IsEmpty())
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView)
{
    if (pView == nullptr || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    std::erase(m_viewList, pView);
    if (pView != nullptr && pView->m_pDocument == this)
        pView->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* lpszPathName)
{
    CFile file;
    CString reason;
    if (!file.OpenForLoad(lpszPathName, &reason)) {
        AfxMessageBox(AfxFormatString2(AFX_IDP_FAILED_TO_OPEN_DOC, lpszPathName, reason), MB_ICONEXCLAMATION);
        return FALSE;
    }
    DeleteContents();
    CArchive ar(&file, CArchive::load);
    Serialize(ar);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* lpszPathName)
{
    CFile file;
    CString reason;
    if (!file.OpenForSave(lpszPathName, &reason)) {
        AfxMessageBox(AfxFormatString2(AFX_IDP_FAILED_TO_SAVE_DOC, lpszPathName, reason), MB_ICONEXCLAMATION);
        return FALSE;
    }
    CArchive ar(&file, CArchive::store);
    Serialize(ar);
    if (!file.Commit(&reason)) {
        AfxMessageBox(AfxFormatString2(AFX_IDP_FAILED_TO_SAVE_DOC, lpszPathName, reason), MB_ICONEXCLAMATION);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() { DeleteContents(); }

void CDocument::DeleteContents() {}

// Nothing in the program marks a document as modified, so there is never anything to ask.
BOOL CDocument::SaveModified() { return TRUE; }

void CDocument::Serialize(CArchive&) {}

void CDocument::OnFileSave() { DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString()); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

BOOL CDocument::DoSave(const char* lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName;
    if (newName.IsEmpty()) {
        // Ask for a name: the file dialog in the document's folder, proposing its title.
        const QString chosen = afx::PromptFileName(false, afx::ToQString(m_strPathName.IsEmpty() ? m_strTitle : m_strPathName));
        if (chosen.isEmpty())
            return FALSE;
        newName = afx::FromQString(chosen);
    }
    if (!OnSaveDocument(newName))
        return FALSE;
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}
