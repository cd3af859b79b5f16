#pragma once
// The vertical axis of a plot box: how a value maps to a height in the box and the labels at
// its left. The box is 160 units high about its zero line; a mapping gives the offset from
// that line, downward positive, within -80 (the top edge) to 80 (the bottom edge).
//   linear:   value nScale at the top edge, -nScale at the bottom (LinearOffset);
//   decades:  sizes on a scale of powers of ten, 1e0 and above (and NaN, an error no figure
//             measures) at the top, 1e-10 on the zero line, 1e-20 and below (and 0) at the
//             bottom, ten units a power of ten;
//   decibels: levels in dB (0 or below), 0 dB at the top edge and the floor at the bottom,
//             labelled every 20 dB (every 40 dB below a floor under -160 dB);
//   sizes:    magnitudes (0 or more), 0 at the bottom edge and nScale at the top, its half on
//             the zero line.

#include <vector>

#include "framework/core/cstring.h"

namespace plot {

// The offset of v on a linear axis of scale nScale: (-80 * v) / nScale truncated toward zero
// and limited to -80..80. A quotient beyond the box, even beyond the 32-bit range, lands on
// the edge of its own side; a value that is not a number, and any value when nScale is not
// positive, on the zero line.
int LinearOffset(double v, double dScale);

// The smallest of 1, 2, 5, 10, 20, 50, ... up to 2000000000 that is not below largest: the
// scale of a linear axis whose values reach largest in size (larger values are drawn on the
// edge of their side).
int NiceScale(double largest);
// The scale for the finite values of pData (nCount of them).
int NiceScale(const double* pData, int nCount);
// The same without the limit: 1, 2, 5 times a power of ten up to 1e300, for an axis whose
// values may reach beyond the 32-bit range (the table's errors in double-precision ulps).
double WideNiceScale(const double* pData, int nCount);

class VerticalAxis {
public:
    static constexpr int kHalfHeight = 80;

    // Labels are written to the left of the box ending kLabelGap units before its left edge.
    static constexpr int kLabelGap = 6;

    static VerticalAxis Linear(double dScale);
    static VerticalAxis Decades();
    // dFloorDb: the level at the bottom edge, below 0.
    static VerticalAxis Decibels(double dFloorDb);
    // dScale: the size at the top edge, above 0.
    static VerticalAxis Sizes(double dScale);

    // The offset of value v from the zero line.
    int Offset(double v) const;
    // Whether v lies beyond the box and is drawn on its edge instead: 1 above the top, -1 below
    // the bottom, 0 inside. Sizes too small for the decades and levels under the decibels'
    // floor are not beyond: the bottom edge stands for them by design.
    int Beyond(double v) const;

    // A label: its text's top-left corner relative to the box's left edge and zero line.
    struct Label {
        int dx;
        int dy;
        CString text;
    };
    const std::vector<Label>& Labels() const { return m_labels; }
    // The offsets of the labelled levels between the top and the bottom edge, where a short
    // tick at the box's left edge points at each label (the decibels' levels).
    const std::vector<int>& Ticks() const { return m_ticks; }

private:
    enum class Scale { linear, decades, decibels, sizes };
    Scale m_scale{Scale::linear};
    double m_dScale{1.0};
    double m_dFloorDb{-1.0};
    std::vector<Label> m_labels;
    std::vector<int> m_ticks;
};

} // namespace plot
