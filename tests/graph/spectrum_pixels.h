#pragma once
// What a person sees on the spectrum screen of the shipped data, pixel by pixel, for any
// picture of it at the view's own units: the painted image, the renderer's PNG, a printed page.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/core/types.h"
#include "view/tavrelview.h"

namespace graphtest {
inline std::string DataFile(const char* name) { return std::string(TAVREL_DATA_DIR "/") + name; }

// Puts the view on the spectrum screen of the shipped data, as load and run would.
inline void ShowShippedSpectrum(CTavrelView& view)
{
    view.ReadDataFile(CString(DataFile("FloatingIn.txt")), view.m_dInput);
    view.ReadDataFile(CString(DataFile("FloatingTri.txt")), view.m_dTrig);
    view.ComputeFft(view.m_dInput, view.m_dTrig, view.m_dReal, view.m_dImag, view.m_dPower);
    view.m_bLoaded = TRUE;
    view.m_bTransformed = TRUE;
}

using PixelAt = std::function<COLORREF(int x, int y)>;

inline constexpr COLORREF kGrey = RGB(200, 200, 200);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

// The topmost y in column x between top and bottom with the colour, or -1.
inline int TopmostIn(const PixelAt& pixel, int x, int top, int bottom, COLORREF color)
{
    for (int y = top; y <= bottom; ++y)
        if (pixel(x, y) == color)
            return y;
    return -1;
}

inline int CountIn(const PixelAt& pixel, int left, int top, int right, int bottom, COLORREF color)
{
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            n += pixel(x, y) == color ? 1 : 0;
    return n;
}

// The spectrum screen of the shipped 6000 Hz sine: the upper box from (80, 40) to
// (1104, 200) holds the red and green spectrum, the lower box from (80, 290) to (1104, 450)
// the blue power spectrum, whose peaks at bins 63 and 961 reach up to y = 330.
inline void ExpectSpectrumScreen(const PixelAt& pixel, bool tenfold)
{
    struct Box {
        int top;
        int mid;
    };
    for (const Box box : {Box{40, 120}, Box{290, 370}}) {
        // Grey grid columns, away from the traces along the zero line.
        for (int i = 0; i <= 8; ++i) {
            const int x = 80 + 128 * i;
            for (int y = box.top + 1; y < box.mid - 8; ++y)
                ASSERT_EQ(pixel(x, y), kGrey) << "column " << x << " at y " << y;
            for (int y = box.mid + 8; y < box.top + 160; ++y)
                ASSERT_EQ(pixel(x, y), kGrey) << "column " << x << " at y " << y;
        }
        for (int x = 80; x <= 1104; ++x) {
            ASSERT_EQ(pixel(x, box.top), kGrey) << "top edge at x " << x;
            ASSERT_EQ(pixel(x, box.top + 160), kGrey) << "bottom edge at x " << x;
        }
    }
    // Red and green in the upper box only, blue in the lower box only.
    EXPECT_GT(CountIn(pixel, 81, 41, 1103, 199, kRed), 500);
    EXPECT_GT(CountIn(pixel, 81, 41, 1103, 199, kGreen), 500);
    EXPECT_EQ(CountIn(pixel, 81, 41, 1103, 199, kBlue), 0);
    EXPECT_GT(CountIn(pixel, 81, 291, 1103, 449, kBlue), 500);
    EXPECT_EQ(CountIn(pixel, 81, 291, 1103, 449, kRed), 0);
    EXPECT_EQ(CountIn(pixel, 81, 291, 1103, 449, kGreen), 0);

    // The peaks: bin 63 (and at normal scale its mirror 961) reach the top half of the lower
    // box; elsewhere the power trace stays on the zero line.
    const int peak = tenfold ? 80 + 630 : 80 + 63;
    const int top = TopmostIn(pixel, peak, 291, 449, kBlue);
    EXPECT_GE(top, 325) << "peak at x " << peak;
    EXPECT_LE(top, 335) << "peak at x " << peak;
    if (!tenfold) {
        const int mirror = TopmostIn(pixel, 80 + 961, 291, 449, kBlue);
        EXPECT_GE(mirror, 325);
        EXPECT_LE(mirror, 335);
    }
    for (const int quiet : {80 + 300, 80 + 500, tenfold ? 80 + 900 : 80 + 700})
        EXPECT_GE(TopmostIn(pixel, quiet, 291, 449, kBlue), 368) << "x " << quiet;
    // The imaginary part at the peak reaches far up the upper box.
    const int green = TopmostIn(pixel, peak, 41, 199, kGreen);
    EXPECT_GE(green, 41);
    EXPECT_LE(green, 90);
}
} // namespace graphtest
