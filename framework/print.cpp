// Printing and print preview for views.
#include "framework/native.h"
#include "framework/view.h"

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

BOOL CView::DoPreparePrinting(CPrintInfo*) { return FALSE; }
void CView::OnFilePrint() {}
void CView::OnFilePrintPreview() {}
