// The toolbar's native window. Docked, the toolkit lays out its buttons in one row (or one
// column on a side edge), as it always has. Floating, the bar lays them out itself: in rows
// no wider than the row width the user has given it by dragging one of its edges, each
// separator where it falls inside a row and a small gap in its place where the rows break.
// The row width outlives docking, so that the bar floats again in the shape it had.
//
// Floating, the bar is a small tool window that draws its own frame: a thin caption with its
// title and a close box along the top, no gripper. The caption is where the toolkit lets the
// bar be taken hold of and dragged (it asks the style where the bar's handle is, and the
// bar's style answers with the caption), so a floating bar dragged by its caption docks as
// one dragged by its gripper does.

#include "framework/window/classicstyle.h"
#include "framework/window/toolbarwidget.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>
#include <qdrawutil.h>
#include <QHoverEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <climits>

namespace afx {
namespace {
// The band along the floating bar's sides that resizes it when dragged.
constexpr int kResizeBand = 4;
// How long after a double-click floats the bar a window manager has placed it.
constexpr int kPlacedAfterMs = 150;

// The application's style, but for the floating bar's handle: its caption, without the
// close box.
class CaptionStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        if (element == SE_ToolBarHandle)
            if (const auto* bar = dynamic_cast<const ToolBarWidget*>(widget); bar != nullptr && bar->isWindow()) {
                QRect r = bar->CaptionRect();
                r.setRight(bar->CloseBoxRect().left() - 1);
                return r;
            }
        return QProxyStyle::subElementRect(element, option, widget);
    }
};
} // namespace

ToolBarWidget::ToolBarWidget(QWidget* parent) : QToolBar(parent)
{
    auto* style = new CaptionStyle(QStyleFactory::create(afx::ApplicationStyleName()));
    style->setParent(this);
    setStyle(style);
    connect(this, &QToolBar::topLevelChanged, this, [this](bool floating) { FloatingChanged(floating); });
}

ToolBarWidget::~ToolBarWidget() = default;

ToolBarWidget::Shape ToolBarWidget::Rows(int rowWidth) const
{
    QStyleOptionToolBar opt;
    initStyleOption(&opt);
    const QStyle* s = style();
    const int margin = s->pixelMetric(QStyle::PM_ToolBarItemMargin, &opt, this) +
                       s->pixelMetric(QStyle::PM_ToolBarFrameWidth, &opt, this);
    const int spacing = s->pixelMetric(QStyle::PM_ToolBarItemSpacing, &opt, this);
    const int separator = s->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, &opt, this);
    const int pad = std::max(margin, kResizeBand);
    // The caption stands above the first row; a floating bar has no gripper.
    const QPoint origin(pad, pad + CaptionHeight() + margin);
    const int limit = rowWidth > 0 ? rowWidth : INT_MAX;

    int buttonHeight = 0;
    for (QAction* a : actions())
        if (QWidget* w = widgetForAction(a); w != nullptr && a->isVisible() && !a->isSeparator())
            buttonHeight = std::max(buttonHeight, w->sizeHint().height());

    // The buttons and separators shown, in order.
    struct Item {
        QWidget* widget;
        bool separator;
        int width;
    };
    std::vector<Item> items;
    for (QAction* a : actions())
        if (QWidget* w = widgetForAction(a); w != nullptr && a->isVisible())
            items.push_back({w, a->isSeparator(), a->isSeparator() ? separator : w->sizeHint().width()});
    const std::size_t none = items.size();

    // Where the rows break. A button that does not fit in its row goes to the next one, and
    // so does the rest of its group: the row breaks at the last separator before the button
    // (the one just before it, else the last between two buttons of the row); only a row of
    // one group breaks just before the button. A separator where a row breaks becomes a gap
    // between the rows.
    std::vector<bool> startsRow(items.size(), false);
    std::vector<bool> gap(items.size(), false);
    {
        int x = 0;
        std::size_t pending = none;   // a separator after the row's last button
        std::size_t lastInRow = none; // the last separator that stands between two buttons of the row
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].separator) {
                if (x > 0 && pending == none)
                    pending = i;
                continue;
            }
            const int before = pending != none ? spacing + separator : 0;
            if (x > 0 && x + before + spacing + items[i].width > limit) {
                if (pending == none && lastInRow != none) {
                    // Back to the group's separator: the next row begins after it.
                    gap[lastInRow] = true;
                    std::size_t next = lastInRow + 1;
                    while (next < items.size() && items[next].separator)
                        ++next;
                    if (next < items.size())
                        startsRow[next] = true;
                    i = lastInRow;
                    x = 0;
                    pending = none;
                    lastInRow = none;
                    continue;
                }
                startsRow[i] = true;
                if (pending != none)
                    gap[pending] = true;
                x = 0;
                pending = none;
            } else if (pending != none) {
                x += spacing + separator;
                lastInRow = pending;
                pending = none;
            }
            x += (x > 0 ? spacing : 0) + items[i].width;
        }
    }

    Shape shape;
    std::vector<Place>& places = shape.places;
    int x = 0;
    int y = 0;
    bool gapBefore = false;
    QWidget* pending = nullptr; // a separator that stands in the row only if a button follows it there
    for (std::size_t i = 0; i < items.size(); ++i) {
        QWidget* w = items[i].widget;
        if (items[i].separator) {
            if (gap[i]) {
                gapBefore = true;
                places.push_back({w, QRect()});
            } else if (x > 0 && pending == nullptr) {
                pending = w;
            } else {
                places.push_back({w, QRect()});
            }
            continue;
        }
        if (startsRow[i] && x > 0) {
            // A new row; where it breaks at a separator, a gap stands for the separator.
            y += buttonHeight + spacing + (gapBefore ? separator : 0);
            if (pending != nullptr)
                places.push_back({pending, QRect()});
            pending = nullptr;
            x = 0;
            ++shape.rows;
        } else if (pending != nullptr) {
            places.push_back({pending, QRect(origin + QPoint(x + spacing, y), QSize(separator, buttonHeight))});
            x += spacing + separator;
            pending = nullptr;
        }
        gapBefore = false;
        if (x > 0)
            x += spacing;
        else if (shape.rows == 0)
            shape.rows = 1;
        places.push_back({w, QRect(origin + QPoint(x, y), QSize(items[i].width, buttonHeight))});
        x += items[i].width;
        shape.widest = std::max(shape.widest, x);
    }
    if (pending != nullptr)
        places.push_back({pending, QRect()});
    shape.rowHeight = buttonHeight + spacing;
    shape.size = QSize(origin.x() + shape.widest + pad, origin.y() + y + buttonHeight + pad);
    return shape;
}

int ToolBarWidget::NarrowestRow() const
{
    int widest = 1;
    for (QAction* a : actions())
        if (QWidget* w = widgetForAction(a); w != nullptr && a->isVisible() && !a->isSeparator())
            widest = std::max(widest, w->sizeHint().width());
    return widest;
}

int ToolBarWidget::RowWidthForRows(int nRows) const
{
    const int oneRow = Rows(0).widest;
    for (int width = NarrowestRow(); width < oneRow; ++width)
        if (Rows(width).rows <= nRows)
            return width;
    return 0;
}

void ToolBarWidget::SetRowWidth(int rowWidth, Qt::Edges anchorEdges)
{
    m_rowWidth = rowWidth <= 0 || rowWidth >= Rows(0).widest ? 0 : std::max(rowWidth, NarrowestRow());
    updateGeometry();
    if (!InRows())
        return;
    const QRect g = geometry();
    QRect r(g.topLeft(), Rows(ShownRowWidth()).size);
    if ((anchorEdges & Qt::LeftEdge) != 0)
        r.moveRight(g.right());
    if ((anchorEdges & Qt::TopEdge) != 0)
        r.moveBottom(g.bottom());
    setGeometry(r);
    PlaceRows();
}

bool ToolBarWidget::InRows() const { return isWindow() && layout() != nullptr && !layout()->isEnabled(); }

int ToolBarWidget::ShownRowWidth() const
{
    // Held over a side of the frame while being dragged, the bar takes the shape it would
    // have docked there: one button under the other.
    return orientation() == Qt::Vertical ? NarrowestRow() : m_rowWidth;
}

QSize ToolBarWidget::sizeHint() const
{
    // The main window gives a floating bar the size it asks for whenever a drag passes over
    // or off an edge where it could dock; floating, that is the size of its rows.
    return InRows() ? Rows(ShownRowWidth()).size : QToolBar::sizeHint();
}

QSize ToolBarWidget::minimumSizeHint() const
{
    return InRows() ? Rows(ShownRowWidth()).size : QToolBar::minimumSizeHint();
}

void ToolBarWidget::PlaceRows()
{
    if (!InRows())
        return;
    for (const Place& p : Rows(ShownRowWidth()).places) {
        if (p.rect.isEmpty()) {
            if (!p.widget->isHidden())
                p.widget->hide();
            continue;
        }
        if (p.widget->geometry() != p.rect)
            p.widget->setGeometry(p.rect);
        if (p.widget->isHidden())
            p.widget->show();
    }
    // Every button has its place: the toolkit's button for those that do not fit is not needed.
    for (QToolButton* b :
         findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
        if (!b->isHidden())
            b->hide();
}

void ToolBarWidget::FloatingChanged(bool floating)
{
    if (layout() == nullptr)
        return;
    if (floating) {
        // The bar lays itself out while it floats, in rows, as wide as it was last time.
        layout()->setEnabled(false);
        setOrientation(Qt::Horizontal);
        setMinimumSize(0, 0);
        SetRowWidth(m_rowWidth);
    } else {
        layout()->setEnabled(true);
        layout()->invalidate();
        layout()->activate();
        updateGeometry();
    }
    // The button under the mouse when the drag began never sees the mouse leave it.
    ForgetButtonsLeftBehind();
}

bool ToolBarWidget::OnGripper(QPoint pos) const
{
    QStyleOptionToolBar opt;
    initStyleOption(&opt);
    return style()->subElementRect(QStyle::SE_ToolBarHandle, &opt, this).contains(pos);
}

Qt::Edges ToolBarWidget::EdgesAt(QPoint pos) const
{
    if (OnGripper(pos))
        return Qt::Edges();
    Qt::Edges edges;
    if (pos.x() < kResizeBand)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kResizeBand)
        edges |= Qt::RightEdge;
    if (pos.y() < kResizeBand)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - kResizeBand)
        edges |= Qt::BottomEdge;
    return edges;
}

void ToolBarWidget::ForgetButtonsLeftBehind()
{
    // A button that the bar carried under the mouse while it moved, or away from under it,
    // saw the mouse come and never go: it is drawn raised and its prompt stays. It is told
    // that the mouse has left, and the message pane shows the idle text unless the mouse
    // now rests on a button.
    const QPoint cursor = QCursor::pos();
    bool onButton = false;
    for (QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        const bool under = b->isVisible() && b->rect().contains(b->mapFromGlobal(cursor));
        if (b->underMouse() && !under) {
            b->setAttribute(Qt::WA_UnderMouse, false);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(b, &leave);
        }
        onButton = onButton || (under && b->underMouse());
    }
    if (!onButton)
        ClearPrompt();
}

void ToolBarWidget::ClearPrompt()
{
    if (QWidget* frame = parentWidget()) {
        QStatusTipEvent idle{QString()};
        QCoreApplication::sendEvent(frame, &idle);
    }
}

int ToolBarWidget::CaptionHeight() const
{
    // A small caption, as tool windows have: the title's height and a little.
    return std::max(fontMetrics().height() + 2, 14);
}

QRect ToolBarWidget::CaptionRect() const
{
    const int frame = std::max(2, kResizeBand - 1);
    return QRect(frame, frame, std::max(width() - 2 * frame, 1), CaptionHeight());
}

QRect ToolBarWidget::CloseBoxRect() const
{
    const QRect caption = CaptionRect();
    const int side = caption.height() - 4;
    return QRect(caption.right() - 1 - side, caption.top() + 2, side, side);
}

QPoint ToolBarWidget::FloatPosition() const { return m_bHasFloated ? m_floatPos : mapToGlobal(QPoint(0, 0)); }

void ToolBarWidget::Float(QPoint pos)
{
    if (isWindow() || qobject_cast<QMainWindow*>(parentWidget()) == nullptr)
        return;
    // The main window keeps the bar's place where it is docked, and lays it out again there
    // once the bar is no window of its own.
    const bool visible = !isHidden();
    hide();
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    emit topLevelChanged(true);
    move(pos);
    if (visible)
        show();
    // A window manager may place the new window itself once it shows; the place is the
    // program's, so the bar goes back where it was meant to float.
    QTimer::singleShot(kPlacedAfterMs, this, [this, pos] {
        if (isWindow() && isVisible() && !m_moving && this->pos() != pos)
            move(pos);
    });
}

void ToolBarWidget::Dock()
{
    if (!isWindow() || qobject_cast<QMainWindow*>(parentWidget()) == nullptr)
        return;
    const bool visible = !isHidden();
    if (isVisible()) {
        m_floatPos = pos();
        m_bHasFloated = true;
    }
    hide();
    setWindowFlags(Qt::Widget);
    emit topLevelChanged(false);
    if (visible)
        show();
    if (QLayout* l = parentWidget()->layout()) {
        l->invalidate();
        l->activate();
    }
}

void ToolBarWidget::paintEvent(QPaintEvent* event)
{
    if (!isWindow()) {
        QToolBar::paintEvent(event);
        return;
    }
    // The small tool window's frame, its caption and close box.
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.window());
    qDrawWinPanel(&p, rect(), pal, false);
    const QRect caption = CaptionRect();
    p.fillRect(caption, pal.brush(QPalette::Active, QPalette::Highlight));
    const QRect box = CloseBoxRect();
    QRect title = caption.adjusted(3, 0, -(caption.right() - box.left() + 3), 0);
    p.setPen(pal.color(QPalette::Active, QPalette::HighlightedText));
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(title, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(bold).elidedText(windowTitle(), Qt::ElideRight, std::max(title.width(), 0)));
    qDrawWinButton(&p, box, pal, m_closeSunken, &pal.brush(QPalette::Button));
    // The cross, two pixels thick, as the classic close box draws it.
    const QRect cross = box.adjusted(3, 3, -4, -4).translated(m_closeSunken ? 1 : 0, m_closeSunken ? 1 : 0);
    QPen pen(pal.color(QPalette::ButtonText), 1);
    p.setPen(pen);
    for (int d = 0; d <= 1; ++d) {
        p.drawLine(cross.topLeft() + QPoint(d, 0), cross.bottomRight() - QPoint(1 - d, 0));
        p.drawLine(cross.topRight() - QPoint(d, 0), cross.bottomLeft() + QPoint(1 - d, 0));
    }
}

bool ToolBarWidget::event(QEvent* event)
{
    const bool floating = InRows();
    std::optional<bool> handled;
    switch (event->type()) {
    case QEvent::StatusTip:
    case QEvent::Leave: handled = PromptEvent(event); break;
    case QEvent::MouseButtonDblClick: handled = DoubleClicked(static_cast<QMouseEvent*>(event)); break;
    case QEvent::Move: NoteFloatPosition(floating); break;
    case QEvent::MouseButtonPress: handled = Pressed(static_cast<QMouseEvent*>(event), floating); break;
    case QEvent::MouseMove: handled = Dragged(static_cast<QMouseEvent*>(event)); break;
    case QEvent::MouseButtonRelease: handled = Released(static_cast<QMouseEvent*>(event)); break;
    case QEvent::HoverMove: return Hovered(static_cast<QHoverEvent*>(event), floating);
    case QEvent::Resize:
    case QEvent::LayoutRequest:
    case QEvent::Show: return Relaid(event, floating);
    default: break;
    }
    return handled ? *handled : QToolBar::event(event);
}

std::optional<bool> ToolBarWidget::PromptEvent(QEvent* event)
{
    if (event->type() == QEvent::Leave) {
        if (isWindow())
            ClearPrompt();
        return std::nullopt;
    }
    // While the bar is dragged by its gripper, the buttons that pass under the mouse
    // (or that the bar, turned upright over a side, brings under it) show no prompt.
    if (m_moving)
        return true;
    // A floating bar is a window of its own, where a button's prompt would stop; the
    // frame's message pane shows it, as it does for a docked bar.
    if (isWindow() && parentWidget() != nullptr) {
        QCoreApplication::sendEvent(parentWidget(), event);
        return true;
    }
    return std::nullopt;
}

std::optional<bool> ToolBarWidget::DoubleClicked(QMouseEvent* me)
{
    // On the docked bar's gripper or face it floats; on the floating bar's caption it docks.
    if (me->button() != Qt::LeftButton || !isMovable())
        return std::nullopt;
    const QPoint pos = me->position().toPoint();
    if (!isWindow()) {
        Float(FloatPosition());
        return true;
    }
    if (CaptionRect().contains(pos) && !CloseBoxRect().contains(pos)) {
        Dock();
        return true;
    }
    return std::nullopt;
}

void ToolBarWidget::NoteFloatPosition(bool floating)
{
    // Where it floats, to float there again; not while the toolkit drags it about, nor
    // while it is hidden (a window manager may move a window it no longer shows).
    if (floating && !m_moving && isVisible()) {
        m_floatPos = pos();
        m_bHasFloated = true;
    }
}

std::optional<bool> ToolBarWidget::Pressed(QMouseEvent* me, bool floating)
{
    if (floating && me->button() == Qt::LeftButton && CloseBoxRect().contains(me->position().toPoint())) {
        m_closePressed = true;
        m_closeSunken = true;
        update(CloseBoxRect());
        return true;
    }
    const Qt::Edges edges =
        floating && me->button() == Qt::LeftButton ? EdgesAt(me->position().toPoint()) : Qt::Edges();
    if (edges != Qt::Edges()) {
        m_dragEdges = edges;
        m_dragStart = me->globalPosition().toPoint();
        m_dragGeometry = geometry();
        return true;
    }
    // On the gripper, the press may begin moving the bar.
    m_moving = me->button() == Qt::LeftButton && isMovable() && OnGripper(me->position().toPoint());
    return std::nullopt;
}

std::optional<bool> ToolBarWidget::Dragged(QMouseEvent* me)
{
    if (m_closePressed) {
        const bool over = CloseBoxRect().contains(me->position().toPoint());
        if (over != m_closeSunken) {
            m_closeSunken = over;
            update(CloseBoxRect());
        }
        return true;
    }
    if (m_dragEdges == Qt::Edges())
        return std::nullopt;
    const QPoint delta = me->globalPosition().toPoint() - m_dragStart;
    const Shape one = Rows(0);
    if ((m_dragEdges & (Qt::LeftEdge | Qt::RightEdge)) != 0) {
        // Narrower or wider: rows as wide as the bar now leaves them.
        const int w = m_dragGeometry.width() + ((m_dragEdges & Qt::LeftEdge) != 0 ? -delta.x() : delta.x());
        SetRowWidth(std::max(w - (one.size.width() - one.widest), 1), m_dragEdges);
    } else {
        // Taller or lower: as many rows as the height holds, to the nearest row.
        const int h = m_dragGeometry.height() + ((m_dragEdges & Qt::TopEdge) != 0 ? -delta.y() : delta.y());
        const int rowHeight = std::max(one.rowHeight, 1);
        const int chrome = one.size.height() - rowHeight;
        const int rows = std::max(1, (h - chrome + rowHeight / 2) / rowHeight);
        SetRowWidth(RowWidthForRows(rows), m_dragEdges);
    }
    return true;
}

std::optional<bool> ToolBarWidget::Released(QMouseEvent* me)
{
    if (m_closePressed) {
        // Released over the close box: the bar goes, as View > Toolbar off takes it.
        const bool over = CloseBoxRect().contains(me->position().toPoint());
        m_closePressed = false;
        m_closeSunken = false;
        update(CloseBoxRect());
        if (over)
            hide();
        return true;
    }
    if (m_dragEdges != Qt::Edges()) {
        m_dragEdges = Qt::Edges();
        return true;
    }
    if (!m_moving)
        return std::nullopt;
    m_moving = false;
    const bool done = QToolBar::event(me);
    if (isWindow()) {
        m_floatPos = pos();
        m_bHasFloated = true;
    }
    ForgetButtonsLeftBehind();
    return done;
}

bool ToolBarWidget::Hovered(QHoverEvent* he, bool floating)
{
    const bool done = QToolBar::event(he);
    if (!floating || m_dragEdges != Qt::Edges())
        return done;
    const Qt::Edges edges = EdgesAt(he->position().toPoint());
    const bool horizontal = (edges & (Qt::LeftEdge | Qt::RightEdge)) != 0;
    const bool vertical = (edges & (Qt::TopEdge | Qt::BottomEdge)) != 0;
    if (horizontal && vertical)
        setCursor(edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)
                      ? Qt::SizeFDiagCursor
                      : Qt::SizeBDiagCursor);
    else if (horizontal)
        setCursor(Qt::SizeHorCursor);
    else if (vertical)
        setCursor(Qt::SizeVerCursor);
    return done;
}

bool ToolBarWidget::Relaid(QEvent* event, bool floating)
{
    const bool done = QToolBar::event(event);
    if (floating)
        PlaceRows();
    return done;
}
} // namespace afx
