#pragma once
// The framework's output module: printing, print preview's printer and SVG pictures, which
// need two libraries of the toolkit that nothing else needs. The module is a library of its own
// (libtavrel-output.so, in the program's private library folder), loaded the first time a
// print, a preview or an SVG picture is asked for, so that a start loads neither library.
// Included only by framework sources.

#include "framework/core/types.h"

class CPrintInfo;
class CView;
class QIODevice;
class QPaintDevice;
class QPrinter;
class QRect;
class QSize;
class QString;

// What the module gives: its entry points, in the order of this version.
struct AfxOutputModule {
    int nVersion;
    // The view's printing (framework/docview/printing.h and view.h).
    BOOL (*DoPreparePrinting)(CView* pView, CPrintInfo* pInfo);
    void (*FilePrint)(CView* pView, BOOL bDirect);
    void (*PrintSetupDialog)();
    void (*SelectPrinter)(const char* printerName);
    BOOL (*HasPrinter)();
    BOOL (*LastPrintDone)();
    QPrinter* (*SharedPrinter)();
    // The printer's resolution, its whole sheet and its printable area, in its dots.
    void (*PageOf)(QPrinter* printer, int* pnDpi, QRect* pPaper, QRect* pPrintable);
    // A paint device writing an SVG picture of size units at nDpi to device, and its end.
    QPaintDevice* (*NewSvg)(QIODevice* device, const QSize& size, int nDpi, const QString& title);
    void (*DeleteSvg)(QPaintDevice* svg);
};

inline constexpr int kAfxOutputModuleVersion = 1;

namespace afx {
// The module, loaded on the first call; null when it cannot be loaded, which is said once, in
// a box, with the reason.
const AfxOutputModule* OutputModule();
// The module if it has been loaded already, else null (nothing is loaded or said).
const AfxOutputModule* LoadedOutputModule();
} // namespace afx

// The entry point that the module defines.
extern "C" const AfxOutputModule* TavrelOutputModule();
