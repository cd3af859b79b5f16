// Bitmap and icon files read as device-independent bitmaps: a BITMAPINFOHEADER, the colour
// table, the rows of pixels from the bottom up, each padded to four bytes; an icon's image
// holds twice its height, the colour rows and then the rows of its one-bit mask.
#include "framework/native/dibimage.h"

#include <QFile>
#include <QPixmap>

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {
std::uint32_t U32(const uchar* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t U16(const uchar* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 24))
        return {};
    return file.readAll();
}

// A DIB of data[0, size): its width, height (of the colour part), bits a pixel and where its
// colour table and pixels start. Only uncompressed DIBs of the depths the readers below know.
struct Dib {
    int width{0};
    int height{0};
    int bits{0};
    int colours{0};
    const uchar* table{nullptr};
    const uchar* pixels{nullptr};
    std::size_t stride{0};
};

// The DIB's rows of colour pixels must lie within the data; pixels, when given, is where they
// start (a bitmap file says so), else right after the colour table.
bool ReadDib(const uchar* data, std::size_t size, bool bIcon, const uchar* pixels, Dib& dib)
{
    if (size < 40 || U32(data) < 40 || U32(data) > size || U16(data + 12) != 1 || U32(data + 16) != 0)
        return false;
    const std::int32_t w = static_cast<std::int32_t>(U32(data + 4));
    std::int32_t h = static_cast<std::int32_t>(U32(data + 8));
    if (bIcon)
        h /= 2;
    dib.bits = U16(data + 14);
    // The depths whose images these readers give as the toolkit's do: a bitmap of 4, 8 or 24
    // bits a pixel, an icon's image of 4 or 8 (the toolkit keeps no mask on one of 24).
    const bool known = bIcon ? dib.bits == 4 || dib.bits == 8 : dib.bits == 4 || dib.bits == 8 || dib.bits == 24;
    if (w <= 0 || w > 4096 || h <= 0 || h > 4096 || !known)
        return false;
    dib.width = w;
    dib.height = h;
    const std::uint32_t used = U32(data + 32);
    dib.colours = dib.bits <= 8 ? (used != 0 ? static_cast<int>(used) : 1 << dib.bits) : 0;
    if (dib.colours > 1 << dib.bits)
        return false;
    dib.table = data + U32(data);
    const std::size_t tableEnd = U32(data) + 4 * static_cast<std::size_t>(dib.colours);
    dib.stride = ((static_cast<std::size_t>(w) * dib.bits + 31) / 32) * 4;
    dib.pixels = pixels != nullptr ? pixels : data + tableEnd;
    const std::size_t need = dib.stride * static_cast<std::size_t>(h);
    const std::size_t maskNeed =
        bIcon ? ((static_cast<std::size_t>(w) + 31) / 32) * 4 * static_cast<std::size_t>(h) : 0;
    return tableEnd <= size && dib.pixels >= data + tableEnd &&
           static_cast<std::size_t>(dib.pixels - data) + need + maskNeed <= size;
}

// The colour pixels as the toolkit's bitmap reader gives them: indexed with the file's
// colours up to 8 bits a pixel, RGB32 at 24.
QImage ColourImage(const Dib& dib)
{
    if (dib.bits == 24) {
        QImage image(dib.width, dib.height, QImage::Format_RGB32);
        for (int y = 0; y < dib.height; ++y) {
            const uchar* row = dib.pixels + dib.stride * static_cast<std::size_t>(dib.height - 1 - y);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < dib.width; ++x)
                out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        }
        return image;
    }
    QImage image(dib.width, dib.height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < dib.colours; ++i)
        table << qRgb(dib.table[4 * i + 2], dib.table[4 * i + 1], dib.table[4 * i]);
    image.setColorTable(table);
    const int perByte = 8 / dib.bits;
    const int mask = (1 << dib.bits) - 1;
    for (int y = 0; y < dib.height; ++y) {
        const uchar* row = dib.pixels + dib.stride * static_cast<std::size_t>(dib.height - 1 - y);
        uchar* out = image.scanLine(y);
        for (int x = 0; x < dib.width; ++x) {
            const int shift = 8 - dib.bits * (x % perByte + 1);
            const int index = (row[x / perByte] >> shift) & mask;
            if (index >= dib.colours)
                return {}; // a colour the table lacks: the toolkit's reader decides
            out[x] = static_cast<uchar>(index);
        }
    }
    return image;
}

QImage BitmapFromData(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    if (size < 14 + 40 || data[0] != 'B' || data[1] != 'M')
        return {};
    const std::uint32_t offset = U32(data + 10);
    if (offset < 14 + 40 || offset >= size)
        return {};
    Dib dib;
    if (!ReadDib(data + 14, size - 14, false, data + offset, dib))
        return {};
    if (static_cast<std::int32_t>(U32(data + 14 + 8)) < 0)
        return {}; // rows from the top down: left to the toolkit
    return ColourImage(dib);
}

// One image of an icon file: its colour pixels made transparent where the mask is set, as
// the toolkit's icon reader gives them.
QImage IconImage(const Dib& dib)
{
    QImage colour = ColourImage(dib);
    if (colour.isNull())
        return {};
    QImage image = colour.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::size_t maskStride = ((static_cast<std::size_t>(dib.width) + 31) / 32) * 4;
    const uchar* mask = dib.pixels + dib.stride * static_cast<std::size_t>(dib.height);
    for (int y = 0; y < dib.height; ++y) {
        const uchar* row = mask + maskStride * static_cast<std::size_t>(dib.height - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < dib.width; ++x)
            if ((row[x / 8] >> (7 - x % 8)) & 1)
                out[x] = 0;
    }
    return image;
}

// A PNG image of an icon file, as ARGB32: the colours as stored, the alpha of the file's own
// alpha or transparent colour.
QImage PngImage(const uchar* data, std::size_t size)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, data, size) == 0)
        return {};
    if (png.width == 0 || png.width > 4096 || png.height == 0 || png.height > 4096) {
        png_image_free(&png);
        return {};
    }
    // BGRA in memory is ARGB32 on a little-endian machine.
    png.format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
    if (image.isNull() || png_image_finish_read(&png, nullptr, image.bits(),
                                                static_cast<png_int_32>(image.bytesPerLine()), nullptr) == 0) {
        png_image_free(&png);
        return {};
    }
    return image;
}

// The deepest image of each size, in the order of the sizes' first images; empty when the
// file is not an icon file of images that these readers know. Only the images kept are read.
std::vector<QImage> IconImagesFromData(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    if (size < 6 || U16(data) != 0 || U16(data + 2) != 1)
        return {};
    const int count = U16(data + 4);
    if (count == 0 || 6 + 16 * static_cast<std::size_t>(count) > size)
        return {};
    // An image is a DIB or, in newer files, a PNG image; its depth is the one the directory
    // gives, as the toolkit's icon reader takes it.
    struct Entry {
        const uchar* data;
        std::size_t length;
        bool png;
        Dib dib;
        QSize size;
        int bits;
    };
    std::vector<Entry> kept;
    for (int i = 0; i < count; ++i) {
        const uchar* entry = data + 6 + 16 * i;
        const std::uint32_t length = U32(entry + 8);
        const std::uint32_t offset = U32(entry + 12);
        if (offset >= size || length > size - offset)
            return {};
        Entry e{data + offset, length, false, {}, {}, U16(entry + 6)};
        if (length >= 24 && std::memcmp(e.data, "\x89PNG\r\n\x1a\n", 8) == 0) {
            e.png = true;
            const auto be32 = [](const uchar* p) {
                return static_cast<int>(static_cast<std::uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
            };
            e.size = QSize(be32(e.data + 16), be32(e.data + 20));
            if (e.bits == 0)
                e.bits = 32;
        } else {
            if (!ReadDib(e.data, length, true, nullptr, e.dib))
                return {};
            e.size = QSize(e.dib.width, e.dib.height);
            if (e.bits == 0)
                e.bits = e.dib.bits;
        }
        std::size_t at = 0;
        while (at < kept.size() && kept[at].size != e.size)
            ++at;
        if (at == kept.size())
            kept.push_back(e);
        else if (e.bits > kept[at].bits)
            kept[at] = e;
    }
    std::vector<QImage> images;
    for (const Entry& e : kept) {
        const QImage image = e.png ? PngImage(e.data, e.length) : IconImage(e.dib);
        if (image.isNull() || image.size() != e.size)
            return {};
        images.push_back(image);
    }
    return images;
}
} // namespace

QImage afx::LoadBitmapFile(const QString& path)
{
    QImage image = BitmapFromData(ReadAll(path));
    return image.isNull() ? QImage(path) : image;
}

QIcon afx::LoadIconFile(const QString& path)
{
    const std::vector<QImage> images = IconImagesFromData(ReadAll(path));
    if (images.empty())
        return QIcon(path);
    QIcon icon;
    for (const QImage& image : images)
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}
