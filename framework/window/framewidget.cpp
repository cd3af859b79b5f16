// The native main window behind a CWindowFrame, and the command texts it gives its actions.

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QStatusTipEvent>
#include <QTimer>

#include "framework/core/resources.h"
#include "framework/window/shellnative.h"
#include "framework/window/frame.h"

namespace afx {
namespace {
const char* const kCommandProperty = "afxCommand";
} // namespace

UINT CommandOf(const QAction* action)
{
    const QVariant v = action->property(kCommandProperty);
    return v.isValid() ? v.toUInt() : 0;
}

void SetCommandOf(QAction* action, UINT nID) { action->setProperty(kCommandProperty, nID); }

QString LoadQString(UINT nID)
{
    const char* text = AfxFindString(nID);
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

QString CommandPrompt(UINT nID)
{
    const QString row = LoadQString(nID);
    const auto nl = row.indexOf(QLatin1Char('\n'));
    return nl < 0 ? row : row.left(nl);
}

QString CommandTip(UINT nID)
{
    const QString row = LoadQString(nID);
    const auto nl = row.indexOf(QLatin1Char('\n'));
    return nl < 0 ? QString() : row.mid(nl + 1);
}

FrameWidget::FrameWidget() : QMainWindow(nullptr)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setDockOptions(QMainWindow::AnimatedDocks);
}

FrameWidget::~FrameWidget() = default;

CWindowFrame* FrameWidget::Frame() const
{
    CWnd* pWnd = WndFromWidget(this);
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CWindowFrame)) ? static_cast<CWindowFrame*>(pWnd) : nullptr;
}

QAction* FrameWidget::CommandAction(UINT nID, const QString& text)
{
    if (QAction* existing = m_actions.value(nID))
        return existing;
    const QString tip = CommandTip(nID);
    auto* action = new QAction(text.isEmpty() ? tip : text, this);
    SetCommandOf(action, nID);
    action->setStatusTip(CommandPrompt(nID));
    action->setToolTip(tip);
    // A button without its image is named by its tooltip, not by the menu item's text.
    if (!tip.isEmpty())
        action->setIconText(tip);
    // Menu items show their texts only; the images are the toolbar's.
    action->setIconVisibleInMenu(false);
    QObject::connect(action, &QAction::triggered, this, [this, nID] {
        if (CWindowFrame* pFrame = Frame())
            pFrame->OnCommand(nID);
    });
    m_actions.insert(nID, action);
    return action;
}

void FrameWidget::closeEvent(QCloseEvent* event)
{
    // The frame decides; the window goes once the event has been handled.
    event->ignore();
    QPointer<FrameWidget> self(this);
    QTimer::singleShot(0, QCoreApplication::instance(), [self] {
        if (self != nullptr)
            if (CWindowFrame* pFrame = self->Frame())
                pFrame->OnClose();
    });
}

bool FrameWidget::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // A toolbar button under the mouse (fly-by) shows its prompt, and the idle text
        // again when the mouse leaves. While a menu is open its highlighted item decides.
        if (m_nOpenMenus == 0) {
            if (CWindowFrame* pFrame = Frame()) {
                const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
                if (tip.isEmpty())
                    pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
                else
                    pFrame->SetMessageText(tip.toUtf8().constData());
            }
        }
        return true;
    }
    return QMainWindow::event(event);
}

} // namespace afx
