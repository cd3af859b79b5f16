#pragma once
// The View menu's options of how the screens look, beside the view: each kept in the
// profile's "Settings" section as 0 or 1 and off when there is no application or no value.
//   "FitWindow"    the pictures scaled to their windows and, printed, to the page
//   "LectureLook"  the lecture look: thick traces and marks, larger texts, on white
//   "NyquistMark"  the half of the sampling rate marked on the spectrum screen's plots

#include "framework/core/cstring.h"

inline constexpr const char* kFitWindowSetting = "FitWindow";
inline constexpr const char* kLectureLookSetting = "LectureLook";
inline constexpr const char* kNyquistMarkSetting = "NyquistMark";

BOOL LookSetting(const char* lpszEntry);
void WriteLookSetting(const char* lpszEntry, BOOL bOn);
