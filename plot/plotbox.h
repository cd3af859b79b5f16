#pragma once
// PlotBox: the box that every plot beside the main screens is drawn in, as the main screens
// draw theirs: 1024 units wide and 160 high about its zero line, a grey frame with a grid of
// eight columns and the zero line, the vertical axis' labels at its left, the horizontal
// axis' labels under it and its unit after it (plot/verticalaxis.h, plot/horizontalaxis.h).
// A series is a polyline of its points, nStep units apart from the left edge: all 1024 one
// unit apart, or in the tenfold view the first 102 ten units apart.
//
// Every drawing selects its own pen and selects the caller's pen again before it returns;
// no pen it made outlives the call.

#include "framework/draw/dc.h"
#include "plot/horizontalaxis.h"
#include "plot/verticalaxis.h"

namespace plot {

// The colours of the plots: the grid, the series (a real part red, an imaginary part green, a
// single series blue) and the orange marker of a chosen position.
inline constexpr COLORREF kGridColor = RGB(200, 200, 200);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kMarkerColor = RGB(255, 128, 0);
// The line at the half of the sampling rate.
inline constexpr COLORREF kNyquistColor = RGB(96, 96, 96);

class PlotBox {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHalfHeight = VerticalAxis::kHalfHeight;
    // The points of the tenfold view: 102 of them, the last at 1010.
    static constexpr int kTenfoldPoints = 102;
    static constexpr int kTenfoldStep = 10;

    // The box with its left edge at nLeft and its zero line at nMidY, showing all kWidth
    // points, or (bTenfold) the tenfold view's first kTenfoldPoints. With nMargin, the frame
    // stands that many units outside the points' area on every side, so that a value on the
    // area's edge (a point at the first or last place, a value at the scale) is drawn inside
    // the box instead of on its frame; the grid, the ticks and the labels stay with the area.
    PlotBox(int nLeft, int nMidY, bool bTenfold = false, int nMargin = 0);
    // The box showing nPoints points nStep units apart (a zoomed view of a part of a series).
    PlotBox(int nLeft, int nMidY, int nPoints, int nStep);

    int Left() const { return m_nLeft; }
    int MidY() const { return m_nMidY; }
    int Top() const { return m_nMidY - kHalfHeight; }
    int Bottom() const { return m_nMidY + kHalfHeight; }
    int Margin() const { return m_nMargin; }
    // How many points a series shows, and how far apart.
    int Points() const { return m_nPoints; }
    int Step() const { return m_nStep; }

    // The labels of both axes, then the frame and the grid.
    void DrawAxes(CDC* pDC, const VerticalAxis& vertical, const HorizontalAxis& horizontal) const;
    // The first Points() values of pData as a polyline in a pen nWidth wide, mapped by vertical.
    // A value beyond the box, drawn on its edge, is marked there: a short line of the series'
    // colour just outside the edge it went through (vertical.Beyond).
    void DrawSeries(CDC* pDC, const VerticalAxis& vertical, const double* pData, int nWidth, COLORREF crColor) const;
    // On a frequency axis over the whole band: the half of the sampling rate, bin 512, where
    // the spectrum of a real input mirrors itself, as a dark line over the box's height and
    // "fs/2" under its frequency. Nothing in the tenfold view, which ends below it.
    void DrawNyquistMark(CDC* pDC) const;
    // A line of crColor over the box's whole height at point nIndex (limited to the points).
    void DrawMarker(CDC* pDC, int nIndex, COLORREF crColor) const;

    // The x of point nIndex, or -1 for a point the box does not show.
    int XOf(int nIndex) const;
    // The point nearest to point, or -1 outside the box (its frame lines and its margin belong
    // to it); the
    // tenfold view's last point also stands for the rest of the box to its right.
    int IndexAt(CPoint point) const;

private:
    int m_nLeft;
    int m_nMidY;
    int m_nPoints;
    int m_nStep;
    int m_nMargin;
};

} // namespace plot
