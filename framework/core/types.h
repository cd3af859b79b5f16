#pragma once
// The plain types and constants that the program's classes use: the 32-bit BOOL and its two
// values, UINT, COLORREF laid out as 0x00BBGGRR, and the message-box and pen styles.

#include <cstdint>

using BOOL = int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using UINT = unsigned int;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using LONG = std::int32_t;
using errno_t = int;

// A colour as 0x00BBGGRR: red in the low byte, blue in the third.
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Message-box styles and results.
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONWARNING = 0x00000030;
inline constexpr UINT MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
// The second button (No) is the one that Return presses.
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Pen styles.
inline constexpr int PS_SOLID = 0;

struct POINT {
    LONG x{0};
    LONG y{0};
};

struct RECT {
    LONG left{0};
    LONG top{0};
    LONG right{0};
    LONG bottom{0};
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// What a window is created with; the program hands it through unchanged.
struct CREATESTRUCT {
    int x{0};
    int y{0};
    int cx{0};
    int cy{0};
    DWORD style{0};
    DWORD dwExStyle{0};
    const char* lpszName{nullptr};
};
using LPCREATESTRUCT = CREATESTRUCT*;
