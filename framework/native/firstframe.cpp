// The first frame told to the start-up benchmark. Kept apart from the other sources: Xlib's
// headers define names that clash with the toolkit's.
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "framework/native/firstframe.h"

#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#endif

void afx::TellFirstFrameShown()
{
    const char* fd = std::getenv("TAVREL_FIRST_FRAME_FD");
    if (fd == nullptr || *fd < '0' || *fd > '9')
        return;
    char* end = nullptr;
    const long n = std::strtol(fd, &end, 10);
    if (*end != '\0' || n < 3 || n > 1024)
        return;
#if QT_CONFIG(xcb)
    // The frame went out with the paint; the server has shown it once it has answered.
    if (auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        if (Display* display = x11->display())
            XSync(display, False);
#endif
    const int sock = static_cast<int>(n);
    char byte = '1';
    ssize_t done = 0;
    while ((done = ::write(sock, &byte, 1)) < 0 && errno == EINTR) {
    }
    if (done == 1)
        while (::read(sock, &byte, 1) < 0 && errno == EINTR) {
        }
    ::close(sock);
}
