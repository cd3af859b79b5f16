#pragma once
// CComparePage: another transform's spectrum compared with the program's and with the exact
// DFT (fft/compare.h), as the comparison window shows it and the renderer reports and draws
// it: the form the file was found in, the largest differences, a plot of every bin's
// differences on a scale of powers of ten, the bins of the largest differences listed and one
// chosen bin in detail. It reads the spectrum file; the comparison itself is the inspection
// model's (inspect/keptcomparison.h), and drawing only reads it.

#include "framework/core/cstring.h"
#include "fft/compare.h"
#include "inspect/keptcomparison.h"

class CDC;
namespace inspect {
class InspectionModel;
}

class CComparePage {
public:
    static constexpr int kPictureWidth = 1200;
    static constexpr int kPictureHeight = 650;
    static constexpr int kPlotLeft = 80;
    static constexpr int kPlotMidY = 225;
    static constexpr int kListed = 8;
    // The largest file read, far more than 1024 lines of numbers need.
    static constexpr long kMaxFileBytes = 16L * 1024 * 1024;

    // Reads and parses the spectrum file lpszPathName. FALSE with the reason in strError (the
    // file's name and what is wrong, naming the line) when it cannot be read or is not a
    // spectrum of 1024 bins.
    static BOOL ReadSpectrumFile(const char* lpszPathName, fft::SpectrumText& text, CString& strError);
    // Reads the file and has the model keep it and compare it with its data, its numbers in the
    // format *pStated when given (for a file without a format line). FALSE with the reason in
    // strError when it cannot be read or compared; the model keeps what it had then.
    static BOOL CompareFile(inspect::InspectionModel& model, const char* lpszPathName, CString& strError,
                            const fft::SpectrumFormat* pStated = nullptr);

    // The summary in words, nLine 0 to 3: the file, its form, the largest differences and what
    // they are relative to.
    static CString DescribeSummary(const inspect::KeptComparison& kept, int nLine);
    // Bin nBin in one line: the file's value, the differences from the program's and the exact one.
    static CString DescribeBin(const inspect::KeptComparison& kept, int nBin);
    // The summary and the bins of the largest differences as plain text, for the renderer.
    static CString Report(const inspect::KeptComparison& kept);

    // Draws the page with nBin marked and described.
    static void Draw(CDC* pDC, const inspect::InspectionModel& model, int nBin);
};
