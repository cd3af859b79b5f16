#include "plot/verticalaxis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "plot/format.h"

namespace plot {

namespace {
// Where the labels stand: at the box's left, ending kLabelGap before it, the top one on the
// top edge's row, the bottom one just above the bottom edge, the middle one on the zero line.
constexpr int kTopY = -88;
constexpr int kMiddleY = -8;
constexpr int kBottomY = 72;

// A size in powers of ten from 1e-10: 10 at 1e0 and above (and for NaN), -10 at 1e-20 and below.
double Decades10(double v)
{
    if (std::isnan(v))
        return 10.0;
    if (!(v > 1e-20))
        return -10.0;
    return std::min(std::log10(v) + 10.0, 10.0);
}

// A level in whole decibels.
CString Db(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0fdB", v);
    return CString(buf);
}
} // namespace

int LinearOffset(double v, double dScale)
{
    constexpr int kHalf = VerticalAxis::kHalfHeight;
    if (!(dScale > 0.0))
        return 0;
    double q = (-80.0 * v) / dScale;
    if (std::isnan(q))
        return 0;
    // Limiting before the conversion keeps every quotient convertible; for quotients inside
    // the 32-bit range it gives what truncating first and limiting after gives.
    if (q > kHalf)
        q = kHalf;
    if (q < -kHalf)
        q = -kHalf;
    return static_cast<int>(q);
}

int NiceScale(double largest)
{
    long long decade = 1;
    long long scale = 1;
    while (scale < largest && scale < 2000000000LL) {
        if (scale == decade) {
            scale = 2 * decade;
        } else if (scale == 2 * decade) {
            scale = 5 * decade;
        } else {
            decade *= 10;
            scale = decade;
        }
    }
    return static_cast<int>(scale);
}

double WideNiceScale(const double* pData, int nCount)
{
    double largest = 0.0;
    for (int n = 0; n < nCount; ++n)
        if (std::isfinite(pData[n]))
            largest = std::max(largest, std::fabs(pData[n]));
    if (largest <= 2000000000.0)
        return NiceScale(largest);
    double decade = 1e9;
    while (decade * 10.0 < largest && decade < 1e299)
        decade *= 10.0;
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (decade * m >= largest || m == 10.0)
            return decade * m;
    return decade;
}

int NiceScale(const double* pData, int nCount)
{
    double largest = 0.0;
    for (int n = 0; n < nCount; ++n)
        if (std::isfinite(pData[n]))
            largest = std::max(largest, std::fabs(pData[n]));
    return NiceScale(largest);
}

namespace {
// The label of text with its right end kLabelGap before the box and its top dy from the zero line.
VerticalAxis::Label At(int dy, const CString& text)
{
    return {-(TextWidth(text) + VerticalAxis::kLabelGap), dy, text};
}

// A scale's value as a label: whole digits up to nine digits, else in powers of ten ("2e9",
// "5e11"), so that every label fits at the left of a box 80 units from the picture's edge.
CString ScaleText(double v)
{
    char buf[48];
    if (std::fabs(v) < 1e9)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.0e", v);
    std::string s = buf;
    // "5e+11" as "5e11".
    if (const auto plus = s.find("e+"); plus != std::string::npos)
        s.erase(plus + 1, 1);
    return CString(s.c_str());
}
} // namespace

VerticalAxis VerticalAxis::Linear(double dScale)
{
    VerticalAxis axis;
    axis.m_scale = Scale::linear;
    axis.m_dScale = dScale;
    axis.m_labels = {At(kTopY, ScaleText(dScale)), At(kBottomY, ScaleText(-dScale)), At(kMiddleY, "0")};
    return axis;
}

VerticalAxis VerticalAxis::Decades()
{
    VerticalAxis axis;
    axis.m_scale = Scale::decades;
    axis.m_labels = {At(kTopY, "1e0"), At(kMiddleY, "1e-10"), At(kBottomY, "1e-20")};
    return axis;
}

VerticalAxis VerticalAxis::Decibels(double dFloorDb)
{
    VerticalAxis axis;
    axis.m_scale = Scale::decibels;
    axis.m_dFloorDb = dFloorDb;
    // 0 dB at the top and the floor at the bottom, and a labelled tick every 20 dB over a
    // range of up to 160 dB, every 40 dB over a larger one; a tick too near the floor for its
    // label is left out.
    axis.m_labels = {At(kTopY, "0dB")};
    const double step = dFloorDb >= -160.0 ? 20.0 : 40.0;
    for (double level = -step; level > dFloorDb; level -= step) {
        const int offset = axis.Offset(level);
        if (kHalfHeight - offset < 16)
            break;
        axis.m_ticks.push_back(offset);
        axis.m_labels.push_back(At(offset - 8, Db(level)));
    }
    axis.m_labels.push_back(At(kBottomY, Db(dFloorDb)));
    return axis;
}

VerticalAxis VerticalAxis::Sizes(double dScale)
{
    VerticalAxis axis;
    axis.m_scale = Scale::sizes;
    axis.m_dScale = dScale;
    // The half of a scale of 1, 2 or 5 times a power of ten may have a fraction (2.5, 0.5).
    const double half = dScale / 2.0;
    CString halfText = ScaleText(half);
    if (std::fabs(half) < 1e9) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.10g", half);
        halfText = buf;
    }
    axis.m_labels = {At(kTopY, ScaleText(dScale)), At(kBottomY, "0"), At(kMiddleY, halfText)};
    return axis;
}

int VerticalAxis::Beyond(double v) const
{
    switch (m_scale) {
    case Scale::linear:
    case Scale::sizes:
        if (std::isnan(v) || m_dScale <= 0.0)
            return 0;
        return v > m_dScale ? 1 : v < (m_scale == Scale::sizes ? 0.0 : -m_dScale) ? -1 : 0;
    case Scale::decades: return std::isnan(v) || v > 1.0 ? 1 : 0;
    case Scale::decibels: return v > 0.0 ? 1 : 0;
    }
    return 0;
}

int VerticalAxis::Offset(double v) const
{
    switch (m_scale) {
    case Scale::linear: return LinearOffset(v, m_dScale);
    case Scale::decades: return LinearOffset(Decades10(v), 10);
    // Up from the bottom edge, (160 * v) / nScale truncated toward zero and limited to the box.
    case Scale::sizes: {
        if (std::isnan(v) || !(m_dScale > 0.0))
            return 0;
        const double up = std::clamp((2.0 * kHalfHeight * v) / m_dScale, 0.0, 2.0 * kHalfHeight);
        return kHalfHeight - static_cast<int>(up);
    }
    case Scale::decibels: break;
    }
    const double q = -kHalfHeight + (2.0 * kHalfHeight) * (v / m_dFloorDb);
    return static_cast<int>(std::lround(std::clamp(q, -1.0 * kHalfHeight, 1.0 * kHalfHeight)));
}

} // namespace plot
