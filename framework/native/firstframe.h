#pragma once
// A measurement aid for the start-up benchmark (bench/startup): tells whoever started the
// program that its first frame is on the screen. Included only by framework sources.

namespace afx {
// With TAVREL_FIRST_FRAME_FD naming a socket that the program inherited: makes sure the
// display has shown what was painted (on an X server, a round trip after the frame was sent),
// writes one byte to the socket and waits for one byte back (or for the socket to close), so
// that the starter can read the program's memory at that moment. Does nothing without it.
void TellFirstFrameShown();
} // namespace afx
