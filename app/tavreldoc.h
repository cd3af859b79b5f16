#pragma once
// CTavrelDoc: the program's document, an empty shell. It holds no data: all analysis data
// lives in the view. Saving writes an empty file and opening reads nothing, so a document
// file only gives the window its caption and the recent-file list its entry.

#include "framework/docview/doc.h"

class CTavrelDoc : public CDocument {
    DECLARE_DYNCREATE(CTavrelDoc)
public:
    CTavrelDoc();
    ~CTavrelDoc() override;

    BOOL OnNewDocument() override;
    // Writes nothing on save and reads nothing on open.
    void Serialize(CArchive& ar) override;

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    DECLARE_MESSAGE_MAP()
};
