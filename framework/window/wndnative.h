#pragma once
// The native window behind a CWnd: its widget, and giving a window one or taking it away.
// Included only by framework sources.

#include <QPointer>
#include <QWidget>

#include "framework/native/native.h"

class CWnd;

struct HWND__ {
    QPointer<QWidget> widget;
    CWnd* owner{nullptr};
};

namespace afx {
// The widget behind a window, or null when it has none.
QWidget* WidgetOf(const CWnd* pWnd);
// Gives pWnd the native window w (which it then owns); w's destruction detaches it again.
void AttachWidget(CWnd* pWnd, QWidget* w);
// Takes pWnd's native window from it and returns it (null when it had none): pWnd no longer
// owns it, and the window no longer knows pWnd. For a window that must outlive its object a
// little, such as a button that is still handling its own click.
QWidget* DetachWidget(CWnd* pWnd);
} // namespace afx
