/*
 * Keeps a list of the calls made on a device context and turns it into text. Each drawing override
 * stores a record and also calls the CDC method, so that the position and selected pen move on as
 * they would in a plain context. Pen creation and deletion arrive by another path, the observer
 * callbacks, for which the constructor registers the object and the destructor removes it. Both
 * paths append to m_records, so their order is kept.
 */
#include "framework/draw/recordingdc.h"

#include <cstdio>
#include <map>

IMPLEMENT_DYNAMIC(CRecordingDC, CDC)

namespace {
// Copies the pen's values, since the pen may be changed or gone when the record is read. A null
// pen leaves style, width and colour at 0.
CDCRecord PenRecord(CDCRecord::Kind kind, const CPen* pPen)
{
    CDCRecord r;
    r.kind = kind;
    r.pObject = pPen;
    if (pPen != nullptr) {
        r.nPenStyle = pPen->m_nStyle;
        r.nPenWidth = pPen->m_nWidth;
        r.crPenColor = pPen->m_crColor;
    }
    return r;
}
} // namespace

CRecordingDC::CRecordingDC() { afx::AddGdiObserver(this); }

CRecordingDC::~CRecordingDC() { afx::RemoveGdiObserver(this); }

BOOL CRecordingDC::TextOut(int x, int y, const CString& str)
{
    CDCRecord r;
    r.kind = CDCRecord::Kind::textOut;
    r.x = x;
    r.y = y;
    r.text = str;
    m_records.push_back(std::move(r));
    return CDC::TextOut(x, y, str);
}

CPoint CRecordingDC::MoveTo(int x, int y)
{
    CDCRecord r;
    r.kind = CDCRecord::Kind::moveTo;
    r.x = x;
    r.y = y;
    m_records.push_back(r);
    return CDC::MoveTo(x, y);
}

BOOL CRecordingDC::LineTo(int x, int y)
{
    CDCRecord r = PenRecord(CDCRecord::Kind::lineTo, m_pPen);
    r.x = x;
    r.y = y;
    m_records.push_back(r);
    return CDC::LineTo(x, y);
}

CPen* CRecordingDC::SelectObject(CPen* pPen)
{
    // The record is filled before the selection but stored after it, because the replaced pen is
    // known only from the base call. For a null pen that call returns null and the selection
    // stays.
    CDCRecord r = PenRecord(CDCRecord::Kind::selectPen, pPen);
    CPen* old = CDC::SelectObject(pPen);
    r.pPrevious = old;
    m_records.push_back(r);
    return old;
}

void CRecordingDC::OnPenCreated(const CPen* pPen) { m_records.push_back(PenRecord(CDCRecord::Kind::createPen, pPen)); }

void CRecordingDC::OnObjectDeleted(const CGdiObject* pObject)
{
    CDCRecord r;
    r.kind = CDCRecord::Kind::deleteObject;
    // Only the address is kept, to be matched with earlier records; ToText does not read through
    // it.
    r.pObject = pObject;
    m_records.push_back(r);
}

std::string CRecordingDC::ToText() const
{
    // Pens are named by the order in which they first appear, so that two paints compare
    // equal whatever addresses their pens had.
    std::map<const CGdiObject*, int> names{{&m_stockPen, 0}};
    auto name = [&names](const CGdiObject* p) {
        if (p == nullptr)
            return std::string("null");
        // The stock pen is already in the map, so the size is 1 when the first other pen arrives
        // and it becomes #1. A pen seen before keeps its number.
        const auto it = names.try_emplace(p, static_cast<int>(names.size())).first;
        std::string id(1, '#');
        id += std::to_string(it->second);
        return id;
    };
    std::string out;
    char line[96];
    for (const CDCRecord& r : m_records) {
        switch (r.kind) {
        case CDCRecord::Kind::textOut:
            std::snprintf(line, sizeof line, "TextOut %d %d \"", r.x, r.y);
            out += line;
            out += r.text.str();
            out += "\"\n";
            // The text has no length limit, so it goes straight to out rather than through line;
            // continue then skips the shared append below the switch.
            continue;
        case CDCRecord::Kind::moveTo: std::snprintf(line, sizeof line, "MoveTo %d %d\n", r.x, r.y); break;
        case CDCRecord::Kind::lineTo: std::snprintf(line, sizeof line, "LineTo %d %d\n", r.x, r.y); break;
        case CDCRecord::Kind::selectPen: {
            // Named in separate statements because the order in which function arguments are
            // evaluated is not fixed, and the numbering depends on it.
            const std::string pen = name(r.pObject);
            const std::string previous = name(r.pPrevious);
            std::snprintf(line, sizeof line, "SelectObject %s %08X %d replacing %s\n", pen.c_str(),
                          static_cast<unsigned>(r.crPenColor), r.nPenWidth, previous.c_str());
            break;
        }
        case CDCRecord::Kind::createPen: {
            const std::string pen = name(r.pObject);
            std::snprintf(line, sizeof line, "CreatePen %s %d %d %08X\n", pen.c_str(), r.nPenStyle, r.nPenWidth,
                          static_cast<unsigned>(r.crPenColor));
            break;
        }
        case CDCRecord::Kind::deleteObject: {
            const std::string object = name(r.pObject);
            std::snprintf(line, sizeof line, "DeleteObject %s\n", object.c_str());
            break;
        }
        }
        out += line;
    }
    return out;
}
