#include "framework/draw/keptdrawing.h"

#include <QPaintDevice>

#include <algorithm>

#include "framework/draw/dcnative.h"
#include "framework/native/native.h"

namespace afx {

namespace {
// A context that keeps its calls in a KeptDrawing and draws nothing. A pen is taken as it is
// when it is selected, as a painting context applies it then.
class RecordingContext final : public CDC {
public:
    RecordingContext(KeptDrawing& drawing, QSize size) : m_drawing(drawing)
    {
        m_surface.size = size;
        m_pSurface = &m_surface;
        TakePen();
    }
    ~RecordingContext() override { m_pSurface = nullptr; }

    BOOL TextOut(int x, int y, const CString& str) override
    {
        m_drawing.AddText(x, y, str);
        return TRUE;
    }
    BOOL LineTo(int x, int y) override
    {
        m_drawing.AddLine(QPoint(m_ptCurrent.x, m_ptCurrent.y), QPoint(x, y), m_nPenWidth, m_crPen);
        m_ptCurrent = CPoint(x, y);
        return TRUE;
    }
    CPen* SelectObject(CPen* pPen) override
    {
        CPen* old = CDC::SelectObject(pPen);
        if (old != nullptr)
            TakePen();
        return old;
    }

private:
    void TakePen()
    {
        m_nPenWidth = m_pPen->m_nWidth;
        m_crPen = m_pPen->m_crColor;
    }

    KeptDrawing& m_drawing;
    CDCSurface m_surface; // its size only: the context has no painter
    int m_nPenWidth{1};
    COLORREF m_crPen{0};
};

constexpr std::uint64_t kHashStart = 1469598103934665603ULL;
std::uint64_t Mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v;
    return h * 1099511628211ULL;
}

// Pairs are looked for among at most this many pairs of calls; beyond it the whole surface is
// taken to have changed (a picture of a few hundred calls compares in microseconds).
constexpr std::size_t kMostPairs = std::size_t{1} << 20;
// How far past its end points a line in a pen nWidth wide can draw.
int Reach(int nWidth) { return std::max(nWidth, 1) / 2 + 2; }

// The text boxes kept, emptied when it grows past this.
constexpr std::size_t kMostTextBoxes = 4096;
} // namespace

void KeptDrawing::Record(const QPaintDevice* device, QSize size, const std::function<void(CDC*)>& draw)
{
    Clear();
    m_size = size;
    // The texts measure alike on every device of the same resolution.
    const QSize dpi(device->logicalDpiX(), device->logicalDpiY());
    if (!m_metrics || dpi != m_measuredAt) {
        m_metrics.emplace(DefaultDCFont(), device);
        m_measuredAt = dpi;
        m_textBoxes.clear();
    }
    {
        RecordingContext dc(*this, size);
        draw(&dc);
    }
    m_bRunOpen = false;
    FinishRuns();
}

void KeptDrawing::Clear()
{
    m_items.clear();
    m_texts.clear();
    m_lines.clear();
    m_bRunOpen = false;
}

QRect KeptDrawing::TextBox(const CString& str)
{
    auto it = m_textBoxes.find(str.str());
    if (it != m_textBoxes.end())
        return it->second;
    if (m_textBoxes.size() >= kMostTextBoxes)
        m_textBoxes.clear();
    const QString text = ToQString(str);
    const QFontMetrics& fm = *m_metrics;
    // The opaque cell that TextOut fills, and the ink of the glyphs from the baseline, which
    // may reach past it; with room for the anti-aliased edges.
    const QRect cell(0, 0, fm.horizontalAdvance(text), fm.height());
    const QRect ink = fm.boundingRect(text).translated(0, fm.ascent());
    const QRect box = cell.united(ink).adjusted(-2, -2, 2, 2);
    return m_textBoxes.emplace(str.str(), box).first->second;
}

void KeptDrawing::AddText(int x, int y, const CString& str)
{
    m_bRunOpen = false;
    Item item;
    item.text = true;
    item.first = m_texts.size();
    item.box = TextBox(str).translated(x, y);
    std::uint64_t h = Mix(Mix(kHashStart, static_cast<std::uint32_t>(x)), static_cast<std::uint32_t>(y));
    for (const char c : str.str())
        h = Mix(h, static_cast<unsigned char>(c));
    item.hash = h;
    m_texts.push_back({QPoint(x, y), str});
    m_items.push_back(item);
}

void KeptDrawing::AddLine(QPoint from, QPoint to, int nPenWidth, COLORREF crPen)
{
    if (!m_bRunOpen || m_items.back().penWidth != nPenWidth || m_items.back().penColor != crPen) {
        Item item;
        item.penWidth = nPenWidth;
        item.penColor = crPen;
        item.first = m_lines.size();
        m_items.push_back(item);
        m_bRunOpen = true;
    }
    m_lines.emplace_back(from, to);
    ++m_items.back().count;
}

void KeptDrawing::FinishRuns()
{
    for (Item& run : m_items) {
        if (run.text || run.count == 0)
            continue;
        std::uint64_t h = Mix(Mix(kHashStart, static_cast<std::uint32_t>(run.penWidth)), run.penColor);
        int left = m_lines[run.first].x1();
        int right = left;
        int top = m_lines[run.first].y1();
        int bottom = top;
        for (std::size_t k = run.first; k < run.first + run.count; ++k) {
            const QLine& line = m_lines[k];
            h = Mix(Mix(Mix(Mix(h, static_cast<std::uint32_t>(line.x1())), static_cast<std::uint32_t>(line.y1())),
                        static_cast<std::uint32_t>(line.x2())),
                    static_cast<std::uint32_t>(line.y2()));
            left = std::min({left, line.x1(), line.x2()});
            right = std::max({right, line.x1(), line.x2()});
            top = std::min({top, line.y1(), line.y2()});
            bottom = std::max({bottom, line.y1(), line.y2()});
        }
        run.hash = h;
        // A line reaches half its pen's width past its ends and to either side, square ends
        // included; with a unit to spare for the rounding to pixels.
        const int reach = Reach(run.penWidth);
        run.box = QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-reach, -reach, reach, reach);
    }
}

bool KeptDrawing::Same(const Item& a, const KeptDrawing& other, const Item& b) const
{
    if (a.hash != b.hash || a.text != b.text)
        return false;
    if (a.text)
        return m_texts[a.first].at == other.m_texts[b.first].at && m_texts[a.first].text == other.m_texts[b.first].text;
    if (a.penWidth != b.penWidth || a.penColor != b.penColor || a.count != b.count)
        return false;
    return std::equal(m_lines.begin() + static_cast<std::ptrdiff_t>(a.first),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(a.first + a.count),
                      other.m_lines.begin() + static_cast<std::ptrdiff_t>(b.first));
}

std::vector<QRect> KeptDrawing::DifferencesFrom(const KeptDrawing& before) const
{
    const QRect whole(QPoint(0, 0), m_size);
    if (before.m_size != m_size)
        return {whole};
    const std::vector<Item>& a = before.m_items;
    const std::vector<Item>& b = m_items;
    // The calls in common: the longest sequence of equal calls that both make in the same
    // order, after the calls both begin and end with. Every other call changes its rectangle.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && Same(b[head], before, a[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           Same(b[b.size() - 1 - tail], before, a[a.size() - 1 - tail]))
        ++tail;
    const std::size_t n = a.size() - head - tail;
    const std::size_t m = b.size() - head - tail;
    if (n == 0 && m == 0)
        return {};
    if ((n + 1) * (m + 1) > kMostPairs)
        return {whole};
    // lengths[i][j]: the longest common sequence of a's middle from i and b's from j, by the
    // hashes; the pairs it makes are checked call by call below.
    std::vector<std::uint32_t> lengths((n + 1) * (m + 1), 0);
    const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lengths[at(i, j)] = a[head + i].hash == b[head + j].hash
                                    ? lengths[at(i + 1, j + 1)] + 1
                                    : std::max(lengths[at(i + 1, j)], lengths[at(i, j + 1)]);
    std::vector<QRect> changed;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[head + i].hash == b[head + j].hash) {
            // A pair by the hashes that is not the same call after all: both rectangles change.
            if (!Same(b[head + j], before, a[head + i])) {
                changed.push_back(a[head + i].box);
                changed.push_back(b[head + j].box);
            }
            ++i;
            ++j;
        } else if (j == m || (i < n && lengths[at(i + 1, j)] >= lengths[at(i, j + 1)])) {
            changed.push_back(a[head + i].box);
            ++i;
        } else {
            changed.push_back(b[head + j].box);
            ++j;
        }
    }
    // Rectangles that meet or nearly meet become the one around both, until none does: a few
    // rectangles, each drawn again once.
    constexpr int kNear = 4;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t p = 0; p < changed.size() && !merged; ++p)
            for (std::size_t q = p + 1; q < changed.size(); ++q)
                if (changed[p].adjusted(-kNear, -kNear, kNear, kNear).intersects(changed[q])) {
                    changed[p] = changed[p].united(changed[q]);
                    changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(q));
                    merged = true;
                    break;
                }
    }
    std::vector<QRect> inside;
    for (const QRect& r : changed)
        if (const QRect c = r.intersected(whole); !c.isEmpty())
            inside.push_back(c);
    return inside;
}

void KeptDrawing::Replay(CDC* pDC, const QRect& area) const
{
    for (const Item& item : m_items) {
        if (!item.box.intersects(area))
            continue;
        if (item.text) {
            const Text& t = m_texts[item.first];
            pDC->TextOut(t.at.x(), t.at.y(), t.text);
            continue;
        }
        // The run's own pen, made for the replay alone: nobody watching pens sees it made.
        CPen pen;
        pen.m_nWidth = item.penWidth;
        pen.m_crColor = item.penColor;
        CPen* old = pDC->SelectObject(&pen);
        const bool all = area.contains(item.box);
        const int reach = Reach(item.penWidth);
        for (std::size_t k = item.first; k < item.first + item.count; ++k) {
            const QLine& line = m_lines[k];
            if (!all && !QRect(QPoint(std::min(line.x1(), line.x2()), std::min(line.y1(), line.y2())),
                               QPoint(std::max(line.x1(), line.x2()), std::max(line.y1(), line.y2())))
                             .adjusted(-reach, -reach, reach, reach)
                             .intersects(area))
                continue;
            pDC->MoveTo(line.x1(), line.y1());
            pDC->LineTo(line.x2(), line.y2());
        }
        pDC->SelectObject(old);
    }
}

} // namespace afx
