#pragma once
// How a picture drawn in its own units is laid on the surface that shows it: as it is (the
// default, the picture's units are the surface's), fitted to the surface, or in the lecture
// look for a projector. The windows, printing and the renderer read the same description, so
// that a picture looks alike wherever it is shown.
//
// Fitted, the picture is scaled alike in both directions (lines and texts with it) to the
// largest size at which it is whole on the surface. The lecture look draws the picture half as
// large again (unless it is fitted, which says the size), on white, with every pen but the fine
// ones (a grid's, which stays fine behind the traces) at least kLecturePixels pixels wide.
//
// CLectureDC is that look's context: it draws on another context, thickening its pens.

#include <memory>
#include <vector>

#include "framework/draw/dc.h"

struct CPictureLook {
    static constexpr double kLectureMagnify = 1.5;
    static constexpr int kLecturePixels = 3;
    // No colour: with it as the fine colour every pen is thickened.
    static constexpr COLORREF kNoColor = 0xFFFFFFFF;

    BOOL m_bFit{FALSE};
    BOOL m_bLecture{FALSE};
    COLORREF m_crFine{kNoColor}; // pens of this colour keep their width in the lecture look

    // Whether the picture is shown as it is.
    bool IsPlain() const { return !m_bFit && !m_bLecture; }
    // The scale at which a picture of cx by cy units is shown on a surface of nWidth by nHeight:
    // fitted, the largest at which it is whole (and never nothing); else half as large again in
    // the lecture look, else 1.
    double ScaleFor(int cx, int cy, int nWidth, int nHeight) const;
    // The width in the picture's units of a line kLecturePixels wide at dScale.
    static int LectureUnits(double dScale);

    friend bool operator==(const CPictureLook&, const CPictureLook&) = default;
};

class CLectureDC final : public CDC {
public:
    // Draws on pTarget, every pen that the drawing selects made at least nMinWidth units wide,
    // except those of crFine. The pen of pTarget before is selected again at the end.
    CLectureDC(CDC* pTarget, int nMinWidth, COLORREF crFine = CPictureLook::kNoColor);
    ~CLectureDC() override;
    CLectureDC(const CLectureDC&) = delete;
    CLectureDC& operator=(const CLectureDC&) = delete;

    BOOL TextOut(int x, int y, const CString& str) override { return m_pTarget->TextOut(x, y, str); }
    CPoint MoveTo(int x, int y) override { return m_pTarget->MoveTo(x, y); }
    BOOL LineTo(int x, int y) override { return m_pTarget->LineTo(x, y); }
    CPen* SelectObject(CPen* pPen) override;

private:
    void SelectThick(const CPen* pPen);

    CDC* m_pTarget;
    int m_nMinWidth;
    COLORREF m_crFine;
    CPen* m_pTargetPen{nullptr};
    std::vector<std::unique_ptr<CPen>> m_pens;
};

namespace afx {
// Calls draw with pDC, whose surface shows the picture at dScale already, or in the lecture
// look with a CLectureDC over it whose pens make kLecturePixels at that scale.
template <class Draw>
void DrawInLook(CDC* pDC, const CPictureLook& look, double dScale, Draw&& draw)
{
    if (!look.m_bLecture) {
        draw(pDC);
        return;
    }
    CLectureDC lecture(pDC, CPictureLook::LectureUnits(dScale), look.m_crFine);
    draw(&lecture);
}
} // namespace afx
