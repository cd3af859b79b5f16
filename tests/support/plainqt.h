#pragma once
// A paint drawn again in plain Qt, one call for every segment and every text measured afresh:
// what a context's paint costs without its kept measures and its lines drawn together, and
// what its pixels must be. The calls come from a recording context (CRecordingDC); the
// painter is set up as the framework sets up every surface.
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <vector>

#include "framework/draw/recordingdc.h"
#include "framework/draw/dcnative.h"
#include "framework/native/native.h"

namespace plainqt {

inline void SetPen(QPainter& p, int nWidth, COLORREF cr)
{
    QPen pen(QColor(GetRValue(cr), GetGValue(cr), GetBValue(cr)));
    pen.setWidth(nWidth < 1 ? 1 : nWidth);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
}

// Draws the recorded calls on image (already erased), as the framework's image context would.
inline void Replay(const std::vector<CDCRecord>& records, QImage& image)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(afx::DefaultDCFont());
    p.setBackground(QColor(255, 255, 255));
    p.setBackgroundMode(Qt::OpaqueMode);
    SetPen(p, 1, 0);
    QPoint at(0, 0);
    for (const CDCRecord& r : records) {
        switch (r.kind) {
        case CDCRecord::Kind::moveTo: at = QPoint(r.x, r.y); break;
        case CDCRecord::Kind::lineTo:
            p.drawLine(at, QPoint(r.x, r.y));
            at = QPoint(r.x, r.y);
            break;
        case CDCRecord::Kind::selectPen:
            if (r.pObject != nullptr)
                SetPen(p, r.nPenWidth, r.crPenColor);
            break;
        case CDCRecord::Kind::textOut: {
            const QString text = afx::ToQString(r.text);
            const QFontMetrics fm(p.font(), p.device());
            p.fillRect(QRect(r.x, r.y, fm.horizontalAdvance(text), fm.height()), p.background());
            const QPen saved = p.pen();
            p.setPen(QColor(0, 0, 0));
            p.drawText(QPoint(r.x, r.y + fm.ascent()), text);
            p.setPen(saved);
            break;
        }
        case CDCRecord::Kind::createPen:
        case CDCRecord::Kind::deleteObject: break;
        }
    }
}

} // namespace plainqt
