#pragma once
// The horizontal axis of a plot box: the nine labels under its ticks (at 0/8 to 8/8 of the
// box's width) and the unit after its end. It describes; PlotBox (plot/plotbox.h) draws.

#include <array>

#include "framework/core/cstring.h"

namespace plot {

class HorizontalAxis {
public:
    static constexpr int kTicks = 8;

    // The spectrum's frequencies in Hz, bin k at k * dSamplingRate / 1024: the whole band, or
    // the tenth of it that the tenfold view shows; whole hertz, halves rounded away from zero.
    static HorizontalAxis Frequency(double dSamplingRate, bool bTenfold);
    // The samples' times in seconds, sample n at n / dSamplingRate, nPoints samples wide.
    static HorizontalAxis Time(double dSamplingRate, int nPoints);
    // Positions counted from 0 to nLast (array positions, table rows), with the unit's text.
    static HorizontalAxis Positions(int nLast, const char* lpszUnit);
    // No labels under the ticks, only the unit: for a picture that writes its own where its
    // points are not the ticks.
    static HorizontalAxis Unlabelled(const char* lpszUnit);

    // The label under tick i (0 to kTicks) and the unit's text.
    const CString& Label(int i) const { return m_labels[static_cast<std::size_t>(i)]; }
    const CString& Unit() const { return m_unit; }

private:
    std::array<CString, kTicks + 1> m_labels;
    CString m_unit;
};

} // namespace plot
