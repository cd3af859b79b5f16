// The selected value in the stages window, as a person picks it: a click on the plot, the
// arrow, Home and End keys, the step changed under it, and a click on a node of the diagram.
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/draw/filedc.h"
#include "framework/draw/recordingdc.h"

#include "shelltest.h"
#include "inspect/explanation.h"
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
        for (const char* name : {"FloatingIn.txt", "FloatingTri.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAVREL_SOURCE_DIR "/data/") + QLatin1String(name),
                                    TempPath(QLatin1String(name))));
        ASSERT_TRUE(QDir::setCurrent(m_tmp.path()));
        ASSERT_TRUE(Start());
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
