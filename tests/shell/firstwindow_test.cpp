// The first window on a given screen (the test is run once per screen size): on a screen whose
// available area holds the whole picture with the menu bar, the toolbar, the status bar and
// the window's frame, the view shows 1200 by 500 pixels; on a smaller one the window takes
// as much of the area as it may and never more.
#include <QGuiApplication>
#include <QScreen>

#include "framework/window/wndnative.h"
#include "shelltest.h"

namespace {
// Room that a window manager's frame may take from the available area, at most.
constexpr int kDecorationAllowance = 60;
} // namespace

class FirstWindow : public ShellTest {};

TEST_F(FirstWindow, ShowsTheWholePictureWhenTheScreenHoldsItAndNeverOutgrowsTheScreen)
{
    ASSERT_TRUE(Start());
    Settle(50);
    QMainWindow* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    const QWidget* view = afx::WidgetOf(View());
    ASSERT_NE(view, nullptr);
    const QRect avail = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    SCOPED_TRACE(QStringLiteral("screen %1x%2, window %3x%4, view %5x%6")
                     .arg(avail.width())
                     .arg(avail.height())
                     .arg(frame.width())
                     .arg(frame.height())
                     .arg(view->width())
                     .arg(view->height())
                     .toStdString());

    EXPECT_LE(frame.width(), avail.width());
    EXPECT_LE(frame.height(), avail.height());
    const bool holdsIt = avail.width() >= 1366 && avail.height() >= 768;
    if (holdsIt) {
        EXPECT_EQ(view->size(), QSize(1200, 500));
    } else {
        // As much as fits: the picture's width is cut only when the screen's width is used.
        EXPECT_LT(view->width(), 1200);
        EXPECT_GE(frame.width(), avail.width() - kDecorationAllowance);
        if (view->height() < 500) {
            EXPECT_GE(frame.height(), avail.height() - kDecorationAllowance);
        }
    }
    // The bars are where they start, around the view.
    EXPECT_TRUE(ToolBar()->isVisible());
    EXPECT_TRUE(window->statusBar()->isVisible());
}
