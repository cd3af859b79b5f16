/*
 * Supplies the document class that the application's template creates, passing its work on to
 * CDocument.
 */
#include "app/tavreldoc.h"

IMPLEMENT_DYNCREATE(CTavrelDoc, CDocument)

const AFX_MSGMAP_ENTRY CTavrelDoc::messageEntries[] = {afx::EndOfMessageMap()};
constinit const AFX_MSGMAP CTavrelDoc::messageMap{&CDocument::messageMap, CTavrelDoc::messageEntries};
const AFX_MSGMAP* CTavrelDoc::GetMessageMap() const { return &messageMap; }

CTavrelDoc::CTavrelDoc() = default;

CTavrelDoc::~CTavrelDoc() = default;

BOOL CTavrelDoc::OnNewDocument()
{
    // A single-document program reuses its document object, so this runs at every File New;
    // per-document state belongs after this call, not in the constructor.
    if (!CDocument::OnNewDocument())
        return FALSE;
    return TRUE;
}

void CTavrelDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Nothing is stored: the document has no data.
    } else {
        // Nothing is loaded.
    }
}

void CTavrelDoc::AssertValid() const { CDocument::AssertValid(); }

void CTavrelDoc::Dump(CDumpContext& dc) const { CDocument::Dump(dc); }
