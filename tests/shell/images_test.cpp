// The program's bitmap and icon as the framework reads them without the toolkit's image
// readers: the same pixels as those readers give, for the shipped files and for bitmaps and
// icons of every depth; what the framework does not read itself is the toolkit's; and the
// bars' extension buttons draw the classic style's own icon once they are shown.

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QStyleOption>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

#include "framework/core/resources.h"
#include "framework/native/dibimage.h"
#include "framework/window/classicstyle.h"

namespace {

QImage Premultiplied(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Every size of the two icons, and each size's pixels, alike.
void ExpectSameIcon(const QIcon& ours, const QIcon& toolkits, const std::string& what)
{
    ASSERT_FALSE(toolkits.isNull()) << what;
    const QList<QSize> sizes = toolkits.availableSizes();
    ASSERT_FALSE(sizes.isEmpty()) << what;
    EXPECT_EQ(ours.availableSizes(), sizes) << what;
    for (const QSize& size : sizes)
        EXPECT_EQ(Premultiplied(ours.pixmap(size)), Premultiplied(toolkits.pixmap(size)))
            << what << " at " << size.width() << "x" << size.height();
}

// A bitmap file of depth `bits` written by hand: the DIB header, the colour table, the rows
// from the bottom up.
QByteArray BitmapFile(int bits, int w, int h)
{
    QByteArray dib;
    const int colours = bits <= 8 ? 1 << bits : 0;
    const int stride = ((w * bits + 31) / 32) * 4;
    auto u32 = [](QByteArray& b, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](QByteArray& b, quint16 v) {
        b.append(static_cast<char>(v & 0xFF));
        b.append(static_cast<char>(v >> 8));
    };
    u32(dib, 40);
    u32(dib, static_cast<quint32>(w));
    u32(dib, static_cast<quint32>(h));
    u16(dib, 1);
    u16(dib, static_cast<quint16>(bits));
    u32(dib, 0);
    u32(dib, static_cast<quint32>(stride * h));
    u32(dib, 2835);
    u32(dib, 2835);
    u32(dib, 0);
    u32(dib, 0);
    for (int i = 0; i < colours; ++i) {
        dib.append(static_cast<char>(i * 37));
        dib.append(static_cast<char>(255 - i * 11));
        dib.append(static_cast<char>(i * 5));
        dib.append('\0');
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride; ++x)
            dib.append(static_cast<char>((x * 29 + y * 53 + 7) & 0xFF));
    QByteArray file("BM");
    u32(file, static_cast<quint32>(14 + dib.size()));
    u32(file, 0);
    u32(file, static_cast<quint32>(14 + 40 + 4 * colours));
    return file + dib;
}

QString Written(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

TEST(OwnImages, TheShippedBitmapAndIconAreTheToolkitsPixelForPixel)
{
    const AFX_IMAGE_RESOURCE* bmp = AfxFindImage(128, AfxImageKind::bitmap);
    const AFX_IMAGE_RESOURCE* ico = AfxFindImage(128, AfxImageKind::icon);
    ASSERT_NE(bmp, nullptr);
    ASSERT_NE(ico, nullptr);
    const QString bmpPath = QString::fromUtf8(bmp->lpszPath);
    const QImage toolkits(bmpPath);
    ASSERT_FALSE(toolkits.isNull());
    EXPECT_EQ(afx::LoadBitmapFile(bmpPath), toolkits);
    EXPECT_EQ(afx::LoadBitmapFile(bmpPath).format(), toolkits.format());
    ExpectSameIcon(afx::LoadIconFile(QString::fromUtf8(ico->lpszPath)), QIcon(QString::fromUtf8(ico->lpszPath)),
                   "the program's icon");
}

TEST(OwnImages, BitmapsOfEveryDepthAndIconsOfTheirImagesAreTheToolkits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int bits : {1, 4, 8, 24}) { // 1 bit: the toolkit's
        for (const QSize size : {QSize(1, 1), QSize(13, 7), QSize(48, 48)}) {
            const std::string what =
                std::to_string(bits) + " bits, " + std::to_string(size.width()) + "x" + std::to_string(size.height());
            const QString path = Written(dir, QStringLiteral("b.bmp"), BitmapFile(bits, size.width(), size.height()));
            const QImage toolkits(path);
            ASSERT_FALSE(toolkits.isNull()) << what;
            EXPECT_EQ(afx::LoadBitmapFile(path), toolkits) << what;
        }
    }
    // An icon of a 4-bit and an 8-bit image of one size and of another, in both orders, each
    // with a mask that makes part of it transparent: the deepest of each size.
    QByteArray images[4];
    const int depths[4] = {4, 8, 8, 4};
    const QSize sizes[4] = {QSize(16, 16), QSize(16, 16), QSize(32, 32), QSize(32, 32)};
    for (int i = 0; i < 4; ++i) {
        QByteArray dib = BitmapFile(depths[i], sizes[i].width(), sizes[i].height()).mid(14);
        dib[8] = static_cast<char>(2 * sizes[i].height()); // colour rows and mask rows
        const int maskStride = ((sizes[i].width() + 31) / 32) * 4;
        for (int y = 0; y < sizes[i].height(); ++y)
            for (int x = 0; x < maskStride; ++x)
                dib.append(static_cast<char>(x == 0 ? 0xF0 >> (y % 4) : 0x00));
        images[i] = dib;
    }
    QByteArray ico;
    auto u16 = [&ico](quint16 v) {
        ico.append(static_cast<char>(v & 0xFF));
        ico.append(static_cast<char>(v >> 8));
    };
    auto u32 = [&ico](quint32 v) {
        for (int k = 0; k < 4; ++k)
            ico.append(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    u16(0);
    u16(1);
    u16(4);
    quint32 offset = 6 + 16 * 4;
    for (int i = 0; i < 4; ++i) {
        ico.append(static_cast<char>(sizes[i].width()));
        ico.append(static_cast<char>(sizes[i].height()));
        ico.append(static_cast<char>(depths[i] <= 8 ? (1 << depths[i]) & 0xFF : 0));
        ico.append('\0');
        u16(1);
        u16(static_cast<quint16>(depths[i]));
        u32(static_cast<quint32>(images[i].size()));
        u32(offset);
        offset += static_cast<quint32>(images[i].size());
    }
    for (const QByteArray& image : images)
        ico += image;
    const QString path = Written(dir, QStringLiteral("i.ico"), ico);
    ExpectSameIcon(afx::LoadIconFile(path), QIcon(path), "an icon of two depths");
}

TEST(OwnImages, WhatTheFrameworkDoesNotReadIsTheToolkitsAndBrokenFilesGiveNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A PNG file named as a bitmap, and a 32-bit icon as the toolkit writes one.
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 200, 30, 128));
    const QString png = dir.filePath(QStringLiteral("p.bmp"));
    ASSERT_TRUE(picture.save(png, "PNG"));
    EXPECT_EQ(afx::LoadBitmapFile(png), QImage(png));
    const QString ico = dir.filePath(QStringLiteral("w.ico"));
    if (picture.save(ico, "ICO"))
        ExpectSameIcon(afx::LoadIconFile(ico), QIcon(ico), "the toolkit's own icon");
    // Cut short, or not there: the framework reads none of it itself (what the toolkit makes
    // of the rest is its own), and nothing crashes.
    const QByteArray whole = BitmapFile(8, 20, 20);
    for (const int length : {0, 10, 60, 200, static_cast<int>(whole.size()) - 1}) {
        const QString path = Written(dir, QStringLiteral("short.bmp"), whole.left(length));
        EXPECT_EQ(afx::LoadBitmapFile(path).isNull(), QImage(path).isNull()) << length;
        const QString icoPath = Written(dir, QStringLiteral("short.ico"), whole.left(length));
        EXPECT_EQ(afx::LoadIconFile(icoPath).availableSizes(), QIcon(icoPath).availableSizes()) << length;
    }
    EXPECT_TRUE(afx::LoadBitmapFile(dir.filePath(QStringLiteral("missing.bmp"))).isNull());
}

// The extension buttons' icons are the classic style's own, in both directions, once asked for;
// every other icon is the classic style's as it stands.
TEST(OwnImages, TheBarsExtensionIconsAreTheClassicStylesOwn)
{
    std::unique_ptr<QStyle> classic(afx::NewClassicStyle());
    std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    ASSERT_NE(classic, nullptr);
    ASSERT_NE(windows, nullptr);
    for (const QStyle::StandardPixmap sp : {QStyle::SP_ToolBarHorizontalExtensionButton,
                                            QStyle::SP_ToolBarVerticalExtensionButton, QStyle::SP_MessageBoxWarning}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            QStyleOption option;
            option.direction = direction;
            const QIcon ours = classic->standardIcon(sp, &option, nullptr);
            const QIcon theirs = windows->standardIcon(sp, &option, nullptr);
            EXPECT_FALSE(ours.isNull());
            ExpectSameIcon(ours, theirs, "standard pixmap " + std::to_string(sp));
            for (const int side : {8, 16, 32})
                EXPECT_EQ(Premultiplied(ours.pixmap(side)), Premultiplied(theirs.pixmap(side))) << sp << " " << side;
        }
    }
}

} // namespace
