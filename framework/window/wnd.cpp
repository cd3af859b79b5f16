
/*
 * Ties each CWnd to a Qt widget through a small heap record of the widget and its owner, and turns
 * window operations into calls on that widget. AttachWidget makes the record, enters it in a map
 * keyed by widget and listens for the widget's destruction. The link ends in one of two ways: the
 * widget dies first and the signal handler clears the owner, or DetachWidget takes the widget
 * away, as the destructor does. GetParentFrame uses the map to turn parent widgets back into CWnd
 * objects.
 */
#include <unordered_map>

#include "framework/draw/dc.h"
#include "framework/window/frame.h"
#include "framework/window/wndnative.h"
#include "framework/window/shellnative.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

namespace {
// Which native window each widget of a CWnd is, for finding a window's frame.
std::unordered_map<const QWidget*, HWND__*>& Handles()
{
    static std::unordered_map<const QWidget*, HWND__*> handles;
    return handles;
}
void ForgetHandle(HWND__* h)
{
    // Searched by record, not by widget: when the destroyed signal arrives, the record's QPointer
    // is already null and can't supply the key.
    for (auto it = Handles().begin(); it != Handles().end(); ++it)
        if (it->second == h) {
            Handles().erase(it);
            return;
        }
}
} // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    // The object goes first: the native window must no longer call back into it.
    if (QWidget* w = afx::DetachWidget(this)) {
        w->disconnect();
        delete w;
    }
}

QWidget* afx::WidgetOf(const CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->m_hWnd != nullptr ? pWnd->m_hWnd->widget.data() : nullptr;
}

QWidget* afx::DetachWidget(CWnd* pWnd)
{
    if (pWnd == nullptr || pWnd->m_hWnd == nullptr)
        return nullptr;
    HWND__* h = pWnd->m_hWnd;
    QWidget* w = h->widget.data();
    // The handler connected in AttachWidget holds h, which is freed below; left connected, it
    // would read freed memory when the widget dies later.
    if (w != nullptr)
        QObject::disconnect(w, &QObject::destroyed, nullptr, nullptr);
    h->owner = nullptr;
    ForgetHandle(h);
    delete h;
    pWnd->m_hWnd = nullptr;
    return w;
}

// pWnd must have no native window yet: its old record would be overwritten here without being
// freed.
void afx::AttachWidget(CWnd* pWnd, QWidget* w)
{
    auto* h = new HWND__;
    h->widget = w;
    h->owner = pWnd;
    pWnd->m_hWnd = h;
    Handles()[w] = h;
    QObject::connect(w, &QObject::destroyed, [h] {
        // The native window has gone (closed, or deleted with its parent).
        if (h->owner != nullptr) {
            CWnd* owner = h->owner;
            owner->m_hWnd = nullptr;
            h->owner = nullptr;
            ForgetHandle(h);
            delete h;
            // Comes last, with the record already gone, so that an override may delete the object.
            owner->PostNcDestroy();
        }
    });
}

BOOL CWnd::InvalidateRect(LPCRECT lpRect, BOOL /*bErase: every paint erases first*/)
{
    QWidget* w = afx::WidgetOf(this);
    if (w == nullptr)
        return FALSE;
    // A RECT leaves out its right and bottom edges, while a QRect made from two points includes
    // them: left 10 and right 20 mean pixels 10 to 19.
    if (lpRect == nullptr)
        w->update();
    else
        w->update(QRect(QPoint(lpRect->left, lpRect->top), QPoint(lpRect->right - 1, lpRect->bottom - 1)));
    return TRUE;
}

void CWnd::UpdateWindow()
{
    if (QWidget* w = afx::WidgetOf(this))
        w->repaint();
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    QWidget* w = afx::WidgetOf(this);
    if (w == nullptr)
        return FALSE;
    const BOOL wasVisible = w->isVisible() ? TRUE : FALSE;
    w->setVisible(nCmdShow != SW_HIDE);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    QWidget* w = afx::WidgetOf(this);
    return w != nullptr && w->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

BOOL CWnd::DestroyWindow()
{
    QWidget* w = afx::WidgetOf(this);
    if (w == nullptr)
        return FALSE;
    delete w; // the destroyed signal detaches this object
    return TRUE;
}

int CWnd::SendCreate(LPCREATESTRUCT lpCreateStruct)
{
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), WM_CREATE, CN_COMMAND, 0);
    if (pEntry == nullptr || pEntry->pfnCreate == nullptr)
        return 0;
    return (this->*pEntry->pfnCreate)(lpCreateStruct);
}

BOOL CWnd::SendMouseMessage(UINT nMessage, UINT nFlags, CPoint point)
{
    const AFX_MSGMAP_ENTRY* pEntry = FindMessageEntry(GetMessageMap(), nMessage, CN_COMMAND, 0);
    if (pEntry == nullptr)
        return FALSE;
    if (pEntry->sig == AfxSig::mouse && pEntry->pfnMouse != nullptr) {
        (this->*pEntry->pfnMouse)(nFlags, point);
        return TRUE;
    }
    if (pEntry->sig == AfxSig::plain && pEntry->pfnCommand != nullptr) {
        (this->*pEntry->pfnCommand)();
        return TRUE;
    }
    return FALSE;
}

CWnd* afx::WndFromWidget(const QWidget* w)
{
    if (w == nullptr)
        return nullptr;
    const auto it = Handles().find(w);
    return it != Handles().end() ? it->second->owner : nullptr;
}

CWindowFrame* CWnd::GetParentFrame() const
{
    const QWidget* w = afx::WidgetOf(this);
    // Starts at the parent, so a frame is not its own parent frame, and steps over widgets that
    // belong to no CWnd.
    for (w = w != nullptr ? w->parentWidget() : nullptr; w != nullptr; w = w->parentWidget()) {
        CWnd* pWnd = afx::WndFromWidget(w);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CWindowFrame)))
            return static_cast<CWindowFrame*>(pWnd);
    }
    return nullptr;
}

namespace {
// The address of the variable that holds the main window, so a later change of it is seen without
// another call.
CWnd* const* g_mainWndSlot = nullptr;
} // namespace

void afx::SetMainWndSlot(CWnd* const* slot) { g_mainWndSlot = slot; }

CWnd* AfxGetMainWnd() { return g_mainWndSlot != nullptr ? *g_mainWndSlot : nullptr; }
