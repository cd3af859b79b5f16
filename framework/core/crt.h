#pragma once
// The bounds-checked C runtime calls that the program makes and that glibc lacks.

#include <cstddef>
#include <cstdio>

#include "framework/core/types.h"

// How long opening and reading a whole file may take, from the moment it is opened: a
// named pipe whose writer never finishes and a file system that stops answering (a network
// that hangs) hold a reader no longer.
inline constexpr int AFX_READ_DEADLINE_SECONDS = 3;
// The longest word (a run of characters without white space) that a stream opened for
// reading hands out. No number needs nearly as much; formatted input gathers a whole word in
// memory, so a longer one would make the memory grow with it.
inline constexpr std::size_t AFX_MAX_WORD_LENGTH = 65536;

// Opens a file like fopen and stores the stream in *pFile (null on failure). Returns 0 on
// success, else an errno value. For reading (a mode "r" without "+"):
// - the file is opened and read by a small process of the program's own, which hands its
//   bytes over; the program waits for it no longer than AFX_READ_DEADLINE_SECONDS from the
//   opening to the last byte, and then gives it up: opening fails, or reading fails, with
//   ETIMEDOUT. A file system that never answers holds that process, never the program,
//   which can always go on and end;
// - opening never waits for a writer: a named pipe without one reads as an empty file, and
//   a directory is refused with EISDIR (to a reader of data files, a file that cannot be
//   opened);
// - the file is opened with the rights the program has at that moment, and a relative name
//   from its current folder;
// - a word longer than AFX_MAX_WORD_LENGTH fails the reading with EOVERFLOW where it passes
//   that length.
// A read that fails sets the stream's error indicator (ferror), also in the middle of a
// formatted conversion; AfxStreamError tells why.
errno_t fopen_s(std::FILE** pFile, const char* filename, const char* mode);

// Why reading from a stream that fopen_s opened for reading failed: ETIMEDOUT, EOVERFLOW or
// the system's error number of the failed read; 0 while no read has failed (and for any
// other stream).
errno_t AfxStreamError(std::FILE* stream);

// What a thread does while it waits for a data file: called with TRUE about every 10 ms
// while it waits (first after 10 ms, so that a file that answers at once never calls it),
// and once with FALSE when a file it waited for is closed or given up on. Nothing by default;
// the framework's windows let themselves be repainted meanwhile.
using AfxWaitHook = void (*)(BOOL bWaiting);
void AfxSetFileWaitHook(AfxWaitHook hook);
