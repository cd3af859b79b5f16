// The stages window keeps its picture and its pane and, after a change, paints again only the
// parts that changed: what its window shows (the window's own pixels, as they were painted) is
// then the whole picture and the whole pane drawn afresh, after every kind of change, painted
// at once or by the event loop; and a change of the selection paints little of the picture.
#include <QImage>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/draw/filedc.h"

#include "shelltest.h"
#include "view/stages.h"
#include "view/stageswnd.h"

namespace {
const QString kFft = QStringLiteral("FFT");
const QString kLoad = QStringLiteral("入力波形と三角関数の読込");
const QString kStages = QStringLiteral("FFTの途中経過の表示");
const QString kView = QStringLiteral("表示(&V)");
const QString kScale = QStringLiteral("スケール10倍");

// Adds up the area of the picture that its paints cover.
class PaintedArea : public QObject {
public:
    long long area{0};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += 1LL * r.width() * r.height();
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

class KeptPicture : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(StartWithDataFrom(QStringLiteral(TAVREL_SOURCE_DIR "/data")));
        CTavrelView* view = View();
        ASSERT_NE(view, nullptr);
        Choose(kFft, kLoad);
        Choose(kFft, kStages);
        m_pWnd = view->GetStagesWnd();
        ASSERT_NE(m_pWnd, nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QStringLiteral("FFTの途中経過 - Tavrel"))
                m_pWindow = w;
        ASSERT_NE(m_pWindow, nullptr);
        m_pPicture = m_pWindow->findChild<QWidget*>(QStringLiteral("picture"));
        m_pPane = m_pWindow->findChild<QWidget*>(QStringLiteral("pane"));
        ASSERT_NE(m_pPicture, nullptr);
        ASSERT_NE(m_pPane, nullptr);
        // Room for the whole picture, so that all of it is painted.
        m_pWindow->resize(1300, 1500);
        QCoreApplication::processEvents();
    }

    // An area (the picture or the pane) as the window shows it now, from the window's own pixels.
    QImage Shown(const QWidget* area) const
    {
        const QImage window = QGuiApplication::primaryScreen()->grabWindow(m_pWindow->winId()).toImage();
        const QPoint at = area->mapTo(m_pWindow, QPoint(0, 0));
        return window.copy(QRect(at, area->size())).convertToFormat(QImage::Format_RGB32);
    }
    // The pixels of the picture and of the pane shown that differ from both drawn afresh.
    int DifferFromAfresh() const
    {
        int differ = 0;
        for (const QWidget* area : {m_pPicture, m_pPane}) {
            const QImage shown = Shown(area);
            CImageDC dc;
            if (!dc.Create(shown.width(), shown.height()))
                return -1;
            if (area == m_pPicture)
                m_pWnd->OnDraw(&dc);
            else
                m_pWnd->OnDrawPane(&dc);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb q = shown.pixel(x, y);
                    if (dc.GetPixel(x, y) != RGB(qRed(q), qGreen(q), qBlue(q)))
                        ++differ;
                }
        }
        return differ;
    }

    CStagesWnd* m_pWnd{nullptr};
    QWidget* m_pWindow{nullptr};
    QWidget* m_pPicture{nullptr};
    QWidget* m_pPane{nullptr};
};

TEST_F(KeptPicture, WhatTheWindowShowsAfterEveryChangeIsThePictureDrawnAfresh)
{
    const auto key = [this](Qt::Key k) { QTest::keyClick(m_pPicture, k); };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"first showing", [] {}},
        {"step 3", [&] { m_pWnd->SetPos(3); }},
        {"step 10", [&] { m_pWnd->SetPos(10); }},
        {"step 0", [&] { m_pWnd->SetPos(0); }},
        {"a selection at step 0", [&] { QTest::mouseClick(m_pPicture, Qt::LeftButton, {}, QPoint(80 + 37, 165)); }},
        {"Right", [&] { key(Qt::Key_Right); }},
        {"step 3 with the selection at step 0", [&] { m_pWnd->SetPos(3); }},
        {"a click at step 3", [&] { QTest::mouseClick(m_pPicture, Qt::LeftButton, {}, QPoint(80 + 500, 165)); }},
        {"a node of the diagram",
         [&] {
             const std::vector<CStageSelection::Node> nodes = m_pWnd->GetSelection().DiagramNodes();
             ASSERT_FALSE(nodes.empty());
             const CStageSelection::Node leaf = nodes.back();
             QTest::mouseClick(m_pPane, Qt::LeftButton, {}, QPoint(leaf.x + 4, leaf.y + 8));
         }},
        {"End", [&] { key(Qt::Key_End); }},
        {"step 10 with the selection at step 3", [&] { m_pWnd->SetPos(10); }},
        {"the tenfold scale", [&] { Choose(kView, kScale); }},
        {"step 5 tenfold", [&] { m_pWnd->SetPos(5); }},
        {"Home tenfold", [&] { key(Qt::Key_Home); }},
        {"the whole scale again", [&] { Choose(kView, kScale); }},
        {"the fixed-point values", [&] { key(Qt::Key_F); }},
        {"step 9 with them", [&] { m_pWnd->SetPos(9); }},
        {"q31", [&] { key(Qt::Key_Q); }},
        {"without them", [&] { key(Qt::Key_F); }},
        {"a load", [&] { Choose(kFft, kLoad); }},
        {"step 1 after the load", [&] { m_pWnd->SetPos(1); }},
    };
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "painted at once" : "painted by the event loop");
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(name);
            change();
            if (atOnce)
                m_pWnd->UpdatePicture();
            QCoreApplication::processEvents();
            EXPECT_EQ(DifferFromAfresh(), 0);
        }
    }
}

TEST_F(KeptPicture, ASelectionPaintsLittleOfThePictureAndAStepLessThanAll)
{
    m_pWnd->SetPos(5);
    QTest::mouseClick(m_pPicture, Qt::LeftButton, {}, QPoint(80 + 300, 165));
    QCoreApplication::processEvents();
    PaintedArea painted;
    m_pPicture->installEventFilter(&painted);
    QTest::keyClick(m_pPicture, Qt::Key_Right);
    QCoreApplication::processEvents();
    const long long whole = 1LL * m_pPicture->width() * m_pPicture->height();
    EXPECT_GT(painted.area, 0);
    EXPECT_LT(painted.area, whole / 20);
    painted.area = 0;
    m_pWnd->SetPos(6);
    m_pWnd->UpdatePicture();
    EXPECT_GT(painted.area, 0);
    EXPECT_LT(painted.area, whole * 3 / 4);
    m_pPicture->removeEventFilter(&painted);
    EXPECT_EQ(DifferFromAfresh(), 0);
}

// In a window smaller than the picture, a step changed while part of it is out of sight, and
// that part then scrolled into sight, shows the picture drawn afresh.
TEST_F(KeptPicture, APartScrolledIntoSightAfterAChangeShowsThePictureDrawnAfresh)
{
    m_pWindow->resize(600, 400);
    QCoreApplication::processEvents();
    auto* scroll = m_pWindow->findChild<QScrollArea*>(QStringLiteral("pictureScroll"));
    ASSERT_NE(scroll, nullptr);
    for (const int step : {4, 9, 0}) {
        SCOPED_TRACE(step);
        scroll->verticalScrollBar()->setValue(0);
        scroll->horizontalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        m_pWnd->SetPos(step);
        m_pWnd->UpdatePicture();
        QCoreApplication::processEvents();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        const QRect seen = m_pPicture->visibleRegion().boundingRect();
        ASSERT_FALSE(seen.isEmpty());
        ASSERT_GT(seen.top(), 0);
        const QImage window = QGuiApplication::primaryScreen()->grabWindow(m_pWindow->winId()).toImage();
        const QImage shown = window.copy(QRect(m_pPicture->mapTo(m_pWindow, seen.topLeft()), seen.size()))
                                 .convertToFormat(QImage::Format_RGB32);
        CImageDC dc;
        ASSERT_TRUE(dc.Create(m_pPicture->width(), m_pPicture->height()));
        m_pWnd->OnDraw(&dc);
        int differ = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb q = shown.pixel(x, y);
                if (dc.GetPixel(seen.left() + x, seen.top() + y) != RGB(qRed(q), qGreen(q), qBlue(q)))
                    ++differ;
            }
        EXPECT_EQ(differ, 0);
    }
}
