#pragma once
// What the sources of the application object share within one run: the command line that
// the entry code keeps, whether the event loop runs, how start-up ended, and what the run
// has learned about its profile file, and the commands running. Included only by the
// application's own sources (app.cpp, appprofile.cpp, recentfiles.cpp, cmdline.cpp,
// entry.cpp, quit.cpp) and the frame's (frame.cpp).

#include <string>
#include <vector>

namespace afx::appstate {
// The command line given to AfxWinInit, word by word (argv[0] first).
inline std::vector<std::string> commandLine;
// Whether the event loop is running: the exit processing has not been reached yet.
inline bool inEventLoop = false;
// Start-up ended by a shell command that did its job (a document printed, the registration
// switches), not by a failure: the program then ends with status 0 instead of 1.
inline bool shellCommandDone = false;
// The profile file could not be read as it is; it is then left alone at the end as well.
inline bool profileUnusable = false;
// A problem with the profile is told to the user once a run.
inline bool profileProblemTold = false;

// The frame's commands running now (one inside another's modal box, for instance), and
// whether one of them has waited for a data file: until it has finished, a command that comes
// (from a timer, another window, the desktop's close) is kept for after it, so that nothing
// runs in the middle of a load while its window repaints.
inline int commandsRunning = 0;
inline bool commandWaited = false;

// The toolkit ends the program with exit() from inside the event loop when its connection to
// the X server breaks (the server went away after start-up): this run's changes to the
// profile are still written then. No box can be shown any more; a problem goes to standard
// error.
void SaveProfileAtLostDisplay();
} // namespace afx::appstate

namespace afx {
// Ends the event loop once the current command has finished (or at once, before it runs).
void PostQuit(int nExitCode);
// TRUE once PostQuit has been asked for and the loop has not yet ended.
bool QuitPosted();
void CancelQuit();
} // namespace afx
