// The native side of CPictureWnd: a top-level window owned by the main window, with the
// picture in a scroll area and a row of label, slider and spin box under it.

#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

#include "framework/core/resources.h"
#include "framework/draw/filedc.h"
#include "framework/draw/dcnative.h"
#include "framework/window/wndnative.h"
#include "framework/window/shellnative.h"
#include "framework/window/picturewnd.h"

IMPLEMENT_DYNAMIC(CPictureWnd, CWnd)

namespace {
// The CPictureWnd whose window holds w, or null once the object has let go of it.
CPictureWnd* OwnerOf(const QWidget* w)
{
    CWnd* pWnd = w != nullptr ? afx::WndFromWidget(w->window()) : nullptr;
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CPictureWnd)) ? static_cast<CPictureWnd*>(pWnd) : nullptr;
}

// The key of a key event as the program knows it, or 0.
UINT VirtualKey(const QKeyEvent* key)
{
    switch (key->key()) {
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    // + as the person types it, with or without Shift, and the key it shares with =.
    case Qt::Key_Plus:
    case Qt::Key_Equal: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    default: break;
    }
    if ((key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) || (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9))
        return static_cast<UINT>(key->key());
    return 0;
}

// The picture or the pane: erased to the palette's base colour (white), then drawn by the
// window's OnDraw or OnDrawPane. A click gives it the focus.
class PictureArea final : public QWidget {
public:
    PictureArea(int cx, int cy, int nArea = CPictureWnd::kPictureArea) : m_nArea(nArea)
    {
        setObjectName(nArea == CPictureWnd::kPaneArea ? QStringLiteral("pane") : QStringLiteral("picture"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setBackgroundRole(QPalette::Base);
        setFocusPolicy(Qt::ClickFocus);
        setMouseTracking(true);
        setFixedSize(cx, cy);
    }

    // The kept layer of the picture is drawn again at the next paint.
    void KeepPicture()
    {
        m_bKeep = true;
        m_bStale = true;
    }
    void MarkStale() { m_bStale = true; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        CPictureWnd* pWnd = OwnerOf(this);
        if (pWnd == nullptr || !m_bKeep || m_nArea == CPictureWnd::kPaneArea) {
            painter.fillRect(event->rect(), palette().color(QPalette::Base));
            if (pWnd == nullptr)
                return;
            CDC dc;
            CDCSurface surface;
            afx::AttachPainter(dc, surface, &painter, size());
            if (m_nArea == CPictureWnd::kPaneArea)
                pWnd->OnDrawPane(&dc);
            else
                pWnd->OnDraw(&dc);
            afx::DetachPainter(dc);
            return;
        }
        // The kept layer, erased and drawn as the whole picture would be, at the window's
        // own pixel density, so that it is copied pixel for pixel; then the layer over it.
        const qreal dpr = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * dpr).toSize();
        if (m_bStale || m_kept.size() != pixels || m_kept.devicePixelRatio() != dpr) {
            if (m_kept.size() != pixels)
                m_kept = QImage(pixels, QImage::Format_RGB32);
            m_kept.setDevicePixelRatio(dpr);
            m_kept.fill(palette().color(QPalette::Base));
            QPainter keptPainter(&m_kept);
            CDC dc;
            CDCSurface surface;
            afx::AttachPainter(dc, surface, &keptPainter, size());
            pWnd->OnDrawKept(&dc);
            afx::DetachPainter(dc);
            m_bStale = false;
        }
        const QRect r = event->rect();
        painter.drawImage(r, m_kept, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
        CDC dc;
        CDCSurface surface;
        afx::AttachPainter(dc, surface, &painter, size());
        pWnd->OnDrawOver(&dc);
        afx::DetachPainter(dc);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            QWidget::mousePressEvent(event);
            return;
        }
        setFocus(Qt::MouseFocusReason);
        if (CPictureWnd* pWnd = OwnerOf(this)) {
            const QPoint at = event->position().toPoint();
            pWnd->OnAreaLButtonDown(m_nArea, CPoint(at.x(), at.y()));
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (CPictureWnd* pWnd = OwnerOf(this)) {
            const QPoint at = event->position().toPoint();
            pWnd->OnAreaMouseMove(m_nArea, CPoint(at.x(), at.y()));
        }
        QWidget::mouseMoveEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        if (CPictureWnd* pWnd = OwnerOf(this))
            pWnd->OnAreaMouseLeave(m_nArea);
        QWidget::leaveEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        CPictureWnd* pWnd = OwnerOf(this);
        const UINT nChar = VirtualKey(event);
        // + and - take Shift on some keyboards.
        Qt::KeyboardModifiers ignored = Qt::KeypadModifier;
        if (nChar == VK_ADD || nChar == VK_SUBTRACT)
            ignored |= Qt::ShiftModifier;
        if (pWnd != nullptr && nChar != 0 && (event->modifiers() & ~ignored) == Qt::NoModifier &&
            pWnd->OnAreaKeyDown(nChar))
            return;
        QWidget::keyPressEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override
    {
        // Notches of 120 eighths of a degree; a fine wheel's part of one counts as one.
        CPictureWnd* pWnd = OwnerOf(this);
        const QPoint angle = event->angleDelta();
        const bool sideways = angle.y() == 0;
        const int delta = sideways ? angle.x() : angle.y();
        const Qt::KeyboardModifiers mods = event->modifiers();
        if (pWnd != nullptr && (mods == Qt::NoModifier || mods == Qt::ShiftModifier) && delta != 0) {
            int notches = delta / QWheelEvent::DefaultDeltasPerStep;
            if (notches == 0)
                notches = delta > 0 ? 1 : -1;
            const UINT flags = sideways || mods == Qt::ShiftModifier ? MK_SHIFT : 0;
            const QPoint at = event->position().toPoint();
            if (pWnd->OnAreaMouseWheel(m_nArea, CPoint(at.x(), at.y()), notches, flags)) {
                event->accept();
                return;
            }
        }
        event->ignore(); // the scroll area scrolls
    }

private:
    int m_nArea;
    bool m_bKeep{false};
    bool m_bStale{true};
    QImage m_kept;
};

// The window: Page Up and Page Down move the position wherever the focus is.
class PictureWindow final : public QWidget {
public:
    // A window that the window system keeps above its owner (transient for it, as a
    // modeless dialog is), with the buttons of an ordinary window.
    explicit PictureWindow(QWidget* owner)
        : QWidget(owner, owner != nullptr ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                                          : Qt::Window)
    {
    }

    // Children of this window, which live as long as it does.
    QScrollArea* scroll{nullptr};
    PictureArea* picture{nullptr};
    PictureArea* pane{nullptr};
    QLabel* status{nullptr};
    QSlider* slider{nullptr};
    QSpinBox* spin{nullptr};
    // Whether the window has been put beside its owner; it is, the first time it shows.
    bool placed{false};

    // Catches the two keys on every widget of the window, before the slider or the spin box
    // can take them for moves of their own.
    void WatchKeys()
    {
        installEventFilter(this);
        for (QWidget* child : findChildren<QWidget*>())
            child->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && watched == scroll) {
            if (CPictureWnd* pWnd = OwnerOf(this)) {
                const QSize room = scroll->maximumViewportSize();
                pWnd->OnViewSize(room.width(), room.height());
            }
        }
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const int step = key->key() == Qt::Key_PageDown ? 1 : key->key() == Qt::Key_PageUp ? -1 : 0;
            if (step != 0 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                CPictureWnd* pWnd = OwnerOf(this);
                if (pWnd != nullptr && slider != nullptr && slider->isEnabled())
                    pWnd->SetPos(pWnd->GetPos() + step);
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }
};

PictureWindow* WindowOf(const CPictureWnd* pWnd) { return dynamic_cast<PictureWindow*>(afx::WidgetOf(pWnd)); }

// The other windows open beside the owner (the pictures and dialogs it owns), not the menus,
// tips and floating bars.
std::vector<QRect> OtherWindows(const QWidget* owner, const QWidget* w)
{
    std::vector<QRect> frames;
    for (const QWidget* child : owner->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const Qt::WindowType type = child->windowType();
        if (child != w && child->isWindow() && child->isVisible() && (type == Qt::Dialog || type == Qt::Window))
            frames.push_back(child->frameGeometry());
    }
    return frames;
}

// The first place for a window of outer size want within area that covers none of taken and
// is at least least in size: tried at the right of, below, at the left of and above each of
// taken in turn (the owner's first), then at the area's corners, made narrower or shorter
// where another window stands in the way. Empty when the area has no such room.
QRect FreePlace(const QRect& area, const std::vector<QRect>& taken, QSize want, QSize least)
{
    std::vector<QPoint> corners;
    for (const QRect& t : taken) {
        corners.emplace_back(t.right() + 1, t.top());
        corners.emplace_back(t.left(), t.bottom() + 1);
        corners.emplace_back(t.left() - want.width(), t.top());
        corners.emplace_back(t.left(), t.top() - want.height());
    }
    corners.emplace_back(area.topLeft());
    corners.emplace_back(area.right() + 1 - want.width(), area.top());
    corners.emplace_back(area.left(), area.bottom() + 1 - want.height());
    corners.emplace_back(area.right() + 1 - want.width(), area.bottom() + 1 - want.height());
    const auto areaOf = [](const QRect& q) { return q.isEmpty() ? 0LL : 1LL * q.width() * q.height(); };
    for (QPoint at : corners) {
        at.setX(std::max(at.x(), area.left()));
        at.setY(std::max(at.y(), area.top()));
        QRect r = QRect(at, want).intersected(area);
        if (r.isEmpty() || r.topLeft() != at)
            continue;
        for (const QRect& t : taken) {
            if (!r.intersects(t))
                continue;
            // Narrower up to its left edge, or shorter up to its top, whichever keeps more.
            const QRect narrower = t.left() > at.x() ? QRect(at, QSize(t.left() - at.x(), r.height())) : QRect();
            const QRect shorter = t.top() > at.y() ? QRect(at, QSize(r.width(), t.top() - at.y())) : QRect();
            r = areaOf(narrower) >= areaOf(shorter) ? narrower : shorter;
            if (r.isEmpty())
                break;
        }
        if (r.width() >= least.width() && r.height() >= least.height())
            return r;
    }
    return QRect();
}

// Puts the window beside its owner's window, within the owner's screen's available area, where
// it covers neither the owner nor another window open beside it: to its right, below it or
// beside another one, made smaller where it has to be, while that leaves it room enough to be
// of use. Otherwise, with no other window open, to the owner's right or below it (over the
// owner's central part, never its menu bar and toolbars); with others open, cascaded a
// caption's height under the lowest of them, so that every caption stays in sight.
// The window's frame is taken to be as thick as the owner's.
void PlaceBesideOwner(PictureWindow* w)
{
    QWidget* owner = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr;
    if (owner == nullptr || !owner->isVisible())
        return;
    const QScreen* screen = owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QRect ownerFrame = owner->frameGeometry();
    const QRect ownerClient = owner->geometry();
    const QMargins frame(ownerClient.left() - ownerFrame.left(), ownerClient.top() - ownerFrame.top(),
                         ownerFrame.right() - ownerClient.right(), ownerFrame.bottom() - ownerClient.bottom());
    // The top of what may be covered: the owner's central part, under its bars.
    int barsBottom = ownerClient.top();
    if (const auto* main = qobject_cast<const QMainWindow*>(owner); main != nullptr && main->centralWidget() != nullptr)
        barsBottom = main->centralWidget()->mapToGlobal(QPoint(0, 0)).y();

    QSize outer = w->size().grownBy(frame);
    const std::vector<QRect> others = OtherWindows(owner, w);
    std::vector<QRect> taken{ownerFrame};
    taken.insert(taken.end(), others.begin(), others.end());
    // Room enough: the row of controls and a good part of the picture.
    const QSize least = outer.boundedTo(QSize(480, 320));
    if (const QRect free = FreePlace(area, taken, outer, least); !free.isEmpty()) {
        w->resize(free.size().shrunkBy(frame));
        w->move(free.topLeft());
        return;
    }

    QPoint at;
    const bool right = ownerFrame.right() + outer.width() <= area.right();
    if (!others.empty()) {
        // A caption's height under the lowest window open beside the owner, as wide as it
        // comes and as tall as the screen lets it: it covers the windows under it below their
        // captions. Where that leaves too little, under the owner's bars instead, ending above
        // the highest caption of the others.
        const QRect* lowest = &others.front();
        int highest = others.front().top();
        for (const QRect& o : others) {
            if (o.top() > lowest->top())
                lowest = &o;
            highest = std::min(highest, o.top());
        }
        const int step = std::max(frame.top(), 28);
        const int shortest = std::min(outer.height(), 200);
        at = QPoint(lowest->left(), lowest->top() + step);
        int bottom = area.bottom() + 1;
        if (bottom - at.y() < shortest) {
            at = QPoint(ownerFrame.left(), std::max(area.top(), barsBottom));
            if (highest - at.y() >= shortest)
                bottom = highest;
        }
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
        outer = outer.boundedTo(QSize(area.right() + 1 - at.x(), bottom - at.y()));
        w->resize(outer.shrunkBy(frame));
        w->move(at);
        return;
    }
    if (right) {
        at = QPoint(ownerFrame.right() + 1, ownerFrame.top());
    } else {
        at = QPoint(ownerFrame.left(), ownerFrame.bottom() + 1);
        // Too little room below as well: as low as the screen lets it, over the owner's
        // central part but not its bars.
        if (at.y() + outer.height() > area.bottom() + 1)
            at.setY(std::max(area.bottom() + 1 - outer.height(), barsBottom));
    }
    outer = outer.boundedTo(area.size());
    at.setX(std::clamp(at.x(), area.left(), area.right() + 1 - outer.width()));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    // Over the owner, never over its bars: a window taller than the room under them is made
    // shorter instead (its picture scrolls).
    if (!right && barsBottom < area.bottom())
        at.setY(std::max(at.y(), barsBottom));
    outer.setHeight(std::min(outer.height(), area.bottom() + 1 - at.y()));
    w->resize(outer.shrunkBy(frame));
    w->move(at);
}
} // namespace

CPictureWnd::CPictureWnd() = default;

// The window goes while the object is still whole, so nothing in it calls back into a part
// of the object that is already gone.
CPictureWnd::~CPictureWnd() { DestroyWindow(); }

BOOL CPictureWnd::CreatePictureWnd(CWnd* pOwner, const char* lpszCaption, int cx, int cy, const char* lpszPosLabel,
                                   int nMin, int nMax, const char* lpszSaveLabel)
{
    if (m_hWnd != nullptr || cx <= 0 || cy <= 0 || nMin > nMax)
        return FALSE;
    QWidget* owner = afx::WidgetOf(pOwner);
    auto* w = new PictureWindow(owner != nullptr ? owner->window() : nullptr);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->setWindowTitle(QString::fromUtf8(lpszCaption != nullptr ? lpszCaption : ""));
    if (owner != nullptr)
        w->setWindowIcon(owner->window()->windowIcon());

    auto* scroll = new QScrollArea(w);
    w->scroll = scroll;
    scroll->setObjectName(QStringLiteral("pictureScroll"));
    scroll->setBackgroundRole(QPalette::Base);
    w->picture = new PictureArea(cx, cy);
    scroll->setWidget(w->picture);

    auto* label = new QLabel(QString::fromUtf8(lpszPosLabel != nullptr ? lpszPosLabel : ""), w);
    w->slider = new QSlider(Qt::Horizontal, w);
    w->slider->setObjectName(QStringLiteral("positionSlider"));
    w->slider->setRange(nMin, nMax);
    w->slider->setSingleStep(1);
    w->slider->setPageStep(1);
    w->slider->setTickPosition(QSlider::TicksBelow);
    w->slider->setTickInterval(1);
    w->spin = new QSpinBox(w);
    w->spin->setObjectName(QStringLiteral("positionSpin"));
    w->spin->setRange(nMin, nMax);
    label->setBuddy(w->slider);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(w->slider, 1);
    row->addWidget(w->spin);
    if (lpszSaveLabel != nullptr) {
        auto* save = new QPushButton(QString::fromUtf8(lpszSaveLabel), w);
        save->setObjectName(QStringLiteral("saveButton"));
        save->setAutoDefault(false);
        row->addWidget(save);
        QObject::connect(save, &QPushButton::clicked, w, [w] {
            if (CPictureWnd* pWnd = OwnerOf(w))
                pWnd->OnSavePicture();
        });
    }
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(scroll, 1);
    layout->addLayout(row);

    m_nMin = nMin;
    m_nMax = nMax;
    m_cx = cx;
    m_cy = cy;
    m_nPos = nMin;
    QObject::connect(w->slider, &QSlider::valueChanged, w, [w](int v) {
        if (CPictureWnd* pWnd = OwnerOf(w))
            pWnd->PositionMoved(v);
    });
    QObject::connect(w->spin, qOverload<int>(&QSpinBox::valueChanged), w, [w](int v) {
        if (CPictureWnd* pWnd = OwnerOf(w))
            pWnd->PositionMoved(v);
    });
    w->WatchKeys();
    afx::AttachWidget(this, w);

    // Large enough for the whole picture and the row under it, if the screen has the room.
    const QMargins m = layout->contentsMargins();
    const int frame = 2 * scroll->frameWidth();
    QSize size(cx + frame + m.left() + m.right(),
               cy + frame + layout->spacing() + row->sizeHint().height() + m.top() + m.bottom());
    const QScreen* screen =
        owner != nullptr && owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr)
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    w->resize(size);
    return TRUE;
}

BOOL CPictureWnd::CreatePane(int cx, int cy)
{
    PictureWindow* w = WindowOf(this);
    auto* scroll = w != nullptr ? w->findChild<QScrollArea*>(QStringLiteral("pictureScroll")) : nullptr;
    if (scroll == nullptr || w->pane != nullptr || cx <= 0 || cy <= 0)
        return FALSE;
    // The picture and the pane one under the other (or side by side: ArrangeAreas), scrolling
    // together.
    auto* both = new QWidget;
    both->setBackgroundRole(QPalette::Base);
    auto* grid = new QGridLayout(both);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    scroll->takeWidget();
    grid->addWidget(w->picture, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    w->pane = new PictureArea(cx, cy, kPaneArea);
    grid->addWidget(w->pane, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(both);
    w->pane->installEventFilter(w);

    QSize size = w->size() + QSize(std::max(0, cx - m_cx), cy);
    const QScreen* screen = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr)
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    w->resize(size.expandedTo(w->size()));
    return TRUE;
}

void CPictureWnd::InvalidatePane()
{
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->pane != nullptr)
        w->pane->update();
}

void CPictureWnd::ArrangeAreas(int cx, int cy, BOOL bPaneBeside)
{
    PictureWindow* w = WindowOf(this);
    if (w == nullptr || w->picture == nullptr || cx <= 0 || cy <= 0)
        return;
    if (w->picture->size() != QSize(cx, cy))
        w->picture->setFixedSize(cx, cy);
    m_cx = cx;
    m_cy = cy;
    auto* grid = w->pane != nullptr ? qobject_cast<QGridLayout*>(w->pane->parentWidget()->layout()) : nullptr;
    if (grid != nullptr) {
        const int row = bPaneBeside ? 0 : 1;
        const int column = bPaneBeside ? 1 : 0;
        if (grid->itemAtPosition(row, column) == nullptr || grid->itemAtPosition(row, column)->widget() != w->pane) {
            grid->removeWidget(w->pane);
            grid->addWidget(w->pane, row, column, Qt::AlignLeft | Qt::AlignTop);
        }
    }
    InvalidatePicture();
}

CPoint CPictureWnd::GetViewSize() const
{
    const PictureWindow* w = WindowOf(this);
    if (w == nullptr || w->scroll == nullptr)
        return CPoint(0, 0);
    const QSize room = w->scroll->maximumViewportSize();
    return CPoint(room.width(), room.height());
}

BOOL CPictureWnd::CreateStatusLine()
{
    PictureWindow* w = WindowOf(this);
    auto* layout = w != nullptr ? qobject_cast<QVBoxLayout*>(w->layout()) : nullptr;
    if (layout == nullptr || w->status != nullptr)
        return FALSE;
    w->status = new QLabel(w);
    w->status->setObjectName(QStringLiteral("statusLine"));
    // One line of the height of a text whatever it holds, so that the window keeps its size.
    w->status->setMinimumHeight(w->status->fontMetrics().height());
    w->status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(w->status);
    w->resize(w->size() + QSize(0, layout->spacing() + w->status->minimumHeight()));
    return TRUE;
}

void CPictureWnd::SetStatusText(const CString& strText)
{
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->status != nullptr && w->status->text() != afx::ToQString(strText))
        w->status->setText(afx::ToQString(strText));
}

void CPictureWnd::ShowAndActivate()
{
    PictureWindow* w = WindowOf(this);
    if (w == nullptr)
        return;
    if (!w->placed) {
        PlaceBesideOwner(w);
        w->placed = true;
    }
    w->show();
    w->raise();
    w->activateWindow();
    if (w->slider != nullptr)
        w->slider->setFocus();
}

void CPictureWnd::SetPos(int nPos)
{
    nPos = std::clamp(nPos, m_nMin, m_nMax);
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->slider != nullptr)
        w->slider->setValue(nPos); // the slider tells PositionMoved
    else
        PositionMoved(nPos);
}

void CPictureWnd::SetRange(int nMin, int nMax)
{
    if (nMin > nMax)
        return;
    m_nMin = nMin;
    m_nMax = nMax;
    if (PictureWindow* w = WindowOf(this)) {
        const QSignalBlocker blockSlider(w->slider);
        const QSignalBlocker blockSpin(w->spin);
        if (w->slider != nullptr)
            w->slider->setRange(nMin, nMax);
        if (w->spin != nullptr)
            w->spin->setRange(nMin, nMax);
    }
    // The controls may have limited their values already, with their signals blocked.
    PositionMoved(std::clamp(m_nPos, m_nMin, m_nMax));
}

void CPictureWnd::PositionMoved(int nPos)
{
    if (PictureWindow* w = WindowOf(this)) {
        // Both controls show the one position.
        if (w->slider != nullptr && w->slider->value() != nPos) {
            const QSignalBlocker block(w->slider);
            w->slider->setValue(nPos);
        }
        if (w->spin != nullptr && w->spin->value() != nPos) {
            const QSignalBlocker block(w->spin);
            w->spin->setValue(nPos);
        }
    }
    if (nPos == m_nPos)
        return;
    m_nPos = nPos;
    OnPosChanged(nPos);
}

void CPictureWnd::EnablePosControl(BOOL bEnable)
{
    PictureWindow* w = WindowOf(this);
    if (w == nullptr)
        return;
    if (w->slider != nullptr)
        w->slider->setEnabled(bEnable != FALSE);
    if (w->spin != nullptr)
        w->spin->setEnabled(bEnable != FALSE);
}

void CPictureWnd::InvalidatePicture()
{
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->picture != nullptr) {
        w->picture->MarkStale();
        w->picture->update();
    }
}

void CPictureWnd::KeepPicture()
{
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->picture != nullptr) {
        w->picture->KeepPicture();
        w->picture->update();
    }
}

void CPictureWnd::InvalidateOver()
{
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->picture != nullptr)
        w->picture->update();
}

void CPictureWnd::UpdatePicture()
{
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->picture != nullptr)
        w->picture->repaint();
}

CString CPictureWnd::PromptPictureFileName(const char* lpszCaption, const char* lpszFilter, const char* lpszProposed)
{
    return PromptSaveFileName(this, lpszCaption, lpszFilter, lpszProposed);
}

CString CPictureWnd::PromptSaveFileName(CWnd* pOwner, const char* lpszCaption, const char* lpszFilter,
                                        const char* lpszProposed)
{
    QWidget* owner = afx::WidgetOf(pOwner);
    if (owner != nullptr)
        owner = owner->window();
    QFileDialog dlg(owner, QString::fromUtf8(lpszCaption != nullptr ? lpszCaption : ""));
    // The toolkit's own dialog, in Japanese like the program's other file dialogs.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    if (lpszFilter != nullptr)
        dlg.setNameFilter(QString::fromUtf8(lpszFilter));
    if (lpszProposed != nullptr)
        dlg.selectFile(QString::fromUtf8(lpszProposed));
    afx::FitFileDialogColumns(dlg, owner);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return CString();
    return afx::FromQString(dlg.selectedFiles().constFirst());
}

CString CPictureWnd::PromptOpenFileName(CWnd* pOwner, const char* lpszCaption, const char* lpszFilter)
{
    QWidget* owner = afx::WidgetOf(pOwner);
    QFileDialog dlg(owner != nullptr ? owner->window() : nullptr,
                    QString::fromUtf8(lpszCaption != nullptr ? lpszCaption : ""));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (lpszFilter != nullptr)
        dlg.setNameFilter(QString::fromUtf8(lpszFilter));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return CString();
    return afx::FromQString(dlg.selectedFiles().constFirst());
}

BOOL CPictureWnd::SavePicture(const char* lpszPathName, int* pnError)
{
    if (pnError != nullptr)
        *pnError = 0;
    int cx = 0;
    int cy = 0;
    GetSavedPictureSize(cx, cy);
    if (cx <= 0 || cy <= 0)
        return FALSE;
    CFileDC dc;
    BOOL ok = dc.Create(lpszPathName, cx, cy);
    if (ok) {
        OnDrawSavedPicture(&dc);
        ok = dc.Close();
    }
    if (!ok && pnError != nullptr)
        *pnError = dc.GetError();
    return ok;
}

void CPictureWnd::GetSavedPictureSize(int& cx, int& cy) const
{
    cx = m_cx;
    cy = m_cy;
}

void CPictureWnd::OnDrawSavedPicture(CDC* pDC) { OnDraw(pDC); }

void CPictureWnd::OnPosChanged(int) {}

void CPictureWnd::OnDrawKept(CDC*) {}

void CPictureWnd::OnDrawOver(CDC*) {}

void CPictureWnd::OnSavePicture() {}

void CPictureWnd::OnDrawPane(CDC*) {}

void CPictureWnd::OnAreaLButtonDown(int, CPoint) {}

BOOL CPictureWnd::OnAreaKeyDown(UINT) { return FALSE; }

BOOL CPictureWnd::OnAreaMouseWheel(int, CPoint, int, UINT) { return FALSE; }

void CPictureWnd::OnViewSize(int, int) {}

void CPictureWnd::OnAreaMouseMove(int, CPoint) {}

void CPictureWnd::OnAreaMouseLeave(int) {}
