#pragma once
// Whether the program's window can be shown on an X server; plain C++, so that the Xlib
// source that answers it needs no toolkit header. Included only by framework sources.

namespace afx {
// Why the program cannot open its window on an X server (no DISPLAY, or none that answers),
// or null when it can, or when the toolkit will not use X (another platform was asked for,
// or a Wayland session is there). argc and argv are the program's command line.
const char* X11DisplayProblem(int argc, char** argv);
} // namespace afx
