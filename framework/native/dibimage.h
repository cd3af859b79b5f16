#pragma once
// The program's own bitmaps and icons (Windows BMP and ICO files, embedded by the build) read
// without the toolkit's image readers: the first use of those loads every image format
// plug-in the machine has (and the libraries behind them, the SVG one among them), which a
// start that shows two small images need not pay. The images are the ones the toolkit's
// readers give, pixel for pixel; a file of another kind is left to those readers. Included
// only by framework sources.

#include <QIcon>
#include <QImage>
#include <QString>

namespace afx {
// The image of a bitmap file: uncompressed, of 4 or 8 bits a pixel (an indexed image with the
// file's colours) or 24 (RGB32). Another file goes to the toolkit's reader.
QImage LoadBitmapFile(const QString& path);
// The icon of an icon file of uncompressed images of 4 or 8 bits a pixel or PNG images: for
// each size the deepest of its images (a DIB transparent where its mask is set), as the
// toolkit's icon gives them. Another file goes to the toolkit's reader.
QIcon LoadIconFile(const QString& path);
} // namespace afx
