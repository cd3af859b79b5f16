// Pixels that a person sees: the spectrum screen painted into an image, a small window's
// part of the picture, and the default font's size on every kind of surface.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/tavreldoc.h"
#include "framework/draw/filedc.h"
#include "framework/core/msgbox.h"
#include "framework/draw/dcnative.h"
#include "framework/draw/recordingdc.h"
#include "framework/window/wndnative.h"
#include "tests/graph/spectrum_pixels.h"
#include "tests/support/plainqt.h"
#include "view/selectionpane.h"
#include "view/steppicture.h"
#include "view/tavrelview.h"

namespace {
// The shipped data files, in the source tree's data/ folder.

class Pixels : public ::testing::Test {
protected:
    // The message sink is installed before the data is loaded, so a message box raised during
    // loading also becomes a test failure.
    void SetUp() override
    {
        // A box would wait for a person: every one is a failure here.
        AfxSetMessageSink([](const CString& text, UINT) {
            // ADD_FAILURE is not fatal, and the IDOK returned after it lets the code under test
            // run on as if the box had been answered.
            ADD_FAILURE() << text.GetString();
            return IDOK;
        });
        doc.AddView(&view);
        graphtest::ShowShippedSpectrum(view);
    }

    // The sink is set through a free function rather than on the fixture, so it is emptied here to
    // keep it from later tests.
    void TearDown() override { AfxSetMessageSink({}); }

    // Members are destroyed in reverse order, so the view goes first, while the document it was
    // added to still exists.
    CTavrelDoc doc;
    CTavrelView view;
};

TEST_F(Pixels, SpectrumScreenShowsGridTracesAndPeaks)
{
    // Both scales run on the same view and the same loaded data, but each pass paints into a fresh
    // image, so nothing drawn at one scale can satisfy the checks of the other.
    for (const bool tenfold : {false, true}) {
        SCOPED_TRACE(tenfold);
        view.m_bScaleX10 = tenfold ? TRUE : FALSE;
        CImageDC dc;
        ASSERT_TRUE(dc.Create(1200, 500));
        view.OnDraw(&dc);
        graphtest::ExpectSpectrumScreen([&dc](int x, int y) { return dc.GetPixel(x, y); }, tenfold);
    }
}

TEST_F(Pixels, ASmallWindowShowsTheTopLeftPartUnscaled)
{
    CImageDC whole;
    CImageDC part;
    ASSERT_TRUE(whole.Create(1200, 500));
    ASSERT_TRUE(part.Create(300, 150));
    view.OnDraw(&whole);
    view.OnDraw(&part);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(part.GetPixel(x, y), whole.GetPixel(x, y)) << x << "," << y;
    // Valid columns are 0 to 299, so x = 300 is the first one outside the small image.
    EXPECT_EQ(part.GetPixel(300, 0), CLR_INVALID);
}

TEST_F(Pixels, TheWindowShowsTheSamePictureAsTheImage)
{
    ASSERT_TRUE(view.Create(nullptr));
    QWidget* window = afx::WidgetOf(&view);
    ASSERT_NE(window, nullptr);
    // grab() renders the widget without it being shown, but in device pixels: at a display scale
    // of 2 the picture would be 2400 by 1000, which is why its size is asserted before pixels are
    // compared.
    window->resize(1200, 500);
    const QImage shown = window->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(1200, 500));
    CImageDC image;
    ASSERT_TRUE(image.Create(1200, 500));
    view.OnDraw(&image);
    int differ = 0;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 1200; ++x) {
            // QRgb keeps red in the high colour byte and COLORREF keeps it in the low one, so the
            // channels are taken apart and put together again before comparing.
            const QRgb c = shown.pixel(x, y);
            differ += image.GetPixel(x, y) ==
                              RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)))
                          ? 0
                          : 1;
        }
    EXPECT_EQ(differ, 0);
    view.DestroyWindow();
}

// The box around the dark pixels of a picture.
struct Extent {
    // The start values are inside out, so the first dark pixel sets all four edges; with no dark
    // pixel, right stays -1 and below left. The edges are inclusive, so a height is bottom - top +
    // 1.
    int left{1 << 30}, top{1 << 30}, right{-1}, bottom{-1};
};

// Pixels of grey 128 and lighter are ignored, so faint antialiased fringes do not widen the box.
Extent DarkExtent(const QImage& image)
{
    Extent e;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                e.left = std::min(e.left, x);
                e.top = std::min(e.top, y);
                e.right = std::max(e.right, x);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

// The context keeps the widths of the texts it has drawn and draws a pen's lines together; the
// pixels are those of one plain call per segment with every text measured, on the first paint
// (nothing kept yet) and on the next (every width kept), on the screens and the step pictures.
TEST_F(Pixels, KeptWidthsAndLinesDrawnTogetherGiveThePixelsOfOneCallEach)
{
    inspect::InspectionModel model;
    model.Load(view.m_dInput, view.m_dTrig, view.m_dSamplingRate);
    ASSERT_TRUE(model.IsLoaded());
    CStageSelection marked;
    marked.Select(5, 300);
    const CStageSelection none;
    struct Case {
        const char* name;
        int cx;
        int cy;
        std::function<void(CDC*)> draw;
    };
    const std::vector<Case> cases = {
        {"input screen", 1200, 500,
         [this](CDC* pDC) {
             view.m_bTransformed = FALSE;
             view.OnDraw(pDC);
         }},
        {"spectrum screen x10", 1200, 500,
         [this](CDC* pDC) {
             view.m_bTransformed = TRUE;
             view.m_bScaleX10 = TRUE;
             view.OnDraw(pDC);
             view.m_bScaleX10 = FALSE;
         }},
        {"spectrum screen", 1200, 500,
         [this](CDC* pDC) {
             view.m_bTransformed = TRUE;
             view.OnDraw(pDC);
         }},
        {"step 0", CStepPicture::kWidth, CStepPicture::kHeight,
         [&](CDC* pDC) { CStepPicture(model, 0, none).Draw(pDC); }},
        {"step 5 marked", CStepPicture::kWidth, CStepPicture::kHeight,
         [&](CDC* pDC) { CStepPicture(model, 5, marked).Draw(pDC); }},
        {"step 10", CStepPicture::kWidth, CStepPicture::kHeight,
         [&](CDC* pDC) { CStepPicture(model, 10, none).Draw(pDC); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC recording;
        c.draw(&recording);
        QImage plain(c.cx, c.cy, QImage::Format_RGB32);
        plain.fill(Qt::white);
        plainqt::Replay(recording.GetRecords(), plain);
        for (const char* paint : {"first paint", "next paint"}) {
            SCOPED_TRACE(paint);
            CImageDC dc;
            ASSERT_TRUE(dc.Create(c.cx, c.cy));
            c.draw(&dc);
            int differ = 0;
            for (int y = 0; y < c.cy; ++y)
                for (int x = 0; x < c.cx; ++x) {
                    const QRgb q = plain.pixel(x, y);
                    if (dc.GetPixel(x, y) != RGB(qRed(q), qGreen(q), qBlue(q)))
                        ++differ;
                }
            EXPECT_EQ(differ, 0);
        }
    }
}

TEST(DefaultFont, SixteenUnitsHighOnImagesSvgAndPdfAlike)
{
    // Four half-width letters, a space and two full-width characters: 8 + 8 + 8 + 8 + 8 +
    // 16 + 16 = 72 units wide in a 16-unit font.
    const CString text("HHHH ああ");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    CImageDC image;
    ASSERT_TRUE(image.Create(120, 40));
    image.TextOut(10, 10, text);
    QImage reference(120, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const COLORREF c = image.GetPixel(x, y);
            reference.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    const Extent ref = DarkExtent(reference);
    // The text starts at y = 10 in a 16-unit font, so its ink must lie between 10 and 26.
    EXPECT_EQ(ref.top >= 10 && ref.bottom <= 26, true) << ref.top << ".." << ref.bottom;
    EXPECT_GE(ref.bottom - ref.top + 1, 11); // the full-width characters nearly fill the em
    // The text ends at 10 + 72 = 82; the last full-width character may leave up to 4 units blank
    // on its right.
    EXPECT_GE(ref.right, 10 + 72 - 4);
    EXPECT_LE(ref.right, 10 + 72);

    for (const char* ext : {"png", "svg", "pdf"}) {
        SCOPED_TRACE(ext);
        const QString path = dir.filePath(QStringLiteral("text.") + QLatin1String(ext));
        {
            // The context lives in its own block, so the file is closed and the context gone
            // before the file is read back.
            CFileDC file;
            ASSERT_TRUE(file.Create(path.toUtf8().constData(), 120, 40));
            file.TextOut(10, 10, text);
            ASSERT_TRUE(file.Close());
        }
        QImage picture;
        if (std::string(ext) == "png") {
            picture.load(path);
        } else if (std::string(ext) == "svg") {
            QSvgRenderer svg(path);
            ASSERT_TRUE(svg.isValid());
            picture = QImage(120, 40, QImage::Format_RGB32);
            // A new QImage has undefined contents, so without the white fill stray dark pixels
            // could enter the extent.
            picture.fill(Qt::white);
            QPainter painter(&picture);
            svg.render(&painter);
        } else {
            // The page is 120 by 40 units at 96 to the inch; read back at 96 dots to the inch.
            const QString ppm = dir.filePath(QStringLiteral("text"));
            // 120 units at 96 to the inch are 1.25 inches, which come back as 120 dots. With
            // -singlefile the output is text.ppm, without a page number in its name.
            const std::string command =
                "pdftoppm -r 96 -singlefile '" + path.toStdString() + "' '" + ppm.toStdString() + "'";
            ASSERT_EQ(std::system(command.c_str()), 0);
            picture.load(ppm + QStringLiteral(".ppm"));
        }
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.width(), 120);
        EXPECT_EQ(picture.height(), 40);
        const Extent e = DarkExtent(picture);
        // One pixel of play on each side allows for renderers that smooth glyph edges differently.
        EXPECT_NEAR(e.left, ref.left, 1);
        EXPECT_NEAR(e.right, ref.right, 1);
        EXPECT_NEAR(e.top, ref.top, 1);
        EXPECT_NEAR(e.bottom, ref.bottom, 1);
    }
}
} // namespace
