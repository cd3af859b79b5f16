#pragma once
// CScreenPicture: the main window's screen (the start, input or spectrum screen that the
// view's flags select), as the renderer writes it: the view's own painting, 1200 by 500 units,
// which holds the screens' boxes (about 1170 by 500) with a little room to the right.

#include "view/picture.h"
#include "view/tavrelview.h"

class CScreenPicture final : public CPicture {
public:
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 500;

    explicit CScreenPicture(CTavrelView& view) : m_view(view) {}

    int GetWidth() const override { return kWidth; }
    int GetHeight() const override { return kHeight; }
    void Draw(CDC* pDC) const override { m_view.OnDraw(pDC); }

private:
    CTavrelView& m_view;
};
