#pragma once
// What a paint drew, kept call by call, so that a picture kept in an image can be brought up to
// date by drawing again only where a new paint differs from the kept one: its texts, and its
// runs of lines of one pen's width and colour with no text between them (drawn again together,
// as a context draws a pen's lines, with the pixels of one call per line), each with the
// rectangle of every pixel it can touch. Two paints that make the same calls in the
// same order outside some rectangles leave the same pixels there; inside them, erasing and
// drawing again every call that reaches them, clipped to them, gives the pixels of the whole
// paint, because the painter decides each pixel of a line or a text alike whatever the clip.
// Included only by framework sources.

#include <QFontMetrics>
#include <QLine>
#include <QRect>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/draw/dc.h"

class QPaintDevice;

namespace afx {

class KeptDrawing {
public:
    // Keeps the calls that draw makes on a context of size units, its texts measured as on
    // device, in place of those kept before; nothing is drawn.
    void Record(const QPaintDevice* device, QSize size, const std::function<void(CDC*)>& draw);
    // Where this drawing's pixels may differ from before's, when both are drawn on the same
    // ground: the rectangles of the calls that the two do not have in common (in order), those
    // that meet or nearly meet made one, so that none overlaps another. The whole surface when
    // they cannot be compared (another size, or too many calls to pair); none when they are
    // the same.
    std::vector<QRect> DifferencesFrom(const KeptDrawing& before) const;
    // Makes on pDC the calls that may touch area, in their order (the painter is clipped to
    // area by the caller): the calls whose rectangles miss it are left out, and so are the
    // lines of a run that miss it.
    void Replay(CDC* pDC, const QRect& area) const;
    // Forgets the calls; the text measures stay.
    void Clear();
    bool IsEmpty() const { return m_items.empty(); }
    QSize Size() const { return m_size; }

    // What a recording context adds (framework/draw/keptdrawing.cpp).
    void AddText(int x, int y, const CString& str);
    void AddLine(QPoint from, QPoint to, int nPenWidth, COLORREF crPen);

private:
    struct Text {
        QPoint at;
        CString text;
    };
    // A text, or a run of lines of one pen's width and colour without a text between them.
    struct Item {
        bool text{false};
        int penWidth{0};
        COLORREF penColor{0};
        std::size_t first{0}; // the text, or the run's first line
        std::size_t count{0}; // the run's lines
        QRect box;            // every pixel the call can touch
        std::uint64_t hash{0};
    };
    bool Same(const Item& a, const KeptDrawing& other, const Item& b) const;
    // Gives each run its hash and its rectangle, once it is recorded.
    void FinishRuns();
    // The rectangle of a text's cell and of its ink, relative to its top-left corner.
    QRect TextBox(const CString& str);

    QSize m_size;
    std::vector<Item> m_items;
    std::vector<Text> m_texts;
    std::vector<QLine> m_lines;
    bool m_bRunOpen{false};
    // The font's metrics at the resolution recorded for, and each text's box measured there.
    std::optional<QFontMetrics> m_metrics;
    QSize m_measuredAt;
    std::unordered_map<std::string, QRect> m_textBoxes;
};

} // namespace afx
