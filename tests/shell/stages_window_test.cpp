// Beside the main window: the values under the pointer in the status bar's message pane, and
// the stages window that FFT > stages opens, as a person at the window sees and uses them.
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>
#include <QStatusTipEvent>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <string>
#include <vector>

#include "framework/draw/recordingdc.h"

#include "shelltest.h"
#include "view/stages.h"
#include "view/stageswnd.h"

namespace {
const QString kFft = QStringLiteral("FFT");
const QString kLoad = QStringLiteral("入力波形と三角関数の読込");
const QString kRun = QStringLiteral("FFTの実行");
const QString kStages = QStringLiteral("FFTの途中経過の表示");
const QString kView = QStringLiteral("表示(&V)");
const QString kScale = QStringLiteral("スケール10倍");
const QString kReady = QStringLiteral("レディ");

// Counts the paints of one widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints{0};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

class BesideTheMainWindow : public ShellTest {
protected:
    // Starts in a folder of its own that holds copies of the shipped data files.
    void StartWithData()
    {
        ASSERT_TRUE(StartWithDataFrom(QStringLiteral(TAVREL_SOURCE_DIR "/data")));
        m_pView = View();
        ASSERT_NE(m_pView, nullptr);
    }

    // The view's own window inside the main window's client edge.
    static QWidget* ViewWidget()
    {
        for (QWidget* w : Window()->centralWidget()->findChildren<QWidget*>())
            if (w->hasMouseTracking())
                return w;
        return nullptr;
    }
    static void MoveTo(int x, int y)
    {
        QWidget* w = ViewWidget();
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
    }
    static void Leave()
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(ViewWidget(), &leave);
    }

    // The stages window once it exists: the top-level window of that caption.
    static QWidget* StagesWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QStringLiteral("FFTの途中経過 - Tavrel"))
                return w;
        return nullptr;
    }
    static QImage Picture()
    {
        QWidget* p = StagesWindow()->findChild<QWidget*>(QStringLiteral("picture"));
        return p != nullptr ? p->grab().toImage() : QImage();
    }
    // The texts that the stages window paints now.
    std::vector<std::string> StagesTexts() const
    {
        CRecordingDC dc;
        m_pView->GetStagesWnd()->OnDraw(&dc);
        std::vector<std::string> out;
        for (const CDCRecord& r : dc.GetRecords())
            if (r.kind == CDCRecord::Kind::textOut)
                out.push_back(r.text.str());
        return out;
    }

    CTavrelView* m_pView{nullptr};
};

TEST_F(BesideTheMainWindow, PointerOverAPlotShowsItsValuesAndTheIdleTextOutside)
{
    StartWithData();
    QWidget* view = ViewWidget();
    ASSERT_NE(view, nullptr);
    // The start screen has nothing to read.
    MoveTo(143, 100);
    EXPECT_EQ(MessagePane(), kReady);

    Choose(kFft, kLoad);
    MoveTo(80, 140);
    EXPECT_EQ(MessagePane(), QStringLiteral("入力波形 n=0: 時刻 0.00000000 s、値 0"));
    MoveTo(81, 390);
    EXPECT_TRUE(MessagePane().startsWith(QStringLiteral("三角関数 n=1: 時刻 0.00001024 s、値 0.99998")))
        << MessagePane().toStdString();

    Choose(kFft, kRun);
    MoveTo(143, 100);
    EXPECT_TRUE(MessagePane().startsWith(QStringLiteral("スペクトル k=63: 周波数 6010.84 Hz、実数 ")))
        << MessagePane().toStdString();
    // Between the boxes, then back in and out of the window.
    MoveTo(143, 250);
    EXPECT_EQ(MessagePane(), kReady);
    MoveTo(143, 300);
    EXPECT_TRUE(MessagePane().startsWith(QStringLiteral("パワースペクトル k=63:"))) << MessagePane().toStdString();
    Leave();
    EXPECT_EQ(MessagePane(), kReady);
    // The tenfold view reads its own axis: x = 80 + 10 * 63.
    Choose(kView, kScale);
    MoveTo(710, 100);
    EXPECT_TRUE(MessagePane().startsWith(QStringLiteral("スペクトル k=63:"))) << MessagePane().toStdString();
}

TEST_F(BesideTheMainWindow, MenuPromptsAndButtonsStillTakeThePaneAndTheReadoutRepaintsNothing)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kRun);
    Settle();
    PaintCounter counter(ViewWidget());
    const QRect g0 = ViewWidget()->geometry();
    const QSize w0 = Window()->size();
    for (int x = 80; x < 1104; x += 37)
        MoveTo(x, 100);
    Settle();
    // Long texts in the message pane neither widen the window nor move the view.
    EXPECT_EQ(Window()->size(), w0);
    EXPECT_EQ(ViewWidget()->geometry(), g0);
    EXPECT_EQ(counter.paints, 0);

    MoveTo(143, 100);
    ASSERT_NE(MessagePane(), kReady);
    // A menu opens: its highlighted item decides, whatever the mouse does over the view.
    QMenu* menu = Popup(kFft);
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    Item(kFft, kStages)->hover();
    const QString prompt = QStringLiteral("ビット反転の並べ替えと各段のバタフライ演算の結果を別のウィンドウに表示");
    EXPECT_EQ(MessagePane(), prompt);
    MoveTo(150, 100);
    EXPECT_EQ(MessagePane(), prompt);
    CloseMenu(menu);
    EXPECT_EQ(MessagePane(), kReady);

    // A button's fly-by prompt too.
    MoveTo(143, 100);
    QToolButton* newButton = Button(0);
    QStatusTipEvent enter(newButton->statusTip());
    QCoreApplication::sendEvent(newButton, &enter);
    EXPECT_EQ(MessagePane(), QStringLiteral("新規にファイルを作成"));
}

TEST_F(BesideTheMainWindow, StagesWindowSaysWhatToDoBeforeALoadAndLeavesTheMainWindowUsable)
{
    StartWithData();
    Choose(kFft, kStages);
    QWidget* stages = StagesWindow();
    ASSERT_NE(stages, nullptr);
    EXPECT_TRUE(stages->isVisible());
    EXPECT_FALSE(stages->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(Window()->isEnabled());
    EXPECT_EQ(StagesTexts(), (std::vector<std::string>{"入力波形と三角関数をまだ読み込んでいない",
                                                       "メニューのFFT→入力波形と三角関数の読込を選択"}));
    auto* slider = stages->findChild<QSlider*>();
    auto* spin = stages->findChild<QSpinBox*>();
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_FALSE(spin->isEnabled());

    // The main window's menu works while it is open, and the window follows the load.
    Choose(kFft, kLoad);
    EXPECT_TRUE(m_pView->m_bLoaded);
    EXPECT_TRUE(stages->isVisible());
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_EQ(StagesTexts().front(), CFftStages::DescribeStep(0, 0).str());
}

TEST_F(BesideTheMainWindow, StagesWindowStepsWithSliderSpinBoxAndPageKeys)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kStages);
    QWidget* stages = StagesWindow();
    ASSERT_NE(stages, nullptr);
    CStagesWnd* wnd = m_pView->GetStagesWnd();
    auto* slider = stages->findChild<QSlider*>();
    auto* spin = stages->findChild<QSpinBox*>();
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 10);
    EXPECT_EQ(wnd->GetPos(), 0);
    const QImage step0 = Picture();

    QTest::keyClick(slider, Qt::Key_PageDown);
    EXPECT_EQ(wnd->GetPos(), 1);
    EXPECT_EQ(spin->value(), 1);
    QCoreApplication::processEvents();
    EXPECT_NE(Picture(), step0);
    EXPECT_EQ(StagesTexts().front(), CFftStages::DescribeStep(1, 0).str());
    // From the spin box as well; Page Up at step 0 stays there.
    QTest::keyClick(spin, Qt::Key_PageUp);
    EXPECT_EQ(wnd->GetPos(), 0);
    QTest::keyClick(spin, Qt::Key_PageUp);
    EXPECT_EQ(wnd->GetPos(), 0);
    EXPECT_EQ(slider->value(), 0);

    spin->setValue(7);
    EXPECT_EQ(slider->value(), 7);
    EXPECT_EQ(wnd->GetPos(), 7);
    slider->setValue(10);
    EXPECT_EQ(spin->value(), 10);
    QTest::keyClick(stages, Qt::Key_PageDown);
    EXPECT_EQ(wnd->GetPos(), 10);
    EXPECT_EQ(StagesTexts().front(), CFftStages::DescribeStep(10, 0).str());

    // Closed, it only hides; opened again it shows the step it was left at.
    stages->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(stages->isVisible());
    Choose(kFft, kStages);
    EXPECT_TRUE(stages->isVisible());
    EXPECT_EQ(StagesWindow(), stages);
    EXPECT_EQ(wnd->GetPos(), 10);
}

TEST_F(BesideTheMainWindow, StagesWindowFollowsEveryLoadAndRun)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kStages);
    CStagesWnd* wnd = m_pView->GetStagesWnd();
    ASSERT_NE(wnd, nullptr);
    Choose(kFft, kRun);
    // Step 10 is the spectrum that the run gave, bit for bit.
    const double* re = wnd->GetStages().GetReal(10);
    const double* im = wnd->GetStages().GetImag(10);
    EXPECT_EQ(std::memcmp(re, m_pView->m_dReal, sizeof(double) * FFT_SIZE), 0);
    EXPECT_EQ(std::memcmp(im, m_pView->m_dImag, sizeof(double) * FFT_SIZE), 0);

    // A new input: the next load shows its steps, a constant 2 and its transform.
    QByteArray twos;
    for (int n = 0; n < FFT_SIZE; ++n)
        twos += "2\n";
    WriteFile(TempPath(QStringLiteral("FloatingIn.txt")), twos);
    wnd->SetPos(4);
    const QImage before = Picture();
    Choose(kFft, kLoad);
    EXPECT_EQ(wnd->GetStages().GetReal(0)[333], 2.0);
    EXPECT_EQ(wnd->GetStages().GetReal(10)[0], 2048.0);
    EXPECT_EQ(wnd->GetStages().GetReal(10)[1], 0.0);
    QCoreApplication::processEvents();
    EXPECT_NE(Picture(), before);
    // The tenfold scale redraws it too.
    const QImage normal = Picture();
    Choose(kView, kScale);
    QCoreApplication::processEvents();
    EXPECT_NE(Picture(), normal);
}

TEST_F(BesideTheMainWindow, StagesWindowSavesTheStepShownAsAnImage)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kStages);
    QWidget* stages = StagesWindow();
    ASSERT_NE(stages, nullptr);
    m_pView->GetStagesWnd()->SetPos(3);
    auto* save = stages->findChild<QPushButton*>(QStringLiteral("saveButton"));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), QStringLiteral("画像として保存..."));

    // The dialog proposes a name after the step; a name without a kind of picture is a PNG.
    QString title;
    QString proposed;
    QStringList filters;
    const QString chosen = TempPath(QStringLiteral("ステップ3"));
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle();
        filters = dlg->nameFilters();
        proposed = dlg->selectedFiles().value(0);
        TypeNameAndAccept(dlg, chosen);
    });
    save->click();
    Settle();
    EXPECT_EQ(title, QStringLiteral("画像として保存"));
    EXPECT_EQ(filters, QStringList{QStringLiteral("画像 (*.png *.svg *.pdf)")});
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("FFTの途中経過_ステップ3.png"))) << proposed.toStdString();
    const QImage png(chosen + QStringLiteral(".png"));
    ASSERT_FALSE(png.isNull());
    // What the window shows: its picture, and the pane under it.
    EXPECT_EQ(png.size(), QSize(CFftStages::kPictureWidth, CStagesWnd::kPictureHeight + CStageSelection::kPaneHeight));
    EXPECT_EQ(
        png.copy(0, 0, CFftStages::kPictureWidth, CStagesWnd::kPictureHeight).convertToFormat(QImage::Format_RGB32),
        Picture().convertToFormat(QImage::Format_RGB32));
    QWidget* pane = StagesWindow()->findChild<QWidget*>(QStringLiteral("pane"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(png.copy(0, CStagesWnd::kPictureHeight, CStageSelection::kPaneWidth, CStageSelection::kPaneHeight)
                  .convertToFormat(QImage::Format_RGB32),
              pane->grab().toImage().convertToFormat(QImage::Format_RGB32));

    // A file that cannot be written is reported, and nothing is left behind.
    const QString bad = TempPath(QStringLiteral("no-such-folder/x.svg"));
    QString message;
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        TypeNameAndAccept(dlg, bad);
        WhenModal([&message](QWidget* box) {
            if (auto* mb = qobject_cast<QMessageBox*>(box))
                message = mb->text();
            box->close();
        });
    });
    save->click();
    Settle(50);
    EXPECT_EQ(message,
              bad + QStringLiteral(
                        "\nこのファイルに画像を保存できませんでした。\nファイルまたはフォルダーが見つかりません。"));
    EXPECT_FALSE(QFile::exists(bad));
    // Cancelling writes nothing.
    WhenModal([](QWidget* m) { static_cast<QDialog*>(m)->reject(); });
    save->click();
    Settle();
    EXPECT_EQ(QDir(m_tmp.path()).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 1);
}

// The extension is added after the dialog has asked about the name as typed: the file of the
// name with the extension is asked about as well, and kept unless the person says yes. A
// disk that gives out says why.
TEST_F(BesideTheMainWindow, StagesWindowAsksBeforeReplacingTheFileItsExtensionNamesAndSaysWhyASaveFailed)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kStages);
    auto* save = StagesWindow()->findChild<QPushButton*>(QStringLiteral("saveButton"));
    ASSERT_NE(save, nullptr);
    const QString typed = TempPath(QStringLiteral("result"));
    const QString existing = typed + QStringLiteral(".png");
    struct Case {
        const char* what;
        QMessageBox::StandardButton answer;
        bool replaced;
    };
    for (const Case& c : {Case{"no", QMessageBox::No, false}, Case{"yes", QMessageBox::Yes, true}}) {
        SCOPED_TRACE(c.what);
        {
            QFile old(existing);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("an earlier picture");
        }
        QString asked;
        WhenModal([&](QWidget* m) {
            auto* dlg = qobject_cast<QFileDialog*>(m);
            ASSERT_NE(dlg, nullptr);
            TypeNameAndAccept(dlg, typed);
            WhenModal([&](QWidget* box) {
                auto* mb = qobject_cast<QMessageBox*>(box);
                ASSERT_NE(mb, nullptr);
                asked = mb->text();
                mb->button(c.answer)->click();
            });
        });
        save->click();
        Settle(50);
        EXPECT_EQ(asked, existing + QStringLiteral("\nこのファイルは既にあります。上書きしますか?"));
        QFile now(existing);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        EXPECT_EQ(now.readAll() == QByteArray("an earlier picture"), !c.replaced);
    }

    // No file of this process may grow beyond 4 KiB, as on a full disk.
    const QString svg = TempPath(QStringLiteral("full.svg"));
    QString message;
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        TypeNameAndAccept(dlg, svg);
        WhenModal([&message](QWidget* box) {
            if (auto* mb = qobject_cast<QMessageBox*>(box))
                message = mb->text();
            box->close();
        });
    });
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{4096, before.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    save->click();
    Settle(50);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(message, svg + QStringLiteral("\nこのファイルに画像を保存できませんでした。\nファイルが大きすぎます。"));
    EXPECT_FALSE(QFile::exists(svg));
}

// A picture saved onto a symbolic link that leads to itself: refused with the loop as the
// reason, and the link stays a link (a file put in its place would hide the fault).
TEST_F(BesideTheMainWindow, StagesWindowRefusesALinkLoopAndSaysSo)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kStages);
    auto* save = StagesWindow()->findChild<QPushButton*>(QStringLiteral("saveButton"));
    ASSERT_NE(save, nullptr);
    const QString loop = TempPath(QStringLiteral("loop.png"));
    ASSERT_TRUE(QFile::link(QStringLiteral("loop.png"), loop));
    QString message;
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        dlg->selectFile(loop);
        static_cast<QDialog*>(dlg)->accept();
        WhenModal([&message](QWidget* box) {
            if (auto* mb = qobject_cast<QMessageBox*>(box))
                message = mb->text();
            box->close();
        });
    });
    save->click();
    Settle(50);
    EXPECT_EQ(
        message,
        loop + QStringLiteral("\nこのファイルに画像を保存できませんでした。\nシンボリック リンクが循環しています。"));
    EXPECT_TRUE(QFileInfo(loop).isSymLink());
    EXPECT_EQ(QFileInfo(loop).symLinkTarget(), TempPath(QStringLiteral("loop.png")));
}

// F shows the fixed-point values of the step beside the double ones and the selected value's
// integer arithmetic in the pane; Q switches q15 and q31; F again gives back the picture of
// before, pixel for pixel.
TEST_F(BesideTheMainWindow, StagesWindowShowsTheFixedPointValuesOnF)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kStages);
    QWidget* stages = StagesWindow();
    ASSERT_NE(stages, nullptr);
    CStagesWnd* wnd = m_pView->GetStagesWnd();
    QWidget* picture = stages->findChild<QWidget*>(QStringLiteral("picture"));
    ASSERT_NE(picture, nullptr);
    wnd->ShowValue(3, 6);
    QCoreApplication::processEvents();
    const QImage plain = Picture();
    const auto paneTexts = [wnd] {
        CRecordingDC dc;
        wnd->OnDrawPane(&dc);
        std::vector<std::string> out;
        for (const CDCRecord& r : dc.GetRecords())
            if (r.kind == CDCRecord::Kind::textOut)
                out.push_back(r.text.str());
        return out;
    };
    const auto has = [](const std::vector<std::string>& texts, const std::string& start) {
        return std::any_of(texts.begin(), texts.end(),
                           [&start](const std::string& t) { return t.rfind(start, 0) == 0; });
    };
    const auto magenta = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == QColor(200, 0, 200) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(wnd->GetFixed(), nullptr);
    EXPECT_EQ(magenta(plain), 0);
    EXPECT_FALSE(has(paneTexts(), "固定小数点"));

    QTest::keyClick(picture, Qt::Key_F);
    QCoreApplication::processEvents();
    ASSERT_NE(wnd->GetFixed(), nullptr);
    EXPECT_TRUE(has(StagesTexts(), "青と紫は固定小数点 q15 の実数と虚数(形式 4.12、半分にする段 1111111111"));
    EXPECT_GT(magenta(Picture()), 50);
    std::vector<std::string> pane = paneTexts();
    EXPECT_TRUE(has(pane, "固定小数点(q15、形式 4.12)のステップ3の位置6の値"));
    EXPECT_TRUE(has(pane, "積(丸める前): br×wr = "));
    EXPECT_TRUE(has(pane, "差: ar − tr = "));

    QTest::keyClick(picture, Qt::Key_Q);
    QCoreApplication::processEvents();
    EXPECT_TRUE(has(StagesTexts(), "青と紫は固定小数点 q31 の実数と虚数(形式 4.28"));
    EXPECT_TRUE(has(paneTexts(), "固定小数点(q31、形式 4.28)のステップ3の位置6の値"));

    QTest::keyClick(picture, Qt::Key_F);
    QCoreApplication::processEvents();
    EXPECT_EQ(wnd->GetFixed(), nullptr);
    EXPECT_EQ(Picture(), plain);
    EXPECT_FALSE(has(paneTexts(), "固定小数点"));
}
