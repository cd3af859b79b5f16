#pragma once
// What a CDC draws on, behind the public class: a painter that someone else began on a
// widget, an image, a printer, an SVG or PDF file, and the size of that surface in device
// units. Included only by framework sources.

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <optional>

class CDC;

struct CDCSurface {
    QPainter* painter{nullptr};
    QSize size;
    std::optional<QFontMetrics> metrics; // the painter's font measured on it, kept by TextOut
};

namespace afx {
// The device context's default font: a fixed-pitch Japanese font 16 units high.
QFont DefaultDCFont();
// Makes a CDC draw on painter, whose surface is size; prepares the painter's defaults.
void AttachPainter(CDC& dc, CDCSurface& surface, QPainter* painter, QSize size);
} // namespace afx
