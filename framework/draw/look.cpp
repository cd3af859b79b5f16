/*
 * Scales a picture to its surface and, for the lecture look, stands between a drawing and its
 * target context, selecting there a copy of each pen, widened where needed.
 */
#include "framework/draw/look.h"

#include <algorithm>
#include <cmath>

double CPictureLook::ScaleFor(int cx, int cy, int nWidth, int nHeight) const
{
    if (m_bFit && cx > 0 && cy > 0 && nWidth > 0 && nHeight > 0)
        return std::min(static_cast<double>(nWidth) / cx, static_cast<double>(nHeight) / cy);
    return m_bLecture ? kLectureMagnify : 1.0;
}

int CPictureLook::LectureUnits(double dScale)
{
    if (!(dScale > 0.0))
        return kLecturePixels;
    // Rounded up so that the line is not too thin: 3 / 1.5 gives 2 units, 3 / 0.7 gives 5.
    return std::max(1, static_cast<int>(std::ceil(kLecturePixels / dScale)));
}

CLectureDC::CLectureDC(CDC* pTarget, int nMinWidth, COLORREF crFine)
    : m_pTarget(pTarget), m_nMinWidth(nMinWidth), m_crFine(crFine)
{
    m_bPrinting = pTarget->IsPrinting();
    SelectThick(m_pPen);
}

CLectureDC::~CLectureDC()
{
    // This comes before the deletions because the target still has a pen of m_pens selected.
    m_pTarget->SelectObject(m_pTargetPen);
    for (std::unique_ptr<CPen>& pen : m_pens)
        pen->DeleteObject();
}

CPen* CLectureDC::SelectObject(CPen* pPen)
{
    if (pPen == nullptr)
        return nullptr;
    // The caller gets back its own pen, not the copy, and can select it again later.
    CPen* pOld = m_pPen;
    m_pPen = pPen;
    SelectThick(pPen);
    return pOld;
}

void CLectureDC::SelectThick(const CPen* pPen)
{
    const bool fine = pPen->m_crColor == m_crFine;
    auto thick = std::make_unique<CPen>(PS_SOLID, fine ? pPen->m_nWidth : std::max(pPen->m_nWidth, m_nMinWidth),
                                        pPen->m_crColor);
    CPen* pOld = m_pTarget->SelectObject(thick.get());
    // The constructor's call gets the target's own pen here; later calls get an earlier copy.
    if (m_pTargetPen == nullptr)
        m_pTargetPen = pOld;
    // The pens made stay until the end: a drawing may select a pen again that it had before.
    m_pens.push_back(std::move(thick));
}
