/*
 * Builds a document, its frame and its view from runtime classes and ties them to one resource
 * number. OpenDocumentFile drives the rest: it reuses or creates the document, finds or creates
 * the frame, loads or resets the contents, then runs the frame's initial update. Template and
 * document point at each other, and AddDocument and RemoveDocument keep both links in step, the
 * latter also being called from the document's destructor. The single-document template owns its
 * document and deletes it when it goes.
 */
#include "framework/docview/doctempl.h"

#include "framework/docview/app.h"
#include "framework/docview/doc.h"
#include "framework/docview/frame.h"
#include "framework/core/msgbox.h"
#include "framework/core/resources.h"
#include "framework/docview/view.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    // TRUE means that the string exists, not that the field holds text, so callers test for an
    // empty result as well. The index counts from 0: docName is 1, the second field.
    const char* full = AfxFindString(m_nIDResource);
    rString = AfxExtractSubString(full, static_cast<int>(index));
    return full != nullptr ? TRUE : FALSE;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == nullptr)
        return nullptr;
    CObject* pObject = m_pDocClass->CreateObject();
    if (pObject == nullptr)
        return nullptr;
    // The class pointer comes from the caller and may name another kind of object, so the kind is
    // checked before the static cast.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete pObject;
        return nullptr;
    }
    auto* pDoc = static_cast<CDocument*>(pObject);
    // The call is virtual: in a single-document template it also records the new document in
    // m_pOnlyDoc.
    AddDocument(pDoc);
    return pDoc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (m_pFrameClass == nullptr)
        return nullptr;
    // Lives on the stack, so the pointer handed to LoadFrame is good only during that call.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* pObject = m_pFrameClass->CreateObject();
    if (pObject == nullptr)
        return nullptr;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete pObject;
        return nullptr;
    }
    auto* pFrame = static_cast<CFrameWnd*>(pObject);
    // A frame whose creation fails deletes itself.
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) { pDoc->m_pDocTemplate = this; }

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    // A document that has since been tied to another template keeps that link.
    if (pDoc->m_pDocTemplate == this)
        pDoc->m_pDocTemplate = nullptr;
}

// ---------------------------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                       const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The document's destructor calls back into RemoveDocument, so it must be deleted while this
    // object is still whole; m_pOnlyDoc is cleared first and never points at a document being
    // destroyed.
    CDocument* pDoc = m_pOnlyDoc;
    m_pOnlyDoc = nullptr;
    delete pDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc)
        m_pOnlyDoc = nullptr;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty())
        title.LoadString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(title);
}

namespace {
// The frame that shows pDoc, found through its views.
CFrameWnd* FrameOfDocument(const CDocument* pDoc)
{
    // Views without a parent frame are passed over; null makes OpenDocumentFile create a frame.
    for (CView* pView : pDoc->GetViews())
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            return pFrame;
    return nullptr;
}
} // namespace

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDoc = m_pOnlyDoc;
    CFrameWnd* pFrame = nullptr;
    // These two flags record what this call made, so that a failure undoes only that: a reused
    // document outlives a failed open, even when a new frame was made for it.
    BOOL bCreated = FALSE;
    BOOL bDocCreated = FALSE;
    if (pDoc != nullptr) {
        // The one document is reused, once it may be discarded.
        if (!pDoc->SaveModified())
            return nullptr;
        pFrame = FrameOfDocument(pDoc);
    } else {
        pDoc = CreateNewDocument();
        bDocCreated = TRUE;
    }
    if (pDoc == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    if (pFrame == nullptr) {
        pFrame = CreateNewFrame(pDoc, nullptr);
        if (pFrame == nullptr) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            // Deleting the document also resets m_pOnlyDoc through RemoveDocument, so the next
            // call starts with a new one.
            if (bDocCreated)
                delete pDoc;
            return nullptr;
        }
        bCreated = TRUE;
    }

    CWinApp* pApp = AfxGetApp();
    if (lpszPathName == nullptr) {
        SetDefaultTitle(pDoc);
        if (!pDoc->OnNewDocument()) {
            if (bCreated) {
                pFrame->DestroyWindow();
                if (bDocCreated)
                    delete pDoc;
            }
            return nullptr;
        }
    } else {
        if (!pDoc->OnOpenDocument(lpszPathName)) {
            // The message has been shown; a frame made for this file goes again.
            if (bCreated) {
                pFrame->DestroyWindow();
                if (bDocCreated)
                    delete pDoc;
            }
            return nullptr;
        }
        // Done only after a successful load, so a file that failed to open neither changes the
        // title nor joins the recent files.
        pDoc->SetPathName(lpszPathName);
    }
    // Only the first frame becomes the main window, and only once its document is ready, since the
    // failure paths above destroy a new frame.
    if (bCreated && pApp != nullptr && pApp->m_pMainWnd == nullptr)
        pApp->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDoc, bMakeVisible);
    return pDoc;
}
