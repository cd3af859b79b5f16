#include <algorithm>
#include <cerrno>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/fileio.h"
#include "framework/docview/app.h"
#include "framework/docview/doc.h"
#include "framework/docview/doctempl.h"
#include "framework/docview/frame.h"
#include "framework/core/ids.h"
#include "framework/core/msgbox.h"
#include "framework/core/resources.h"
#include "framework/window/shellnative.h"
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
//
// Files go by the bytes of their names. Opening for reading never waits: a named pipe (or a
// device) that nobody writes to is opened without blocking, since the document reads nothing
// of its file anyway.

struct CFile::Impl {
    int fd{-1};
    CSaveFile save;
    bool saving{false};
    unsigned long long written{0};
};

CFile::CFile() : m_pImpl(new Impl) {}

CFile::~CFile()
{
    if (m_pImpl->fd >= 0)
        ::close(m_pImpl->fd);
    delete m_pImpl;
}

BOOL CFile::OpenForLoad(const char* lpszPathName, CString* pstrReason)
{
    m_strPath = lpszPathName;
    int err = 0;
    if (lpszPathName == nullptr || *lpszPathName == '\0') {
        err = ENOENT;
    } else {
        const int fd = ::open(lpszPathName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        // A directory can be opened read-only without an error, so the type is checked afterwards
        // and reported as EISDIR.
        if (fd < 0)
            err = errno;
        else if (::fstat(fd, &st) != 0)
            err = errno;
        else if (S_ISDIR(st.st_mode))
            err = EISDIR;
        // The reason is already in err, since close may change errno. The member takes the
        // descriptor only on success, so after a failed first open Read returns 0.
        if (err != 0 && fd >= 0)
            ::close(fd);
        if (err == 0)
            m_pImpl->fd = fd;
    }
    if (err != 0) {
        if (pstrReason != nullptr)
            *pstrReason = AfxFileErrorReason(err);
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::OpenForSave(const char* lpszPathName, CString* pstrReason)
{
    m_strPath = lpszPathName;
    m_pImpl->saving = true;
    // Only a complete file replaces the old one: no writing in place as a fallback.
    if (!m_pImpl->save.Open(lpszPathName)) {
        if (pstrReason != nullptr)
            *pstrReason = AfxFileErrorReason(m_pImpl->save.GetError());
        return FALSE;
    }
    return TRUE;
}

BOOL CFile::Commit(CString* pstrReason)
{
    // A file opened for loading has nothing to put in place, which counts as success.
    if (!m_pImpl->saving)
        return TRUE;
    if (!m_pImpl->save.Commit()) {
        if (pstrReason != nullptr)
            *pstrReason = AfxFileErrorReason(m_pImpl->save.GetError());
        return FALSE;
    }
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (m_pImpl->saving || m_pImpl->fd < 0)
        return 0;
    const ssize_t n = ::read(m_pImpl->fd, lpBuf, nCount);
    // read returns -1 on an error, which as a UINT would look like a huge count; an error and the
    // end of the file both give 0.
    return n > 0 ? static_cast<UINT>(n) : 0;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount)
{
    if (!m_pImpl->saving || !m_pImpl->save.Write(lpBuf, nCount))
        return FALSE;
    m_pImpl->written += nCount;
    return TRUE;
}

unsigned long long CFile::GetLength() const { return m_pImpl->written; }

// ---------------------------------------------------------------------------------------
// CDocument

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // Views may outlive the document, so their pointers are cleared. This is done directly because
    // RemoveView would erase from the list while it is being walked.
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
    m_strPathName = AfxFullPath(lpszPathName);
    // The title comes from the stored path, so the path has to be set first.
    SetTitle(AfxFileNameOf(m_strPathName));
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
    // A view that has meanwhile been attached to another document keeps its pointer to that one.
    if (pView != nullptr && pView->m_pDocument == this)
        pView->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument()
{
    // The title is left alone here; OpenDocumentFile sets the default one before this call.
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
    // The old contents go only once the new file is open, so a path that cannot be opened leaves
    // the current document as it was.
    DeleteContents();
    CArchive ar(&file, CArchive::load);
    Serialize(ar);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* lpszPathName)
{
    // What a failure leaves: an earlier file as it was, or, where there was none, no file.
    struct stat st {};
    const UINT nFailed = lpszPathName != nullptr && ::lstat(lpszPathName, &st) == 0 ? AFX_IDP_FAILED_TO_SAVE_DOC
                                                                                    : AFX_IDP_FAILED_TO_SAVE_NEW_DOC;
    CFile file;
    CString reason;
    if (!file.OpenForSave(lpszPathName, &reason)) {
        AfxMessageBox(AfxFormatString2(nFailed, lpszPathName, reason), MB_ICONEXCLAMATION);
        return FALSE;
    }
    CArchive ar(&file, CArchive::store);
    Serialize(ar);
    // A save that writes nothing would empty a file that holds something (a data file opened
    // to point the program at its folder): the user says first, unless the file dialog has
    // just asked whether to replace it. No leaves the file as it was.
    struct stat old {};
    if (file.GetLength() == 0 && !m_bReplaceAsked && lpszPathName != nullptr && ::stat(lpszPathName, &old) == 0 &&
        S_ISREG(old.st_mode) && old.st_size > 0) {
        const CString size(std::to_string(static_cast<long long>(old.st_size)));
        if (AfxMessageBox(AfxFormatString2(AFX_IDP_ASK_EMPTY_SAVE, lpszPathName, size),
                          MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
            return FALSE;
    }
    if (!file.Commit(&reason)) {
        AfxMessageBox(AfxFormatString2(nFailed, lpszPathName, reason), MB_ICONEXCLAMATION);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Empties the document but does not delete it; the object stays with its template for reuse.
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
    m_bReplaceAsked = FALSE;
    if (newName.IsEmpty()) {
        // Ask for a name: the file dialog in the document's folder, proposing its title.
        const QString chosen =
            afx::PromptFileName(false, afx::ToQString(m_strPathName.IsEmpty() ? m_strTitle : m_strPathName));
        if (chosen.isEmpty())
            return FALSE;
        newName = afx::FromQString(chosen);
        // The dialog asks before it gives the name of a file that is there.
        m_bReplaceAsked = TRUE;
    }
    const BOOL saved = OnSaveDocument(newName);
    m_bReplaceAsked = FALSE;
    if (!saved)
        return FALSE;
    if (bReplace)
        SetPathName(newName);
    return TRUE;
}
