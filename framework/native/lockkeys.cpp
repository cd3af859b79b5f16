// The keyboard's lock state from the X server's keyboard indicators (XKB). Kept apart from
// the other sources: Xlib's headers define names that clash with the toolkit's.
//
// The panes are brought up to date every time the program is about to wait, which happens
// on every blink of a text cursor: asking the server each time would cost a round trip per
// pane and wake. The state is asked for once; after that the server tells the program of
// every change of its indicators (an XKB indicator notification, seen as it arrives among
// the window events), and the panes read what it said last.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdint>
#include <cstring>

#include "framework/core/ids.h"

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

BOOL AfxReadX11LockKey(UINT nIndicatorID);

namespace {
#if QT_CONFIG(xcb)
struct IndicatorWatch final : QAbstractNativeEventFilter {
    Display* display{nullptr};
    int eventBase{-1};
    unsigned int state{0};
    bool known{false};
    int index[3]{-1, -1, -1};

    // An indicator notification: the response type, the XKB event type, then the state of
    // all indicators as a 32-bit word at byte 12.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || message == nullptr || eventBase < 0)
            return false;
        const auto* bytes = static_cast<const unsigned char*>(message);
        if ((bytes[0] & 0x7f) == eventBase && bytes[1] == XkbIndicatorStateNotify) {
            std::uint32_t now = 0;
            std::memcpy(&now, bytes + 12, sizeof now);
            state = now;
            known = true;
        }
        return false; // the toolkit sees it too
    }

    void Read()
    {
        unsigned int now = 0;
        if (XkbGetIndicatorState(display, XkbUseCoreKbd, &now) == 0) {
            state = now;
            known = true;
        }
    }
};

IndicatorWatch* Watch()
{
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui != nullptr ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    static IndicatorWatch* watch = nullptr;
    if (watch != nullptr && watch->display == display)
        return watch;
    if (watch != nullptr) {
        // Another application object (tests start several in one process), another server.
        QCoreApplication* app = QCoreApplication::instance();
        if (app != nullptr)
            app->removeNativeEventFilter(watch);
        delete watch;
        watch = nullptr;
    }
    if (display == nullptr)
        return nullptr;
    watch = new IndicatorWatch;
    watch->display = display;
    // Each indicator's number is looked up by its name once.
    const char* names[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    for (int i = 0; i < 3; ++i) {
        const Atom atom = XInternAtom(display, names[i], True);
        int ndx = -1;
        if (atom != 0 && XkbGetNamedIndicator(display, atom, &ndx, nullptr, nullptr, nullptr))
            watch->index[i] = ndx;
    }
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor) &&
        XkbSelectEvents(display, XkbUseCoreKbd, XkbIndicatorStateNotifyMask, XkbIndicatorStateNotifyMask)) {
        watch->eventBase = eventBase;
        QCoreApplication::instance()->installNativeEventFilter(watch);
        XFlush(display);
    }
    watch->Read();
    return watch;
}
#endif
} // namespace

BOOL AfxReadX11LockKey([[maybe_unused]] UINT nIndicatorID)
{
#if QT_CONFIG(xcb)
    if (nIndicatorID < ID_INDICATOR_CAPS || nIndicatorID > ID_INDICATOR_SCRL)
        return FALSE;
    IndicatorWatch* watch = Watch();
    if (watch == nullptr)
        return FALSE;
    // Without notifications from the server, its state is asked for each time.
    if (watch->eventBase < 0 || !watch->known)
        watch->Read();
    const int index = watch->index[nIndicatorID - ID_INDICATOR_CAPS];
    if (index < 0 || !watch->known)
        return FALSE;
    return (watch->state & (1u << index)) != 0 ? TRUE : FALSE;
#else
    return FALSE;
#endif
}
