/*
 * Keeps a document's title, path and list of views in step, and moves its data to and from disk.
 * The save commands go through DoSave to OnSaveDocument, which, like OnOpenDocument, opens the
 * file and hands an archive to Serialize. DeleteContents and Serialize do nothing here and leave
 * the data to a derived class.
 */
#include <algorithm>

#include "framework/doc.h"
#include "framework/ids.h"
#include "framework/view.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

const AFX_MSGMAP_ENTRY CDocument::messageEntries[] = {
    afx::OnCommand(ID_FILE_SAVE, &CDocument::OnFileSave),
    afx::OnCommand(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs),
    afx::EndOfMessageMap(),
};
// The link to CCmdTarget's map lets a search go on there for commands not listed above.
constinit const AFX_MSGMAP CDocument::messageMap{&CCmdTarget::messageMap, CDocument::messageEntries};
const AFX_MSGMAP* CDocument::GetMessageMap() const { return &messageMap; }

CDocument::CDocument() = default;

CDocument::~CDocument()
{
    // The views are not deleted, only detached, so that none keeps a pointer to a destroyed
    // document.
    for (CView* pView : m_viewList)
        pView->m_pDocument = nullptr;
}

void CDocument::SetTitle(const char* lpszTitle) { m_strTitle = lpszTitle; }

void CDocument::SetPathName(const char* lpszPathName, BOOL)
{
    m_strPathName = lpszPathName;
    const std::string& path = m_strPathName.str();
    const auto slash = path.find_last_of('/');
    // The title is what follows the last slash: "/tmp/a.txt" gives "a.txt". A path without a slash
    // becomes the title whole.
    SetTitle(slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1);
}

void CDocument::AddView(CView* pView)
{
    // Refusing a view already in the list keeps UpdateAllViews from calling it twice.
    if (pView == nullptr || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    std::erase(m_viewList, pView);
    // A view that has since been attached to another document keeps that link.
    if (pView != nullptr && pView->m_pDocument == this)
        pView->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* pSender, long lHint, CObject* pHint)
{
    // A null pSender leaves no view out.
    for (CView* pView : m_viewList)
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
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
    std::FILE* fp = std::fopen(lpszPathName, "rb");
    if (fp == nullptr)
        return FALSE;
    // The old contents go only once the file is open, so a failed open leaves the document as it
    // was.
    DeleteContents();
    CArchive ar(fp, CArchive::load);
    Serialize(ar);
    std::fclose(fp);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* lpszPathName)
{
    std::FILE* fp = std::fopen(lpszPathName, "wb");
    if (fp == nullptr)
        return FALSE;
    CArchive ar(fp, CArchive::store);
    Serialize(ar);
    // Closing flushes buffered data, so a full disk may show up only here. The modified flag then
    // stays set.
    const bool ok = std::fclose(fp) == 0;
    if (ok)
        SetModifiedFlag(FALSE);
    return ok ? TRUE : FALSE;
}

void CDocument::OnCloseDocument() { DeleteContents(); }

void CDocument::DeleteContents() {}

BOOL CDocument::SaveModified() { return TRUE; }

void CDocument::Serialize(CArchive&) {}

void CDocument::OnFileSave() { DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString()); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

BOOL CDocument::DoSave(const char* lpszPathName, BOOL bReplace)
{
    if (lpszPathName == nullptr)
        return FALSE;
    if (!OnSaveDocument(lpszPathName))
        return FALSE;
    // Path and title change only after a successful save; with bReplace FALSE the document keeps
    // its old name.
    if (bReplace)
        SetPathName(lpszPathName);
    return TRUE;
}
