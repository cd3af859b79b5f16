#pragma once
// Fitting texts into the room that a window gives them, measured in the pixels of the font
// they are shown in: paths shortened in the middle (recent-file entries, message boxes), and
// a message broken into lines where Japanese and English text may break. Included only by
// framework sources.

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace afx {
// path as it fits in maxWidth pixels: whole when it fits; else its first folder, "…" and as
// many of its last parts as fit ("/home/…/data/FloatingIn.txt"); else, when not even the
// file name fits that way, the whole path with its middle cut out ("/home/us…ngIn.txt").
QString ShortenPath(const QString& path, const QFontMetrics& fm, int maxWidth);

// The lines in which a box shows text, at most maxWidth pixels wide each and at most
// maxLines of them. A line break in text always starts a new line. Within a paragraph a line
// may break between Japanese characters and at spaces, never before a character that may
// not begin a line (。、」）ー small kana and the like) nor after one that may not end it
// (「（ and the like), and never inside an English word or a path. A paragraph that fits
// stays on one line; a longer one is broken into lines of nearly equal width, so that its
// last line is never one or two characters left over. A word or path wider than a line is
// shortened in the middle ("…"); when there are more lines than maxLines, the middle lines
// give way to one line "…".
QStringList BreakMessageLines(const QString& text, const QFontMetrics& fm, int maxWidth, int maxLines);
} // namespace afx
