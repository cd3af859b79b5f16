/*
 * A scroll area that hands its painting, left clicks and resizes to the CPreviewView found for it
 * at each event; without one it paints a plain dark ground and ignores clicks. SetContent gives
 * the scroll bars their ranges and position, and since that can resize the pane again, it shares a
 * depth counter with resizeEvent that ends the recursion.
 */
#include "framework/native/previewpane.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "framework/docview/preview.h"
#include "framework/native/native.h"
#include "framework/native/shellnative.h"

namespace afx {
namespace {
CPreviewView* PreviewOf(const QWidget* w)
{
    CWnd* pWnd = WndFromWidget(w);
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CPreviewView)) ? static_cast<CPreviewView*>(pWnd) : nullptr;
}
} // namespace

PreviewPane::PreviewPane(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("previewpane"));
    // The client edge, as around the view.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QPoint PreviewPane::ScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void PreviewPane::SetContent(QSize size, QPoint pos, bool bScroll)
{
    // Showing or hiding a scroll bar changes the window's size, which lays the pages out
    // again and comes back here; the bars settle within a few rounds.
    ++m_nLayingOut;
    const Qt::ScrollBarPolicy policy = bScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    // Measured after the policies are set, since a bar that appears or goes changes the viewport's
    // size.
    const QSize shown = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // Content 1000 wide in a viewport of 800 scrolls from 0 to 200; content that fits gets 0. The
    // ranges come before setValue, which clamps to them.
    h->setRange(0, bScroll ? std::max(0, size.width() - shown.width()) : 0);
    v->setRange(0, bScroll ? std::max(0, size.height() - shown.height()) : 0);
    h->setPageStep(std::max(1, shown.width()));
    v->setPageStep(std::max(1, shown.height()));
    h->setSingleStep(16);
    v->setSingleStep(16);
    h->setValue(pos.x());
    v->setValue(pos.y());
    --m_nLayingOut;
    viewport()->update();
}

void PreviewPane::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    CPreviewView* pPreview = PreviewOf(this);
    if (pPreview == nullptr) {
        // The viewport is marked opaque, so Qt does not erase it first and every pixel must be
        // filled here.
        painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
        return;
    }
    CDC dc;
    CDCSurface surface;
    AttachPainter(dc, surface, &painter, viewport()->size());
    pPreview->OnDraw(&dc);
    // surface is destroyed before dc, which must not keep a pointer to it.
    dc.m_pSurface = nullptr;
}

void PreviewPane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (CPreviewView* pPreview = PreviewOf(this)) {
        // Viewport coordinates, without the scroll offset added.
        const QPoint at = event->position().toPoint();
        pPreview->OnLButtonDown(at.x(), at.y());
    }
}

void PreviewPane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The count is the depth of nested SetContent calls: resizes at depths 0 to 3 lay out again,
    // one at depth 4 does not.
    if (m_nLayingOut > 3)
        return;
    if (CPreviewView* pPreview = PreviewOf(this))
        pPreview->OnSize();
}

void PreviewPane::scrollContentsBy(int, int) { viewport()->update(); }
} // namespace afx
