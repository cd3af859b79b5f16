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
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/core/resources.h"
#include "framework/draw/filedc.h"
#include "framework/draw/dcnative.h"
#include "framework/draw/keptdrawing.h"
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
    PictureArea(int cx, int cy, int nArea = CPictureWnd::kPictureArea) : m_nArea(nArea), m_logical(cx, cy)
    {
        setObjectName(nArea == CPictureWnd::kPaneArea ? QStringLiteral("pane") : QStringLiteral("picture"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setBackgroundRole(QPalette::Base);
        setFocusPolicy(Qt::ClickFocus);
        setMouseTracking(true);
        setFixedSize(cx, cy);
    }

    // The area's size in the picture's units, and the scale it is shown at.
    QSize Logical() const { return m_logical; }
    void SetScale(double scale)
    {
        if (scale == m_scale)
            return;
        m_scale = scale;
        setFixedSize(std::max(1, qRound(m_logical.width() * scale)), std::max(1, qRound(m_logical.height() * scale)));
        m_bKeptValid = false;
        Invalidate();
    }

    // The area takes another size in the picture's units, shown at the scale it has.
    void SetLogical(QSize logical)
    {
        if (logical == m_logical)
            return;
        m_logical = logical;
        setFixedSize(std::max(1, qRound(m_logical.width() * m_scale)),
                     std::max(1, qRound(m_logical.height() * m_scale)));
        m_bKeptValid = false;
        Invalidate();
    }

    // The picture is kept from now on, and drawn whole at the next paint.
    void KeepPicture()
    {
        m_bKeep = true;
        m_bKeptValid = false;
        window()->installEventFilter(this);
        Invalidate();
    }
    bool Keeps() const { return m_bKeep; }
    // The picture may have changed: a kept one is brought up to date, where it changed, before
    // the next paint; another is painted whole.
    void Invalidate()
    {
        if (!m_bKeep) {
            update();
            return;
        }
        m_bStale = true;
        m_bOverStale = true;
        AskForRefresh();
    }
    // The layer over the kept picture may have changed.
    void InvalidateOver()
    {
        if (!m_bKeep) {
            update();
            return;
        }
        m_bOverStale = true;
        AskForRefresh();
    }
    // The kept picture is drawn afresh, whole, as at its first paint.
    void InvalidateWhole()
    {
        m_bKeptValid = false;
        Invalidate();
    }
    // Brings the kept picture up to date where it changed and marks for painting what changed
    // on the screen; returns what is marked and not yet painted, of what is in sight (a part
    // scrolled out of sight is painted from the kept image when it comes into sight). Only
    // while the area shows.
    QRegion BringUpToDate()
    {
        if (!isVisible())
            return QRegion();
        Refresh(QRegion());
        m_pending &= visibleRegion();
        return m_pending;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window is about to paint what is marked: the kept picture first marks what changed.
        if (watched == window() && event->type() == QEvent::UpdateRequest) {
            m_bRefreshAsked = false;
            if (isVisible())
                Refresh(QRegion());
        }
        return QWidget::eventFilter(watched, event);
    }
    void changeEvent(QEvent* event) override
    {
        // Another ground colour: nothing of the kept picture holds.
        if (event->type() == QEvent::PaletteChange)
            m_bKeptValid = false;
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        CPictureWnd* pWnd = OwnerOf(this);
        const CPictureLook look = pWnd != nullptr ? pWnd->GetPictureLook() : CPictureLook{};
        if (pWnd == nullptr || !m_bKeep) {
            painter.fillRect(event->rect(), Ground(look));
            if (pWnd == nullptr)
                return;
            CDC dc;
            CDCSurface surface;
            Attach(dc, surface, painter);
            afx::DrawInLook(&dc, look, m_scale, [this, pWnd](CDC* pDC) {
                if (m_nArea == CPictureWnd::kPaneArea)
                    pWnd->OnDrawPane(pDC);
                else
                    pWnd->OnDraw(pDC);
            });
            afx::DetachPainter(dc);
            return;
        }
        // The kept layer, brought up to date, then the layer over it as last drawn. The kept
        // image is copied a rectangle at a time, each its own clip, which copies it whole rows
        // at once.
        Refresh(event->region());
        m_pending -= event->region();
        const qreal dpr = devicePixelRatioF();
        for (const QRect& r : event->region()) {
            painter.setClipRect(r);
            painter.drawImage(r, m_kept, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
        }
        painter.setClipping(false);
        CDC dc;
        CDCSurface surface;
        if (m_bOverDirect) {
            // Scaled or in the lecture look, the layer over the picture is drawn as it is asked
            // for; the pane has none.
            Attach(dc, surface, painter);
            if (m_nArea != CPictureWnd::kPaneArea)
                afx::DrawInLook(&dc, look, m_scale, [pWnd](CDC* pDC) { pWnd->OnDrawOver(pDC); });
        } else {
            afx::AttachPainter(dc, surface, &painter, size());
            m_over.Replay(&dc, event->rect());
        }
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
            const QPoint at = InUnits(event->position());
            pWnd->OnAreaLButtonDown(m_nArea, CPoint(at.x(), at.y()));
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (CPictureWnd* pWnd = OwnerOf(this)) {
            const QPoint at = InUnits(event->position());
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
    // A context on painter in the picture's units: the area's pixels at scale 1, else scaled.
    void Attach(CDC& dc, CDCSurface& surface, QPainter& painter) const
    {
        if (m_scale == 1.0) {
            afx::AttachPainter(dc, surface, &painter, size());
            return;
        }
        painter.scale(m_scale, m_scale);
        afx::AttachPainter(dc, surface, &painter, m_logical);
    }
    // A point of the area in the picture's units.
    QPoint InUnits(QPointF at) const
    {
        return QPoint(static_cast<int>(std::floor(at.x() / m_scale)), static_cast<int>(std::floor(at.y() / m_scale)));
    }

    void AskForRefresh()
    {
        if (m_bRefreshAsked)
            return;
        m_bRefreshAsked = true;
        QCoreApplication::postEvent(window(), new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

    // The ground the picture is drawn on: the lecture look's is white whatever the palette says.
    QColor Ground(const CPictureLook& look) const
    {
        return look.m_bLecture ? QColor(255, 255, 255) : palette().color(QPalette::Base);
    }

    // Draws again in the kept image what changed in the kept layer since it was drawn (all of
    // it when nothing of it holds), records the layer over it again when that may have
    // changed, and marks for painting what changed on the screen, except what is being
    // painted now. Scaled or in the lecture look the kept layer is drawn whole each time it may
    // have changed, and the layer over it is drawn as it is painted: the calls are compared
    // only where they are drawn as they were made, one unit to the pixel.
    void Refresh(const QRegion& painting)
    {
        CPictureWnd* pWnd = OwnerOf(this);
        if (pWnd == nullptr)
            return;
        const CPictureLook look = pWnd->GetPictureLook();
        const bool asMade = m_scale == 1.0 && !look.m_bLecture;
        // The kept layer at the window's own pixel density, so that it is copied pixel for
        // pixel; drawn whole at any other density than one pixel to the unit.
        const qreal dpr = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * dpr).toSize();
        const bool whole = !m_bKeptValid || dpr != 1.0 || !asMade || look != m_lookDrawn || m_kept.size() != pixels ||
                           m_kept.devicePixelRatio() != dpr;
        std::vector<QRect> changed;
        if (whole && m_kept.size() != pixels)
            m_kept = QImage(pixels, QImage::Format_RGB32);
        const auto drawKept = [this, pWnd](CDC* pDC) {
            if (m_nArea == CPictureWnd::kPaneArea)
                pWnd->OnDrawPane(pDC);
            else
                pWnd->OnDrawKept(pDC);
        };
        if (m_bStale || whole) {
            if (!asMade) {
                m_kept.setDevicePixelRatio(dpr);
                m_kept.fill(Ground(look));
                QPainter keptPainter(&m_kept);
                CDC dc;
                CDCSurface surface;
                Attach(dc, surface, keptPainter);
                afx::DrawInLook(&dc, look, m_scale, drawKept);
                afx::DetachPainter(dc);
                m_drawn.Clear();
                changed = {rect()};
            } else {
                m_next.Record(&m_kept, size(), drawKept);
                if (whole) {
                    m_kept.setDevicePixelRatio(dpr);
                    m_kept.fill(Ground(look));
                    changed = {rect()};
                } else {
                    changed = m_next.DifferencesFrom(m_drawn);
                }
                if (!changed.empty()) {
                    // Each rectangle erased and drawn again on its own, clipped to it.
                    QPainter keptPainter(&m_kept);
                    for (const QRect& r : changed) {
                        if (!whole) {
                            keptPainter.setClipRect(r);
                            keptPainter.fillRect(r, Ground(look));
                        }
                        CDC dc;
                        CDCSurface surface;
                        afx::AttachPainter(dc, surface, &keptPainter, size());
                        m_next.Replay(&dc, r);
                        afx::DetachPainter(dc);
                    }
                }
                std::swap(m_drawn, m_next);
            }
            m_bStale = false;
            m_bKeptValid = asMade;
            m_lookDrawn = look;
        }
        QRegion marked;
        for (const QRect& r : changed)
            marked += r;
        if (m_bOverStale || whole) {
            m_bOverDirect = !asMade;
            if (!asMade) {
                m_over.Clear();
                marked = QRegion(rect());
            } else {
                // The pane has no layer over it.
                m_next.Record(&m_kept, size(), [this, pWnd](CDC* pDC) {
                    if (m_nArea != CPictureWnd::kPaneArea)
                        pWnd->OnDrawOver(pDC);
                });
                if (whole)
                    marked = QRegion(rect());
                else
                    for (const QRect& r : m_next.DifferencesFrom(m_over))
                        marked += r;
                std::swap(m_over, m_next);
            }
            m_bOverStale = false;
        }
        marked -= painting;
        if (!marked.isEmpty()) {
            m_pending += marked;
            update(marked);
        }
    }

    int m_nArea;
    QSize m_logical;
    double m_scale{1.0};
    bool m_bKeep{false};
    // What the kept picture needs: its layer drawn again where it changed (m_bStale), the layer
    // over it recorded again (m_bOverStale), a refresh asked of the window's next paint.
    bool m_bStale{true};
    bool m_bOverStale{true};
    bool m_bRefreshAsked{false};
    // Whether m_kept holds m_drawn's pixels.
    bool m_bKeptValid{false};
    QImage m_kept;
    afx::KeptDrawing m_drawn; // the calls m_kept was drawn with
    afx::KeptDrawing m_over;  // the layer over it, as last recorded
    afx::KeptDrawing m_next;  // the recording being compared, kept for its room
    QRegion m_pending;        // marked for painting, not painted yet
    CPictureLook m_lookDrawn; // the look m_kept was drawn in
    // Whether the layer over the kept picture is drawn as it is painted, not from m_over.
    bool m_bOverDirect{false};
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

    // Shows the picture and the pane at the scale the owner's look asks for: fitted, the
    // picture whole in the room the scroll area has and as large as the room lets it, with a
    // pane under it at the same scale that scrolls into sight (without a pane nothing is left to
    // scroll to, and there are no scroll bars); else half as large again in the lecture look,
    // else as they are.
    void Rescale()
    {
        CPictureWnd* pWnd = OwnerOf(this);
        if (pWnd == nullptr || scroll == nullptr || picture == nullptr)
            return;
        const CPictureLook& look = pWnd->GetPictureLook();
        const Qt::ScrollBarPolicy bars =
            look.m_bFit && pane == nullptr ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
        scroll->setHorizontalScrollBarPolicy(bars);
        scroll->setVerticalScrollBarPolicy(bars);
        const QSize own = picture->Logical();
        // The room without scroll bars, which does not change as they come and go; less the
        // bars that the pane will need.
        QSize room = scroll->maximumViewportSize();
        double scale = look.ScaleFor(own.width(), own.height(), room.width(), room.height());
        if (look.m_bFit && pane != nullptr) {
            const QSize all(std::max(own.width(), pane->Logical().width()), own.height() + pane->Logical().height());
            if (all.height() * scale > room.height())
                room.setWidth(room.width() - scroll->verticalScrollBar()->sizeHint().width());
            if (all.width() * scale > room.width())
                room.setHeight(room.height() - scroll->horizontalScrollBar()->sizeHint().height());
            scale = look.ScaleFor(own.width(), own.height(), room.width(), room.height());
        }
        picture->SetScale(scale);
        if (pane != nullptr)
            pane->SetScale(scale);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The owner learns the room its picture has (its layout may follow it), and a fitted
        // picture follows that room.
        if (event->type() == QEvent::Resize && watched == scroll) {
            if (CPictureWnd* pWnd = OwnerOf(this)) {
                const QSize room = scroll->maximumViewportSize();
                pWnd->OnViewSize(room.width(), room.height());
            }
        }
        if (event->type() == QEvent::Resize && scroll != nullptr && watched == scroll->viewport()) {
            if (CPictureWnd* pWnd = OwnerOf(this); pWnd != nullptr && pWnd->GetPictureLook().m_bFit)
                Rescale();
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
    // The picture as large as the look shows it when it is not fitted to the window.
    const double magnify = m_look.m_bFit ? 1.0 : m_look.ScaleFor(cx, cy, 0, 0);
    QSize size(qRound(cx * magnify) + frame + m.left() + m.right(),
               qRound(cy * magnify) + frame + layout->spacing() + row->sizeHint().height() + m.top() + m.bottom());
    const QScreen* screen =
        owner != nullptr && owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr)
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    w->resize(size);
    if (!m_look.IsPlain())
        w->Rescale();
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

    const double magnify = m_look.m_bFit ? 1.0 : m_look.ScaleFor(cx, cy, 0, 0);
    QSize size = w->size() + QSize(qRound(std::max(0, cx - m_cx) * magnify), qRound(cy * magnify));
    const QScreen* screen = w->screen() != nullptr ? w->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr)
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    w->resize(size.expandedTo(w->size()));
    if (!m_look.IsPlain())
        w->Rescale();
    return TRUE;
}

void CPictureWnd::InvalidatePane()
{
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->pane != nullptr)
        w->pane->Invalidate();
}

void CPictureWnd::ArrangeAreas(int cx, int cy, BOOL bPaneBeside)
{
    PictureWindow* w = WindowOf(this);
    if (w == nullptr || w->picture == nullptr || cx <= 0 || cy <= 0)
        return;
    w->picture->SetLogical(QSize(cx, cy));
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
    // Fitted or in the lecture look, the new size is shown at the scale the look gives it.
    if (!m_look.IsPlain())
        w->Rescale();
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

void CPictureWnd::SetPictureLook(const CPictureLook& look)
{
    if (look == m_look)
        return;
    m_look = look;
    PictureWindow* w = WindowOf(this);
    if (w == nullptr)
        return;
    // The layout may follow the look (a window's picture needs more room in the lecture look).
    const CPoint room = GetViewSize();
    OnViewSize(room.x, room.y);
    w->Rescale();
    InvalidatePicture();
    InvalidatePane();
}

void CPictureWnd::InvalidatePicture()
{
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->picture != nullptr)
        w->picture->Invalidate();
}

void CPictureWnd::InvalidateWholePicture()
{
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->picture != nullptr)
        w->picture->InvalidateWhole();
    if (w != nullptr && w->pane != nullptr)
        w->pane->InvalidateWhole();
}

void CPictureWnd::KeepPicture()
{
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->picture != nullptr) {
        w->picture->KeepPicture();
        w->picture->update();
    }
    // The pane under it, kept alike.
    if (w != nullptr && w->pane != nullptr) {
        w->pane->KeepPicture();
        w->pane->update();
    }
}

void CPictureWnd::InvalidateOver()
{
    PictureWindow* w = WindowOf(this);
    if (w != nullptr && w->picture != nullptr)
        w->picture->InvalidateOver();
}

void CPictureWnd::UpdatePicture()
{
    PictureWindow* w = WindowOf(this);
    if (w == nullptr || w->picture == nullptr)
        return;
    if (!w->picture->Keeps()) {
        w->picture->repaint();
        return;
    }
    // A kept picture, and its kept pane, paint only what changed: both marked, then painted
    // together, in one paint of the window.
    const QRegion pane = w->pane != nullptr && w->pane->Keeps() ? w->pane->BringUpToDate() : QRegion();
    const QRegion marked = w->picture->BringUpToDate();
    if (!marked.isEmpty())
        w->picture->repaint(marked);
    else if (!pane.isEmpty())
        w->pane->repaint(pane);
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
    // In the lecture look, as the renderer draws it: half as large again, its pens thick.
    const double magnify = m_look.m_bLecture ? CPictureLook::kLectureMagnify : 1.0;
    BOOL ok = m_look.m_bLecture ? dc.CreateFitted(lpszPathName, cx, cy, static_cast<int>(cx * magnify),
                                                  static_cast<int>(cy * magnify))
                                : dc.Create(lpszPathName, cx, cy);
    if (ok) {
        afx::DrawInLook(&dc, m_look, magnify, [this](CDC* pDC) { OnDrawSavedPicture(pDC); });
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
