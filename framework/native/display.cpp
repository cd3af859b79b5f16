// Whether the X server that the program's window would open on can be reached. Kept apart
// from the toolkit's sources, whose names clash with Xlib's.
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

#include "framework/native/display.h"

const char* afx::X11DisplayProblem(int argc, char** argv)
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
    if (platform != nullptr && *platform != '\0' && std::strncmp(platform, "xcb", 3) != 0)
        return nullptr;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((platform == nullptr || *platform == '\0') && wayland != nullptr && *wayland != '\0')
        return nullptr;
    // The toolkit's -display option names the display in place of DISPLAY.
    const char* option = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            option = argv[i + 1];
    const char* name = option != nullptr ? option : std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return option != nullptr ? "the display named by -display is empty, so the window cannot be shown"
                                 : "no display is set (DISPLAY is empty), so the window cannot be shown";
    Display* display = XOpenDisplay(name);
    if (display == nullptr)
        return option != nullptr ? "cannot connect to the X display named by -display, so the window cannot be shown"
                                 : "cannot connect to the X display named by DISPLAY, so the window cannot be shown";
    XCloseDisplay(display);
    return nullptr;
}
