// Whether the X server that the program's window would open on is named, and the words for
// a server that does not answer. Whether it answers is left to the toolkit's own connection:
// a second one, opened and closed before it, would reset a server whose only client the
// program is, and the toolkit would then wait for the server to start again.
#include <cstdlib>
#include <cstring>

#include "framework/core/lang.h"
#include "framework/native/display.h"

namespace {
// The word after the last -display (or --display) option, or null.
const char* DisplayOption(int argc, char** argv)
{
    const char* option = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            option = argv[i + 1];
    return option;
}
} // namespace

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
    const char* option = DisplayOption(argc, argv);
    const char* name = option != nullptr ? option : std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return option != nullptr
                   ? AfxTr("-display で指定されたディスプレイの名前が空のため、ウィンドウを表示できません。")
                   : AfxTr("ディスプレイが設定されていない (DISPLAY が空の) ため、ウィンドウを表示できません。");
    return nullptr;
}

const char* afx::X11ConnectProblem(int argc, char** argv)
{
    return DisplayOption(argc, argv) != nullptr
               ? AfxTr("-display で指定された X ディスプレイに接続できないため、ウィンドウを表示できません。")
               : AfxTr("DISPLAY で指定された X ディスプレイに接続できないため、ウィンドウを表示できません。");
}
