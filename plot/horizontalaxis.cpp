/*
 * Each factory turns its quantity into finished label text and sets the unit, so whoever draws the
 * axis needs no numbers.
 */
#include "plot/horizontalaxis.h"

#include <cmath>
#include <cstdio>

#include "plot/format.h"

namespace plot {

HorizontalAxis HorizontalAxis::Frequency(double dSamplingRate, bool bTenfold)
{
    HorizontalAxis axis;
    for (int i = 0; i <= kTicks; ++i) {
        // In the order of the main screens' labels, so that they read the same digits.
        double freq = i * dSamplingRate;
        freq = freq / kTicks;
        if (bTenfold)
            freq = freq / 10;
        char buf[32];
        // "%.0f" alone would normally round halves to even. A rate of 1000 in the tenfold view
        // puts 12.5 at tick 1, which round makes 13.
        std::snprintf(buf, sizeof buf, "%7.0f", std::round(freq));
        axis.m_labels[static_cast<std::size_t>(i)] = CString(buf);
    }
    axis.m_unit = "[Hz]";
    return axis;
}

HorizontalAxis HorizontalAxis::Time(double dSamplingRate, int nPoints)
{
    HorizontalAxis axis;
    for (int i = 0; i <= kTicks; ++i) {
        // The division drops the fraction, so a label is the time of a real sample: with 100
        // points, tick 1 is sample 12.
        const int index = (nPoints * i) / kTicks;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%7.5f", index / dSamplingRate);
        axis.m_labels[static_cast<std::size_t>(i)] = CString(buf);
    }
    axis.m_unit = "[s]";
    return axis;
}

HorizontalAxis HorizontalAxis::Positions(int nLast, const char* lpszUnit)
{
    HorizontalAxis axis;
    // Also cut to a whole position: nLast 1023 gives 127 at tick 1.
    for (int i = 0; i <= kTicks; ++i)
        axis.m_labels[static_cast<std::size_t>(i)] = TickLabel(nLast * i / kTicks);
    axis.m_unit = lpszUnit;
    return axis;
}

HorizontalAxis HorizontalAxis::Unlabelled(const char* lpszUnit)
{
    HorizontalAxis axis;
    axis.m_unit = lpszUnit;
    return axis;
}

} // namespace plot
