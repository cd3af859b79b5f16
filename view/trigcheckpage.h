#pragma once
// CTrigCheckPage: the trig table checked row by row (fft/trigcheck.h), as the table window
// shows it and the renderer reports it: each row's error in ulps of single and of double
// precision as plots over the rows, the identity cos^2 + sin^2 - 1 of each pair, the worst
// rows listed and one chosen row in detail. Drawing and words only: the check comes from the
// inspection model (inspect/tablecheck.h).

#include "framework/core/cstring.h"
#include "inspect/tablecheck.h"

class CDC;
namespace inspect {
class InspectionModel;
}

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

    // The summary in words, nLine 0 to 2: what is checked, how the right half was read, and
    // the counts and the largest errors.
    static CString DescribeSummary(const inspect::TableCheck& table, int nLine);
    // Row nRow in one line: value read, exact value and its errors in ulps.
    static CString DescribeRow(const inspect::TableCheck& table, int nRow);

    // The summary and the worst rows as plain text, one row a line, for the renderer.
    static CString Report(const inspect::TableCheck& table);

    // Draws the page, nRow marked on the plots and described; while nothing has been loaded
    // it says what to do first.
    static void Draw(CDC* pDC, const inspect::InspectionModel& model, int nRow);
};
