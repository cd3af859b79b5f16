#pragma once
// The bounds-checked C runtime calls that the program makes and that glibc lacks.

#include <cstddef>
#include <cstdio>

#include "framework/core/types.h"

// How long reading a file that is not a regular file (a named pipe, a device) may take, from
// the moment it was opened; and how long opening any file, and each read of a regular file,
// may wait for a file system that does not answer (a network that hangs).
inline constexpr int AFX_READ_DEADLINE_SECONDS = 3;
// The longest word (a run of characters without white space) that a stream opened for
// reading hands out. No number needs nearly as much; formatted input gathers a whole word in
// memory, so a longer one would make the memory grow with it.
inline constexpr std::size_t AFX_MAX_WORD_LENGTH = 65536;

// Opens a file like fopen and stores the stream in *pFile (null on failure). Returns 0 on
// success, else an errno value. For reading (a mode "r" without "+"):
// - opening never waits: a named pipe without a writer reads as an empty file, and a
//   directory is refused with EISDIR (to a reader of data files, a file that cannot be opened);
// - a file that is not a regular file is read with a deadline: AFX_READ_DEADLINE_SECONDS after
//   it was opened, reading fails with ETIMEDOUT, so that a writer that never finishes cannot
//   hold the program;
// - opening, and each read of a regular file, is made on a thread of its own and fails with
//   ETIMEDOUT when it has not answered within AFX_READ_DEADLINE_SECONDS, so that a file
//   system that stops answering cannot hold the caller's thread (the call itself goes on by
//   itself until the system answers it);
// - a word longer than AFX_MAX_WORD_LENGTH fails the reading with EOVERFLOW where it passes
//   that length.
// A read that fails sets the stream's error indicator (ferror), also in the middle of a
// formatted conversion; AfxStreamError tells why.
errno_t fopen_s(std::FILE** pFile, const char* filename, const char* mode);

// Why reading from a stream that fopen_s opened for reading failed: ETIMEDOUT, EOVERFLOW or
// the system's error number of the failed read; 0 while no read has failed (and for any
// other stream).
errno_t AfxStreamError(std::FILE* stream);

// What a thread does while it waits for a file system's answer, called about every 10 ms:
// nothing by default; the framework's windows let themselves be repainted meanwhile.
using AfxWaitHook = void (*)();
void AfxSetFileWaitHook(AfxWaitHook hook);
