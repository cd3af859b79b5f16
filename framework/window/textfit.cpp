// Paths shortened in the middle for the menu, and message text broken into balanced lines by
// the rules of Japanese line breaking (no line begins with 。 or 」, none ends with 「),
// measured in the pixels of the font the text is shown in.

#include "framework/window/textfit.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace afx {
namespace {
const QString kEllipsis = QStringLiteral("\u2026");

// Characters that may not begin a line: closing brackets and quotes, the full stop and the
// comma, the middle dot, the long-vowel mark, small kana, iteration marks, and the like.
const char32_t kNoLineStart[] = U"、。，．・：；？！゛゜ヽヾゝゞ々〻ー‐゠–〜～…‥’”）〕］｝〉》」』】〙〗〟｠»"
                                U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
                                U"％‰℃°′″｡｣､･ｧｨｩｪｫｬｭｮｯｰﾞﾟ!),.:;?]}%";
// Characters that may not end a line: opening brackets and quotes, and currency signs.
const char32_t kNoLineEnd[] = U"（〔［｛〈《「『【〘〖〝‘“｟«｢＄￥￡＃([{";

bool In(const char32_t* set, char32_t c)
{
    for (; *set != 0; ++set)
        if (*set == c)
            return true;
    return false;
}

// East Asian wide characters: kana, ideographs, Hangul, full-width forms and the CJK
// punctuation; a line may break before or after each of them.
bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

char32_t FirstOf(const QString& s) { return s.isEmpty() ? 0 : s.toUcs4().value(0); }
char32_t LastOf(const QString& s)
{
    if (s.isEmpty())
        return 0;
    const QChar last = s.back();
    if (last.isLowSurrogate() && s.size() >= 2)
        return QChar::surrogateToUcs4(s[s.size() - 2], last);
    return last.unicode();
}

bool IsSpace(const QString& g) { return g.size() == 1 && g[0].isSpace(); }
// A character that stands alone between break opportunities, as Japanese text does.
bool StandsAlone(const QString& g)
{
    const char32_t c = FirstOf(g);
    return IsWide(c) || (c >= 0x80 && (In(kNoLineStart, c) || In(kNoLineEnd, c)));
}

enum class Kind { space, word, wide, path };

struct Unit {
    QString text;
    Kind kind;
    int width;
};

// A run of units between two break opportunities, and its width without and with the spaces
// that end it (spaces at the end of a line take no room).
struct Chunk {
    std::size_t first;
    std::size_t last; // one past
    int ink;
    int full;
};

std::vector<QString> Graphemes(const QString& text)
{
    std::vector<QString> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        out.push_back(text.mid(start, end - start));
        start = end;
    }
    return out;
}

// A paragraph's units: spaces, English words, single Japanese characters, and paths. A path
// begins with "/" or "~/" where a word could begin, and runs to the next space, except that
// its last part ends before any Japanese text that follows it ("/tmp/a.txtが…").
std::vector<Unit> UnitsOf(const QString& paragraph, const QFontMetrics& fm)
{
    const std::vector<QString> g = Graphemes(paragraph);
    std::vector<Unit> units;
    std::size_t i = 0;
    auto add = [&](std::size_t from, std::size_t to, Kind kind) {
        QString text;
        for (std::size_t k = from; k < to; ++k)
            text += g[k];
        units.push_back({text, kind, fm.horizontalAdvance(text)});
    };
    while (i < g.size()) {
        const bool wordMayStart = units.empty() || units.back().kind == Kind::space || units.back().kind == Kind::wide;
        const bool pathStart =
            wordMayStart && (g[i] == QLatin1String("/") ||
                             (g[i] == QLatin1String("~") && i + 1 < g.size() && g[i + 1] == QLatin1String("/")));
        if (IsSpace(g[i])) {
            add(i, i + 1, Kind::space);
            ++i;
        } else if (pathStart) {
            std::size_t end = i;
            std::size_t lastSlash = i;
            while (end < g.size() && !IsSpace(g[end])) {
                if (g[end] == QLatin1String("/"))
                    lastSlash = end;
                ++end;
            }
            std::size_t stop = lastSlash + 1;
            while (stop < end && !StandsAlone(g[stop]))
                ++stop;
            add(i, stop, Kind::path);
            i = stop;
        } else if (StandsAlone(g[i])) {
            add(i, i + 1, Kind::wide);
            ++i;
        } else {
            std::size_t end = i + 1;
            while (end < g.size() && !IsSpace(g[end]) && !StandsAlone(g[end]))
                ++end;
            add(i, end, Kind::word);
            i = end;
        }
    }
    return units;
}

// Whether a line may break between units a and b.
bool MayBreakBetween(const Unit& a, const Unit& b)
{
    if (b.kind == Kind::space)
        return false; // spaces stay at the end of the line they follow
    if (a.kind == Kind::space)
        return true;
    if (In(kNoLineStart, FirstOf(b.text)) || In(kNoLineEnd, LastOf(a.text)))
        return false;
    // Two words or a word and a path that touch are one word.
    return a.kind == Kind::wide || b.kind == Kind::wide;
}

std::vector<Chunk> ChunksOf(const std::vector<Unit>& units, const std::vector<bool>& breakBefore)
{
    std::vector<Chunk> chunks;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (i == 0 || breakBefore[i])
            chunks.push_back({i, i, 0, 0});
        Chunk& c = chunks.back();
        c.last = i + 1;
        c.full += units[i].width;
        if (units[i].kind != Kind::space)
            c.ink = c.full;
    }
    return chunks;
}

// Greedy filling: the index of the first chunk of each line.
std::vector<std::size_t> Fill(const std::vector<Chunk>& chunks, int width)
{
    std::vector<std::size_t> starts;
    int used = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (starts.empty() || used + chunks[i].ink > width) {
            starts.push_back(i);
            used = 0;
        }
        used += chunks[i].full;
    }
    if (starts.empty())
        starts.push_back(0);
    return starts;
}

// A unit too wide for a line, in pieces that lose none of it: after each "/" (the root
// stays with the first folder), and a piece still too wide at every character.
std::vector<Unit> PiecesOf(const Unit& u, const QFontMetrics& fm, int maxWidth)
{
    std::vector<Unit> pieces;
    const std::vector<QString> g = Graphemes(u.text);
    QString piece;
    auto flush = [&] {
        if (piece.isEmpty())
            return;
        const int w = fm.horizontalAdvance(piece);
        if (w <= maxWidth) {
            pieces.push_back({piece, u.kind, w});
        } else {
            for (const QString& c : Graphemes(piece))
                pieces.push_back({c, u.kind, fm.horizontalAdvance(c)});
        }
        piece.clear();
    };
    for (std::size_t i = 0; i < g.size(); ++i) {
        piece += g[i];
        const bool root = i == 0 || (i == 1 && g[0] == QLatin1String("~"));
        if (g[i] == QLatin1String("/") && !root)
            flush();
    }
    flush();
    return pieces;
}

// The paragraph's units and where a line may break before each of them. A run that cannot
// be broken and is wider than maxWidth is broken after its "/" and, where a part of it is
// still too wide, at any character; so no line is wider than maxWidth and nothing is cut.
void Breakable(const QString& paragraph, const QFontMetrics& fm, int maxWidth, std::vector<Unit>& units,
               std::vector<bool>& breakBefore)
{
    units = UnitsOf(paragraph, fm);
    breakBefore.assign(units.size(), false);
    for (std::size_t i = 1; i < units.size(); ++i)
        breakBefore[i] = MayBreakBetween(units[i - 1], units[i]);
    const std::vector<Chunk> chunks = ChunksOf(units, breakBefore);
    if (std::all_of(chunks.begin(), chunks.end(), [&](const Chunk& c) { return c.ink <= maxWidth; }))
        return;

    std::vector<Unit> outUnits;
    std::vector<bool> outBreaks;
    for (const Chunk& c : chunks) {
        const bool wide = c.ink > maxWidth;
        const std::size_t firstOut = outUnits.size();
        for (std::size_t i = c.first; i < c.last; ++i) {
            const bool before = i == c.first ? breakBefore[i] : false;
            if (wide && units[i].kind != Kind::space && units[i].kind != Kind::wide) {
                std::vector<Unit> pieces = PiecesOf(units[i], fm, maxWidth);
                for (std::size_t k = 0; k < pieces.size(); ++k) {
                    outBreaks.push_back(k == 0 ? before : true);
                    outUnits.push_back(std::move(pieces[k]));
                }
            } else {
                outBreaks.push_back(before);
                outUnits.push_back(units[i]);
            }
        }
        // Bound together by the rules (a bracket and what it holds, a row of stops): where
        // the run still cannot fit, it breaks where it must.
        if (wide) {
            int ink = 0;
            int full = 0;
            for (std::size_t i = firstOut; i < outUnits.size(); ++i) {
                if (i > firstOut && outBreaks[i])
                    full = 0;
                full += outUnits[i].width;
                if (outUnits[i].kind != Kind::space)
                    ink = std::max(ink, full);
            }
            if (ink > maxWidth)
                for (std::size_t i = firstOut + 1; i < outUnits.size(); ++i)
                    outBreaks[i] = outUnits[i].kind != Kind::space;
        }
    }
    units = std::move(outUnits);
    breakBefore = std::move(outBreaks);
}

// The widest run of a paragraph that no line may break.
int WidestRun(const QString& paragraph, const QFontMetrics& fm)
{
    std::vector<Unit> units = UnitsOf(paragraph, fm);
    std::vector<bool> breakBefore(units.size(), false);
    for (std::size_t i = 1; i < units.size(); ++i)
        breakBefore[i] = MayBreakBetween(units[i - 1], units[i]);
    int widest = 0;
    for (const Chunk& c : ChunksOf(units, breakBefore))
        widest = std::max(widest, c.ink);
    return widest;
}

QStringList BreakParagraph(const QString& paragraph, const QFontMetrics& fm, int maxWidth)
{
    if (paragraph.isEmpty() || fm.horizontalAdvance(paragraph) <= maxWidth)
        return {paragraph};
    std::vector<Unit> units;
    std::vector<bool> breakBefore;
    Breakable(paragraph, fm, maxWidth, units, breakBefore);
    const std::vector<Chunk> chunks = ChunksOf(units, breakBefore);

    // As few lines as the width allows, then the narrowest width that needs no more of
    // them: the lines come out of nearly equal width.
    const std::size_t count = Fill(chunks, maxWidth).size();
    int lo = 1;
    for (const Chunk& c : chunks)
        lo = std::max(lo, c.ink);
    int hi = std::max(lo, maxWidth);
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Fill(chunks, mid).size() <= count)
            hi = mid;
        else
            lo = mid + 1;
    }
    const std::vector<std::size_t> starts = Fill(chunks, hi);

    QStringList lines;
    for (std::size_t l = 0; l < starts.size(); ++l) {
        const std::size_t endChunk = l + 1 < starts.size() ? starts[l + 1] : chunks.size();
        QString line;
        for (std::size_t i = chunks[starts[l]].first; i < chunks[endChunk - 1].last; ++i)
            line += units[i].text;
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        lines << line;
    }
    return lines;
}
} // namespace

QString ShortenPath(const QString& path, const QFontMetrics& fm, int maxWidth)
{
    if (fm.horizontalAdvance(path) <= maxWidth)
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    const auto fits = [&](const QString& s) { return fm.horizontalAdvance(s) <= maxWidth; };
    const qsizetype first = parts.size() > 1 && parts[0].isEmpty() ? 1 : 0;
    const qsizetype last = parts.size() - 1;
    const QString& name = parts[last];
    if (last == 0 || name.isEmpty())
        return path; // no folder to leave out
    // The first folder (with the root before it) and "…" stand for what is left out, and as
    // many of the last folders as fit stay before the name.
    if (last > first + 1) {
        const QString head =
            parts.mid(0, first + 1).join(QLatin1Char('/')) + QLatin1Char('/') + kEllipsis + QLatin1Char('/');
        QString tail = name;
        if (fits(head + tail)) {
            for (qsizetype i = last - 1; i > first; --i) {
                const QString longer = parts[i] + QLatin1Char('/') + tail;
                if (!fits(head + longer))
                    break;
                tail = longer;
            }
            return head + tail;
        }
    }
    // Then the root alone and "…"; and when not even that fits, the name alone, whole.
    const QString rooted = (first == 1 ? QStringLiteral("/") : QString()) + kEllipsis + QLatin1Char('/') + name;
    return fits(rooted) ? rooted : name;
}

QStringList BreakMessageLines(const QString& text, const QFontMetrics& fm, int width, int maxWidth)
{
    maxWidth = std::max(maxWidth, 1);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    // As wide as the widest run that cannot break, where the room allows.
    int lineWidth = std::max(width, 1);
    for (const QString& paragraph : paragraphs)
        if (fm.horizontalAdvance(paragraph) > lineWidth)
            lineWidth = std::max(lineWidth, WidestRun(paragraph, fm));
    lineWidth = std::min(lineWidth, maxWidth);
    QStringList lines;
    for (const QString& paragraph : paragraphs)
        lines << BreakParagraph(paragraph, fm, lineWidth);
    return lines;
}
} // namespace afx
