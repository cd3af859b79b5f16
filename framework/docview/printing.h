#pragma once
// The application's printer settings: one set for the whole run, shared by File > Print,
// printing without a dialog, print preview and File > Printer setup, so that a printer or
// paper chosen once stays chosen. The view's printing itself is CView's (framework/view.h).

#include "framework/core/types.h"

// File > Printer setup: the print dialog on the shared settings, as a setup (its OK keeps
// the choice, nothing is printed); cancelling it changes nothing.
void AfxPrintSetupDialog();

// Chooses the printer of that name for the shared settings (the command line's print-to
// switch). An unknown name is said plainly in a box and changes nothing.
void AfxSelectPrinter(const char* printerName);

// TRUE when a real printer is installed, so that printing without a dialog has somewhere to go.
BOOL AfxHasPrinter();

// TRUE when the last print command sent its pages; FALSE when it printed nothing (no
// printer, a cancelled dialog, a job that could not start), so that the command line's
// print switches can end with the status that says so.
BOOL AfxLastPrintDone();
