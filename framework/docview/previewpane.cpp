/*
 * Passes Qt's events for the pane to the CPreviewView attached to it and shows the layout that
 * comes back as scroll bars. The view is looked up afresh at each event, so a pane with none
 * attached paints a plain dark ground and ignores clicks. A resize goes to the view's OnSize,
 * whose new layout returns through SetContent; as that can resize the viewport again, a depth
 * counter shared by SetContent and resizeEvent ends the cycle.
 */
#include "framework/docview/previewpane.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include "framework/docview/preview.h"
#include "framework/draw/dcnative.h"
#include "framework/window/shellnative.h"

namespace afx {
namespace {
CPreviewView* PreviewOf(const QWidget* w)
{
    // The class check is what makes the downcast valid; callers must expect null.
    CWnd* pWnd = WndFromWidget(w);
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CPreviewView)) ? static_cast<CPreviewView*>(pWnd) : nullptr;
}

// The framework's magnifying-glass pointer: a round lens at the top left, its handle to the
// bottom right, black with a white edge so that it shows on the page and on the ground.
// Its hot spot is the lens's centre.
const QCursor& MagnifyCursor()
{
    static const QCursor cursor = [] {
        QPixmap image(32, 32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(11, 11);
        // White goes first and wider, so the black drawn over it keeps an edge: the handle's pens
        // of 6 and 4 leave one pixel each side.
        p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 17), QPointF(28, 28));
        p.drawEllipse(centre, 8, 8);
        p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(17, 17), QPointF(27, 27));
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(255, 255, 255, 160));
        p.drawEllipse(centre, 7, 7);
        p.end();
        return QCursor(image, 11, 11);
    }();
    return cursor;
}
} // namespace

PreviewPane::PreviewPane(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("previewpane"));
    // The client edge, as around the view.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the viewport before a paint, so every paint must cover all of it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, moves arrive only while a button is held and the pointer would not change
    // on hovering.
    viewport()->setMouseTracking(true);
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
    // Read after the policies are set, since they can change the viewport's size.
    const QSize shown = viewport()->size();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // Content 1000 wide in a viewport of 800 scrolls from 0 to 200; narrower content gives 0.
    h->setRange(0, bScroll ? std::max(0, size.width() - shown.width()) : 0);
    v->setRange(0, bScroll ? std::max(0, size.height() - shown.height()) : 0);
    h->setPageStep(std::max(1, shown.width()));
    v->setPageStep(std::max(1, shown.height()));
    h->setSingleStep(16);
    v->setSingleStep(16);
    // Must follow setRange, which bounds the value: with a range of 0 to 200, 250 becomes 200.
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
        painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
        return;
    }
    CDC dc;
    CDCSurface surface;
    AttachPainter(dc, surface, &painter, viewport()->size());
    pPreview->OnDraw(&dc);
    DetachPainter(dc);
}

void PreviewPane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (CPreviewView* pPreview = PreviewOf(this)) {
        const QPoint at = event->position().toPoint();
        pPreview->OnLButtonDown(at.x(), at.y());
        // The click may have changed the zoom without the mouse moving.
        UpdatePointer(at);
    }
}

void PreviewPane::mouseMoveEvent(QMouseEvent* event) { UpdatePointer(event->position().toPoint()); }

void PreviewPane::UpdatePointer(QPoint at)
{
    CPreviewView* pPreview = PreviewOf(this);
    const bool magnify = pPreview != nullptr && pPreview->CanZoomAt(at.x(), at.y());
    if (magnify)
        viewport()->setCursor(MagnifyCursor());
    else if (viewport()->cursor().shape() != Qt::ArrowCursor)
        viewport()->setCursor(Qt::ArrowCursor);
}

void PreviewPane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Resizes at depths 1 to 3 still lay out again; at depth 4 they are dropped, so bars that keep
    // appearing and vanishing cannot recurse endlessly.
    if (m_nLayingOut > 3)
        return;
    if (CPreviewView* pPreview = PreviewOf(this))
        pPreview->OnSize();
}

void PreviewPane::scrollContentsBy(int, int) { viewport()->update(); }
} // namespace afx
