#pragma once
// Device contexts and pens. A CDC draws texts and lines in integer device units, x to the
// right and y downward from the top-left corner of the surface: pixels on screen, dots on
// paper. Lines are drawn without anti-aliasing; a text's top-left corner is at the point
// given, in the context's font (a fixed-pitch Japanese font, 16 units high, on every kind of
// surface), in black on an opaque cell of the background colour (white). The context keeps a
// current position for MoveTo/LineTo and a selected pen.
//
// A CDC made with the default constructor has no surface: it keeps its state and draws
// nothing. The framework makes contexts over windows and printers; CImageDC and CFileDC
// (framework/draw/filedc.h) draw into an image or a picture file, and a recording context
// (CRecordingDC, framework/draw/recordingdc.h) keeps every call for whoever wants to see what a
// paint did.

#include <memory>
#include <string>
#include <vector>

#include "framework/core/cstring.h"
#include "framework/core/object.h"

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    // Releases the object's drawing resource; FALSE when it held none.
    BOOL DeleteObject();

protected:
    BOOL m_bCreated{FALSE};
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
    friend class CDC; // for the stock pen

public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

    // Makes the pen; FALSE when it already holds one or the width is negative. Only solid
    // pens exist here: every style draws solid lines. A width of 0 draws one unit wide.
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);

    int m_nStyle{PS_SOLID};
    int m_nWidth{1};
    COLORREF m_crColor{0};
};

// Learns of every pen made and every drawing object deleted on this thread, so that a
// recording context can show a paint's pens from creation to deletion. Only the newest
// observer that is still there hears of them. Observers are added and removed by the
// recording context itself; a context's stock pen is neither made nor deleted this way.
class CGdiObserver {
public:
    virtual ~CGdiObserver() = default;
    virtual void OnPenCreated(const CPen* pPen) = 0;
    virtual void OnObjectDeleted(const CGdiObject* pObject) = 0;
};
namespace afx {
void AddGdiObserver(CGdiObserver* pObserver);
void RemoveGdiObserver(CGdiObserver* pObserver);
} // namespace afx

struct CPoint : POINT {
    CPoint() = default;
    CPoint(int px, int py) : POINT{px, py} {}
    friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

// The surface a context draws on; the framework's own.
struct CDCSurface;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC();
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Draws str with its top-left corner at (x, y). FALSE only when the surface cannot draw.
    virtual BOOL TextOut(int x, int y, const CString& str);
    // Moves the current position; returns the position before the move.
    virtual CPoint MoveTo(int x, int y);
    // Draws from the current position to (x, y) in the selected pen and moves there.
    virtual BOOL LineTo(int x, int y);
    // Selects the pen (a null pen is ignored and gives null) and returns the one it replaces;
    // while no pen of the caller's is selected that is the context's stock black pen.
    virtual CPen* SelectObject(CPen* pPen);

    CPen* GetCurrentPen() const { return m_pPen; }
    BOOL IsPrinting() const { return m_bPrinting; }
    // The size of the surface in device units (0 by 0 without one).
    CPoint GetDeviceSize() const;

    CDCSurface* m_pSurface{nullptr}; // the framework's: what this context draws on
    BOOL m_bPrinting{FALSE};

protected:
    CPen m_stockPen; // solid, 1 unit, black
    CPen* m_pPen{&m_stockPen};
    CPoint m_ptCurrent{0, 0};
};
