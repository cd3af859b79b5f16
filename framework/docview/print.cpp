// Printing for views and the application's shared printer settings, as the program calls them:
// each call goes to the output module (framework/native/outputmodule.h), loaded at the first
// one, so that a program that never prints never loads the toolkit's printing library. Without
// the module (it has said why) nothing prints and no printer is there.
#include "framework/core/cmdtarget.h"
#include "framework/core/ids.h"
#include "framework/native/outputmodule.h"
#include "framework/docview/printing.h"
#include "framework/docview/printnative.h"
#include "framework/docview/view.h"

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() { delete m_pImpl; }

QPrinter* afx::PrinterOf(const CPrintInfo& info)
{
    if (info.m_pImpl != nullptr && info.m_pImpl->printer != nullptr)
        return info.m_pImpl->printer;
    return afx::SharedPrinter();
}

QPrinter* afx::SharedPrinter()
{
    const AfxOutputModule* module = afx::OutputModule();
    return module != nullptr ? module->SharedPrinter() : nullptr;
}

BOOL AfxHasPrinter()
{
    const AfxOutputModule* module = afx::OutputModule();
    return module != nullptr ? module->HasPrinter() : FALSE;
}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    const AfxOutputModule* module = afx::OutputModule();
    return module != nullptr ? module->DoPreparePrinting(this, pInfo) : FALSE;
}

BOOL AfxLastPrintDone()
{
    // Nothing printed before the module was first loaded.
    const AfxOutputModule* module = afx::LoadedOutputModule();
    return module != nullptr ? module->LastPrintDone() : FALSE;
}

void CView::OnFilePrint()
{
    if (const AfxOutputModule* module = afx::OutputModule())
        module->FilePrint(this, GetCurrentCommandId() == ID_FILE_PRINT_DIRECT ? TRUE : FALSE);
}

void AfxPrintSetupDialog()
{
    if (const AfxOutputModule* module = afx::OutputModule())
        module->PrintSetupDialog();
}

void AfxSelectPrinter(const char* printerName)
{
    if (printerName == nullptr || *printerName == '\0')
        return;
    if (const AfxOutputModule* module = afx::OutputModule())
        module->SelectPrinter(printerName);
}
