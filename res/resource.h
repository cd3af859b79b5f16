#pragma once
// The program's own resource and command numbers. The framework's standard numbers
// (ID_FILE_NEW and the rest) come from framework/core/ids.h.

#include "framework/core/ids.h"

inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDP_OLE_INIT_FAILED = 100;
inline constexpr UINT IDR_MAINFRAME = 128;

// The analysis commands; 32775 is not used.
inline constexpr UINT ID_FFT_LOAD_INPUTS = 32773;
inline constexpr UINT ID_FFT_EXECUTE = 32774;
inline constexpr UINT ID_VIEW_SCALE_X10 = 32776;
// FFT > stages: the window of the transform's steps, after the run command in the FFT menu.
inline constexpr UINT ID_FFT_STAGES = 32777;
// FFT > table check: the trig table checked row by row, after the stages.
inline constexpr UINT ID_FFT_TRIG_CHECK = 32780;
// FFT > compare: another transform's spectrum read from a file and compared, after the check.
inline constexpr UINT ID_FFT_COMPARE = 32781;
// FFT > signal design: the designer dialog, after the comparison item; View > power in
// decibels, after the scale item.
inline constexpr UINT ID_FFT_SIGNAL_DESIGN = 32790;
inline constexpr UINT ID_VIEW_POWER_DB = 32791;
// FFT > butterfly network: the whole network of a small transform, after the stages.
inline constexpr UINT ID_FFT_NETWORK = 32820;
// FFT > fixed point: the same butterflies in fixed point, stage by stage, after the comparison.
inline constexpr UINT ID_FFT_FIXED_POINT = 32792;
// View > the decibel view's floor: a box that chooses it, after the decibel item.
inline constexpr UINT ID_VIEW_POWER_DB_FLOOR = 32830;
// View > save the screen as a picture, the last item of the View menu.
inline constexpr UINT ID_VIEW_SAVE_PICTURE = 32831;
// View > the Nyquist mark on the spectrum screen, fitting the pictures to their windows and the
// lecture look: the options after the decibel floor, before the save item.
inline constexpr UINT ID_VIEW_NYQUIST_MARK = 32832;
inline constexpr UINT ID_VIEW_FIT_WINDOW = 32833;
inline constexpr UINT ID_VIEW_LECTURE = 32834;
