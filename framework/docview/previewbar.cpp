// The print preview's bar of text buttons.

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QToolBar>

#include <algorithm>

#include "framework/window/classicstyle.h"
#include "framework/core/lang.h"
#include "framework/core/resources.h"
#include "framework/docview/preview.h"
#include "framework/window/shellnative.h"
#include "framework/docview/previewbar.h"

IMPLEMENT_DYNAMIC(CPreviewBar, CControlBar)

namespace {
struct PreviewButton {
    UINT nID;
    const char* lpszText; // null: the text comes from the update (the page-count button)
};

// clang-format off
constexpr PreviewButton kButtons[CPreviewBar::kButtonCount] = {
    {AFX_ID_PREVIEW_PRINT, "印刷(&P)..."},
    {AFX_ID_PREVIEW_NEXT, "次ページ(&N)"},
    {AFX_ID_PREVIEW_PREV, "前ページ(&V)"},
    {AFX_ID_PREVIEW_NUMPAGE, nullptr},
    {AFX_ID_PREVIEW_ZOOMIN, "拡大(&I)"},
    {AFX_ID_PREVIEW_ZOOMOUT, "縮小(&O)"},
    {AFX_ID_PREVIEW_CLOSE, "閉じる(&C)"},
};
// clang-format on

const char* const kCommandProperty = "afxPreviewCommand";

// A button of the bar as an update handler sees it.
class CPreviewButtonCmdUI final : public CCmdUI {
public:
    explicit CPreviewButtonCmdUI(QPushButton* button) : m_pButton(button) {}
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        if (m_pButton->isEnabled() != (bOn != FALSE))
            m_pButton->setEnabled(bOn != FALSE);
    }
    void SetText(const char* lpszText) override
    {
        const QString text = QString::fromUtf8(lpszText != nullptr ? lpszText : "");
        if (m_pButton->text() != text)
            m_pButton->setText(text);
    }

private:
    QPushButton* m_pButton;
};

QList<QPushButton*> ButtonsOf(const CPreviewBar* pBar)
{
    const QWidget* bar = afx::WidgetOf(pBar);
    return bar != nullptr ? bar->findChildren<QPushButton*>() : QList<QPushButton*>();
}

QString WithoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

// The row of buttons, a little apart as on a dialog, at fixed places from the left. A window
// narrower than the row cuts it off at the right, as it would a dialog bar: the row asks for
// no width of its own, so that the window can be as narrow in preview as outside it.
class PreviewRow final : public QWidget {
public:
    static constexpr int kMargin = 2;
    static constexpr int kSpacing = 4;

    explicit PreviewRow(QWidget* parent) : QWidget(parent) {}
    void Place(const QList<QPushButton*>& buttons, int width)
    {
        int x = kMargin;
        int height = 0;
        for (QPushButton* button : buttons) {
            height = std::max(height, button->sizeHint().height());
            button->setFixedWidth(width);
        }
        for (QPushButton* button : buttons) {
            button->setGeometry(x, kMargin, width, height);
            x += width + kSpacing;
        }
        m_size = QSize(x - kSpacing + kMargin, height + 2 * kMargin);
        setFixedHeight(m_size.height());
        updateGeometry();
    }
    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return QSize(1, m_size.height()); }

private:
    QSize m_size;
};
} // namespace

CPreviewBar::CPreviewBar() = default;
CPreviewBar::~CPreviewBar() = default;

namespace {
// A disabled button's text embossed as the toolbar's disabled images are: in the button
// shadow's colour over a copy in the button highlight's colour one pixel right and down.
class EmbossedTextStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override
    {
        if (enabled || text.isEmpty()) {
            QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, text, textRole);
            return;
        }
        painter->save();
        painter->setPen(pal.color(QPalette::Active, QPalette::Light));
        painter->drawText(rect.translated(1, 1), flags, text);
        painter->setPen(pal.color(QPalette::Active, QPalette::Dark));
        painter->drawText(rect, flags, text);
        painter->restore();
    }
};
} // namespace

BOOL CPreviewBar::Create(CFrameWnd* pFrame, UINT nID)
{
    auto* fw = dynamic_cast<afx::FrameWidget*>(afx::WidgetOf(pFrame));
    if (fw == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_nID = nID;
    m_dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
    auto* bar = new QToolBar(fw);
    bar->setObjectName(QStringLiteral("previewbar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setAllowedAreas(Qt::TopToolBarArea);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    afx::AttachWidget(this, bar);

    // Every button is as wide as the widest text, the page-count button's two included.
    QStringList texts{afx::LoadQString(AFX_IDS_TWOPAGE), afx::LoadQString(AFX_IDS_ONEPAGE)};
    for (const PreviewButton& b : kButtons)
        if (b.lpszText != nullptr)
            texts << QString::fromUtf8(AfxTr(b.lpszText));
    auto* row = new PreviewRow(bar);
    QPointer<afx::FrameWidget> frameWidget(fw);
    QList<QPushButton*> buttons;
    int width = 0;
    auto* embossed = new EmbossedTextStyle(QStyleFactory::create(afx::ApplicationStyleName()));
    embossed->setParent(bar);
    for (const PreviewButton& b : kButtons) {
        auto* button =
            new QPushButton(b.lpszText != nullptr ? QString::fromUtf8(AfxTr(b.lpszText)) : texts.front(), row);
        button->setStyle(embossed);
        button->setProperty(kCommandProperty, b.nID);
        button->setAutoDefault(false);
        // The buttons take no focus: the keys stay with the pages.
        button->setFocusPolicy(Qt::NoFocus);
        const UINT cmd = b.nID;
        QObject::connect(button, &QPushButton::clicked, button, [frameWidget, cmd] {
            if (frameWidget != nullptr)
                if (CWindowFrame* f = frameWidget->Frame())
                    f->OnCommand(cmd);
        });
        const QFontMetrics fm(button->font());
        for (const QString& t : texts)
            width = std::max(width, fm.horizontalAdvance(WithoutMnemonic(t)) + fm.averageCharWidth() * 4);
        width = std::max(width, button->sizeHint().width());
        buttons << button;
    }
    row->Place(buttons, width);
    bar->addWidget(row);
    fw->addToolBar(Qt::TopToolBarArea, bar);
    bar->show();
    m_pDockSite = pFrame;
    pFrame->m_listControlBars.push_back(this);
    return TRUE;
}

BOOL CPreviewBar::DestroyWindow()
{
    if (m_pDockSite != nullptr) {
        std::erase(m_pDockSite->m_listControlBars, this);
        m_pDockSite = nullptr;
    }
    QWidget* bar = afx::DetachWidget(this);
    if (bar == nullptr)
        return FALSE;
    if (auto* fw = qobject_cast<QMainWindow*>(bar->parentWidget()))
        fw->removeToolBar(qobject_cast<QToolBar*>(bar));
    bar->hide();
    bar->deleteLater();
    return TRUE;
}

void CPreviewBar::OnUpdateCmdUI(CWindowFrame* pTarget, BOOL bDisableIfNoHndler)
{
    if (pTarget == nullptr)
        return;
    for (QPushButton* button : ButtonsOf(this)) {
        CPreviewButtonCmdUI ui(button);
        ui.m_nID = button->property(kCommandProperty).toUInt();
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // The status bar shows the page whenever the program is idle, whatever wrote there last.
    auto* pFrame = dynamic_cast<CFrameWnd*>(pTarget);
    if (auto* pPreview = pFrame != nullptr ? dynamic_cast<CPreviewView*>(pFrame->GetActiveView()) : nullptr)
        pPreview->OnDisplayPageNumber();
}
