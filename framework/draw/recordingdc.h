#pragma once
// CRecordingDC: a device context that keeps every call made on it, in order, and draws
// nothing. It is for tests and for anyone who wants to see what a paint did: the texts and
// where they went, the moves and lines, the pens selected (with the pen each selection
// replaced), and the pens made and deleted while it is the newest recording context alive
// on this thread (pens are made before they meet a context, so their making is seen for
// whoever draws with them: record one paint at a time, or nest the recordings).

#include <string>
#include <vector>

#include "framework/draw/dc.h"

// One call kept by a CRecordingDC.
struct CDCRecord {
    enum class Kind { textOut, moveTo, lineTo, selectPen, createPen, deleteObject };

    Kind kind{Kind::textOut};
    int x{0}; // textOut, moveTo, lineTo: the point
    int y{0};
    CString text; // textOut: the text
    // selectPen: the pen selected (null for a null pen); createPen, deleteObject: the object;
    // lineTo: the pen the line was drawn with.
    const CGdiObject* pObject{nullptr};
    const CGdiObject* pPrevious{nullptr}; // selectPen: the pen that the selection replaced
    // The pen's style, width and colour at the time of the call (selectPen, createPen, lineTo).
    int nPenStyle{0};
    int nPenWidth{0};
    COLORREF crPenColor{0};
};

class CRecordingDC : public CDC, private CGdiObserver {
    DECLARE_DYNAMIC(CRecordingDC)
public:
    CRecordingDC();
    ~CRecordingDC() override;

    BOOL TextOut(int x, int y, const CString& str) override;
    CPoint MoveTo(int x, int y) override;
    BOOL LineTo(int x, int y) override;
    CPen* SelectObject(CPen* pPen) override;

    const std::vector<CDCRecord>& GetRecords() const { return m_records; }
    // Forgets the calls kept so far; the selected pen and current position stay.
    void ClearRecords() { m_records.clear(); }
    // The pen selected while no pen of the caller's is.
    const CPen* GetStockPen() const { return &m_stockPen; }

    // The calls as text, one a line, for people and for comparing two paints:
    //   TextOut 25 32 "   1000"
    //   CreatePen #1 0 1 00C8C8C8        (pens numbered in order of first appearance)
    //   SelectObject #1 00C8C8C8 1 replacing #0
    //   MoveTo 80 120 / LineTo 1104 120
    //   DeleteObject #1
    // Colours are COLORREF values in hexadecimal (0x00BBGGRR); #0 is the stock pen.
    std::string ToText() const;

private:
    void OnPenCreated(const CPen* pPen) override;
    void OnObjectDeleted(const CGdiObject* pObject) override;

    std::vector<CDCRecord> m_records;
};
