#pragma once
// The bounds-checked C runtime calls that the program makes and that glibc lacks.

#include <cstdio>

#include "framework/core/types.h"

// Opens a file like fopen and stores the stream in *pFile (null on failure). Returns 0 on
// success, else an errno value. A directory is refused with EISDIR: to a reader of data files a
// directory is a file that cannot be opened. Opening never blocks, so a named pipe without a
// writer reads as an empty file instead of hanging the program.
errno_t fopen_s(std::FILE** pFile, const char* filename, const char* mode);
