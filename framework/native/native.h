#pragma once
// The framework's own view of the native objects behind its public classes. Included only
// by framework sources: this is where Qt meets the framework's handles.

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "framework/core/cstring.h"

class CDC;
class CWnd;

// The native window behind a CWnd.
struct HWND__ {
    QPointer<QWidget> widget;
    CWnd* owner{nullptr};
};

// What a CDC draws on: a painter that someone else began on a widget, an image, a printer,
// an SVG or PDF file, and the size of that surface in device units.
struct CDCSurface {
    QPainter* painter{nullptr};
    QSize size;
    std::optional<QFontMetrics> metrics; // the painter's font measured on it, kept by TextOut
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
// The device context's default font: a fixed-pitch Japanese font 16 units high.
QFont DefaultDCFont();
// Makes a CDC draw on painter, whose surface is size; prepares the painter's defaults.
void AttachPainter(CDC& dc, CDCSurface& surface, QPainter* painter, QSize size);
// Qt text from a CString and back.
inline QString ToQString(const CString& s) { return QString::fromUtf8(s.GetString(), s.GetLength()); }
inline CString FromQString(const QString& s) { return CString(s.toUtf8().toStdString()); }
} // namespace afx
