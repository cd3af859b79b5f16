// The View menu's options of the look, as a teacher uses them: the screen and the windows
// beside it fitted to their windows, the lecture look's thick traces and larger texts, the
// Nyquist mark on the spectrum screen, and all three kept for the next run.
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "framework/draw/recordingdc.h"
#include "plot/plotbox.h"

#include "shelltest.h"

namespace {
const QString kFft = QStringLiteral("FFT");
const QString kLoad = QStringLiteral("入力波形と三角関数の読込");
const QString kRun = QStringLiteral("FFTの実行");
const QString kView = QStringLiteral("表示(&V)");
const QString kScale = QStringLiteral("スケール10倍");
const QString kNyquist = QStringLiteral("ナイキスト周波数を表示(&N)");
const QString kFit = QStringLiteral("ウィンドウに合わせて表示(&F)");
const QString kLecture = QStringLiteral("講義用の表示(&L)");

constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGrid = qRgb(200, 200, 200);

bool IsDark(QRgb c) { return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100; }
// Scaled down, a line of one unit is less than a pixel wide and shows a little lighter.
bool IsBluish(QRgb c) { return qBlue(c) > 200 && qRed(c) < 80 && qGreen(c) < 80; }
bool IsGreyish(QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= 180 && qRed(c) <= 220; }

// How thick the lines of colour c are: for each of its pixels the shorter of its runs of that
// colour across and down, and of those the median (a line's ends and crossings are few).
int Thickness(const QImage& img, QRgb c)
{
    std::vector<int> runs;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, y) != c)
                continue;
            int l = x, r = x, t = y, b = y;
            while (l > 0 && img.pixel(l - 1, y) == c)
                --l;
            while (r + 1 < img.width() && img.pixel(r + 1, y) == c)
                ++r;
            while (t > 0 && img.pixel(x, t - 1) == c)
                --t;
            while (b + 1 < img.height() && img.pixel(x, b + 1) == c)
                ++b;
            runs.push_back(std::min(r - l + 1, b - t + 1));
        }
    if (runs.empty())
        return 0;
    std::nth_element(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2), runs.end());
    return runs[runs.size() / 2];
}

// The columns from the first to the last that hold a dark pixel in the rows y0 to y1.
std::pair<int, int> DarkColumns(const QImage& img, int y0, int y1)
{
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = std::max(0, y0); y <= std::min(y1, img.height() - 1); ++y)
            if (IsDark(img.pixel(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}
} // namespace

class PictureLook : public ShellTest {
protected:
    // Starts in a folder of its own that holds copies of the shipped data files.
    void StartWithData()
    {
        for (const char* name : {"FloatingIn.txt", "FloatingTri.txt"}) {
            if (!QFile::exists(TempPath(QLatin1String(name)))) {
                ASSERT_TRUE(QFile::copy(QStringLiteral(TAVREL_SOURCE_DIR "/data/") + QLatin1String(name),
                                        TempPath(QLatin1String(name))));
            }
        }
        ASSERT_TRUE(QDir::setCurrent(m_tmp.path()));
        ASSERT_TRUE(Start());
        Window()->show();
    }
    static QWidget* ViewWidget()
    {
        for (QWidget* w : Window()->centralWidget()->findChildren<QWidget*>())
            if (w->hasMouseTracking())
                return w;
        return nullptr;
    }
    // The main window at w by h, and what its view shows then.
    static QImage ViewAt(int w, int h)
    {
        Window()->resize(w, h);
        Settle();
        return ViewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static bool Checked(const QString& item)
    {
        OpenMenu(Popup(kView));
        const bool checked = Item(kView, item)->isChecked();
        CloseMenu(Popup(kView));
        return checked;
    }
    // Opens the FFT menu's item and returns the window beside the main one that it showed.
    static QWidget* OpenWindow(const QString& item)
    {
        const QWidgetList before = QApplication::topLevelWidgets();
        Choose(kFft, item);
        Settle();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && w->findChild<QWidget*>(QStringLiteral("picture")) != nullptr)
                return w;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isActiveWindow() && w->findChild<QWidget*>(QStringLiteral("picture")) != nullptr)
                return w;
        return nullptr;
    }
};

// Fitted on a projector's 1024x768 and on 1600x1000, the spectrum screen is whole: its boxes
// end inside the view with the last bin's trace in sight, scaled alike both ways by the view's
// size. Unfitted at 1024x768 the last bins are cut off, as ever. The pointer's readout names
// the bin under it at the scale drawn.
TEST_F(PictureLook, FittedTheSpectrumScreenIsWholeAndItsBoxesScaleWithTheWindow)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kRun);
    EXPECT_FALSE(Checked(kFit));
    {
        const QImage img = ViewAt(1024, 768);
        ASSERT_LT(img.width(), 1104);
        EXPECT_EQ(img.pixel(80, 370), kBlue) << "unfitted, the screen is drawn at its own size";
    }
    Choose(kView, kFit);
    EXPECT_TRUE(Checked(kFit));
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{1024, 768}, Size{1600, 1000}}) {
        const QImage img = ViewAt(size.w, size.h);
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + ", view " + std::to_string(img.width()) +
                     "x" + std::to_string(img.height()));
        const double s = std::min(img.width() / 1200.0, img.height() / 500.0);
        const auto at = [s](int units) { return static_cast<int>(std::lround(units * s)); };
        // The power's zero line runs to the last bin, 1103, inside the view.
        int lastBlue = -1;
        for (int x = 0; x < img.width(); ++x)
            for (int y = at(370) - 2; y <= at(370) + 2; ++y)
                if (IsBluish(img.pixel(x, y)))
                    lastBlue = x;
        EXPECT_NEAR(lastBlue, at(1103), 2);
        EXPECT_LT(lastBlue, img.width());
        // Each box's frame where its units put it: the right edge, the top and the bottom.
        for (const int mid : {120, 370}) {
            int right = -1;
            for (int x = at(1000); x < img.width(); ++x)
                if (IsGreyish(img.pixel(x, at(mid - 40))))
                    right = x;
            EXPECT_NEAR(right, at(1104), 2) << "box at " << mid;
            int top = -1, bottom = -1;
            for (int y = at(mid - 100); y < at(mid + 100) && y < img.height(); ++y)
                if (IsGreyish(img.pixel(at(700), y))) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
            EXPECT_NEAR(top, at(mid - 80), 2) << "box at " << mid;
            EXPECT_NEAR(bottom, at(mid + 80), 2) << "box at " << mid;
        }
        // The texts grow with it: the title's first and last dark columns.
        const auto [first, last] = DarkColumns(img, at(15), at(31));
        EXPECT_NEAR(first, at(100), 3);
        EXPECT_GT(last - first, at(200));

        // The pointer over bin 500 of the power plot, in the window's pixels.
        const QPointF over((80 + 500 + 0.5) * s, 370 * s);
        QMouseEvent move(QEvent::MouseMove, over, ViewWidget()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(ViewWidget(), &move);
        EXPECT_TRUE(MessagePane().startsWith(QStringLiteral("パワースペクトル k=500:"))) << MessagePane().toStdString();
    }
}

// The lecture look: the traces at least 3 pixels wide where they were 1 and 2, the grid fine
// behind them, the texts half as large again, on white; fitted as well, the picture takes the
// fitted size and keeps its thick traces.
TEST_F(PictureLook, TheLectureLookThickensTheTracesAndEnlargesTheTexts)
{
    StartWithData();
    const QImage plainStart = ViewAt(1900, 1000);
    Choose(kView, kLecture);
    EXPECT_TRUE(Checked(kLecture));
    const QImage lectureStart = ViewAt(1900, 1000);
    const auto [first0, last0] = DarkColumns(plainStart, 50, 66);
    const auto [first1, last1] = DarkColumns(lectureStart, 75, 99);
    EXPECT_NEAR(first1, 75, 2);
    EXPECT_NEAR(static_cast<double>(last1 - first1) / (last0 - first0), 1.5, 0.08);

    Choose(kFft, kLoad);
    Choose(kFft, kRun);
    const QImage img = ViewAt(1900, 1000);
    EXPECT_GE(Thickness(img, kBlue), 3);
    EXPECT_GE(Thickness(img, kGreen), 3);
    EXPECT_LE(Thickness(img, kGrid), 2);
    EXPECT_EQ(img.pixel(img.width() - 2, img.height() - 2), qRgb(255, 255, 255));
    Choose(kView, kFit);
    const QImage fitted = ViewAt(1024, 768);
    EXPECT_GE(Thickness(fitted, kBlue), 3);
    EXPECT_GE(Thickness(fitted, kGreen), 3);

    Choose(kView, kLecture);
    Choose(kView, kFit);
    const QImage plain = ViewAt(1900, 1000);
    EXPECT_EQ(Thickness(plain, kBlue), 1);
    EXPECT_EQ(Thickness(plain, kGreen), 1);
}

// Every window beside the main one: fitted, its picture is scaled to the window keeping its
// proportions, whole and as large as the window lets it, as the window is resized (a pane
// under it at the same scale scrolls into sight; without one there are no scroll bars); in the lecture look its traces
// are at least 3 pixels wide; both off, it is as it was, pixel for pixel.
TEST_F(PictureLook, EveryWindowBesideFitsItsPictureAndTakesTheLectureLook)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kRun);
    for (const QString& item : {QStringLiteral("FFTの途中経過の表示"), QStringLiteral("三角関数の表の検査"),
                                QStringLiteral("バタフライ演算の回路網"), QStringLiteral("固定小数点の段ごとの精度")}) {
        SCOPED_TRACE(item.toStdString());
        QWidget* w = OpenWindow(item);
        ASSERT_NE(w, nullptr);
        auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("pictureScroll"));
        ASSERT_NE(scroll, nullptr);
        QWidget* picture = w->findChild<QWidget*>(QStringLiteral("picture"));
        const QSize own = picture->size();
        const QImage before = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);

        Choose(kView, kFit);
        struct Size {
            int w, h;
        };
        for (const Size size : {Size{1600, 1000}, Size{700, 500}}) {
            w->resize(size.w, size.h);
            Settle();
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
            const QSize room = scroll->viewport()->size();
            EXPECT_LE(picture->width(), room.width());
            EXPECT_LE(picture->height(), room.height());
            EXPECT_TRUE(std::abs(picture->width() - room.width()) <= 1 ||
                        std::abs(picture->height() - room.height()) <= 1)
                << "picture " << picture->width() << "x" << picture->height() << " in " << room.width() << "x"
                << room.height();
            if (w->findChild<QWidget*>(QStringLiteral("pane")) == nullptr) {
                EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
                EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
            }
            EXPECT_NEAR(static_cast<double>(picture->width()) / picture->height(),
                        static_cast<double>(own.width()) / own.height(), 0.01);
        }
        Choose(kView, kFit);
        Choose(kView, kLecture);
        Settle();
        const QImage lecture = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(picture->size(), own * 1.5);
        int thickest = 0;
        for (const QRgb c : {kBlue, kRed, kGreen, qRgb(128, 0, 128)})
            thickest = std::max(thickest, Thickness(lecture, c));
        EXPECT_GE(thickest, 3);
        Choose(kView, kLecture);
        Settle();
        EXPECT_EQ(picture->size(), own);
        EXPECT_EQ(picture->grab().toImage().convertToFormat(QImage::Format_RGB32), before);
        w->close();
    }
}

// View > the Nyquist mark: off, the spectrum screen draws as it always has; on, both boxes get
// the dark line at bin 512 over their height and "fs/2" under it; the tenfold view, which ends
// below fs/2, none.
TEST_F(PictureLook, TheNyquistMarkIsDrawnOnBothSpectrumBoxesWhenAsked)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kRun);
    const auto marks = [this] {
        CRecordingDC dc;
        View()->OnDraw(&dc);
        std::vector<std::pair<int, int>> lines;
        int texts = 0;
        for (const CDCRecord& r : dc.GetRecords()) {
            if (r.kind == CDCRecord::Kind::lineTo && r.crPenColor == plot::kNyquistColor)
                lines.emplace_back(r.x, r.y);
            if (r.kind == CDCRecord::Kind::textOut && r.text.str() == "fs/2")
                ++texts;
        }
        return std::make_pair(lines, texts);
    };
    EXPECT_FALSE(Checked(kNyquist));
    EXPECT_EQ(marks(), std::make_pair(std::vector<std::pair<int, int>>{}, 0));
    Choose(kView, kNyquist);
    EXPECT_TRUE(Checked(kNyquist));
    EXPECT_EQ(marks(), std::make_pair(std::vector<std::pair<int, int>>{{592, 200}, {592, 450}}, 2));
    Choose(kView, kScale);
    EXPECT_EQ(marks(), std::make_pair(std::vector<std::pair<int, int>>{}, 0));
}

// The three options are off at first and kept in the profile's Settings, so that the next run
// starts with them as they were left.
TEST_F(PictureLook, TheOptionsAreKeptForTheNextRun)
{
    StartWithData();
    for (const QString& item : {kNyquist, kFit, kLecture}) {
        EXPECT_FALSE(Checked(item)) << item.toStdString();
        Choose(kView, item);
    }
    const QString path = ProfilePath();
    Stop();
    const QByteArray profile = ReadFile(path);
    for (const char* value : {"NyquistMark=1", "FitWindow=1", "LectureLook=1"})
        EXPECT_TRUE(profile.contains(value)) << value << " in\n" << profile.toStdString();

    StartWithData();
    for (const QString& item : {kNyquist, kFit, kLecture})
        EXPECT_TRUE(Checked(item)) << item.toStdString();
    const CTavrelView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->m_bNyquistMark);
    EXPECT_TRUE(view->GetPictureLook().m_bFit);
    EXPECT_TRUE(view->GetPictureLook().m_bLecture);
    Choose(kView, kFit);
    Stop();
    EXPECT_TRUE(ReadFile(path).contains("FitWindow=0"));
}
