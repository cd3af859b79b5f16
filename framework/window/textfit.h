#pragma once
// Fitting texts into the room that a window gives them, measured in the pixels of the font
// they are shown in: paths shortened in the middle (recent-file entries), and
// a message broken into lines where Japanese and English text may break. Included only by
// framework sources.

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace afx {
// path as it fits in maxWidth pixels, its file name never cut: whole when it fits; else its
// first folder, "…" and as many of its last parts as fit ("/home/…/data/FloatingIn.txt");
// else the root, "…" and the name ("/…/FloatingIn.txt"); else the name alone, even when it
// is wider than maxWidth.
QString ShortenPath(const QString& path, const QFontMetrics& fm, int maxWidth);

// The lines in which a box shows text, none of it left out. A line break in text always
// starts a new line. Within a paragraph a line may break between Japanese characters and at
// spaces, never before a character that may not begin a line (。、」）ー small kana and the
// like) nor after one that may not end it (「（ and the like), and never inside an English
// word or a path while the room allows. Lines are at most width pixels wide, or as wide as
// the widest path or word that cannot break, up to maxWidth; a path wider than maxWidth
// breaks after a "/", and a folder name or word wider than that at any character. A
// paragraph that fits stays on one line; a longer one is broken into lines of nearly equal
// width, so that its last line is never one or two characters left over.
QStringList BreakMessageLines(const QString& text, const QFontMetrics& fm, int width, int maxWidth);
} // namespace afx
