// The check windows beside the main window: the trig table checked row by row and another
// transform's output compared, opened from the FFT menu and used as a person would.
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QSlider>
#include <QSpinBox>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/draw/recordingdc.h"

#include "shelltest.h"
#include "tests/support/process.h"
#include "plot/format.h"
#include "view/comparewnd.h"
#include "view/fixedwnd.h"
#include "view/stageswnd.h"
#include "view/trigcheckwnd.h"

namespace {
const QString kFft = QStringLiteral("FFT");
const QString kLoad = QStringLiteral("入力波形と三角関数の読込");
const QString kTrigCheck = QStringLiteral("三角関数の表の検査");
const QString kFixed = QStringLiteral("固定小数点の段ごとの精度");

// Finds hidden windows too, so a result says that the window exists, not that it is shown; the
// tests check isVisible separately. The caption must match in full.
QWidget* TopLevel(const QString& caption)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == caption)
            return w;
    return nullptr;
}

// Draws the window's present state on a recording context instead of reading the screen, so the
// result does not wait for a repaint. The texts come back in drawing order, which lets a test
// compare the whole list.
std::vector<std::string> Texts(CPictureWnd* pWnd)
{
    CRecordingDC dc;
    pWnd->OnDraw(&dc);
    std::vector<std::string> out;
    for (const CDCRecord& r : dc.GetRecords())
        if (r.kind == CDCRecord::Kind::textOut)
            out.push_back(r.text.str());
    return out;
}

// rfind with position 0 can match at the very start alone, which makes this a prefix test. Callers
// can leave out the tail of a line.
bool HasTextStarting(const std::vector<std::string>& texts, const std::string& start)
{
    for (const std::string& t : texts)
        if (t.rfind(start, 0) == 0)
            return true;
    return false;
}
} // namespace

class CheckWindows : public ShellTest {
protected:
    // Starts in a folder of its own that holds copies of the shipped data files, the table
    // changed as given.
    void StartWithData(const QByteArray& replaceLine = {}, int nLine = -1)
    {
        // The program reads its data from the current folder, so the tests work on copies and the
        // source tree stays unchanged. QFile::copy does not overwrite an existing file, so a
        // second call in the same test would fail here.
        for (const char* name : {"FloatingIn.txt", "FloatingTri.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TAVREL_SOURCE_DIR "/data/") + QLatin1String(name),
                                    TempPath(QLatin1String(name))));
        if (nLine >= 0) {
            // nLine counts from 0, so 700 replaces the 701st line, and it must lie within the
            // file. Splitting and joining at the same character leaves the other lines as they
            // were.
            QList<QByteArray> lines = ReadFile(TempPath(QStringLiteral("FloatingTri.txt"))).split('\n');
            lines[nLine] = replaceLine;
            // QFile::copy takes over the source's permissions; removing the copy lets the changed
            // table be written as a new file.
            QFile::remove(TempPath(QStringLiteral("FloatingTri.txt")));
            WriteFile(TempPath(QStringLiteral("FloatingTri.txt")), lines.join('\n'));
        }
        // The folder must be current before FFT > load is chosen, since that command looks for the
        // files there.
        ASSERT_TRUE(QDir::setCurrent(m_tmp.path()));
        ASSERT_TRUE(Start());
        m_pView = View();
        ASSERT_NE(m_pView, nullptr);
    }
    // Null until StartWithData has started the program, so a test calls that first.
    CTavrelView* m_pView{nullptr};
};

TEST_F(CheckWindows, TableWindowSaysWhatToDoFirstThenFollowsTheLoad)
{
    StartWithData();
    // Hovering shows the help text in the message pane without running the command.
    Item(kFft, kTrigCheck)->hover();
    EXPECT_EQ(MessagePane(), QStringLiteral("三角関数の表の各行と正確な値との差を ulp で調べ、別のウィンドウに表示"));
    Choose(kFft, kTrigCheck);
    QWidget* w = TopLevel(QStringLiteral("三角関数の表の検査 - Tavrel"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The window must not be modal, because the test goes on to use the main window's menu while
    // it is open.
    EXPECT_FALSE(w->isModal());
    // Compares the whole list, so any further text drawn before the load would fail the test.
    EXPECT_EQ(Texts(m_pView->GetTrigCheckWnd()),
              (std::vector<std::string>{"入力波形と三角関数をまだ読み込んでいない",
                                        "メニューのFFT→入力波形と三角関数の読込を選択"}));
    auto* spin = w->findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(spin->isEnabled());

    Choose(kFft, kLoad);
    // The window was opened before the load, so this shows that the load reaches a window already
    // open.
    EXPECT_TRUE(spin->isEnabled());
    const std::vector<std::string> texts = Texts(m_pView->GetTrigCheckWnd());
    EXPECT_TRUE(HasTextStarting(texts, "右半分は +sin(2πj/1024) を表す表として検査した"));
    EXPECT_TRUE(HasTextStarting(texts, "誤差の大きい行:"));
    // The spin box chooses the row described.
    spin->setValue(256);
    // Row 256 is in the cosine half of the table: cos(2*pi*256/1024) = cos(pi/2) = 0, so the value
    // read, the exact value and the error are all zero.
    EXPECT_TRUE(HasTextStarting(
        Texts(m_pView->GetTrigCheckWnd()),
        "選択した行(橙の線) 256行: 読んだ値 +0.000000000000、正確な値 +0.000000000000、誤差 0.000 ulp"));
}

TEST_F(CheckWindows, TableWithOneWrongRowStartsAtThatRowAndPlotsIt)
{
    // Line 701 holds row 700, sin(2*pi*188/1024) = 0.91420975570353..., here 0.9425.
    StartWithData("0.9425", 700);
    // The load comes before the window is opened here, the reverse of the previous test, so the
    // window has to pick its row from data already present.
    Choose(kFft, kLoad);
    Choose(kFft, kTrigCheck);
    QWidget* w = TopLevel(QStringLiteral("三角関数の表の検査 - Tavrel"));
    ASSERT_NE(w, nullptr);
    Settle();
    // Nobody has set the spin box, so 700 shows that the window starts at the row with the large
    // error, about 0.028.
    EXPECT_EQ(w->findChild<QSpinBox*>()->value(), 700);
    const std::vector<std::string> texts = Texts(m_pView->GetTrigCheckWnd());
    // The value is held in single precision: the float nearest to 0.9425 prints as 0.942499995232
    // with twelve decimals.
    EXPECT_TRUE(HasTextStarting(texts, "選択した行(橙の線) 700行: 読んだ値 +0.942499995232"));
    // The picture: the blue traces of the three plots, the orange marker at row 700 over the
    // two plots of the rows, and at pair 188 (positions 376 and 377) over the identity's.
    QWidget* p = w->findChild<QWidget*>(QStringLiteral("picture"));
    ASSERT_NE(p, nullptr);
    const QImage img = p->grab().toImage();
    // The saved picture is for looking at; the result of the save is not checked.
    img.save(QStringLiteral(TAVREL_BINARY_DIR "/trigcheck-window.png"));
    int blue = 0, orange = 0, orangePair = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            blue += c == QColor(0, 0, 255) ? 1 : 0;
            // The plots start at x = 80 with one pixel per row, so row 700 is at x = 780. Pair 188
            // starts at position 2 * 188 = 376, which is x = 456, so the two markers are counted
            // in different columns.
            orange += c == QColor(255, 128, 0) && x == 80 + 700 ? 1 : 0;
            orangePair += c == QColor(255, 128, 0) && x == 80 + 376 ? 1 : 0;
        }
    EXPECT_GT(blue, 1000);
    // The marker crosses two plots in this column, with at least 150 pixels expected in each.
    EXPECT_GE(orange, 2 * 150);
    EXPECT_GE(orangePair, 150);
}

namespace {
const QString kRun = QStringLiteral("FFTの実行");
const QString kCompare = QStringLiteral("他のFFTの出力との比較...");
const QString kCompareCaption = QStringLiteral("他のFFTの出力との比較 - Tavrel");

// The view's spectrum in numpy's savetxt form, conjugated as numpy's FFT gives it; nRows
// lines of bins.
QByteArray ConjugateSavetxt(const CTavrelView* pView, int nRows = FFT_SIZE)
{
    // The header line starts with # and is not counted as a row of numbers: the file with 1023
    // bins is reported as having 1023 rows.
    QByteArray out = "# index real imag\n";
    char row[160];
    for (int k = 0; k < nRows; ++k) {
        // %.18e writes 19 significant digits, and 17 are enough to read a double back unchanged,
        // which is why the comparison can expect a difference of exactly zero. A row takes at most
        // about 81 characters, within the buffer. nRows must not exceed FFT_SIZE, as it indexes
        // the view's arrays.
        std::snprintf(row, sizeof row, "%.18e %.18e %.18e\n", static_cast<double>(k), pView->m_dReal[k],
                      -pView->m_dImag[k]);
        out += row;
    }
    return out;
}
} // namespace

TEST_F(CheckWindows, CompareBeforeALoadSaysWhatToDoFirst)
{
    StartWithData();
    Item(kFft, kCompare)->hover();
    EXPECT_EQ(MessagePane(), QStringLiteral("他のFFTが出力したスペクトルのファイルを読み込み、このプログラムのスペクト"
                                            "ルと正確なDFTにビンごとに比べる"));
    QString text;
    // The handler is set up before the menu command, because the message box holds the command
    // until it is closed.
    WhenModal([&](QWidget* m) {
        auto* box = qobject_cast<QMessageBox*>(m);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->accept();
    });
    Choose(kFft, kCompare);
    Settle();
    EXPECT_EQ(text, QStringLiteral("比べる前に、FFT→入力波形と三角関数の読込で入力波形を読み込んでください。"));
    // TopLevel would also find a hidden window, so this says that none was created.
    EXPECT_EQ(TopLevel(kCompareCaption), nullptr);
}

TEST_F(CheckWindows, CompareReadsTheChosenFileShowsItsFormAndKeepsItOverABadFile)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kRun);
    const QString good = TempPath(QStringLiteral("numpy.txt"));
    WriteFile(good, ConjugateSavetxt(m_pView));
    QString title;
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle();
        TypeNameAndAccept(dlg, good);
    });
    Choose(kFft, kCompare);
    Settle();
    EXPECT_EQ(title, QStringLiteral("比較するスペクトルのファイルを開く"));
    // The current folder, where FFT > load reads, stays where it was.
    EXPECT_EQ(QDir::currentPath(), QDir(m_tmp.path()).canonicalPath());
    QWidget* w = TopLevel(kCompareCaption);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    std::vector<std::string> texts = Texts(m_pView->GetCompareWnd());
    EXPECT_TRUE(HasTextStarting(texts, "他のFFTの出力との比較: numpy.txt"));
    // Found against the exact DFT, which the program's spectrum meets to its table's single
    // precision.
    EXPECT_TRUE(HasTextStarting(texts, "ファイルのスペクトルは「複素共役(逆の符号の指数)、倍率なし、自然な順、"
                                       "1024ビン全体、単精度」の形に合う(正確なDFTとの差 相対 "));
    // Written with 19 digits, the file is the program's spectrum exactly.
    EXPECT_TRUE(HasTextStarting(texts, "差の最大: Tavrelのスペクトルと 絶対 0.00e+00、相対 0.00e+00。"));
    QWidget* p = w->findChild<QWidget*>(QStringLiteral("picture"));
    ASSERT_NE(p, nullptr);
    const QImage img = p->grab().toImage();
    img.save(QStringLiteral(TAVREL_BINARY_DIR "/compare-window.png"));
    int green = 0;
    for (int y = 145; y <= 305; ++y)
        for (int x = 80; x < 80 + 1024; ++x)
            green += img.pixelColor(x, y) == QColor(0, 255, 0) ? 1 : 0;
    EXPECT_GT(green, 500);

    // A file a line short: the box names it and the line count; the window keeps the first.
    const QString bad = TempPath(QStringLiteral("short.csv"));
    WriteFile(bad, ConjugateSavetxt(m_pView, FFT_SIZE - 1));
    QString message;
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        WhenModal([&](QWidget* box) {
            auto* mb = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(mb, nullptr);
            message = mb->text();
            mb->accept();
        });
        TypeNameAndAccept(dlg, bad);
    });
    Choose(kFft, kCompare);
    Settle(100);
    EXPECT_EQ(message, QStringLiteral("short.csv\n数の行が1024行ではなく1023行ある(1行に1つのビン: 番号、実数、虚数)"));
    EXPECT_EQ(Texts(m_pView->GetCompareWnd()), texts);
}

TEST_F(CheckWindows, StagesWindowShowsTheErrorOfEveryPositionAndTheGrowthUnderTheArrays)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, QStringLiteral("FFTの途中経過の表示"));
    QWidget* w = TopLevel(QStringLiteral("FFTの途中経過 - Tavrel"));
    ASSERT_NE(w, nullptr);
    m_pView->GetStagesWnd()->SetPos(10);
    Settle();
    const std::vector<std::string> texts = Texts(m_pView->GetStagesWnd());
    EXPECT_TRUE(HasTextStarting(texts, "ステップ10の各位置の誤差(赤: 正確な回転因子による128ビットの値との差"));
    // The figures are the accuracy figures of the same step, to three digits.
    const fft::Accuracy& a = m_pView->GetModel().GetAccuracy();
    char whole[32];
    std::snprintf(whole, sizeof whole, "%.2e", a.dWholeRel);
    EXPECT_TRUE(HasTextStarting(texts, std::string("最大: 全体の誤差 絶対 ") + plot::Sci(a.dWholeAbs).GetString() +
                                           "、相対 " + whole));
    QWidget* p = w->findChild<QWidget*>(QStringLiteral("picture"));
    ASSERT_NE(p, nullptr);
    const QImage img = p->grab().toImage();
    img.save(QStringLiteral(TAVREL_BINARY_DIR "/stages-errors-window.png"));
    ASSERT_EQ(img.height(), CStagesWnd::kPictureHeight);
    // Under the arrays: the positions' errors in red and green, the band in light blue.
    int red = 0, green = 0, band = 0;
    for (int y = 370 + 70; y <= 370 + 230; ++y)
        for (int x = 80; x < 1104; ++x) {
            red += img.pixelColor(x, y) == QColor(255, 0, 0) ? 1 : 0;
            green += img.pixelColor(x, y) == QColor(0, 255, 0) ? 1 : 0;
        }
    for (int y = 370 + 262; y <= 370 + 382; ++y)
        for (int x = 80; x <= 480; ++x)
            band += img.pixelColor(x, y) == QColor(190, 210, 255) ? 1 : 0;
    EXPECT_GT(red, 500);
    EXPECT_GT(green, 500);
    EXPECT_GT(band, 1000);
}

// With the stages, the table check and a comparison open, a load of new data computes the
// exact reference and the steps once for all of them, however often they paint.
TEST_F(CheckWindows, FixedPointWindowFollowsTheLoadTheSliderAndTheKeys)
{
    StartWithData();
    Item(kFft, kFixed)->hover();
    EXPECT_EQ(
        MessagePane(),
        QStringLiteral(
            "同じバタフライを16ビットまたは32ビットの固定小数点で計算し、各段で残るビットを別のウィンドウに表示"));
    Choose(kFft, kFixed);
    QWidget* w = TopLevel(QStringLiteral("固定小数点の段ごとの精度 - Tavrel"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    CFixedWnd* fixed = m_pView->GetFixedWnd();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->GetFigures(), nullptr);
    EXPECT_EQ(Texts(fixed), (std::vector<std::string>{"入力波形と三角関数をまだ読み込んでいない",
                                                      "メニューのFFT→入力波形と三角関数の読込を選択"}));
    auto* spin = w->findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), CFixedWnd::kAllStages);

    // The load: q15 halving at every stage, 11.5 out, no stage saturating.
    Choose(kFft, kLoad);
    Settle();
    ASSERT_NE(fixed->GetFigures(), nullptr);
    std::vector<std::string> texts = Texts(fixed);
    EXPECT_TRUE(HasTextStarting(texts, "固定小数点のバタフライ: q15(16ビットの2の補数)、半分にする段 1111111111"));
    EXPECT_TRUE(HasTextStarting(texts, "積は最も近い値へ丸め(ちょうど中間は上へ)、範囲を出た和は範囲の端で飽和"));
    EXPECT_TRUE(HasTextStarting(texts, "入力の倍率 32768、入力の飽和 2、表の飽和 2、形式は入力 1.15、出力 11.5"));
    const auto& f = *fixed->GetFigures();
    for (int s = 1; s <= fft::kStages; ++s)
        EXPECT_EQ(f.fixed.saturations[static_cast<std::size_t>(s)], 0) << "stage " << s;
    EXPECT_NEAR(f.stages.snrDouble[10], 56.6, 0.1);

    // The spin box chooses the stages that halve: none, so the sine saturates.
    spin->setValue(0);
    Settle();
    EXPECT_TRUE(
        HasTextStarting(Texts(fixed), "固定小数点のバタフライ: q15(16ビットの2の補数)、半分にする段 0000000000"));
    const inspect::FixedFigures* none = fixed->GetFigures();
    ASSERT_NE(none, nullptr);
    int saturated = 0;
    for (int s = 1; s <= fft::kStages; ++s)
        saturated += none->fixed.saturations[static_cast<std::size_t>(s)];
    EXPECT_GT(saturated, 1000);
    // The keys: q31, truncation, wrapping; another key is not the window's.
    EXPECT_TRUE(fixed->OnAreaKeyDown('Q'));
    EXPECT_TRUE(fixed->OnAreaKeyDown('R'));
    EXPECT_TRUE(fixed->OnAreaKeyDown('W'));
    EXPECT_FALSE(fixed->OnAreaKeyDown('X'));
    texts = Texts(fixed);
    EXPECT_TRUE(HasTextStarting(texts, "固定小数点のバタフライ: q31(32ビットの2の補数)"));
    EXPECT_TRUE(HasTextStarting(texts, "積は切り捨て、範囲を出た和は折り返し(2の補数の下位ビット)"));
    const inspect::FixedFigures* wrapped = fixed->GetFigures();
    ASSERT_NE(wrapped, nullptr);
    EXPECT_GT(wrapped->fixed.wraps[10], 0);
    EXPECT_EQ(wrapped->fixed.saturations[10], 0);
}

TEST_F(CheckWindows, OneLoadWithEveryWindowOpenComputesTheReferenceOnce)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kRun);
    Choose(kFft, QStringLiteral("FFTの途中経過の表示"));
    Choose(kFft, kTrigCheck);
    const QString file = TempPath(QStringLiteral("numpy.txt"));
    WriteFile(file, ConjugateSavetxt(m_pView));
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        dlg->selectFile(file);
        static_cast<QDialog*>(dlg)->accept();
    });
    Choose(kFft, kCompare);
    Settle();
    ASSERT_NE(TopLevel(kCompareCaption), nullptr);
    const inspect::InspectionModel& model = m_pView->GetModel();
    const auto paintAll = [&] {
        for (CPictureWnd* w : std::initializer_list<CPictureWnd*>{m_pView->GetStagesWnd(), m_pView->GetTrigCheckWnd(),
                                                                  m_pView->GetCompareWnd()})
            Texts(w);
    };
    paintAll();
    const int references = model.GetReferenceComputations();
    const int tableReferences = model.GetTableReferenceComputations();
    const int stages = model.GetStageComputations();
    const int votes = model.GetSignVotes();

    // The same files again: nothing to compute.
    Choose(kFft, kLoad);
    Settle();
    paintAll();
    EXPECT_EQ(model.GetReferenceComputations(), references);
    // A new input: the reference and the steps once for all three windows.
    QList<QByteArray> lines = ReadFile(TempPath(QStringLiteral("FloatingIn.txt"))).split('\n');
    lines[0] = "0.5";
    QFile::remove(TempPath(QStringLiteral("FloatingIn.txt")));
    WriteFile(TempPath(QStringLiteral("FloatingIn.txt")), lines.join('\n'));
    Choose(kFft, kLoad);
    Settle();
    paintAll();
    paintAll();
    EXPECT_EQ(model.GetReferenceComputations(), references + 1);
    EXPECT_EQ(model.GetTableReferenceComputations(), tableReferences + 1);
    EXPECT_EQ(model.GetStageComputations(), stages + 1);
    EXPECT_EQ(model.GetSignVotes(), votes); // the same table: its sign is not voted again
    // Every window shows the new data: the comparison is of the file against them.
    EXPECT_TRUE(HasTextStarting(Texts(m_pView->GetCompareWnd()), "他のFFTの出力との比較: numpy.txt"));
}

// View > save the screen as a picture: the dialog proposes a name; the spectrum screen is saved
// as the renderer draws it, pixel for pixel, and a name without a kind becomes a PNG.
TEST_F(CheckWindows, TheMainScreenIsSavedAsTheRendererDrawsIt)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kRun);
    const QString chosen = TempPath(QStringLiteral("slide"));
    QString proposed;
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("画像として保存"));
        proposed = dlg->selectedFiles().value(0);
        dlg->selectFile(chosen);
        static_cast<QDialog*>(dlg)->accept();
    });
    Choose(QStringLiteral("表示(&V)"), QStringLiteral("画面を画像として保存..."));
    Settle();
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("Tavrelの画面.png"))) << proposed.toStdString();
    const QImage saved(chosen + QStringLiteral(".png"));
    ASSERT_EQ(saved.size(), QSize(1200, 500));
    const QString rendered = TempPath(QStringLiteral("rendered.png"));
    bool ok = false;
    testsupport::Capture(
        {TAVREL_RENDER, "-C", m_tmp.path().toStdString(), "--load", "--fft", "-o", rendered.toStdString()}, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), QImage(rendered).convertToFormat(QImage::Format_RGB32));

    // In the lecture look, the screen is saved as the renderer's --lecture writes it.
    Choose(QStringLiteral("表示(&V)"), QStringLiteral("講義用の表示(&L)"));
    const QString slide = TempPath(QStringLiteral("lecture.png"));
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        dlg->selectFile(slide);
        static_cast<QDialog*>(dlg)->accept();
    });
    Choose(QStringLiteral("表示(&V)"), QStringLiteral("画面を画像として保存..."));
    Settle();
    const QString renderedLecture = TempPath(QStringLiteral("rendered-lecture.png"));
    testsupport::Capture({TAVREL_RENDER, "-C", m_tmp.path().toStdString(), "--load", "--fft", "--lecture", "-o",
                          renderedLecture.toStdString()},
                         &ok);
    ASSERT_TRUE(ok);
    const QImage lecture(slide);
    EXPECT_EQ(lecture.size(), QSize(1800, 750));
    EXPECT_EQ(lecture.convertToFormat(QImage::Format_RGB32),
              QImage(renderedLecture).convertToFormat(QImage::Format_RGB32));
}

// The renderer writes, pixel for pixel, the picture that each window saves: a step of the
// stages (with the error at every step under it and the pane of the selection under that,
// without a selection and with one), the table check at its worst row and the
// comparison at its bin of the largest difference; in the lecture look, with --lecture.
TEST_F(CheckWindows, RendererWritesThePictureEachWindowSaves)
{
    StartWithData();
    Choose(kFft, kLoad);
    Choose(kFft, kRun);
    Choose(kFft, QStringLiteral("FFTの途中経過の表示"));
    Choose(kFft, kTrigCheck);
    const QString spectrum = TempPath(QStringLiteral("numpy.txt"));
    WriteFile(spectrum, ConjugateSavetxt(m_pView));
    WhenModal([&](QWidget* m) {
        auto* dlg = qobject_cast<QFileDialog*>(m);
        ASSERT_NE(dlg, nullptr);
        dlg->selectFile(spectrum);
        static_cast<QDialog*>(dlg)->accept();
    });
    Choose(kFft, kCompare);
    Settle();
    m_pView->GetStagesWnd()->SetPos(4);
    // The fixed-point window at q31, halving at the first five stages, truncating and wrapping.
    Choose(kFft, kFixed);
    CFixedWnd* fixed = m_pView->GetFixedWnd();
    ASSERT_NE(fixed, nullptr);
    fixed->SetPos(0b1111100000);
    for (const UINT key : {'Q', 'R', 'W'})
        EXPECT_TRUE(fixed->OnAreaKeyDown(key));

    struct Row {
        const char* name;
        CPictureWnd* wnd;
        std::vector<std::string> options;
    };
    const std::string spectrumPath = spectrum.toStdString();
    const std::vector<Row> rows = {
        {"step 4", m_pView->GetStagesWnd(), {"--stage", "4"}},
        {"table check", m_pView->GetTrigCheckWnd(), {"--table-check"}},
        {"comparison", m_pView->GetCompareWnd(), {"--compare", spectrumPath}},
        {"fixed point", fixed, {"--fixed", "q31:1111100000:trunc:wrap"}},
        {"step 4, position 37 selected", m_pView->GetStagesWnd(), {"--stage", "4", "--select", "37"}},
    };
    // In View > the lecture look, the rows after the first again (the selection stays), with
    // the renderer's --lecture.
    for (std::size_t n = 0; n < 2 * rows.size() - 1; ++n) {
        const bool lecture = n >= rows.size();
        const std::size_t i = lecture ? n - rows.size() + 1 : n;
        const Row& row = rows[i];
        SCOPED_TRACE(std::string(row.name) + (lecture ? ", lecture look" : ""));
        // The last row: a click on the plot at position 37 selects it, and the pane explains it.
        if (n + 1 == rows.size())
            m_pView->GetStagesWnd()->OnAreaLButtonDown(CPictureWnd::kPictureArea, CPoint(80 + 37, 165));
        if (n == rows.size())
            Choose(QStringLiteral("表示(&V)"), QStringLiteral("講義用の表示(&L)"));
        const QString saved = TempPath(QStringLiteral("saved-%1.png").arg(n));
        const QString rendered = TempPath(QStringLiteral("rendered-%1.png").arg(n));
        ASSERT_TRUE(row.wnd->SavePicture(saved.toUtf8().constData()));
        std::vector<std::string> argv = {TAVREL_RENDER, "-C", m_tmp.path().toStdString(), "--load", "--fft"};
        argv.insert(argv.end(), row.options.begin(), row.options.end());
        if (lecture)
            argv.push_back("--lecture");
        argv.insert(argv.end(), {"-o", rendered.toStdString()});
        bool ok = false;
        testsupport::Capture(argv, &ok);
        ASSERT_TRUE(ok);
        const QImage a(saved);
        const QImage b(rendered);
        ASSERT_FALSE(a.isNull());
        ASSERT_EQ(a.size(), b.size());
        EXPECT_EQ(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32));
    }
}
