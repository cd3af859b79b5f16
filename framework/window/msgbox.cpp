// Message boxes on the screen: the toolkit's box, its text in lines that fit the screen.

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

#include "framework/core/ids.h"
#include "framework/core/msgbox.h"
#include "framework/native/native.h"
#include "framework/window/shellnative.h"
#include "framework/window/textfit.h"
#include "framework/core/resources.h"

namespace {
// The width a message's lines keep to: forty Japanese characters of the box's font. A path
// or word that cannot break makes the box wider, up to the screen's width.
constexpr int kLineChars = 40;

// The box shows its text in lines of its own making (afx::BreakMessageLines), none of it
// left out: as wide as forty Japanese characters, or as wide as its widest path where the
// screen has room, so that neither the box nor its buttons ever reach past the screen. Lines
// that the screen's height cannot hold scroll. The toolkit's own label keeps the text as
// given (what the box's text is, and what copying it takes) but is not shown.
void ShowLinesFittingTheScreen(QMessageBox& box)
{
    auto* given = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (given == nullptr || grid == nullptr)
        return;
    auto* shown = new QLabel(&box);
    shown->setObjectName(QStringLiteral("afx_msgbox_lines"));
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(false);
    shown->setAlignment(given->alignment());
    shown->setTextInteractionFlags(given->textInteractionFlags());
    delete grid->replaceWidget(given, shown);
    given->hide();

    // The room the rest of the box takes: measured with a one-line text in place.
    const QFontMetrics fm(shown->font());
    shown->setText(QStringLiteral("\u3042"));
    grid->activate();
    const QSize rest = grid->totalMinimumSize() - shown->minimumSizeHint();
    const QScreen* screen =
        box.parentWidget() != nullptr ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The window frame the system adds around the box: its title bar and borders.
    const int border = box.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &box);
    const int titleBar = box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    const int scrollBar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &box);
    const int roomW = avail.width() - rest.width() - 2 * border;
    const int roomH = avail.height() - rest.height() - 2 * border - titleBar;
    const int width = fm.horizontalAdvance(QStringLiteral("\u3042")) * kLineChars;
    QStringList lines = afx::BreakMessageLines(box.text(), fm, width, roomW);
    shown->setText(lines.join(QLatin1Char('\n')));
    if (shown->sizeHint().height() <= roomH)
        return;
    // Too many lines for the screen: they scroll, the scroll bar beside them taking its room.
    lines = afx::BreakMessageLines(box.text(), fm, std::min(width, roomW - scrollBar), roomW - scrollBar);
    shown->setText(lines.join(QLatin1Char('\n')));
    auto* scroll = new QScrollArea(&box);
    scroll->setObjectName(QStringLiteral("afx_msgbox_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setBackgroundRole(QPalette::Window);
    delete grid->replaceWidget(shown, scroll);
    shown->adjustSize();
    scroll->setWidget(shown);
    scroll->setFixedSize(shown->sizeHint().width() + scrollBar, std::max(roomH, fm.lineSpacing()));
}

int ShowBox(const CString& text, UINT nType)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr)
        return 0; // no screen: standard error

    QMessageBox box;
    box.setWindowTitle(afx::ToQString(AfxGetAppName()));
    box.setText(afx::ToQString(text));
    switch (nType & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default:
        // A box that names no icon gets the framework's own: the exclamation mark for a
        // notice (OK, OK and Cancel), the question mark for a question.
        box.setIcon((nType & 0x0F) == MB_YESNO ? QMessageBox::Question : QMessageBox::Warning);
        break;
    }
    switch (nType & 0x0F) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    if ((nType & MB_DEFBUTTON2) != 0) {
        if (QAbstractButton* second = box.button((nType & 0x0F) == MB_YESNO ? QMessageBox::No : QMessageBox::Cancel))
            box.setDefaultButton(qobject_cast<QPushButton*>(second));
    }
    // Owned by the active window, so that the main window takes no input while it is up.
    if (QWidget* owner = QApplication::activeWindow())
        box.setParent(owner, box.windowFlags() | Qt::Dialog);
    box.setWindowModality(Qt::ApplicationModal);
    ShowLinesFittingTheScreen(box);
    switch (box.exec()) {
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDOK;
    }
}
} // namespace

void afx::ShowBoxesOnScreen() { afx::SetScreenBox(&ShowBox); }
