#pragma once
// CComparePage: another transform's spectrum compared with the program's and with the exact
// DFT (fft/compare.h), as the comparison window shows it and the renderer reports and draws
// it: the form the file was found in, the largest differences, a plot of every bin's
// differences on a scale of powers of ten, the bins of the largest differences listed and one
// chosen bin in detail. It keeps the file's spectrum and compares it again when the input or
// the table changes; drawing only reads what was computed.

#include <string>
#include <vector>

#include "framework/core/cstring.h"
#include "fft/compare.h"

class CDC;
class CTavrelView;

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
    // spectrum of 1024 bins; the page is then as it was.
    static BOOL ReadSpectrumFile(const char* lpszPathName, fft::SpectrumText& text, CString& strError);

    // Compares text (named lpszName) with the program's transform of pInput with pTrig. FALSE
    // with the reason when the file has a NaN where the program has a number; the page is
    // then as it was.
    BOOL Compare(const char* lpszName, const fft::SpectrumText& text, const double* pInput, const double* pTrig,
                 CString& strError);
    // Compares the kept file again when pInput or pTrig differ from the last comparison's; an
    // error then stays on the page in place of the comparison. TRUE when anything changed.
    BOOL Follow(const double* pInput, const double* pTrig);

    BOOL HasComparison() const { return m_bCompared; }
    const fft::Comparison& GetComparison() const { return m_cmp; }

    // The summary in words, nLine 0 to 3: the file, its form, the largest differences and what
    // they are relative to.
    CString DescribeSummary(int nLine) const;
    // Bin nBin in one line: the file's value, the program's and the exact one, the differences.
    CString DescribeBin(int nBin) const;
    // The summary and the bins of the largest differences as plain text, for the renderer.
    CString Report() const;

    // Draws the page with nBin marked and described.
    void Draw(CDC* pDC, CTavrelView& view, int nBin);

private:
    BOOL m_bCompared{FALSE};
    std::string m_name;
    fft::SpectrumText m_text;
    std::vector<double> m_input, m_trig;
    fft::Comparison m_cmp;
    std::string m_error;                       // why the kept file no longer compares
    std::vector<double> m_relOurs, m_relExact; // the differences relative to the largest modulus
};
