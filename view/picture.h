#pragma once
// CPicture: one picture that a window beside the view shows and saves and that the renderer
// writes, composed in one place so that all three draw the same: its size in device units and
// how it is drawn. A composer reads the inspection model (or, for the main screens, the view)
// and draws through the plotter; it holds no data of its own.

class CDC;

class CPicture {
public:
    virtual ~CPicture() = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Draws the whole picture on pDC, whose surface is GetWidth() by GetHeight() units.
    virtual void Draw(CDC* pDC) const = 0;
};
