// The toolbar as a person handles it: dragged out of the frame it floats, dragged by an edge
// its buttons stand in more or fewer rows, docked and floated again it keeps its shape; the
// message pane goes back to "レディ" when the mouse leaves a floating bar; disabled buttons
// show embossed images.
#include <QEnterEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QStyle>
#include <QStyleOptionToolBar>

#include <map>

#include "framework/core/resources.h"
#include "framework/window/toolbarwidget.h"
#include "shelltest.h"

namespace {
const QString kReady = QStringLiteral("レディ");

void SendMouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Presses the left button at `from` on w, moves in steps to `to` and lets go there.
void Drag(QWidget* w, QPoint from, QPoint to)
{
    SendMouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 10; ++step) {
        SendMouse(w, QEvent::MouseMove, from + (to - from) * step / 10, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    SendMouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::processEvents();
}

// The row of each button of the floating bar, from the top (0) down, by where it stands.
std::vector<int> RowsOfButtons(QToolBar* tb)
{
    std::vector<int> tops;
    for (QAction* a : tb->actions())
        if (!a->isSeparator())
            tops.push_back(tb->widgetForAction(a)->geometry().top());
    std::map<int, int> rowOfTop;
    for (int top : tops)
        rowOfTop[top] = 0;
    int row = 0;
    for (auto& [top, r] : rowOfTop)
        r = row++;
    std::vector<int> rows;
    for (int top : tops)
        rows.push_back(rowOfTop[top]);
    return rows;
}

// What a person sees of the separators: those shown, by the buttons they stand between.
int SeparatorsShown(QToolBar* tb)
{
    int shown = 0;
    for (QAction* a : tb->actions())
        if (a->isSeparator() && tb->widgetForAction(a)->isVisible())
            ++shown;
    return shown;
}
} // namespace

class Toolbar : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
        Settle();
    }

    // Where a person takes hold of the bar: the gripper at the docked bar's left end, the
    // caption of the floating bar, left of its middle.
    static QPoint Gripper()
    {
        auto* tb = static_cast<afx::ToolBarWidget*>(ToolBar());
        if (tb->isFloating())
            return tb->mapToGlobal(QPoint(tb->CaptionRect().left() + 10, tb->CaptionRect().center().y()));
        const int grip = tb->style()->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, tb) +
                         tb->style()->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, tb) +
                         tb->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, tb) / 2;
        return tb->mapToGlobal(QPoint(grip, tb->height() / 2));
    }
    // Drags the docked bar out over the middle of the view, where it floats.
    static void FloatOut()
    {
        const QPoint over = Window()->mapToGlobal(Window()->rect().center());
        Drag(ToolBar(), Gripper(), over);
    }
    // Drags the floating bar back under the menu bar, where it docks once the window has
    // moved it into its place.
    static void DockAtTop()
    {
        const QPoint top = Window()->mapToGlobal(QPoint(30, Window()->menuBar()->height() + 4));
        Drag(ToolBar(), Gripper(), top);
        (void)QTest::qWaitFor([] { return !ToolBar()->isFloating(); }, 2000);
        Settle();
    }
    // Drags the floating bar's right edge until the bar's right side is at global x.
    static void DragRightEdgeTo(int x)
    {
        QToolBar* tb = ToolBar();
        const QPoint edge = tb->mapToGlobal(QPoint(tb->width() - 2, tb->height() / 2));
        Drag(tb, edge, QPoint(x, edge.y()));
    }
    // The global x just right of button i, with a few pixels to spare.
    static int RightOfButton(int i) { return Button(i)->mapToGlobal(QPoint(Button(i)->width(), 0)).x() + 6; }
};

TEST_F(Toolbar, FloatingBarWrapsItsButtonsIntoMoreRowsAsItIsMadeNarrower)
{
    const QRect docked = ToolBar()->geometry();
    FloatOut();
    QToolBar* tb = ToolBar();
    ASSERT_TRUE(tb->isFloating());
    EXPECT_EQ(RowsOfButtons(tb), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(SeparatorsShown(tb), 2);

    // As narrow as New, Open and Save, then as Cut, Copy, Paste and Print would need, then as
    // one button, then wide again: the rows follow, breaking where the separators stand.
    struct Row {
        const char* what;
        int rightOf; // the button whose right side the bar's right side is dragged to
        std::vector<int> rows;
        int separators;
    };
    const Row rows[] = {
        {"three buttons wide", 2, {0, 0, 0, 1, 1, 1, 2, 2}, 0},
        // Cut and Copy would fit after Save, Paste not: the whole group goes to the next row.
        {"five buttons and a separator", 4, {0, 0, 0, 1, 1, 1, 1, 1}, 1},
        {"four buttons and a separator", 3, {0, 0, 0, 1, 1, 1, 2, 2}, 0},
        {"one button wide", 0, {0, 1, 2, 3, 4, 5, 6, 7}, 0},
        {"six buttons and a separator", 5, {0, 0, 0, 0, 0, 0, 1, 1}, 1},
        {"as wide as one row", 7, {0, 0, 0, 0, 0, 0, 0, 0}, 2},
    };
    // Where each button's right side is in the one-row bar; its left side stays put.
    std::vector<int> oneRowRight;
    for (int i = 0; i < 8; ++i)
        oneRowRight.push_back(RightOfButton(i));
    for (const Row& row : rows) {
        const int x = oneRowRight[static_cast<std::size_t>(row.rightOf)];
        DragRightEdgeTo(x);
        EXPECT_EQ(RowsOfButtons(tb), row.rows) << row.what;
        EXPECT_EQ(SeparatorsShown(tb), row.separators) << row.what;
        // The bar holds its rows exactly: its height grows with them, and each row starts
        // at the same place under the first.
        const int nRows = *std::max_element(row.rows.begin(), row.rows.end()) + 1;
        EXPECT_GE(tb->height(), nRows * Button(0)->height()) << row.what;
        EXPECT_LT(tb->height(), nRows * Button(0)->height() + 2 * docked.height()) << row.what;
        for (int i = 1; i < 8; ++i) {
            if (row.rows[static_cast<std::size_t>(i)] != row.rows[static_cast<std::size_t>(i - 1)]) {
                EXPECT_EQ(Button(i)->x(), Button(0)->x()) << row.what << " button " << i;
            }
        }
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(tb->rect().contains(Button(i)->geometry())) << row.what << " button " << i;
    }
}

TEST_F(Toolbar, KeepsItsShapeWhenDockedAndFloatedAgain)
{
    const int dockedHeight = ToolBar()->height();
    FloatOut();
    ASSERT_TRUE(ToolBar()->isFloating());
    DragRightEdgeTo(RightOfButton(2));
    const std::vector<int> shape = RowsOfButtons(ToolBar());
    ASSERT_EQ(shape, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2}));
    const QSize floatingSize = ToolBar()->size();

    // Docked, the bar is one row as before, its buttons all shown.
    DockAtTop();
    ASSERT_FALSE(ToolBar()->isFloating());
    EXPECT_EQ(Window()->toolBarArea(ToolBar()), Qt::TopToolBarArea);
    EXPECT_EQ(ToolBar()->height(), dockedHeight);
    EXPECT_EQ(RowsOfButtons(ToolBar()), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(SeparatorsShown(ToolBar()), 2);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Button(i)->isVisible()) << i;

    // Floated again: the same three rows, the same size.
    FloatOut();
    ASSERT_TRUE(ToolBar()->isFloating());
    EXPECT_EQ(RowsOfButtons(ToolBar()), shape);
    EXPECT_EQ(ToolBar()->size(), floatingSize);
}

TEST_F(Toolbar, BottomEdgeDraggedDownGivesMoreRows)
{
    FloatOut();
    QToolBar* tb = ToolBar();
    ASSERT_TRUE(tb->isFloating());
    const QPoint edge = tb->mapToGlobal(QPoint(tb->width() / 2, tb->height() - 2));
    // Three rows' height: the narrowest rows that need no more than three.
    Drag(tb, edge, edge + QPoint(0, 2 * Button(0)->height()));
    EXPECT_EQ(RowsOfButtons(tb), (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2}));
}

TEST_F(Toolbar, PromptGoesBackToReadyAfterTheMouseLeavesAFloatingBar)
{
    // The mouse on Open, then the bar dragged out by its gripper: the prompt does not stay.
    auto enter = [](QWidget* w) {
        QEnterEvent e(QPointF(2, 2), QPointF(w->mapTo(w->window(), QPoint(2, 2))),
                      QPointF(w->mapToGlobal(QPoint(2, 2))));
        QCoreApplication::sendEvent(w, &e);
    };
    auto leave = [](QWidget* w) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    };
    enter(Button(1));
    ASSERT_EQ(MessagePane(), QStringLiteral("既存のファイルを開く"));
    FloatOut();
    ASSERT_TRUE(ToolBar()->isFloating());
    EXPECT_EQ(MessagePane(), kReady);

    // On the floating bar's buttons the prompts show as on the docked bar's, and go when the
    // mouse leaves the button, or the bar.
    enter(Button(1));
    EXPECT_EQ(MessagePane(), QStringLiteral("既存のファイルを開く"));
    leave(Button(1));
    EXPECT_EQ(MessagePane(), kReady);
    enter(Button(0));
    EXPECT_EQ(MessagePane(), QStringLiteral("新規にファイルを作成"));
    leave(ToolBar());
    EXPECT_EQ(MessagePane(), kReady);

    // Docked again, with the mouse last on a button.
    enter(Button(6));
    EXPECT_EQ(MessagePane(), QStringLiteral("作業中のファイルを印刷"));
    DockAtTop();
    ASSERT_FALSE(ToolBar()->isFloating());
    EXPECT_EQ(MessagePane(), kReady);
}

// The bar as the classic bar toggles: a double-click on the docked bar's gripper or face
// floats it (where it last floated, else where it stands), one on the floating bar's caption
// docks it where it was docked. Floating, it has a caption with its title and a close box,
// and no gripper; the close box hides it as View > Toolbar does.
TEST_F(Toolbar, DoubleClickFloatsAndDocksAndTheFloatingBarHasACaptionAndACloseBox)
{
    auto doubleClick = [](QWidget* w, QPoint global) {
        SendMouse(w, QEvent::MouseButtonPress, global, Qt::LeftButton);
        SendMouse(w, QEvent::MouseButtonRelease, global, Qt::NoButton);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(w->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &dbl);
        SendMouse(w, QEvent::MouseButtonRelease, global, Qt::NoButton);
        Settle();
    };
    auto* tb = static_cast<afx::ToolBarWidget*>(ToolBar());
    const QRect docked = tb->geometry();
    const QPoint dockedAt = tb->mapToGlobal(QPoint(0, 0));
    // The bar's face: between the last button and the bar's end.
    const QPoint face = tb->mapToGlobal(QPoint(Button(7)->geometry().right() + 20, tb->height() / 2));
    ASSERT_TRUE(tb->rect().contains(tb->mapFromGlobal(face)));

    struct Step {
        const char* what;
        bool onCaption; // else on the gripper (docked) or face
        bool floating;  // afterwards
    };
    const Step steps[] = {
        {"gripper", false, true}, {"caption", true, false}, {"face", false, true}, {"caption again", true, false}};
    QPoint floatedAt;
    bool first = true;
    for (const Step& step : steps) {
        const QPoint at = step.onCaption || std::string(step.what) == "gripper" ? Gripper() : face;
        doubleClick(tb, at);
        ASSERT_EQ(tb->isFloating(), step.floating) << step.what;
        EXPECT_TRUE(tb->isVisible()) << step.what;
        if (step.floating) {
            // Where it stood the first time, where it last floated after.
            const QPoint now = tb->pos();
            if (first)
                EXPECT_EQ(now, dockedAt) << step.what;
            else
                EXPECT_EQ(now, floatedAt) << step.what;
            first = false;
            floatedAt = now;
            EXPECT_EQ(RowsOfButtons(tb), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0})) << step.what;
        } else {
            EXPECT_EQ(Window()->toolBarArea(tb), Qt::TopToolBarArea) << step.what;
            EXPECT_EQ(tb->geometry(), docked) << step.what;
        }
    }

    // Floated by a drag elsewhere, docked by a double-click: it floats there again.
    FloatOut();
    ASSERT_TRUE(tb->isFloating());
    const QPoint dragged = tb->pos();
    doubleClick(tb, Gripper());
    ASSERT_FALSE(tb->isFloating());
    doubleClick(tb, Gripper());
    ASSERT_TRUE(tb->isFloating());
    EXPECT_EQ(tb->pos(), dragged);

    // What the floating bar shows: the caption in the caption colour along its top, above the
    // buttons, with the title; no gripper before the first button, whose left is as near
    // the frame as its top is to the caption.
    const QRect caption = tb->CaptionRect();
    EXPECT_EQ(tb->windowTitle(), QStringLiteral("ツール バー"));
    EXPECT_GE(caption.height(), 12);
    EXPECT_LE(caption.height(), 22);
    EXPECT_GT(Button(0)->geometry().top(), caption.bottom());
    EXPECT_LT(Button(0)->geometry().left(), 8);
    const QImage shown = tb->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb active = tb->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    int captionPixels = 0;
    for (int x = caption.left(); x < tb->CloseBoxRect().left(); ++x)
        captionPixels += shown.pixel(x, caption.bottom()) == active ? 1 : 0;
    EXPECT_GT(captionPixels, (tb->CloseBoxRect().left() - caption.left()) * 9 / 10);
    // The close box: a button in the caption's right end, with a dark cross.
    const QRect box = tb->CloseBoxRect();
    EXPECT_TRUE(caption.contains(box));
    EXPECT_LE(caption.right() - box.right(), 3);
    int cross = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            cross += qGray(shown.pixel(x, y)) < 64 ? 1 : 0;
    EXPECT_GT(cross, 8);
    // The toolkit lets the bar be dragged by its caption, not by a gripper.
    QStyleOptionToolBar opt;
    opt.initFrom(tb);
    opt.features = QStyleOptionToolBar::Movable;
    EXPECT_TRUE(caption.contains(tb->style()->subElementRect(QStyle::SE_ToolBarHandle, &opt, tb)));

    // The close box hides the bar and clears View > Toolbar's check; choosing it shows the
    // bar again, floating where it was.
    const QPoint floating = tb->pos();
    SendMouse(tb, QEvent::MouseButtonPress, tb->mapToGlobal(box.center()), Qt::LeftButton);
    SendMouse(tb, QEvent::MouseButtonRelease, tb->mapToGlobal(box.center()), Qt::NoButton);
    Settle();
    EXPECT_FALSE(tb->isVisible());
    QAction* item = Item(QStringLiteral("表示(&V)"), QStringLiteral("ツール バー(&T)"));
    ASSERT_NE(item, nullptr);
    OpenMenu(Popup(QStringLiteral("表示(&V)")));
    EXPECT_FALSE(item->isChecked());
    CloseMenu(Popup(QStringLiteral("表示(&V)")));
    Choose(QStringLiteral("表示(&V)"), QStringLiteral("ツール バー(&T)"));
    EXPECT_TRUE(tb->isVisible());
    EXPECT_TRUE(tb->isFloating());
    EXPECT_EQ(tb->pos(), floating);
    OpenMenu(Popup(QStringLiteral("表示(&V)")));
    EXPECT_TRUE(item->isChecked());
    CloseMenu(Popup(QStringLiteral("表示(&V)")));
}

TEST_F(Toolbar, DisabledButtonsShowTheirImagesEmbossed)
{
    const AFX_IMAGE_RESOURCE* res = AfxFindImage(128, AfxImageKind::bitmap);
    ASSERT_NE(res, nullptr);
    const QImage strip = QImage(QString::fromUtf8(res->lpszPath)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(strip.isNull());
    const QPalette pal = QApplication::palette(ToolBar());
    const QRgb shadow = pal.color(QPalette::Active, QPalette::Dark).rgba();
    const QRgb light = pal.color(QPalette::Active, QPalette::Light).rgba();
    // The white highlight shows on the bar's face: the face is the classic grey, well below
    // white (a desktop's near-white face would hide it).
    const QColor face = pal.color(QPalette::Active, QPalette::Button);
    EXPECT_GE(QColor::fromRgba(light).lightness() - face.lightness(), 30) << face.name().toStdString();

    // Cut, Copy and Paste are disabled: images 3, 4 and 5 of the bitmap.
    for (int i : {3, 4, 5}) {
        QToolButton* b = Button(i);
        ASSERT_FALSE(b->isEnabled()) << i;
        const QImage original = strip.copy(i * 16, 0, 16, 15);
        const auto inShape = [&original](int x, int y) {
            if (x < 0 || y < 0)
                return false;
            const QRgb c = original.pixel(x, y) & 0x00FFFFFF;
            return c != 0xC0C0C0 && c != 0xFFFFFF;
        };
        const QImage shown =
            b->icon().pixmap(QSize(16, 15), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), QSize(16, 15)) << i;
        int shapePixels = 0;
        int lightPixels = 0;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb p = shown.pixel(x, y);
                if (inShape(x, y)) {
                    ++shapePixels;
                    EXPECT_EQ(p, shadow) << i << " at " << x << "," << y;
                } else if (inShape(x - 1, y - 1)) {
                    ++lightPixels;
                    EXPECT_EQ(p, light) << i << " at " << x << "," << y;
                } else {
                    EXPECT_EQ(qAlpha(p), 0) << i << " at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(shapePixels, 20) << i;
        EXPECT_GT(lightPixels, 5) << i;

        // And so the button draws it: in the two colours only, none of the image's own.
        const QImage drawn = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int shadowDrawn = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if ((drawn.pixel(x, y) | 0xFF000000) == (shadow | 0xFF000000))
                    ++shadowDrawn;
        EXPECT_GE(shadowDrawn, shapePixels) << i;
    }
    // An enabled button shows its image as it is.
    const QImage open =
        Button(1)->icon().pixmap(QSize(16, 15), QIcon::Normal).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(open.pixel(8, 8) & 0x00FFFFFF, strip.pixel(16 + 8, 8) & 0x00FFFFFF);
}
