#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "framework/docview/doc.h"
#include "framework/docview/frame.h"
#include "framework/native/firstframe.h"
#include "framework/draw/dcnative.h"
#include "framework/window/wndnative.h"
#include "framework/window/shellnative.h"
#include "framework/docview/view.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

const AFX_MSGMAP_ENTRY CView::messageEntries[] = {afx::EndOfMessageMap()};
constinit const AFX_MSGMAP CView::messageMap{&CWnd::messageMap, CView::messageEntries};
const AFX_MSGMAP* CView::GetMessageMap() const { return &messageMap; }

namespace {
// The view's native window: erases to the palette's base colour and lets the view draw.
class ViewWidget final : public QWidget {
public:
    explicit ViewWidget(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(false);
        setFocusPolicy(Qt::StrongFocus);
        // The view hears of every move of the mouse over it, not only of drags.
        setMouseTracking(true);
    }

protected:
    // The mouse goes to the view's message map: WM_MOUSEMOVE as it enters and moves,
    // WM_MOUSELEAVE as it leaves.
    void mouseMoveEvent(QMouseEvent* event) override
    {
        SendMouse(WM_MOUSEMOVE, FlagsOf(event->buttons(), event->modifiers()), event->position().toPoint());
        QWidget::mouseMoveEvent(event);
    }
    void enterEvent(QEnterEvent* event) override
    {
        SendMouse(WM_MOUSEMOVE, FlagsOf(QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers()),
                  event->position().toPoint());
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        SendMouse(WM_MOUSELEAVE, 0, QPoint());
        QWidget::leaveEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        CView* pView = m_hView();
        const bool lecture = pView != nullptr && pView->GetPictureLook().m_bLecture;
        // The lecture look is on white whatever the palette says.
        painter.fillRect(event->rect(), lecture ? QColor(255, 255, 255) : palette().color(QPalette::Base));
        if (pView == nullptr)
            return;
        CDC dc;
        CDCSurface surface;
        if (pView->GetPictureLook().IsPlain()) {
            afx::AttachPainter(dc, surface, &painter, size());
            pView->OnPrepareDC(&dc, nullptr);
            pView->OnDraw(&dc);
        } else {
            // The picture's units scaled to the window, texts and lines with them.
            const double scale = pView->GetPictureScale();
            painter.scale(scale, scale);
            afx::AttachPainter(dc, surface, &painter, (QSizeF(size()) / scale).toSize());
            pView->OnPrepareDC(&dc, nullptr);
            afx::DrawInLook(&dc, pView->GetPictureLook(), scale, [pView](CDC* pDC) { pView->OnDraw(pDC); });
        }
        afx::DetachPainter(dc);
        QuitAfterFirstPaintIfAsked();
    }

private:
    void SendMouse(UINT nMessage, UINT nFlags, QPoint at)
    {
        // While a menu is open it has the mouse: the view hears nothing, so the menu's
        // prompts keep the message pane.
        if (QApplication::activePopupWidget() != nullptr)
            return;
        CView* pView = m_hView();
        if (pView == nullptr)
            return;
        // In the picture's units, as the picture is drawn.
        if (!pView->GetPictureLook().IsPlain()) {
            const double scale = pView->GetPictureScale();
            at = QPoint(static_cast<int>(std::floor(at.x() / scale)), static_cast<int>(std::floor(at.y() / scale)));
        }
        pView->SendMouseMessage(nMessage, nFlags, CPoint(at.x(), at.y()));
    }
    static UINT FlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
    {
        UINT flags = 0;
        if (buttons & Qt::LeftButton)
            flags |= MK_LBUTTON;
        if (buttons & Qt::RightButton)
            flags |= MK_RBUTTON;
        if (buttons & Qt::MiddleButton)
            flags |= MK_MBUTTON;
        if (mods & Qt::ShiftModifier)
            flags |= MK_SHIFT;
        if (mods & Qt::ControlModifier)
            flags |= MK_CONTROL;
        return flags;
    }

    // A measurement aid for the start-up benchmark: once the first paint of a view is on the
    // screen the program tells so when asked (afx::TellFirstFrameShown), and with
    // TAVREL_QUIT_AFTER_FIRST_PAINT=1 in the environment it then ends cleanly (event loop, exit
    // processing), so that the time to the first picture can be taken from outside.
    static void QuitAfterFirstPaintIfAsked()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        const char* quit = std::getenv("TAVREL_QUIT_AFTER_FIRST_PAINT");
        const bool bQuit = quit != nullptr && std::strcmp(quit, "1") == 0;
        if (bQuit || std::getenv("TAVREL_FIRST_FRAME_FD") != nullptr)
            QTimer::singleShot(0, QCoreApplication::instance(), [bQuit] {
                afx::TellFirstFrameShown();
                if (bQuit)
                    QCoreApplication::exit(0);
            });
    }

    // The view whose window this is, or null once the view has let go of it (a view object
    // that is gone is never looked at).
    CView* m_hView() const { return static_cast<CView*>(afx::WndFromWidget(this)); }
};
} // namespace

CView::CView() = default;

CView::~CView()
{
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

CFrameWnd* CView::GetParentFrame() const
{
    CWindowFrame* pFrame = CWnd::GetParentFrame();
    return pFrame != nullptr && pFrame->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pFrame) : nullptr;
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) { return CWnd::PreCreateWindow(cs); }

BOOL CView::Create(CWnd* pParentWnd, UINT /*nID*/)
{
    if (m_hWnd != nullptr)
        return FALSE;
    CREATESTRUCT cs;
    cs.style = WS_CHILD | WS_VISIBLE;
    if (!PreCreateWindow(cs))
        return FALSE;
    QWidget* parent = afx::WidgetOf(pParentWnd);
    auto* w = new ViewWidget(parent);
    afx::AttachWidget(this, w);
    if (SendCreate(&cs) == -1) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pCmdUI, pHandlerInfo))
        return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pCmdUI, pHandlerInfo);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // One page unless the view set a page count.
    if (pInfo != nullptr && pInfo->GetMaxPage() == static_cast<UINT>(-1))
        pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    CDCSurface* s = pDC->m_pSurface;
    if (!m_look.m_bFit || s == nullptr || s->painter == nullptr || m_cxPicture <= 0 || m_cyPicture <= 0) {
        OnDraw(pDC);
        return;
    }
    // Fitted to the page: the picture as large as the printable area holds it within a margin of
    // a twentieth of the page's shorter side (about 10 mm on A4), at the top, centred across.
    const QSize page = s->size;
    const int margin = std::min(page.width(), page.height()) / 20;
    const QSize room = page.shrunkBy(QMargins(margin, margin, margin, margin));
    const double scale = m_look.ScaleFor(m_cxPicture, m_cyPicture, room.width(), room.height());
    QPainter* p = s->painter;
    afx::FlushLines(*s);
    p->save();
    p->translate(margin + (room.width() - scale * m_cxPicture) / 2.0, margin);
    p->scale(scale, scale);
    OnDraw(pDC);
    afx::FlushLines(*s);
    p->restore();
}

void CView::SetPictureLook(const CPictureLook& look, int cx, int cy)
{
    if (look == m_look && cx == m_cxPicture && cy == m_cyPicture)
        return;
    m_look = look;
    m_cxPicture = cx;
    m_cyPicture = cy;
    Invalidate(TRUE);
}

double CView::GetPictureScale() const
{
    const QWidget* w = afx::WidgetOf(this);
    return m_look.ScaleFor(m_cxPicture, m_cyPicture, w != nullptr ? w->width() : 0, w != nullptr ? w->height() : 0);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, long, CObject*) { Invalidate(TRUE); }

CString CView::GetIdleMessageNote() const { return CString(); }
