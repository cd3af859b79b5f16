#pragma once
// What the program says when its window cannot be shown on an X server; plain C++, and it
// never connects to the server itself: the toolkit's connection is the only one the program
// makes. Included only by framework sources.

namespace afx {
// Why the program cannot open its window on an X server, told before the toolkit starts:
// no display is named (DISPLAY, or the toolkit's -display option, is empty). Null when one
// is named, or when the toolkit will not use X (another platform was asked for, or a
// Wayland session is there). argc and argv are the program's command line. The answer is a
// whole sentence in the run's language.
const char* X11DisplayProblem(int argc, char** argv);

// What to say when the toolkit could not connect to the display that was named: which of
// -display and DISPLAY named it; a whole sentence in the run's language.
const char* X11ConnectProblem(int argc, char** argv);
} // namespace afx
