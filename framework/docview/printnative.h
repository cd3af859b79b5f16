#pragma once
// The framework's own access to the shared printer settings behind printing.h.
// Included only by framework sources and by tests that drive the print dialogs.

class CPrintInfo;
class QPrinter;

// What a CPrintInfo keeps of the framework's printing.
struct CPrintInfoImpl {
    QPrinter* printer{nullptr}; // the shared printer, once DoPreparePrinting has readied it
};

namespace afx {
// The one printer object of the run, made on first use (a QApplication must exist) and
// deleted when the application object goes.
QPrinter* SharedPrinter();
// The printer that a job or preview readied by DoPreparePrinting uses (the shared one unless
// the job has its own).
QPrinter* PrinterOf(const CPrintInfo& info);
} // namespace afx
