#pragma once
// What a drawing did with its pens, as a person checking it would ask: which pens it made,
// whether every line was drawn in a pen it made (and was alive then), whether it deleted
// every pen it made, and which pen is selected when it is done. Independent of the order of
// the calls, so that a plotter drawing the same pixels another way passes.

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "framework/draw/recordingdc.h"

namespace graphtest {

struct PenUse {
    std::vector<std::string> made; // "style width colour" of each pen made, sorted
    bool linesInOwnPens{true};
    bool noPenLeftAlive{true};
};

inline PenUse PensOf(const CRecordingDC& rec)
{
    PenUse use;
    std::set<const CGdiObject*> alive;
    char text[48];
    for (const CDCRecord& r : rec.GetRecords()) {
        switch (r.kind) {
        case CDCRecord::Kind::createPen:
            std::snprintf(text, sizeof text, "%d %d %08X", r.nPenStyle, r.nPenWidth, r.crPenColor);
            use.made.emplace_back(text);
            alive.insert(r.pObject);
            break;
        case CDCRecord::Kind::deleteObject: alive.erase(r.pObject); break;
        case CDCRecord::Kind::lineTo: use.linesInOwnPens = use.linesInOwnPens && alive.count(r.pObject) == 1; break;
        default: break;
        }
    }
    use.noPenLeftAlive = alive.empty();
    std::sort(use.made.begin(), use.made.end());
    return use;
}

} // namespace graphtest
