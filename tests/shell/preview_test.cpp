// Print preview as a person uses it in the main window: chosen from the File menu it takes
// the view's place with the pages on a grey ground and a bar of text buttons, each enabled
// only when it can act; the pages zoom in two steps, by the buttons or a click; the status
// bar names the page; one or two pages side by side, remembered across runs; Esc, "閉じる"
// and the close box return to the view as it was; "印刷" prints as File > Print does.
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>

#include <cstdio>
#include <string>

#include "framework/docview/preview.h"
#include "framework/docview/printnative.h"
#include "shelltest.h"

namespace {
const QString kFile = QStringLiteral("ファイル(&F)");
const QString kPreviewItem = QStringLiteral("印刷プレビュー(&V)");
const QString kRegistryKey = QStringLiteral("アプリケーション ウィザードで生成されたローカル アプリケーション");
const QRgb kGround = qRgb(128, 128, 128);

// The bar's buttons from the left, as their texts read.
const QStringList kOnePageBar{"印刷(&P)...", "次ページ(&N)", "前ページ(&V)", "2 ページ(&T)",
                              "拡大(&I)",    "縮小(&O)",     "閉じる(&C)"};

bool IsWhite(QRgb c) { return (c & 0xffffff) == 0xffffff; }

// The white pages in an image of the preview's window, from the left: each a run of white
// columns on the row through the middle of the pages.
std::vector<QRect> WhitePages(const QImage& img)
{
    // The row: the first one from the top that holds white.
    int row = -1;
    for (int y = 0; y < img.height() && row < 0; ++y)
        for (int x = 0; x < img.width(); ++x)
            if (IsWhite(img.pixel(x, y))) {
                row = y;
                break;
            }
    std::vector<QRect> pages;
    if (row < 0)
        return pages;
    for (int x = 0; x < img.width(); ++x) {
        if (!IsWhite(img.pixel(x, row + 2)))
            continue;
        const int left = x;
        while (x < img.width() && IsWhite(img.pixel(x, row + 2)))
            ++x;
        int bottom = row;
        while (bottom < img.height() && IsWhite(img.pixel(left + 1, bottom)))
            ++bottom;
        // A page has its one-pixel black border around the white.
        pages.push_back(QRect(left - 1, row - 1, x - left + 2, bottom - row + 2));
    }
    return pages;
}

// The program's view, with every step of its printing written down; it has as many pages as
// asked (by default its own one page).
class CProbeView : public CTavrelView {
public:
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        calls.push_back("prepare");
        if (m_nPages != 0)
            pInfo->SetMaxPage(m_nPages);
        return CTavrelView::OnPreparePrinting(pInfo);
    }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        calls.push_back("begin");
        CTavrelView::OnBeginPrinting(pDC, pInfo);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        calls.push_back("page " + std::to_string(pInfo->m_nCurPage));
        drawnSize = pDC->GetDeviceSize();
        drawnPrinting = pDC->IsPrinting();
        CTavrelView::OnPrint(pDC, pInfo);
    }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override
    {
        calls.push_back("end");
        CTavrelView::OnEndPrinting(pDC, pInfo);
    }
    UINT m_nPages{0};
    std::vector<std::string> calls;
    CPoint drawnSize;
    BOOL drawnPrinting{FALSE};
};

// Puts a view on the spectrum screen of the shipped data, as load and run would.
void ShowShippedSpectrum(CTavrelView& view)
{
    view.ReadDataFile(CString(TAVREL_SOURCE_DIR "/data/FloatingIn.txt"), view.m_dInput);
    view.ReadDataFile(CString(TAVREL_SOURCE_DIR "/data/FloatingTri.txt"), view.m_dTrig);
    view.ComputeFft(view.m_dInput, view.m_dTrig, view.m_dReal, view.m_dImag, view.m_dPower);
    view.m_bLoaded = TRUE;
    view.m_bTransformed = TRUE;
}
} // namespace

class Preview : public ShellTest {
protected:
    void StartAndShowWindow()
    {
        ASSERT_TRUE(Start());
        QApplication::setActiveWindow(Window());
        Window()->activateWindow();
        Settle();
    }
    void OpenPreview()
    {
        Choose(kFile, kPreviewItem);
        Settle();
        ASSERT_NE(Bar(), nullptr) << "no preview";
    }

    static QToolBar* Bar() { return Window()->findChild<QToolBar*>(QStringLiteral("previewbar")); }
    static QList<QPushButton*> Buttons()
    {
        return Bar() != nullptr ? Bar()->findChildren<QPushButton*>() : QList<QPushButton*>();
    }
    static QPushButton* Button(const QString& text)
    {
        for (QPushButton* b : Buttons())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    static QStringList Texts()
    {
        QStringList texts;
        for (QPushButton* b : Buttons())
            texts << b->text();
        return texts;
    }
    // Which buttons are enabled, from the left: "1" or "0" each.
    static QString Enabled()
    {
        QString s;
        for (QPushButton* b : Buttons())
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    static void Press(const QString& text)
    {
        QPushButton* b = Button(text);
        ASSERT_NE(b, nullptr) << text.toStdString();
        ASSERT_TRUE(b->isEnabled()) << text.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        Idle();
    }
    // The program idles after an input: what was posted runs, and the windows let go of on
    // the way (the preview's bar and pages once it ends) are deleted, as the main loop does.
    static void Idle()
    {
        Settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QAbstractScrollArea* Pane()
    {
        return Window()->findChild<QAbstractScrollArea*>(QStringLiteral("previewpane"));
    }
    static QImage Pages()
    {
        QAbstractScrollArea* pane = Pane();
        return pane != nullptr ? pane->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    }
    static CPreviewView* PreviewView() { return dynamic_cast<CPreviewView*>(Frame0()->GetActiveView()); }
    // The preview's zoom and the pages side by side; -1 without a preview.
    static int Zoom()
    {
        const CPreviewView* p = PreviewView();
        return p != nullptr ? static_cast<int>(p->GetZoomState()) : -1;
    }
    static int PagesShown()
    {
        const CPreviewView* p = PreviewView();
        return p != nullptr ? static_cast<int>(p->GetPagesShown()) : -1;
    }
    static bool ShowsTheView()
    {
        return Bar() == nullptr && Window()->centralWidget() != nullptr && Window()->centralWidget()->isVisible() &&
               Window()->menuBar()->isVisible() && Frame0()->GetActiveView() != nullptr &&
               dynamic_cast<CPreviewView*>(Frame0()->GetActiveView()) == nullptr;
    }
};

TEST_F(Preview, TakesTheViewsPlaceWithTheBarOfButtonsAndThePageOnGrey)
{
    StartAndShowWindow();
    QWidget* viewPane = Window()->centralWidget();
    OpenPreview();

    // The bar's buttons, each as wide as the others, in a row at the top; only those that
    // can act are enabled: no other page, and not zoomed in yet.
    EXPECT_EQ(Texts(), kOnePageBar);
    EXPECT_EQ(Enabled(), QStringLiteral("1001101"));
    for (QPushButton* b : Buttons())
        EXPECT_EQ(b->width(), Buttons().front()->width()) << b->text().toStdString();
    EXPECT_EQ(Window()->toolBarArea(Bar()), Qt::TopToolBarArea);
    // The menu bar and the toolbar give way; the status bar stays and names the page.
    EXPECT_FALSE(Window()->menuBar()->isVisible());
    EXPECT_FALSE(ToolBar()->isVisible());
    EXPECT_TRUE(Window()->statusBar()->isVisible());
    EXPECT_EQ(MessagePane(), QStringLiteral("ページ 1"));
    ASSERT_NE(Pane(), nullptr);
    EXPECT_EQ(Window()->centralWidget(), Pane());
    EXPECT_FALSE(viewPane->isVisible());

    // One white page on the grey ground, as tall as the window allows, centred, with the
    // paper's shape; the picture stands small in its top-left corner, as on paper.
    const QImage img = Pages();
    EXPECT_EQ(img.pixel(2, 2), kGround);
    EXPECT_EQ(img.pixel(img.width() - 3, img.height() - 3), kGround);
    const std::vector<QRect> pages = WhitePages(img);
    ASSERT_EQ(pages.size(), 1u);
    const QRect page = pages.front();
    EXPECT_NEAR(page.top(), 8, 1);
    EXPECT_NEAR(page.bottom(), img.height() - 1 - 8 - 3, 1);
    EXPECT_NEAR(page.center().x(), (img.width() - 3) / 2, 2);
    EXPECT_NEAR(static_cast<double>(page.width()) / page.height(), 210.0 / 297.0, 0.01); // A4 upright
    int marks = 0;
    int marksOutside = 0;
    for (int y = page.top() + 1; y < page.bottom(); ++y)
        for (int x = page.left() + 1; x < page.right(); ++x)
            if (!IsWhite(img.pixel(x, y)))
                ++(x < page.left() + page.width() / 2 && y < page.top() + page.height() / 4 ? marks : marksOutside);
    EXPECT_GT(marks, 10);
    EXPECT_EQ(marksOutside, 0);
}

// With View > fit to the window, the page holds the screen as large as the paper takes it:
// across the printable area within its margins (a twentieth of the shorter side), at the top.
TEST_F(Preview, FittedThePictureFillsThePageWithinItsMargins)
{
    StartAndShowWindow();
    ShowShippedSpectrum(*View());
    Choose(QStringLiteral("表示(&V)"), QStringLiteral("ウィンドウに合わせて表示(&F)"));
    OpenPreview();
    const QImage img = Pages();
    const std::vector<QRect> pages = WhitePages(img);
    ASSERT_EQ(pages.size(), 1u);
    const QRect page = pages.front().adjusted(1, 1, -1, -1);
    QPrinter* printer = afx::SharedPrinter();
    const QRect paper = printer->pageLayout().fullRectPixels(printer->resolution());
    const QRect area = printer->pageLayout().paintRectPixels(printer->resolution());
    const double f = static_cast<double>(page.width()) / paper.width();
    const int margin = std::min(area.width(), area.height()) / 20;
    const double left = page.left() + (area.left() + margin) * f;
    const double right = page.left() + (area.right() + 1 - margin) * f;
    const double top = page.top() + (area.top() + margin) * f;
    int x0 = img.width(), x1 = -1, y0 = img.height(), y1 = -1;
    for (int y = page.top(); y <= page.bottom(); ++y)
        for (int x = page.left(); x <= page.right(); ++x)
            if (!IsWhite(img.pixel(x, y))) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    SCOPED_TRACE("marks " + std::to_string(x0) + ".." + std::to_string(x1) + " x " + std::to_string(y0) + ".." +
                 std::to_string(y1) + ", margins at " + std::to_string(left) + ".." + std::to_string(right));
    EXPECT_GE(x0, left - 2);
    EXPECT_LE(x1, right + 2);
    EXPECT_GE(y0, top - 2);
    EXPECT_GT(x1 - x0, 0.9 * (right - left)) << "the picture fills the page's width";
    // The picture keeps its proportions: 1200 by 500 units, so it ends in the upper half.
    EXPECT_LT(y1, page.top() + page.height() / 2);
}

// A disabled button's text is embossed as the toolbar's disabled images are: in the shadow's
// colour over a copy in the highlight's colour one pixel right and down; an enabled one is
// plain button text.
TEST_F(Preview, DisabledButtonsAreEmbossedLikeTheToolbars)
{
    StartAndShowWindow();
    OpenPreview();
    ASSERT_EQ(Enabled(), QStringLiteral("1001101"));
    const QList<QPushButton*> buttons = Buttons();
    const QPalette pal = buttons.front()->palette();
    const QRgb shadow = pal.color(QPalette::Active, QPalette::Dark).rgb();
    const QRgb light = pal.color(QPalette::Active, QPalette::Light).rgb();
    const QRgb text = pal.color(QPalette::Active, QPalette::ButtonText).rgb();
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = buttons[i];
        SCOPED_TRACE(b->text().toStdString());
        const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Inside the button's bevel, where only its text is drawn (smoothed: few of its pixels
        // have the pen's very colour).
        const QRect inner = img.rect().adjusted(4, 4, -4, -4);
        int shadowPixels = 0;
        int lightUnderShadow = 0;
        int textPixels = 0;
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x) {
                const QRgb c = img.pixel(x, y) | 0xFF000000;
                shadowPixels += c == (shadow | 0xFF000000) ? 1 : 0;
                textPixels += c == (text | 0xFF000000) ? 1 : 0;
                if (c == (light | 0xFF000000) && (img.pixel(x - 1, y - 1) | 0xFF000000) == (shadow | 0xFF000000))
                    ++lightUnderShadow;
            }
        if (b->isEnabled()) {
            EXPECT_GT(textPixels, 2);
        } else {
            EXPECT_GT(shadowPixels, 2);
            EXPECT_GT(lightUnderShadow, 3);
            EXPECT_EQ(textPixels, 0);
        }
    }
}

// The buttons keep their places and widths in a window narrower than their row, which cuts
// them off at the right as it would a dialog bar: the preview does not widen the window.
TEST_F(Preview, ANarrowWindowStaysNarrowAndCutsTheBarOff)
{
    StartAndShowWindow();
    Window()->resize(400, 400);
    Idle();
    ASSERT_EQ(Window()->width(), 400);
    OpenPreview();
    EXPECT_EQ(Window()->width(), 400);
    const QList<QPushButton*> buttons = Buttons();
    ASSERT_EQ(buttons.size(), 7);
    const int x0 = buttons.front()->mapTo(Window(), QPoint()).x();
    const int w = buttons.front()->width();
    EXPECT_LT(x0, 8);
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->mapTo(Window(), QPoint()).x(), x0 + i * (w + 4)) << i;
        EXPECT_EQ(buttons[i]->width(), w) << i;
    }
    EXPECT_LT(Bar()->width(), buttons.back()->mapTo(Window(), QPoint()).x() + w);
    // The page still fits what is left.
    const QImage img = Pages();
    const std::vector<QRect> pages = WhitePages(img);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_LE(pages.front().right(), img.width());
}

TEST_F(Preview, ZoomsInTwoStepsByTheButtonsAndByAClickOnThePage)
{
    StartAndShowWindow();
    OpenPreview();
    const int fitted = WhitePages(Pages()).front().width();

    // 拡大, 拡大: each step larger; the last step disables 拡大, and while zoomed in the
    // page-count button cannot act.
    Press(QStringLiteral("拡大(&I)"));
    EXPECT_EQ(Enabled(), QStringLiteral("1000111"));
    EXPECT_EQ(Zoom(), static_cast<int>(CPreviewView::ZOOM_MIDDLE));
    Press(QStringLiteral("拡大(&I)"));
    EXPECT_EQ(Enabled(), QStringLiteral("1000011"));
    EXPECT_EQ(Zoom(), static_cast<int>(CPreviewView::ZOOM_IN));
    // Zoomed in, the page is larger than the window: it scrolls, and the picture (in its
    // top-left corner, shown first) is larger too.
    EXPECT_TRUE(Pane()->verticalScrollBar()->isVisible());
    EXPECT_GT(Pane()->verticalScrollBar()->maximum(), 0);
    Press(QStringLiteral("縮小(&O)"));
    Press(QStringLiteral("縮小(&O)"));
    EXPECT_EQ(Enabled(), QStringLiteral("1001101"));
    EXPECT_EQ(WhitePages(Pages()).front().width(), fitted);
    EXPECT_EQ(MessagePane(), QStringLiteral("ページ 1"));

    // A click on the page zooms in a step, the next a step more, the third all the way out;
    // the pointer is a magnifying glass over the page while a click there zooms in. A click
    // on the grey ground does nothing.
    QWidget* pages = Pane()->viewport();
    const auto pointerAt = [pages](QPoint at) {
        QTest::mouseMove(pages, at);
        Idle();
        return pages->cursor().shape();
    };
    const QPoint ground(2, 2);
    const QPoint middle = pages->rect().center();
    EXPECT_EQ(pointerAt(ground), Qt::ArrowCursor);
    QTest::mouseClick(pages, Qt::LeftButton, {}, ground);
    Idle();
    EXPECT_EQ(Zoom(), static_cast<int>(CPreviewView::ZOOM_OUT));
    EXPECT_EQ(pointerAt(middle), Qt::BitmapCursor);
    QTest::mouseClick(pages, Qt::LeftButton, {}, middle);
    Idle();
    EXPECT_EQ(Zoom(), static_cast<int>(CPreviewView::ZOOM_MIDDLE));
    EXPECT_GT(WhitePages(Pages()).front().width(), fitted);
    EXPECT_EQ(pointerAt(middle), Qt::BitmapCursor);
    QTest::mouseClick(pages, Qt::LeftButton, {}, middle);
    Idle();
    EXPECT_EQ(Zoom(), static_cast<int>(CPreviewView::ZOOM_IN));
    EXPECT_EQ(pointerAt(middle + QPoint(1, 1)), Qt::ArrowCursor);
    QTest::mouseClick(pages, Qt::LeftButton, {}, middle);
    Idle();
    EXPECT_EQ(Zoom(), static_cast<int>(CPreviewView::ZOOM_OUT));
    EXPECT_EQ(pointerAt(middle), Qt::BitmapCursor);
    EXPECT_EQ(WhitePages(Pages()).front().width(), fitted);
    EXPECT_EQ(Enabled(), QStringLiteral("1001101"));
}

// "2 ページ" shows two places side by side (the second stays empty: the view has one page)
// and then reads "1 ページ"; the choice is kept for the next preview, written to the profile
// when the program ends, and read from it at the next start.
TEST_F(Preview, TwoPagesAreChosenKeptAndReadAcrossRuns)
{
    StartAndShowWindow();
    OpenPreview();
    const QRect single = WhitePages(Pages()).front();
    Press(QStringLiteral("2 ページ(&T)"));
    QStringList twoPageBar = kOnePageBar;
    twoPageBar[3] = QStringLiteral("1 ページ(&O)");
    EXPECT_EQ(Texts(), twoPageBar);
    EXPECT_EQ(Enabled(), QStringLiteral("1001101"));
    EXPECT_EQ(PagesShown(), 2);
    EXPECT_EQ(MessagePane(), QStringLiteral("ページ 1"));
    const QImage img = Pages();
    const std::vector<QRect> pages = WhitePages(img);
    ASSERT_EQ(pages.size(), 1u);
    // The page stands in the left half, no larger than alone, and the right half is ground.
    EXPECT_LT(pages.front().right(), img.width() / 2);
    EXPECT_LE(pages.front().width(), single.width());
    EXPECT_EQ(img.pixel(img.width() * 3 / 4, img.height() / 2), kGround);
    // Zooming in shows the one page; zooming out again, the two places.
    Press(QStringLiteral("拡大(&I)"));
    EXPECT_EQ(PagesShown(), 1);
    EXPECT_EQ(Texts(), twoPageBar);
    Press(QStringLiteral("縮小(&O)"));
    EXPECT_EQ(PagesShown(), 2);

    // Alt+O belongs to "1 ページ" and "縮小" alike: it presses the one that can act.
    QTest::keyClick(Pane(), Qt::Key_I, Qt::AltModifier);
    Settle(300);
    EXPECT_EQ(Zoom(), static_cast<int>(CPreviewView::ZOOM_MIDDLE));
    QTest::keyClick(Pane(), Qt::Key_O, Qt::AltModifier);
    Settle(300);
    EXPECT_EQ(Zoom(), static_cast<int>(CPreviewView::ZOOM_OUT));
    EXPECT_EQ(PagesShown(), 2);
    QTest::keyClick(Pane(), Qt::Key_O, Qt::AltModifier);
    Settle(300);
    EXPECT_EQ(PagesShown(), 1);
    QTest::keyClick(Pane(), Qt::Key_T, Qt::AltModifier);
    Settle(300);
    EXPECT_EQ(PagesShown(), 2);

    Press(QStringLiteral("閉じる(&C)"));
    EXPECT_EQ(theApp.m_nNumPreviewPages, 2u);
    OpenPreview();
    EXPECT_EQ(Texts(), twoPageBar);
    Press(QStringLiteral("閉じる(&C)"));
    Stop();
    const QString profile = m_config + "/" + kRegistryKey + "/Tavrel.conf";
    EXPECT_EQ(QSettings(profile, QSettings::IniFormat).value(QStringLiteral("Settings/PreviewPages")).toInt(), 2);

    // The next run starts with two pages, and with one again once the profile says 1.
    StartAndShowWindow();
    OpenPreview();
    EXPECT_EQ(Texts(), twoPageBar);
    EXPECT_EQ(PagesShown(), 2);
    Press(QStringLiteral("閉じる(&C)"));
    Stop();
    for (const auto& [stored, shown] :
         {std::pair{"1", 1u}, std::pair{"2", 2u}, std::pair{"0", 1u}, std::pair{"5", 1u}}) {
        SCOPED_TRACE(stored);
        WriteFile(profile, QByteArray("[Settings]\nPreviewPages=") + stored + "\n");
        StartAndShowWindow();
        OpenPreview();
        EXPECT_EQ(PagesShown(), static_cast<int>(shown));
        EXPECT_EQ(Texts(), shown == 1 ? kOnePageBar : twoPageBar);
        Press(QStringLiteral("閉じる(&C)"));
        Stop();
    }
}

// Esc, "閉じる", its key Alt+C and the window's close box each end the preview and bring back the view,
// the menu bar, the bars as they were and the frame's keys; the program goes on running.
TEST_F(Preview, EscCloseAndTheCloseBoxReturnToTheViewAsItWas)
{
    StartAndShowWindow();
    QWidget* viewPane = Window()->centralWidget();
    CView* view = Frame0()->GetActiveView();
    // The toolbar was hidden before: it stays hidden afterwards.
    Choose(QStringLiteral("表示(&V)"), QStringLiteral("ツール バー(&T)"));
    ASSERT_FALSE(ToolBar()->isVisible());
    enum class Way { escape, closeButton, closeMnemonic, closeBox };
    for (const Way way : {Way::escape, Way::closeButton, Way::closeMnemonic, Way::closeBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        OpenPreview();
        switch (way) {
        case Way::escape: QTest::keyClick(Pane(), Qt::Key_Escape); break;
        case Way::closeButton: Press(QStringLiteral("閉じる(&C)")); break;
        case Way::closeMnemonic:
            // The button's key presses it as a click would, which shows for a moment.
            QTest::keyClick(Pane(), Qt::Key_C, Qt::AltModifier);
            Settle(300);
            break;
        case Way::closeBox: Window()->close(); break;
        }
        Idle();
        EXPECT_TRUE(ShowsTheView());
        EXPECT_EQ(Window()->centralWidget(), viewPane);
        EXPECT_EQ(Frame0()->GetActiveView(), view);
        EXPECT_FALSE(ToolBar()->isVisible());
        EXPECT_TRUE(Window()->statusBar()->isVisible());
        EXPECT_EQ(MessagePane(), QStringLiteral("レディ"));
        EXPECT_EQ(Pane(), nullptr);
        EXPECT_TRUE(Window()->isVisible());
    }
    // The frame's keys work again: Ctrl+O brings up the open dialog.
    bool opened = false;
    WhenModal([&opened](QWidget* m) {
        opened = true;
        qobject_cast<QDialog*>(m)->reject();
    });
    QTest::keyClick(Window(), Qt::Key_O, Qt::ControlModifier);
    Idle();
    EXPECT_TRUE(opened);
}

// While the preview shows, the frame's keys do nothing: Ctrl+O opens no dialog.
TEST_F(Preview, TheFramesKeysRestWhileThePreviewShows)
{
    StartAndShowWindow();
    OpenPreview();
    bool modal = false;
    WhenModal([&modal](QWidget* m) {
        modal = true;
        m->close();
    });
    QTest::keyClick(Window(), Qt::Key_O, Qt::ControlModifier);
    Idle();
    EXPECT_FALSE(modal);
    EXPECT_NE(Bar(), nullptr);
}

// "印刷" ends the preview and prints as File > Print: the print dialog, then one page; a
// cancelled dialog prints nothing. Either way the view is back.
TEST_F(Preview, PrintFromThePreviewPrintsAsFilePrintDoes)
{
    StartAndShowWindow();
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        const QString pdf = TempPath(accept ? QStringLiteral("printed.pdf") : QStringLiteral("cancelled.pdf"));
        QString title;
        WhenModal([&, accept](QWidget* m) {
            auto* dialog = qobject_cast<QPrintDialog*>(m);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
                printers->setCurrentIndex(printers->count() - 1); // printing to a PDF file
            if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                file->setText(pdf);
            if (accept)
                dialog->accept();
            else
                dialog->reject();
        });
        OpenPreview();
        Press(QStringLiteral("印刷(&P)..."));
        EXPECT_FALSE(title.isEmpty()) << "no print dialog";
        EXPECT_TRUE(ShowsTheView());
        EXPECT_EQ(QFile::exists(pdf), accept);
        if (accept) {
            std::string info;
            if (FILE* p = popen(("pdfinfo '" + pdf.toStdString() + "'").c_str(), "r")) {
                char buffer[256];
                while (std::fgets(buffer, sizeof buffer, p) != nullptr)
                    info += buffer;
                pclose(p);
            }
            EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
        }
    }
}

// A preview of a view of the frame's other than its own: the view made in the frame, hidden
// behind the frame's own view; the frame's own view is active again when the test ends.
class ProbePreview : public Preview {
protected:
    void TearDown() override
    {
        // The preview ends before its view goes, as it does before the frame goes.
        if (Frame0() != nullptr)
            if (CPreviewView* preview = PreviewView())
                preview->OnPreviewClose();
        if (m_probe != nullptr && Frame0() != nullptr && Frame0()->GetActiveView() == m_probe)
            Frame0()->SetActiveView(m_ownView);
        delete m_probe;
        Preview::TearDown();
    }
    void OpenPreviewOfProbe(UINT nPages)
    {
        StartAndShowWindow();
        m_ownView = Frame0()->GetActiveView();
        m_probe = new CProbeView;
        m_probe->m_nPages = nPages;
        ASSERT_TRUE(m_probe->Create(Frame0(), AFX_IDW_PANE_FIRST + 1));
        m_probe->ShowWindow(SW_HIDE);
        Doc()->AddView(m_probe); // the view draws only with a document
        ShowShippedSpectrum(*m_probe);
        ASSERT_TRUE(CPreviewView::DoPrintPreview(m_probe));
        Idle();
        ASSERT_NE(PreviewView(), nullptr);
    }
    CView* m_ownView{nullptr};
    CProbeView* m_probe{nullptr};
};

// The program's view has one page, drawn by its own printing steps in the printer's units,
// as on paper: the spectrum screen of the moment, in the page's top-left corner once zoomed
// in. The preview ends the job when it closes.
TEST_F(ProbePreview, ShowsTheViewsOnePageAsPrinted)
{
    OpenPreviewOfProbe(0);
    EXPECT_EQ(Enabled(), QStringLiteral("1001101"));
    Press(QStringLiteral("拡大(&I)"));
    Press(QStringLiteral("拡大(&I)"));
    const QImage img = Pages();
    const QRect page = WhitePages(img).front();
    // The spectrum in green over red, the power spectrum in blue: at this size the colours
    // blend with the white page, but each keeps its hue.
    int green = 0;
    int blue = 0;
    for (int y = page.top(); y < std::min(img.height(), page.top() + 320); ++y)
        for (int x = page.left(); x < std::min(img.width(), page.left() + 600); ++x) {
            const QRgb c = img.pixel(x, y);
            green += qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 40 ? 1 : 0;
            blue += qBlue(c) > qRed(c) + 40 && qBlue(c) > qGreen(c) + 40 ? 1 : 0;
        }
    EXPECT_GT(green, 20);
    EXPECT_GT(blue, 20);

    ASSERT_GE(m_probe->calls.size(), 3u);
    EXPECT_EQ(m_probe->calls[0], "prepare");
    EXPECT_EQ(m_probe->calls[1], "begin");
    for (std::size_t i = 2; i < m_probe->calls.size(); ++i)
        EXPECT_EQ(m_probe->calls[i], "page 1");
    EXPECT_TRUE(m_probe->drawnPrinting);
    QPrinter* printer = afx::SharedPrinter();
    const QRect area = printer->pageLayout().paintRectPixels(printer->resolution());
    EXPECT_EQ(m_probe->drawnSize, CPoint(area.width(), area.height()));

    Press(QStringLiteral("閉じる(&C)"));
    EXPECT_EQ(m_probe->calls.back(), "end");
    EXPECT_EQ(std::count(m_probe->calls.begin(), m_probe->calls.end(), "end"), 1);
    EXPECT_EQ(Frame0()->GetActiveView(), m_probe);
}

// A view of several pages: the buttons turn the pages, the keys PageDown and PageUp too;
// each is enabled only while there is a page that way; the status bar names the page or
// the two pages shown.
TEST_F(ProbePreview, PagesTurnWithTheButtonsAndKeysAndTheStatusBarNamesThem)
{
    OpenPreviewOfProbe(3);
    struct Step {
        const char* press; // a button, or "PageDown"/"PageUp"
        const char* status;
        const char* enabled;
        int pagesDrawn; // white pages on the ground
    };
    const Step steps[] = {
        {nullptr, "ページ 1", "1101101", 1},          {"次ページ(&N)", "ページ 2", "1111101", 1},
        {"PageDown", "ページ 3", "1011101", 1},       {"PageUp", "ページ 2", "1111101", 1},
        {"2 ページ(&T)", "ページ 2-3", "1011101", 2}, {"前ページ(&V)", "ページ 1-2", "1101101", 2},
        {"次ページ(&N)", "ページ 2-3", "1011101", 2}, {"1 ページ(&O)", "ページ 2", "1111101", 1},
        {"拡大(&I)", "ページ 2", "1110111", 1},       {"次ページ(&N)", "ページ 3", "1010111", 1},
        {"縮小(&O)", "ページ 3", "1011101", 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press != nullptr ? s.press : "start");
        m_probe->calls.clear();
        if (s.press == nullptr)
            Pane()->viewport()->repaint();
        else if (std::string(s.press) == "PageDown")
            QTest::keyClick(Pane(), Qt::Key_PageDown);
        else if (std::string(s.press) == "PageUp")
            QTest::keyClick(Pane(), Qt::Key_PageUp);
        else
            Press(QString::fromUtf8(s.press));
        Idle();
        EXPECT_EQ(MessagePane(), QString::fromUtf8(s.status));
        EXPECT_EQ(Enabled(), QString::fromUtf8(s.enabled));
        EXPECT_EQ(static_cast<int>(WhitePages(Pages()).size()), s.pagesDrawn);
    }
    // Only the pages that the view has are drawn.
    for (const std::string& call : m_probe->calls)
        EXPECT_TRUE(call == "page 1" || call == "page 2" || call == "page 3") << call;
}
