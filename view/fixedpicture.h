#pragma once
// CFixedPicture: the fixed-point transform stage by stage (CFixedPage), as the fixed-point
// window shows and saves it and the renderer writes it.

#include "view/fixedpage.h"
#include "view/picture.h"

class CFixedPicture final : public CPicture {
public:
    // pFigures: the figures to draw, or null while nothing is loaded.
    explicit CFixedPicture(const inspect::FixedFigures* pFigures) : m_pFigures(pFigures) {}

    int GetWidth() const override { return CFixedPage::kPictureWidth; }
    int GetHeight() const override { return CFixedPage::kPictureHeight; }
    void Draw(CDC* pDC) const override { CFixedPage::Draw(pDC, m_pFigures); }

private:
    const inspect::FixedFigures* m_pFigures;
};
