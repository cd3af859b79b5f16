// The keyboard's lock state from the X server's keyboard indicators (XKB). Kept apart from
// the other sources: Xlib's headers define names that clash with the toolkit's.
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include "framework/core/ids.h"

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

BOOL AfxReadX11LockKey(UINT nIndicatorID);

BOOL AfxReadX11LockKey(UINT nIndicatorID)
{
#if QT_CONFIG(xcb)
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui != nullptr ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return FALSE;
    const char* name = nullptr;
    switch (nIndicatorID) {
    case ID_INDICATOR_CAPS: name = "Caps Lock"; break;
    case ID_INDICATOR_NUM: name = "Num Lock"; break;
    case ID_INDICATOR_SCRL: name = "Scroll Lock"; break;
    default: return FALSE;
    }
    // The indicator's number is looked up by its name once; its state is read each time.
    static int indices[3] = {-2, -2, -2};
    int& index = indices[nIndicatorID - ID_INDICATOR_CAPS];
    if (index == -2) {
        index = -1;
        const Atom atom = XInternAtom(display, name, True);
        int ndx = -1;
        if (atom != 0 && XkbGetNamedIndicator(display, atom, &ndx, nullptr, nullptr, nullptr))
            index = ndx;
    }
    if (index < 0)
        return FALSE;
    unsigned int state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != 0)
        return FALSE;
    return (state & (1u << index)) != 0 ? TRUE : FALSE;
#else
    (void)nIndicatorID;
    return FALSE;
#endif
}
