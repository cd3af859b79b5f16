// The selected value in the stages window, as a person picks it: a click on the plot, the
// arrow, Home and End keys, the step changed under it, and a click on a node of the diagram.
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/draw/filedc.h"
#include "framework/draw/recordingdc.h"

#include "shelltest.h"
#include "inspect/explanation.h"
#include "plot/format.h"
#include "plot/plotbox.h"
#include "view/stages.h"
#include "view/stageswnd.h"

namespace {
const QString kFft = QStringLiteral("FFT");
const QString kLoad = QStringLiteral("入力波形と三角関数の読込");
const QString kStages = QStringLiteral("FFTの途中経過の表示");
const QString kView = QStringLiteral("表示(&V)");
const QString kScale = QStringLiteral("スケール10倍");
} // namespace

class SelectingAValue : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(StartWithDataFrom(QStringLiteral(TAVREL_SOURCE_DIR "/data")));
        m_pView = View();
        ASSERT_NE(m_pView, nullptr);
        Choose(kFft, kLoad);
        Choose(kFft, kStages);
        m_pWnd = m_pView->GetStagesWnd();
        ASSERT_NE(m_pWnd, nullptr);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QStringLiteral("FFTの途中経過 - Tavrel"))
                m_pWindow = w;
        ASSERT_NE(m_pWindow, nullptr);
        m_pPicture = m_pWindow->findChild<QWidget*>(QStringLiteral("picture"));
        m_pPane = m_pWindow->findChild<QWidget*>(QStringLiteral("pane"));
        ASSERT_NE(m_pPicture, nullptr);
        ASSERT_NE(m_pPane, nullptr);
    }

    static void Click(QWidget* w, int x, int y) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
    // Turns the wheel over w at (x, y) by nNotches notches (away from the person when positive),
    // one event a notch, as a wheel sends them; whether the window took them.
    static bool Wheel(QWidget* w, int x, int y, int nNotches, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        bool taken = true;
        for (int i = 0; i < std::abs(nNotches); ++i) {
            QWheelEvent wheel(QPointF(x, y), w->mapToGlobal(QPointF(x, y)), QPoint(),
                              QPoint(0, nNotches > 0 ? 120 : -120), Qt::NoButton, mods, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w, &wheel);
            taken = taken && wheel.isAccepted();
        }
        return taken;
    }
    // The texts the picture draws now.
    std::vector<std::string> PictureTexts() const
    {
        CRecordingDC dc;
        m_pWnd->OnDraw(&dc);
        std::vector<std::string> out;
        for (const CDCRecord& r : dc.GetRecords())
            if (r.kind == CDCRecord::Kind::textOut)
                out.push_back(r.text.str());
        return out;
    }
    static bool Holds(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The texts the pane paints now.
    std::vector<std::string> PaneTexts() const
    {
        CRecordingDC dc;
        m_pWnd->OnDrawPane(&dc);
        std::vector<std::string> out;
        for (const CDCRecord& r : dc.GetRecords())
            if (r.kind == CDCRecord::Kind::textOut)
                out.push_back(r.text.str());
        return out;
    }
    std::vector<std::string> Words(int step, int index) const
    {
        return inspect::ExplanationLines(m_pWnd->GetModel().Explain(step, index));
    }
    int Step() const { return m_pWnd->GetSelection().GetStep(); }
    int Index() const { return m_pWnd->GetSelection().GetIndex(); }

    CTavrelView* m_pView{nullptr};
    CStagesWnd* m_pWnd{nullptr};
    QWidget* m_pWindow{nullptr};
    QWidget* m_pPicture{nullptr};
    QWidget* m_pPane{nullptr};
};

TEST_F(SelectingAValue, ClickAndKeysMoveTheSelectionWhichStaysAcrossSteps)
{
    EXPECT_FALSE(m_pWnd->GetSelection().IsSelected());
    EXPECT_EQ(PaneTexts().front(), "プロットをクリックすると、その位置の値がどう計算されたかをここに表示する");
    // Outside the box nothing is selected.
    Click(m_pPicture, 500, 20);
    EXPECT_FALSE(m_pWnd->GetSelection().IsSelected());

    m_pWnd->SetPos(3);
    const QImage before = m_pPicture->grab().toImage();
    Click(m_pPicture, 80 + 37, 165);
    ASSERT_TRUE(m_pWnd->GetSelection().IsSelected());
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(Index(), 37);
    EXPECT_TRUE(m_pPicture->hasFocus());
    QCoreApplication::processEvents();
    const QImage marked = m_pPicture->grab().toImage();
    EXPECT_NE(marked, before);
    // The blue line through the box at x = 117, away from the series' own pixels at its top.
    EXPECT_EQ(marked.pixelColor(117, 86), QColor(0, 0, 255));
    EXPECT_EQ(PaneTexts().front(), Words(3, 37).front());

    QTest::keyClick(m_pPicture, Qt::Key_Right);
    EXPECT_EQ(Index(), 38);
    QTest::keyClick(m_pPicture, Qt::Key_Left);
    QTest::keyClick(m_pPicture, Qt::Key_Left);
    EXPECT_EQ(Index(), 36);
    QTest::keyClick(m_pPicture, Qt::Key_Home);
    EXPECT_EQ(Index(), 0);
    QTest::keyClick(m_pPicture, Qt::Key_Left);
    EXPECT_EQ(Index(), 0);
    QTest::keyClick(m_pPicture, Qt::Key_End);
    EXPECT_EQ(Index(), 1023);
    QTest::keyClick(m_pPicture, Qt::Key_Right);
    EXPECT_EQ(Index(), 1023);
    EXPECT_EQ(PaneTexts().front(), Words(3, 1023).front());

    // Page Down still steps, and the selection stays at its step; the slider keeps its keys.
    QTest::keyClick(m_pPicture, Qt::Key_PageDown);
    EXPECT_EQ(m_pWnd->GetPos(), 4);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(Index(), 1023);
    auto* slider = m_pWindow->findChild<QSlider*>();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(m_pWnd->GetPos(), 5);
    EXPECT_EQ(Index(), 1023);
    EXPECT_EQ(PaneTexts().front(), Words(3, 1023).front());

    // In the tenfold view a click reads the magnified axis: x = 80 + 10 * 7.
    Choose(kView, kScale);
    Click(m_pPicture, 150, 100);
    EXPECT_EQ(Step(), 5);
    EXPECT_EQ(Index(), 7);
}

// The window keeps the step's picture and draws only the marks over it when the selection
// changes; what it shows after every kind of change is the whole picture drawn afresh.
TEST_F(SelectingAValue, TheKeptPictureWithItsMarksIsThePictureDrawnAfresh)
{
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"first showing", [] {}},
        {"a click selects", [&] { Click(m_pPicture, 80 + 37, 165); }},
        {"Right moves it", [&] { QTest::keyClick(m_pPicture, Qt::Key_Right); }},
        {"a step", [&] { m_pWnd->SetPos(3); }},
        {"End", [&] { QTest::keyClick(m_pPicture, Qt::Key_End); }},
        {"a click at the step", [&] { Click(m_pPicture, 80 + 500, 165); }},
        {"a node of the diagram",
         [&] {
             const CStageSelection::Node leaf = m_pWnd->GetSelection().DiagramNodes().back();
             Click(m_pPane, leaf.x + 4, leaf.y + 8);
         }},
        {"the tenfold scale", [&] { Choose(kView, kScale); }},
        {"Home after the scale", [&] { QTest::keyClick(m_pPicture, Qt::Key_Home); }},
        {"a load", [&] { Choose(kFft, kLoad); }},
        {"the tenfold scale off", [&] { Choose(kView, kScale); }},
        {"the wheel zooms in", [&] { Wheel(m_pPicture, 80 + 400, 165, 3); }},
        {"a click while zoomed", [&] { Click(m_pPicture, 80 + 424, 165); }},
        {"Right while zoomed", [&] { QTest::keyClick(m_pPicture, Qt::Key_Right); }},
        {"End takes the view with it", [&] { QTest::keyClick(m_pPicture, Qt::Key_End); }},
        {"+ about the selection", [&] { QTest::keyClick(m_pPicture, Qt::Key_Plus, Qt::ShiftModifier); }},
        {"a step while zoomed", [&] { m_pWnd->SetPos(10); }},
        {"as far as it zooms", [&] { Wheel(m_pPicture, 80 + 1000, 165, 5); }},
        {"0 shows the whole", [&] { QTest::keyClick(m_pPicture, Qt::Key_0); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        QCoreApplication::processEvents();
        const QImage shown = m_pPicture->grab().toImage().convertToFormat(QImage::Format_RGB32);
        CImageDC dc;
        ASSERT_TRUE(dc.Create(shown.width(), shown.height()));
        m_pWnd->OnDraw(&dc);
        int differ = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb q = shown.pixel(x, y);
                if (dc.GetPixel(x, y) != RGB(qRed(q), qGreen(q), qBlue(q)))
                    ++differ;
            }
        EXPECT_EQ(differ, 0);
    }
    EXPECT_TRUE(m_pWnd->GetSelection().IsSelected());
}

TEST_F(SelectingAValue, ClickOnADiagramNodeSelectsItAndShowsItsStep)
{
    m_pWnd->SetPos(8);
    Click(m_pPicture, 80 + 300, 165);
    ASSERT_EQ(Step(), 8);
    ASSERT_EQ(Index(), 300);
    const std::vector<CStageSelection::Node> nodes = m_pWnd->GetSelection().DiagramNodes();
    ASSERT_EQ(nodes.size(), 31U);
    // The last node is the bottom input of the bottom input ... four steps back, at step 4.
    const CStageSelection::Node leaf = nodes.back();
    EXPECT_EQ(leaf.step, 4);
    Click(m_pPane, leaf.x + 4, leaf.y + 8);
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(Index(), leaf.index);
    EXPECT_EQ(m_pWnd->GetPos(), 4);
    EXPECT_EQ(PaneTexts().front(), Words(4, leaf.index).front());

    // Beside the nodes nothing changes.
    Click(m_pPane, 1190, 460);
    EXPECT_EQ(Index(), leaf.index);
}

// The line under the control reads out the value under the pointer, as the main window's status
// bar does: the step, the position (the bin and its frequency at step 10) and the two parts.
TEST_F(SelectingAValue, PointerOverThePlotReadsOutTheValueUnderIt)
{
    auto* line = m_pWindow->findChild<QLabel*>(QStringLiteral("statusLine"));
    ASSERT_NE(line, nullptr);
    const auto moveTo = [&](int x, int y) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), m_pPicture->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_pPicture, &move);
    };
    // The two parts with 7 significant digits.
    const auto parts = [&](int step, int i) {
        char text[100];
        std::snprintf(text, sizeof text, "実数 %.7g、虚数 %.7g", m_pWnd->GetStages().GetReal(step)[i],
                      m_pWnd->GetStages().GetImag(step)[i]);
        return QString::fromUtf8(text);
    };
    m_pWnd->SetPos(4);
    moveTo(80 + 37, 100);
    EXPECT_EQ(line->text(), QStringLiteral("ステップ4 i=37: ") + parts(4, 37));
    moveTo(80 + 37, 300);
    EXPECT_EQ(line->text(), QString());
    m_pWnd->SetPos(10);
    moveTo(80 + 63, 245);
    EXPECT_EQ(line->text(), QStringLiteral("ステップ10 k=63: 周波数 6010.84 Hz、") + parts(10, 63));
    // The step moved under a pointer that stays: the line reads the step shown now.
    m_pWnd->SetPos(3);
    EXPECT_EQ(line->text(), QStringLiteral("ステップ3 i=63: ") + parts(3, 63));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m_pPicture, &leave);
    EXPECT_EQ(line->text(), QString());
    m_pWnd->SetPos(4);
    EXPECT_EQ(line->text(), QString());
    // Reading moves nothing: no value is selected by the pointer alone.
    EXPECT_FALSE(m_pWnd->GetSelection().IsSelected());
}

// Counts the pens that drawing creates in the colour of the arrays' real parts: the kept step
// draws the series with one, the marks over it never.
class SeriesPens final : public CGdiObserver {
public:
    SeriesPens() { afx::AddGdiObserver(this); }
    ~SeriesPens() override { afx::RemoveGdiObserver(this); }
    SeriesPens(const SeriesPens&) = delete;
    SeriesPens& operator=(const SeriesPens&) = delete;
    void OnPenCreated(const CPen* pPen) override
    {
        if (pPen->m_crColor == plot::kRed)
            ++count;
    }
    void OnObjectDeleted(const CGdiObject*) override {}
    int count{0};
};

// The wheel over the plot zooms it about the position under the pointer, + and - about the
// selected value, 0 back to the whole; the axis and the line over the box say what is shown, a
// click selects the position under it in the zoomed view, and far enough in each position has
// its number and values written. The wheel elsewhere scrolls the window as before.
TEST_F(SelectingAValue, TheWheelAndKeysZoomThePlotAndAClickSelectsWhatIsUnderIt)
{
    m_pWnd->SetPos(4);
    EXPECT_FALSE(m_pWnd->GetZoom().IsZoomed());
    // Over the error plots under the arrays the wheel is the window's, to scroll.
    EXPECT_FALSE(Wheel(m_pPicture, 80 + 400, 500, 1));
    EXPECT_FALSE(m_pWnd->GetZoom().IsZoomed());

    // Three notches about position 400, which stays under the pointer: x8, 128 positions.
    EXPECT_TRUE(Wheel(m_pPicture, 80 + 400, 165, 3));
    EXPECT_EQ(m_pWnd->GetZoom().GetFactor(), 8);
    EXPECT_EQ(m_pWnd->GetZoom().GetFirst(), 350);
    std::vector<std::string> texts = PictureTexts();
    EXPECT_TRUE(Holds(texts, "拡大 ×8: 位置350〜478(0で全体に戻す)"));
    // The axis follows: its ticks 16 positions apart from 350; the whole view's are gone.
    EXPECT_TRUE(Holds(texts, plot::TickLabel(350).GetString()));
    EXPECT_TRUE(Holds(texts, plot::TickLabel(366).GetString()));
    EXPECT_TRUE(Holds(texts, plot::TickLabel(478).GetString()));
    // 128 is left only under the error plots.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), plot::TickLabel(128).GetString()), 1);

    // Shift and the wheel move the view a grid's column (16 positions) a notch, towards the
    // person to the later positions, and back; Ctrl and the wheel are the window's.
    EXPECT_TRUE(Wheel(m_pPicture, 80 + 400, 165, -2, Qt::ShiftModifier));
    EXPECT_EQ(m_pWnd->GetZoom().GetFirst(), 382);
    EXPECT_TRUE(Wheel(m_pPicture, 80 + 400, 165, 2, Qt::ShiftModifier));
    EXPECT_EQ(m_pWnd->GetZoom().GetFirst(), 350);
    EXPECT_FALSE(Wheel(m_pPicture, 80 + 400, 165, 1, Qt::ControlModifier));
    EXPECT_EQ(m_pWnd->GetZoom().GetFactor(), 8);

    // The click 24 units right of 400 is three positions on, 403 (unzoomed it would be 424).
    Click(m_pPicture, 80 + 424, 165);
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(Index(), 403);
    EXPECT_EQ(PaneTexts().front(), Words(4, 403).front());
    QCoreApplication::processEvents();
    QImage shown = m_pPicture->grab().toImage();
    EXPECT_EQ(shown.pixelColor(80 + 53 * 8, 86), QColor(0, 0, 255));
    // The triangles on the box's edges point at it, zoomed as well.
    EXPECT_EQ(shown.pixelColor(80 + 53 * 8 - 5, 85 + 2), QColor(0, 0, 255));
    EXPECT_EQ(shown.pixelColor(80 + 53 * 8 + 5, 245 - 2), QColor(0, 0, 255));
    // The readout under the pointer reads the zoomed view too.
    auto* line = m_pWindow->findChild<QLabel*>(QStringLiteral("statusLine"));
    ASSERT_NE(line, nullptr);
    QMouseEvent move(QEvent::MouseMove, QPointF(80 + 432, 100), m_pPicture->mapToGlobal(QPointF(80 + 432, 100)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_pPicture, &move);
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("ステップ4 i=404: "))) << line->text().toStdString();

    // + three times about the selected value: x64, 403 near where it was, each position's number
    // under it and its two values in the box.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(m_pPicture, Qt::Key_Plus, Qt::ShiftModifier);
    ASSERT_EQ(m_pWnd->GetZoom().GetFactor(), 64);
    const int first = m_pWnd->GetZoom().GetFirst();
    EXPECT_LE(first, 403);
    EXPECT_GT(first + 16, 403);
    EXPECT_NEAR(80 + (403 - first) * 64, 80 + 424, 32);
    texts = PictureTexts();
    EXPECT_TRUE(Holds(texts, "拡大 ×64: 位置" + std::to_string(first) + "〜" + std::to_string(first + 16) +
                                 "。上の数が実数、下が虚数"));
    const double re = m_pWnd->GetStages().GetReal(4)[403];
    const double im = m_pWnd->GetStages().GetImag(4)[403];
    bool numbered = true;
    for (int i = first; i <= first + 16; ++i)
        numbered = numbered && Holds(texts, std::to_string(i));
    EXPECT_TRUE(numbered);
    // Each value in at most 7 characters, within its last digit of the value.
    const auto written = [&](double v) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            char* end = nullptr;
            const double w = std::strtod(t.c_str(), &end);
            return end != t.c_str() && *end == '\0' && t.size() <= 7 && std::abs(w - v) <= 5e-3 * std::abs(v) + 1e-12;
        });
    };
    EXPECT_TRUE(written(re)) << re;
    EXPECT_TRUE(written(im)) << im;

    // Right past the view's end brings the view with it; - zooms out, 0 shows the whole.
    QTest::keyClick(m_pPicture, Qt::Key_End);
    EXPECT_EQ(Index(), 1023);
    EXPECT_EQ(m_pWnd->GetZoom().GetFirst(), 1024 - 16);
    QTest::keyClick(m_pPicture, Qt::Key_Minus);
    EXPECT_EQ(m_pWnd->GetZoom().GetFactor(), 32);
    QTest::keyClick(m_pPicture, Qt::Key_0);
    EXPECT_FALSE(m_pWnd->GetZoom().IsZoomed());
    texts = PictureTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), plot::TickLabel(128).GetString()), 2);
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.find("拡大") == 0; }));

    // At step 10 the zoomed axis is the frequency's, and fs/2 is marked where it is in view.
    m_pWnd->SetPos(10);
    EXPECT_TRUE(Wheel(m_pPicture, 80 + 512, 165, 1));
    texts = PictureTexts();
    EXPECT_TRUE(Holds(texts, "拡大 ×2: k=256〜768(0で全体に戻す)"));
    EXPECT_TRUE(Holds(texts, "fs/2"));
    Click(m_pPicture, 80 + 512, 165);
    EXPECT_EQ(Index(), 512);

    // In the tenfold view the first zoom in shows fewer positions than it: x16.
    QTest::keyClick(m_pPicture, Qt::Key_0);
    Choose(kView, kScale);
    EXPECT_TRUE(Wheel(m_pPicture, 80 + 10 * 50, 165, 1));
    EXPECT_EQ(m_pWnd->GetZoom().GetFactor(), 16);
    EXPECT_TRUE(Wheel(m_pPicture, 80 + 10 * 50, 165, -1));
    EXPECT_FALSE(m_pWnd->GetZoom().IsZoomed());
    Click(m_pPicture, 80 + 10 * 50, 165);
    EXPECT_EQ(Index(), 50);
}

// While zoomed, a change of the selection draws only its marks over the kept step: no pen of the
// series is made; a change that moves the view draws the step again.
TEST_F(SelectingAValue, ASelectionChangedWhileZoomedDrawsOnlyTheMarks)
{
    m_pWnd->SetPos(4);
    ASSERT_TRUE(Wheel(m_pPicture, 80 + 400, 165, 4));
    Click(m_pPicture, 80 + 400, 165);
    m_pPicture->repaint();
    SeriesPens pens;
    QTest::keyClick(m_pPicture, Qt::Key_Right);
    m_pPicture->repaint();
    EXPECT_EQ(pens.count, 0) << "the step was drawn again for a move of the selection";
    Click(m_pPicture, 80 + 600, 165);
    m_pPicture->repaint();
    EXPECT_EQ(pens.count, 0);
    QTest::keyClick(m_pPicture, Qt::Key_End);
    m_pPicture->repaint();
    EXPECT_GT(pens.count, 0) << "the view did not follow the selection";
}

// A window too short for the picture and the pane under it lays them out anew once it is wide
// enough: the error plots at the right of the arrays and the pane under the arrays, or, with
// room for both, the pane at the right of the picture; what it shows is the picture drawn whole
// for that layout, the error plots as they are under the arrays; back in a window that holds
// the whole, the picture is the one under the other again.
TEST_F(SelectingAValue, AWideWindowLaysThePictureAndThePaneOutSideBySide)
{
    m_pWnd->SetPos(4);
    Click(m_pPicture, 80 + 37, 165);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_pWnd->GetLayout(), CStagesWnd::Layout::stacked);
    const QImage stacked = m_pPicture->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(stacked.size(), QSize(1200, 790));
    const QImage pane = m_pPane->grab().toImage();

    auto* scroll = m_pWindow->findChild<QScrollArea*>(QStringLiteral("pictureScroll"));
    ASSERT_NE(scroll, nullptr);
    struct Case {
        const char* name;
        QSize window;
        CStagesWnd::Layout layout;
        QSize picture;
        QPoint pane;
    };
    const Case cases[] = {
        {"wide, short", {1600, 900}, CStagesWnd::Layout::errorsBeside, {2400, 420}, {0, 420}},
        {"too narrow to gain", {1400, 900}, CStagesWnd::Layout::stacked, {1200, 790}, {0, 790}},
        {"room for two", {2500, 900}, CStagesWnd::Layout::paneBeside, {1200, 790}, {1200, 0}},
        {"tall enough for the whole", {1700, 1400}, CStagesWnd::Layout::stacked, {1200, 790}, {0, 790}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_pWindow->resize(c.window);
        QCoreApplication::processEvents();
        EXPECT_EQ(m_pWnd->GetLayout(), c.layout)
            << scroll->maximumViewportSize().width() << "x" << scroll->maximumViewportSize().height();
        EXPECT_EQ(m_pPicture->size(), c.picture);
        EXPECT_EQ(m_pPane->pos() - m_pPicture->pos(), c.pane);
        const QImage shown = m_pPicture->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The arrays stand where they stood; the error plots where the layout puts them.
        EXPECT_EQ(shown.copy(0, 0, 1200, 370), stacked.copy(0, 0, 1200, 370));
        if (c.layout == CStagesWnd::Layout::errorsBeside)
            EXPECT_EQ(shown.copy(1200, 0, 1200, 420), stacked.copy(0, 370, 1200, 420));
        else
            EXPECT_EQ(shown, stacked);
        EXPECT_EQ(m_pPane->grab().toImage(), pane);
        // The picture is the whole one drawn afresh for the layout.
        CImageDC dc;
        ASSERT_TRUE(dc.Create(shown.width(), shown.height()));
        m_pWnd->OnDraw(&dc);
        int differ = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb q = shown.pixel(x, y);
                if (dc.GetPixel(x, y) != RGB(qRed(q), qGreen(q), qBlue(q)))
                    ++differ;
            }
        EXPECT_EQ(differ, 0);
        // A click on the arrays still selects the value under it.
        Click(m_pPicture, 80 + 38, 165);
        EXPECT_EQ(Index(), 38);
        Click(m_pPicture, 80 + 37, 165);
    }
}
