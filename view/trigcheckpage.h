#pragma once
// CTrigCheckPage: the trig table checked row by row (fft/trigcheck.h), as the table window
// shows it and the renderer reports it: each row's error in ulps of single and of double
// precision as plots over the rows, the identity cos^2 + sin^2 - 1 of each pair, the worst
// rows listed and one chosen row in detail. It computes once per change of the table;
// drawing only reads what was computed.

#include <vector>

#include "framework/core/cstring.h"
#include "fft/trigcheck.h"

class CDC;
class CTavrelView;

class CTrigCheckPage {
public:
    static constexpr int kPictureWidth = 1200;
    static constexpr int kPictureHeight = 1040;
    static constexpr int kPlotLeft = 80;
    // The zero lines of the three plots: single ulps, double ulps and the identity.
    static constexpr int kSingleMidY = 200;
    static constexpr int kDoubleMidY = 430;
    static constexpr int kIdentityMidY = 660;
    // How many of the worst rows the page lists.
    static constexpr int kListed = 8;

    CTrigCheckPage();

    // Checks the table pTrig (FFT_SIZE values); a table bit for bit the same as the last one
    // is not checked again. The result says whether anything was computed.
    BOOL Compute(const double* pTrig);
    BOOL IsComputed() const { return m_bComputed; }
    const fft::TrigCheck& GetCheck() const { return m_check; }

    // The summary in words, nLine 0 to 2: what is checked, how the right half was read, and
    // the counts and the largest errors.
    CString DescribeSummary(int nLine) const;
    // Row nRow in one line: value read, exact value and its errors in ulps.
    CString DescribeRow(int nRow) const;

    // The summary and the worst rows as plain text, one row a line, for the renderer.
    CString Report() const;

    // Draws the page, nRow marked on the plots and described; while nothing has been loaded
    // (the view's m_bLoaded clear) it says what to do first.
    void Draw(CDC* pDC, CTavrelView& view, int nRow);

private:
    BOOL m_bComputed{FALSE};
    std::vector<double> m_trig;
    fft::TrigCheck m_check;
    // The plotted series: ulps in single and in double, the identity in units of 2^-23 (each
    // pair drawn on two neighbouring positions), and their scales.
    std::vector<double> m_single, m_double, m_identity;
    int m_nSingleScale{1}, m_nDoubleScale{1}, m_nIdentityScale{1};
};
