#pragma once
// What a CDC draws on, behind the public class: a painter that someone else began on a
// widget, an image, a printer, an SVG or PDF file, and the size of that surface in device
// units. Included only by framework sources.

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

#include <optional>
#include <unordered_map>
#include <vector>

class CDC;

struct CDCSurface {
    QPainter* painter{nullptr};
    QSize size;
    std::optional<QFontMetrics> metrics; // the painter's font measured on it, kept by TextOut
    // A text already drawn in this font on this kind of surface: its width, and its layout
    // for images.
    struct Text {
        int width{0};
        QStaticText layout;
    };
    // The texts, shared by every surface alike (see TextOut); null until the first text.
    std::unordered_map<QString, Text>* texts{nullptr};
    // The lines drawn since the last pen, text or end of paint, all in the selected pen: they
    // go to the painter together, in the order drawn.
    std::vector<QLine> lines;
};

namespace afx {
// The device context's default font: a fixed-pitch Japanese font 16 units high.
QFont DefaultDCFont();
// Makes a CDC draw on painter, whose surface is size; prepares the painter's defaults.
void AttachPainter(CDC& dc, CDCSurface& surface, QPainter* painter, QSize size);
// Draws the lines that the context keeps for its painter, if any; before the painter is used
// by anyone else.
void FlushLines(CDCSurface& surface);
// Ends the context's drawing on its painter (drawing what it keeps) and leaves it without one.
void DetachPainter(CDC& dc);
} // namespace afx
