#pragma once
// Device contexts over pictures. CImageDC draws into an image in memory, for tests that look
// at the pixels a person would see and for timing a paint. CFileDC draws into a picture file
// whose kind follows from the file name's extension: ".png" (an image), ".svg" or ".pdf" (a
// one-page document). Both start white, as a window is erased before its paint, and both
// measure in units of one pixel: an SVG picture or PDF page of cx by cy units is cx by cy
// pixels at 96 units to the inch, so the picture looks as it does on a screen. File names are
// the system's bytes, used as given.
//
// The contexts draw as the window's context does, with the same default font and pens.

#include <memory>

#include "framework/draw/dc.h"

// A colour that is no colour: a pixel outside the image.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

class CImageDC : public CDC {
    DECLARE_DYNAMIC(CImageDC)
public:
    CImageDC();
    ~CImageDC() override;

    // Makes a white image of cx by cy pixels (each 1 to 16384) and draws on it from now on;
    // FALSE for a size out of range.
    BOOL Create(int cx, int cy);
    // Fills the whole image white again, as a window's erase before a paint.
    void Erase();
    // The colour of the pixel at (x, y), or CLR_INVALID outside the image.
    COLORREF GetPixel(int x, int y) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

class CFileDC : public CDC {
    DECLARE_DYNAMIC(CFileDC)
public:
    enum class Kind { unknown, png, svg, pdf };
    // The kind of picture that a file name asks for, by its extension in any case.
    static Kind KindOf(const char* lpszPathName);

    CFileDC();
    // Ends the picture without writing it, unless Close has written it.
    ~CFileDC() override;

    // Begins a white picture of cx by cy units (each 1 to 16384) for the file; FALSE when the
    // name has no known extension, the size is out of range or the file cannot be opened.
    // A kind given names the kind of picture whatever the name's extension says (for a device
    // or a pipe, whose names have none).
    BOOL Create(const char* lpszPathName, int cx, int cy, Kind kind = Kind::unknown);
    // The same for a picture of nWidth by nHeight units in which the cx by cy units drawn are
    // fitted whole, scaled alike in both directions (lines and texts with them) and centred on
    // white. GetDeviceSize gives cx by cy, as the drawing sees them.
    BOOL CreateFitted(const char* lpszPathName, int cx, int cy, int nWidth, int nHeight, Kind kind = Kind::unknown);
    // Finishes the picture and writes the file in one piece; FALSE when it could not be
    // written (nothing is left behind then, and an earlier file of that name is as it was).
    BOOL Close();
    // The system's error number of the last Create or Close that failed, 0 after success.
    int GetError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
