#pragma once
// The native window of print preview's pages: a sunken client edge around the ground on
// which CPreviewView draws its pages, scrolled while a page is larger than the window. It
// hands its paints, clicks and new sizes to its preview, and shows a magnifying glass for
// the pointer where a click zooms in. Included only by framework sources.

#include <QAbstractScrollArea>

namespace afx {
class PreviewPane final : public QAbstractScrollArea {
public:
    explicit PreviewPane(QWidget* parent);

    // The point of the laid-out pages at the window's top-left corner.
    QPoint ScrollPosition() const;
    // The laid-out pages are size large; the window shows them from pos (kept in range).
    // Without bScroll the window has no scroll bars (the pages fit).
    void SetContent(QSize size, QPoint pos, bool bScroll);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The magnifying glass over a page that a click would zoom into, else the arrow.
    void UpdatePointer(QPoint at);

    int m_nLayingOut{0};
};
} // namespace afx
