// Printing and print preview through the real dialogs, answered as a person would: a print
// to a PDF file gives one page of the screen of the moment, in the printer's own units; a
// cancelled dialog prints nothing and changes nothing; printing without a dialog and without
// a printer says so; print preview needs the view's frame (the shell tests show it there).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <functional>
#include <string>
#include <vector>

#include "app/tavreldoc.h"
#include "framework/draw/filedc.h"
#include "framework/core/msgbox.h"
#include "framework/docview/printing.h"
#include "framework/docview/printnative.h"
#include "res/resource.h"
#include "tests/graph/spectrum_pixels.h"
#include "view/tavrelview.h"

namespace {
// The shipped data files, in the source tree's data/ folder.

// The shipped data's spectrum screen, with every step of the printing written down.
class ProbeView : public CTavrelView {
public:
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        calls.push_back("prepare");
        return CTavrelView::OnPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        calls.push_back("begin");
        CTavrelView::OnBeginPrinting(pDC, pInfo);
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override
    {
        if (pInfo != nullptr)
            calls.push_back("page " + std::to_string(pInfo->m_nCurPage));
        CTavrelView::OnPrepareDC(pDC, pInfo);
    }
    void OnDraw(CDC* pDC) override
    {
        calls.push_back("draw");
        drawnSize = pDC->GetDeviceSize();
        drawnPrinting = pDC->IsPrinting();
        CTavrelView::OnDraw(pDC);
    }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        calls.push_back("end");
        CTavrelView::OnEndPrinting(pDC, pInfo);
    }

    std::vector<std::string> calls;
    CPoint drawnSize;
    BOOL drawnPrinting{FALSE};
};

// Answers the next modal dialog of type T when it shows; any other box that stays up for
// ten seconds is closed, so that a test fails instead of hanging.
template <class T>
QPointer<QTimer> WhenShown(std::function<void(T*)> answer)
{
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<T*>(modal)) {
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        } else if (++*ticks > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected dialog did not show";
            if (modal != nullptr)
                modal->close();
        }
    });
    timer->start(20);
    return timer;
}

void Click(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* button = buttons->button(which);
    ASSERT_NE(button, nullptr);
    button->click();
}

// In the print dialog: choose printing to a PDF file and name the file.
void ChoosePdfFile(QPrintDialog* dialog, const QString& path)
{
    if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)" comes last
    auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(file, nullptr);
    file->setText(path);
}

std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p) != nullptr)
            out += buffer;
        pclose(p);
    }
    return out;
}

// Near enough to one of the screen's colours counts as that colour: a PDF reader may round
// a colour component by one.
COLORREF Snap(QRgb c)
{
    for (const COLORREF known : {graphtest::kGrey, graphtest::kRed, graphtest::kGreen, graphtest::kBlue}) {
        if (std::abs(qRed(c) - GetRValue(known)) <= 2 && std::abs(qGreen(c) - GetGValue(known)) <= 2 &&
            std::abs(qBlue(c) - GetBValue(known)) <= 2)
            return known;
    }
    return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qBlue(c)));
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        doc.AddView(&view);
        graphtest::ShowShippedSpectrum(view);
        AfxSetMessageSink([this](const CString& text, UINT) {
            boxes.push_back(text.str());
            return IDOK;
        });
    }
    void TearDown() override { AfxSetMessageSink({}); }

    QTemporaryDir dir;
    CTavrelDoc doc;
    ProbeView view;
    std::vector<std::string> boxes;
};

TEST_F(Printing, PrintToPdfFileGivesOnePageOfTheScreenOfTheMoment)
{
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    WhenShown<QPrintDialog>([&pdf](QPrintDialog* d) {
        ChoosePdfFile(d, pdf);
        Click(d, QDialogButtonBox::Ok);
    });
    view.OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, nullptr);

    EXPECT_EQ(view.calls, (std::vector<std::string>{"prepare", "begin", "page 1", "draw", "end"}));
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_NE(RunCommand("pdfinfo '" + pdf.toStdString() + "'").find("Pages:           1\n"), std::string::npos);

    // Drawn in the printer's own units, unscaled: the page's printable area in dots.
    QPrinter* printer = afx::SharedPrinter();
    const int dpi = printer->resolution();
    const QRect area = printer->pageLayout().paintRectPixels(dpi);
    EXPECT_TRUE(view.drawnPrinting);
    EXPECT_EQ(view.drawnSize, CPoint(area.width(), area.height()));
    ASSERT_GE(area.width(), 1200);

    // The picture at the top-left corner of the printable area, dot for dot.
    const QString crop = dir.filePath(QStringLiteral("crop"));
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -x " + std::to_string(area.left()) + " -y " +
                                std::to_string(area.top()) + " -W 1200 -H 500 -aa no -aaVector no -singlefile '" +
                                pdf.toStdString() + "' '" + crop.toStdString() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const QImage page(crop + QStringLiteral(".ppm"));
    ASSERT_EQ(page.size(), QSize(1200, 500));
    // A PDF reader may put a one-dot line on either side of its centre line: a vertical line
    // at x can show in column x - 1.
    graphtest::ExpectSpectrumScreen(
        [&page](int x, int y) {
            const COLORREF c = Snap(page.pixel(x, y));
            return c != RGB(255, 255, 255) || x == 0 ? c : Snap(page.pixel(x - 1, y));
        },
        false);

    // The title is 16 dots high, as it is 16 pixels on screen.
    CImageDC screen;
    ASSERT_TRUE(screen.Create(1200, 500));
    view.OnDraw(&screen);
    auto darkRows = [](const std::function<int(int, int)>& grey) {
        int top = -1;
        int bottom = -1;
        for (int y = 10; y < 36; ++y)
            for (int x = 95; x < 400; ++x)
                if (grey(x, y) < 128) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
        return std::pair{top, bottom};
    };
    const auto onScreen = darkRows([&screen](int x, int y) {
        const COLORREF c = screen.GetPixel(x, y);
        return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
    });
    const auto onPaper = darkRows([&page](int x, int y) { return qGray(page.pixel(x, y)); });
    EXPECT_NEAR(onPaper.first, onScreen.first, 1);
    EXPECT_NEAR(onPaper.second, onScreen.second, 1);

    // A PDF file is printed at 300 dots per inch: the plot box's grey edge, 1024 units wide,
    // is 1024/300 inches on the page, 246 points, as on an office printer.
    EXPECT_EQ(dpi, 300);
    const QString points = dir.filePath(QStringLiteral("points"));
    ASSERT_EQ(std::system(("pdftoppm -r 72 -aa no -aaVector no -singlefile '" + pdf.toStdString() + "' '" +
                           points.toStdString() + "'")
                              .c_str()),
              0);
    const QImage whole(points + QStringLiteral(".ppm"));
    ASSERT_FALSE(whole.isNull());
    int longest = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0, run = 0; x < whole.width(); ++x) {
            run = Snap(whole.pixel(x, y)) == graphtest::kGrey ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_NEAR(longest, 1024.0 * 72 / 300, 3);
}

// A print to a file that cannot be written completely (the disk gives out) says so, and an
// earlier file of that name stays as it was; no partial file is left anywhere.
TEST_F(Printing, APrintToAFileThatCannotBeWrittenCompletelySaysSoAndKeepsTheEarlierFile)
{
    struct Case {
        const char* what;
        bool earlier;
        const char* says;
    };
    const Case cases[] = {
        {"over an earlier file", true, "以前のファイルは変更されていません。"},
        {"a new file", false, "ファイルは作成されていません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        QFile::remove(pdf);
        if (c.earlier) {
            QFile old(pdf);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("%PDF-1.4 an earlier print\n%%EOF\n");
        }
        WhenShown<QPrintDialog>([&pdf, &c](QPrintDialog* d) {
            ChoosePdfFile(d, pdf);
            if (c.earlier) // the dialog asks whether to replace the file: yes
                WhenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
            Click(d, QDialogButtonBox::Ok);
        });
        // No file of this process may grow beyond 4 KiB while it prints, as on a full disk.
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{4096, before.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        view.OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, nullptr);
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(pdf.toStdString() + "\n印刷の出力をこのファイルに最後まで書き込めませんでした。"),
                  std::string::npos)
            << boxes[0];
        EXPECT_NE(boxes[0].find(c.says), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("ファイルが大きすぎます。"), std::string::npos) << boxes[0]; // why
        if (c.earlier) {
            QFile kept(pdf);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("%PDF-1.4 an earlier print\n%%EOF\n"));
        }
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(left, c.earlier ? QStringList{QStringLiteral("page.pdf")} : QStringList{})
            << left.join(' ').toStdString();
    }
    // With room on the disk the same print replaces the file.
    boxes.clear();
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    QFile::remove(pdf);
    WhenShown<QPrintDialog>([&pdf](QPrintDialog* d) {
        ChoosePdfFile(d, pdf);
        Click(d, QDialogButtonBox::Ok);
    });
    view.OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_GT(QFileInfo(pdf).size(), 4096);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("page.pdf")});
}

TEST_F(Printing, CancellingTheDialogPrintsNothingAndChangesNothing)
{
    QPrinter* printer = afx::SharedPrinter();
    const QString fileBefore = printer->outputFileName();
    const QString nameBefore = printer->printerName();
    const QPageLayout layoutBefore = printer->pageLayout();
    const QString pdf = dir.filePath(QStringLiteral("cancelled.pdf"));
    WhenShown<QPrintDialog>([&pdf](QPrintDialog* d) {
        ChoosePdfFile(d, pdf);
        Click(d, QDialogButtonBox::Cancel);
    });
    view.OnCmdMsg(ID_FILE_PRINT, CN_COMMAND, nullptr, nullptr);

    EXPECT_EQ(view.calls, std::vector<std::string>{"prepare"});
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(printer->outputFileName(), fileBefore);
    EXPECT_EQ(printer->printerName(), nameBefore);
    EXPECT_TRUE(printer->pageLayout().isEquivalentTo(layoutBefore));
    EXPECT_EQ(view.m_bLoaded, TRUE);
    EXPECT_EQ(view.m_bTransformed, TRUE);
}

TEST_F(Printing, PrintingWithoutADialogAndWithoutAPrinterSaysSo)
{
    if (AfxHasPrinter())
        GTEST_SKIP() << "a printer is installed here";
    // Any dialog that shows would be a fault: it is closed and reported.
    const QPointer<QTimer> watcher = WhenShown<QDialog>([](QDialog* d) {
        ADD_FAILURE() << "a dialog showed";
        d->reject();
    });
    view.OnCmdMsg(ID_FILE_PRINT_DIRECT, CN_COMMAND, nullptr, nullptr);
    if (watcher != nullptr)
        watcher->deleteLater(); // nothing showed
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("プリンタがインストールされていません"), std::string::npos);
    EXPECT_EQ(view.calls, std::vector<std::string>{"prepare"});
}

// Print preview shows the pages inside the view's frame; a view without a frame has none,
// and the command then does nothing at all.
TEST_F(Printing, PreviewOfAViewWithoutAFrameDoesNothing)
{
    const QPointer<QTimer> watcher = WhenShown<QWidget>([](QWidget* w) {
        ADD_FAILURE() << "a window showed";
        w->close();
    });
    view.OnCmdMsg(ID_FILE_PRINT_PREVIEW, CN_COMMAND, nullptr, nullptr);
    if (watcher != nullptr)
        watcher->deleteLater(); // nothing showed
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(boxes.empty());
}
} // namespace

namespace {
TEST_F(Printing, PrinterSetupKeepsTheChoiceAndPrintsNothing)
{
    QPrinter* printer = afx::SharedPrinter();
    const QString fileBefore = printer->outputFileName();
    const QString pdf = dir.filePath(QStringLiteral("chosen.pdf"));
    QString title;
    QString okText;
    WhenShown<QPrintDialog>([&](QPrintDialog* d) {
        title = d->windowTitle();
        if (auto* buttons = d->findChild<QDialogButtonBox*>())
            okText = buttons->button(QDialogButtonBox::Ok)->text();
        ChoosePdfFile(d, pdf);
        Click(d, QDialogButtonBox::Cancel);
    });
    AfxPrintSetupDialog();
    EXPECT_EQ(title.toStdString(), "プリンタの設定");
    EXPECT_EQ(okText, QStringLiteral("OK"));
    EXPECT_EQ(printer->outputFileName(), fileBefore);

    WhenShown<QPrintDialog>([&](QPrintDialog* d) {
        ChoosePdfFile(d, pdf);
        Click(d, QDialogButtonBox::Ok);
    });
    AfxPrintSetupDialog();
    EXPECT_EQ(printer->outputFileName(), pdf);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(view.calls.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Printing, AnUnknownPrinterNameIsSaidAndChangesNothing)
{
    QPrinter* printer = afx::SharedPrinter();
    const QString nameBefore = printer->printerName();
    const QPrinter::OutputFormat formatBefore = printer->outputFormat();
    AfxSelectPrinter("no such printer");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "プリンタ「no such printer」が見つかりません。");
    EXPECT_EQ(printer->printerName(), nameBefore);
    EXPECT_EQ(printer->outputFormat(), formatBefore);
    AfxSelectPrinter("");
    AfxSelectPrinter(nullptr);
    EXPECT_EQ(boxes.size(), 1u);
}
} // namespace
