#include "plot/verticalaxis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace plot {

namespace {
// Where the labels stand: at the box's left, the top one on the top edge's row, the bottom
// one just above the bottom edge, the middle one on the zero line.
constexpr int kLabelX = -55;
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

// A level in whole decibels, right-aligned in five places.
CString Db(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5.0fdB", v);
    return CString(buf);
}
} // namespace

int LinearOffset(double v, int nScale)
{
    constexpr int kHalf = VerticalAxis::kHalfHeight;
    if (nScale <= 0)
        return 0;
    double q = (-80.0 * v) / static_cast<double>(nScale);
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

int NiceScale(const double* pData, int nCount)
{
    double largest = 0.0;
    for (int n = 0; n < nCount; ++n)
        if (std::isfinite(pData[n]))
            largest = std::max(largest, std::fabs(pData[n]));
    return NiceScale(largest);
}

VerticalAxis VerticalAxis::Linear(int nScale)
{
    VerticalAxis axis;
    axis.m_scale = Scale::linear;
    axis.m_nScale = nScale;
    char top[16];
    char bottom[16];
    std::snprintf(top, sizeof top, "%7d", nScale);
    std::snprintf(bottom, sizeof bottom, "%6lld", -static_cast<long long>(nScale));
    axis.m_labels = {{kLabelX, kTopY, CString(top)}, {kLabelX, kBottomY, CString(bottom)}, {-20, kMiddleY, "0"}};
    return axis;
}

VerticalAxis VerticalAxis::Decades()
{
    VerticalAxis axis;
    axis.m_scale = Scale::decades;
    axis.m_labels = {{kLabelX, kTopY, "   1e0"}, {kLabelX, kMiddleY, " 1e-10"}, {kLabelX, kBottomY, " 1e-20"}};
    return axis;
}

VerticalAxis VerticalAxis::Decibels(double dFloorDb)
{
    VerticalAxis axis;
    axis.m_scale = Scale::decibels;
    axis.m_dFloorDb = dFloorDb;
    axis.m_labels = {{kLabelX, kTopY, "    0dB"},
                     {kLabelX, kMiddleY, Db(dFloorDb / 2)},
                     {kLabelX, kBottomY, Db(dFloorDb)}};
    return axis;
}

int VerticalAxis::Offset(double v) const
{
    switch (m_scale) {
    case Scale::linear: return LinearOffset(v, m_nScale);
    case Scale::decades: return LinearOffset(Decades10(v), 10);
    case Scale::decibels: break;
    }
    const double q = -kHalfHeight + (2.0 * kHalfHeight) * (v / m_dFloorDb);
    return static_cast<int>(std::lround(std::clamp(q, -1.0 * kHalfHeight, 1.0 * kHalfHeight)));
}

} // namespace plot
