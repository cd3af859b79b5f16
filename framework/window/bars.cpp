/*
 * Builds a frame's toolbar and status bar out of Qt widgets and keeps their buttons and panes in
 * step with the program's state. A bar is created first, which attaches its widget and enters it
 * in the frame's m_listControlBars; then it is filled, by LoadToolBar from a table of words and a
 * bitmap strip, or by SetIndicators from an array of string IDs. After that the OnUpdateCmdUI
 * methods refresh what is shown: toolbar buttons through CToolCmdUI and the command handlers, lock
 * panes through AfxGetLockKeyState. Toolbar buttons show actions obtained from the frame widget,
 * so their state is held there and not in the bar.
 */
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "framework/core/lang.h"
#include "framework/core/resources.h"
#include "framework/native/dibimage.h"
#include "framework/window/shellnative.h"
#include "framework/window/toolbarwidget.h"
#include "framework/window/frame.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {
afx::FrameWidget* FrameWidgetOf(const CWnd* pWnd) { return dynamic_cast<afx::FrameWidget*>(afx::WidgetOf(pWnd)); }

// The run-time class is checked before the static_cast, so a null window or one that is not a
// frame gives null.
CWindowFrame* FrameOf(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CWindowFrame)) ? static_cast<CWindowFrame*>(pWnd) : nullptr;
}

// A toolbar button as an update handler sees it.
class CToolCmdUI final : public CCmdUI {
public:
    explicit CToolCmdUI(QAction* action) : m_pAction(action) {}
    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        // BOOL may be any non-zero value, so it is reduced to a bool before the comparison; an
        // unchanged state is not written again.
        if (m_pAction->isEnabled() != (bOn != FALSE))
            m_pAction->setEnabled(bOn != FALSE);
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        // An action becomes checkable the first time a handler checks it and stays so, while a
        // command that is only ever given 0 remains a plain push button. Any non-zero nCheck, 2
        // included, shows as checked. setCheckable comes first because Qt ignores setChecked on an
        // action that is not checkable.
        if (nCheck != 0 || m_pAction->isCheckable()) {
            m_pAction->setCheckable(true);
            if (m_pAction->isChecked() != (nCheck != 0))
                m_pAction->setChecked(nCheck != 0);
        }
    }
    // A handler's text is meant for a menu entry; the buttons show icons only, so the action's
    // text is left as it is.
    void SetText(const char*) override {}

private:
    QAction* m_pAction;
};

// The system colours in place of the bitmap's black, dark grey, light grey and white: button
// text, shadow, face and highlight.
QImage WithSystemColours(QImage image, const QPalette& pal)
{
    // ARGB32 makes each pixel one QRgb, so that the scan lines can be rewritten in place. The
    // parameter is a copy, so the caller's bitmap keeps its original colours, which LoadToolBar
    // still needs for the disabled images.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb text = pal.color(QPalette::Active, QPalette::ButtonText).rgba();
    const QRgb shadow = pal.color(QPalette::Active, QPalette::Dark).rgba();
    const QRgb face = pal.color(QPalette::Active, QPalette::Button).rgba();
    const QRgb light = pal.color(QPalette::Active, QPalette::Light).rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops alpha: 0xFF808080 is compared as 0x808080 and becomes the shadow
            // colour. A colour that differs even by one from these four is kept.
            switch (line[x] & 0x00FFFFFF) {
            case 0x000000: line[x] = text; break;
            case 0x808080: line[x] = shadow; break;
            case 0xC0C0C0: line[x] = face; break;
            case 0xFFFFFF: line[x] = light; break;
            default: break;
            }
        }
    }
    return image;
}

// A disabled button's image, embossed: the shape of the image (every pixel that is neither
// the light grey ground nor white) in the button-shadow colour, over a copy of that shape in
// the button-highlight colour one pixel to the right and down; clear everywhere else.
QImage EmbossedImage(const QImage& image, const QPalette& pal)
{
    const QImage src = image.convertToFormat(QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const QRgb shadow = pal.color(QPalette::Active, QPalette::Dark).rgba();
    const QRgb light = pal.color(QPalette::Active, QPalette::Light).rgba();
    const auto inShape = [&src](int x, int y) {
        const QRgb c = src.pixel(x, y) & 0x00FFFFFF;
        return c != 0xC0C0C0 && c != 0xFFFFFF;
    };
    // The highlight goes first so that the shadow pass can overwrite it where the two overlap. A
    // lone shape pixel at (3,4) gives shadow there and highlight at (4,5); were (4,5) in the shape
    // too, it would end as shadow. The loops stop one short of the right and bottom edges to keep
    // x + 1 and y + 1 inside the image.
    for (int y = 0; y + 1 < src.height(); ++y)
        for (int x = 0; x + 1 < src.width(); ++x)
            if (inShape(x, y))
                out.setPixel(x + 1, y + 1, light);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (inShape(x, y))
                out.setPixel(x, y, shadow);
    return out;
}

// The lock panes' state, from the X server unless a test has put another reader in place.
AfxLockKeyReader& LockKeyReader()
{
    // Null stands for the X server's reader. The reference returned lets AfxSetLockKeyReader
    // assign to this one variable.
    static AfxLockKeyReader reader = nullptr;
    return reader;
}
} // namespace

// Implemented over X11 in lockkeys.cpp.
BOOL AfxReadX11LockKey(UINT nIndicatorID);

BOOL AfxGetLockKeyState(UINT nIndicatorID)
{
    if (LockKeyReader() != nullptr)
        return LockKeyReader()(nIndicatorID);
    return AfxReadX11LockKey(nIndicatorID);
}

// Hands back the reader that was in place, so that a caller can restore it afterwards; passing
// null returns to the X server.
AfxLockKeyReader AfxSetLockKeyReader(AfxLockKeyReader reader)
{
    const AfxLockKeyReader old = LockKeyReader();
    LockKeyReader() = reader;
    return old;
}

// ---------------------------------------------------------------------------------------

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    // Takes the bar out of the list that its creation put it in, so the frame keeps no dangling
    // pointer. If m_pDockSite is set, that frame must still be alive here.
    if (m_pDockSite != nullptr)
        std::erase(m_pDockSite->m_listControlBars, this);
}

// Call it after CreateEx, which sets the allowed areas and the movable and floatable flags itself
// and does not look at m_dwDockStyle. For a bar whose widget is no QToolBar, such as the status
// bar, just the style is recorded. A style without alignment bits leaves no allowed area and fixes
// the bar in place.
void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
    auto* tb = qobject_cast<QToolBar*>(afx::WidgetOf(this));
    if (tb == nullptr)
        return;
    Qt::ToolBarAreas areas;
    if ((m_dwDockStyle & CBRS_ALIGN_TOP) != 0)
        areas |= Qt::TopToolBarArea;
    if ((m_dwDockStyle & CBRS_ALIGN_BOTTOM) != 0)
        areas |= Qt::BottomToolBarArea;
    if ((m_dwDockStyle & CBRS_ALIGN_LEFT) != 0)
        areas |= Qt::LeftToolBarArea;
    if ((m_dwDockStyle & CBRS_ALIGN_RIGHT) != 0)
        areas |= Qt::RightToolBarArea;
    tb->setAllowedAreas(areas);
    // A bar that may dock can be dragged by its gripper, and float.
    tb->setMovable(m_dwDockStyle != 0);
    tb->setFloatable(m_dwDockStyle != 0);
}

BOOL CControlBar::IsVisible() const
{
    const QWidget* w = afx::WidgetOf(this);
    // isHidden tells whether the bar itself was hidden, so a bar in a frame that is not on the
    // screen yet still counts as visible; isVisible would say no there.
    return w != nullptr && !w->isHidden() ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------
// CToolBar

CToolBar::CToolBar() = default;
CToolBar::~CToolBar() = default;

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect /*rcBorders*/, UINT nID)
{
    CWindowFrame* pFrame = FrameOf(pParentWnd);
    afx::FrameWidget* fw = FrameWidgetOf(pFrame);
    // Refuses a parent without a frame widget, and a second creation of the same bar.
    if (fw == nullptr || m_hWnd != nullptr)
        return FALSE;
    // Kept for LoadToolBar, which reads both styles when it sets up the buttons.
    m_dwCtrlStyle = dwCtrlStyle;
    m_dwStyle = dwStyle;
    m_nID = nID;
    // The frame widget has to be the parent: LoadToolBar finds the frame again through
    // parentWidget().
    auto* tb = new afx::ToolBarWidget(fw);
    tb->setObjectName(QStringLiteral("toolbar%1").arg(nID));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The floating bar's caption: the name the View menu gives the bar.
    tb->setWindowTitle(QString::fromUtf8(AfxTr("ツール バー")));
    tb->setMovable((dwStyle & CBRS_GRIPPER) != 0);
    tb->setFloatable(false);
    tb->setAllowedAreas(Qt::TopToolBarArea);
    // The bar's own context menu would list the bars by title; the bars have none here.
    tb->setContextMenuPolicy(Qt::PreventContextMenu);
    afx::AttachWidget(this, tb);
    // Top unless another side is asked for; with several alignment bits set, bottom wins over left
    // and left over right.
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    if ((dwStyle & CBRS_ALIGN_BOTTOM) != 0)
        area = Qt::BottomToolBarArea;
    else if ((dwStyle & CBRS_ALIGN_LEFT) != 0)
        area = Qt::LeftToolBarArea;
    else if ((dwStyle & CBRS_ALIGN_RIGHT) != 0)
        area = Qt::RightToolBarArea;
    fw->addToolBar(area, tb);
    tb->setVisible((dwStyle & WS_VISIBLE) != 0);
    m_pDockSite = pFrame;
    pFrame->m_listControlBars.push_back(this);
    return TRUE;
}

// The resource is a row of words: 1, the image width, the image height, the number of items, then
// one command ID per item with 0 for a separator. Everything is checked before the bar is cleared,
// so a call that returns FALSE leaves the old buttons. A missing bitmap is no failure: the buttons
// are then added without new icons.
BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    auto* tb = qobject_cast<QToolBar*>(afx::WidgetOf(this));
    afx::FrameWidget* fw = tb != nullptr ? dynamic_cast<afx::FrameWidget*>(tb->parentWidget()) : nullptr;
    const AFX_TOOLBAR_RESOURCE* res = AfxFindToolBar(nIDResource);
    if (fw == nullptr || res == nullptr || res->nWords < 4 || res->pWords[0] != 1)
        return FALSE;
    const int cx = res->pWords[1];
    const int cy = res->pWords[2];
    const std::size_t count = res->pWords[3];
    // The count comes from the data itself, so it is held against the real length before any ID is
    // read: 3 items need at least 7 words.
    if (res->nWords < 4 + count || cx <= 0 || cy <= 0)
        return FALSE;

    QImage bitmap;
    if (const AFX_IMAGE_RESOURCE* bmp = AfxFindImage(nIDResource, AfxImageKind::bitmap))
        bitmap = afx::LoadBitmapFile(QString::fromUtf8(bmp->lpszPath));
    const QPalette pal = QApplication::palette(tb);
    const QImage strip = bitmap.isNull() ? bitmap : WithSystemColours(bitmap, pal);

    // Takes the old actions off the bar without deleting those that belong to the frame, so
    // loading again can reuse them.
    tb->clear();
    m_items.clear();
    tb->setIconSize(QSize(cx, cy));
    // Counts buttons, not items, as separators have no picture in the strip. With IDs A, 0, B and
    // cx 16, A takes columns 0 to 15 and B columns 16 to 31.
    int image = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const UINT id = res->pWords[4 + i];
        m_items.push_back(id);
        if (id == 0) {
            tb->addSeparator();
            continue;
        }
        QAction* action = fw->CommandAction(id);
        // A strip too short for all buttons gives icons to the first ones; the rest keep whatever
        // icon their action has.
        if (!strip.isNull() && (image + 1) * cx <= strip.width()) {
            QIcon icon(QPixmap::fromImage(strip.copy(image * cx, 0, cx, cy)));
            // Cut from the untouched bitmap, not from strip: EmbossedImage tells the ground by the
            // original light grey and white, which the system colours may have replaced.
            icon.addPixmap(QPixmap::fromImage(EmbossedImage(bitmap.copy(image * cx, 0, cx, cy), pal)), QIcon::Disabled);
            action->setIcon(icon);
        }
        ++image;
        tb->addAction(action);
        // The button exists only once the action is on the bar. Tips are emptied on the button, so
        // the shared action keeps its own.
        if (auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(action))) {
            button->setAutoRaise((m_dwCtrlStyle & TBSTYLE_FLAT) != 0);
            if ((m_dwStyle & CBRS_TOOLTIPS) == 0)
                button->setToolTip(QString());
            if ((m_dwStyle & CBRS_FLYBY) == 0)
                button->setStatusTip(QString());
        }
    }
    return TRUE;
}

// Indexes count separators, in the order of the resource. 0 means either a separator or an index
// out of range.
UINT CToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_items[static_cast<std::size_t>(nIndex)] : 0;
}

void CToolBar::OnUpdateCmdUI(CWindowFrame* pTarget, BOOL bDisableIfNoHndler)
{
    afx::FrameWidget* fw = FrameWidgetOf(pTarget);
    if (fw == nullptr)
        return;
    for (UINT id : m_items) {
        if (id == 0)
            continue;
        // The actions are those of pTarget's widget. value() gives null for an ID without an
        // action and adds no entry, so such a button is passed over.
        QAction* action = fw->CommandActions().value(id);
        if (action == nullptr)
            continue;
        CToolCmdUI ui(action);
        ui.m_nID = id;
        ui.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// ---------------------------------------------------------------------------------------
// CStatusBar

CStatusBar::CStatusBar() = default;
CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    CWindowFrame* pFrame = FrameOf(pParentWnd);
    afx::FrameWidget* fw = FrameWidgetOf(pFrame);
    if (fw == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_dwStyle = dwStyle;
    m_nID = nID;
    auto* sb = new QStatusBar(fw);
    sb->setSizeGripEnabled(true);
    afx::AttachWidget(this, sb);
    // The main window takes ownership of the status bar and discards one set earlier.
    fw->setStatusBar(sb);
    sb->setVisible((dwStyle & WS_VISIBLE) != 0);
    m_pDockSite = pFrame;
    pFrame->m_listControlBars.push_back(this);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    auto* sb = qobject_cast<QStatusBar*>(afx::WidgetOf(this));
    if (sb == nullptr || lpIDArray == nullptr || nIDCount < 0)
        return FALSE;
    // All IDs are checked before any pane is touched, so a missing string leaves the old panes
    // standing. A separator needs no string.
    for (int i = 0; i < nIDCount; ++i)
        if (lpIDArray[i] != ID_SEPARATOR && AfxFindString(lpIDArray[i]) == nullptr)
            return FALSE;
    // The old labels must be gone before the new ones are made: PaneOf finds a pane by its object
    // name, and two labels called pane0 would make that ambiguous.
    for (QLabel* old : sb->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        sb->removeWidget(old);
        delete old;
    }
    m_panes.assign(lpIDArray, lpIDArray + nIDCount);
    afx::FrameWidget* fw = dynamic_cast<afx::FrameWidget*>(sb->parentWidget());
    for (int i = 0; i < nIDCount; ++i) {
        auto* pane = new QLabel(sb);
        pane->setObjectName(QStringLiteral("pane%1").arg(i));
        pane->setTextFormat(Qt::PlainText);
        // A separator becomes the message pane only in first place.
        if (lpIDArray[i] == ID_SEPARATOR && i == 0) {
            // The message pane stretches over what the other panes leave; a text longer than
            // that is cut at its edge and never widens the window.
            pane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            sb->addWidget(pane, 1);
            if (fw != nullptr)
                fw->m_messagePane = pane;
            pane->setText(afx::LoadQString(AFX_IDS_IDLEMESSAGE));
        } else {
            // A lock pane is as wide as its text, and blank while its key is off.
            const QString text = afx::LoadQString(lpIDArray[i]);
            const QFontMetrics fm(pane->font());
            pane->setAlignment(Qt::AlignCenter);
            // The width is fixed from the full text although the label starts empty, so switching
            // a key does not shift the other panes. A text of 24 pixels in a font averaging 6
            // gives 24 + 12 = 36.
            pane->setFixedWidth(fm.horizontalAdvance(text) + fm.averageCharWidth() * 2);
            sb->addPermanentWidget(pane);
        }
    }
    return TRUE;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)] : 0;
}

namespace {
// Null when the bar has no widget or no pane of that number; a negative index simply matches no
// name, so callers need no range check.
QLabel* PaneOf(const CStatusBar* pBar, int nIndex)
{
    const QWidget* sb = afx::WidgetOf(pBar);
    return sb != nullptr ? sb->findChild<QLabel*>(QStringLiteral("pane%1").arg(nIndex), Qt::FindDirectChildrenOnly)
                         : nullptr;
}
} // namespace

BOOL CStatusBar::SetPaneText(int nIndex, const char* lpszNewText)
{
    QLabel* pane = PaneOf(this, nIndex);
    if (pane == nullptr)
        return FALSE;
    // A null text clears the pane.
    const QString text = QString::fromUtf8(lpszNewText != nullptr ? lpszNewText : "");
    // Update passes mostly bring the same text again, so the label is touched only on a change.
    if (pane->text() != text)
        pane->setText(text);
    return TRUE;
}

// A missing pane and a blank one both give an empty string.
CString CStatusBar::GetPaneText(int nIndex) const
{
    const QLabel* pane = PaneOf(this, nIndex);
    return pane != nullptr ? afx::FromQString(pane->text()) : CString();
}

void CStatusBar::OnUpdateCmdUI(CWindowFrame*, BOOL)
{
    for (int i = 0; i < GetCount(); ++i) {
        const UINT id = m_panes[static_cast<std::size_t>(i)];
        // Lock panes are recognised by ID, so they may stand anywhere in the array; other panes
        // keep the text that SetPaneText gave them.
        if (id == ID_INDICATOR_CAPS || id == ID_INDICATOR_NUM || id == ID_INDICATOR_SCRL) {
            CString text;
            if (AfxGetLockKeyState(id))
                text.LoadString(id);
            // With the key off, text is still empty and the pane goes blank.
            SetPaneText(i, text);
        }
    }
}
