// The main frame in print preview: what it hides while the preview's pages and bar take the
// place of its view, menu and bars, and how it is put back afterwards.

#include <QShortcut>

#include <algorithm>

#include "framework/window/shellnative.h"
#include "framework/window/frame.h"

struct CPrintPreviewStateImpl {
    QPointer<QWidget> mainPane; // the view's pane, kept hidden in the frame meanwhile
    bool menuShown{false};
    std::vector<QPointer<QShortcut>> accelerators; // the frame's keys, switched off meanwhile
    std::vector<UINT> barsWereShown;
};

CPrintPreviewState::CPrintPreviewState() = default;
CPrintPreviewState::~CPrintPreviewState() { delete m_pImpl; }

namespace {
afx::FrameWidget* FrameWidgetOf(const CWnd* pWnd) { return dynamic_cast<afx::FrameWidget*>(afx::WidgetOf(pWnd)); }

bool Contains(const std::vector<UINT>& ids, UINT nID) { return std::find(ids.begin(), ids.end(), nID) != ids.end(); }
} // namespace

void CWindowFrame::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState)
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    if (w == nullptr || pState == nullptr)
        return;
    if (pState->m_pImpl == nullptr)
        pState->m_pImpl = new CPrintPreviewStateImpl;
    if (bPreview)
        EnterPreviewMode(pState);
    else
        LeavePreviewMode(pState);
}

void CWindowFrame::EnterPreviewMode(CPrintPreviewState* pState)
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    if (m_pPreviewState != nullptr)
        return;
    CPrintPreviewStateImpl& saved = *pState->m_pImpl;
    m_pPreviewState = pState;
    // Only the bars asked for stay (the status bar, which shows the page); the others,
    // floating ones too, are hidden until the preview ends.
    saved.barsWereShown.clear();
    for (CControlBar* pBar : m_listControlBars) {
        if (pBar->IsVisible())
            saved.barsWereShown.push_back(pBar->m_nID);
        ShowControlBar(pBar, Contains(pState->barsShown, pBar->m_nID) ? TRUE : FALSE, FALSE);
    }
    // No menu and none of the frame's keys: the preview has its own buttons and keys.
    if (QWidget* menu = w->menuWidget()) {
        saved.menuShown = !menu->isHidden();
        menu->hide();
        menu->setEnabled(false);
    }
    saved.accelerators.clear();
    for (QShortcut* key : w->findChildren<QShortcut*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (key->isEnabled()) {
            key->setEnabled(false);
            saved.accelerators.emplace_back(key);
        }
    }
    // The view's pane stays the frame's child, hidden, so that the view keeps its frame.
    saved.mainPane = w->takeCentralWidget();
    if (saved.mainPane != nullptr) {
        saved.mainPane->setParent(w);
        saved.mainPane->hide();
    }
}

void CWindowFrame::LeavePreviewMode(CPrintPreviewState* pState)
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    if (m_pPreviewState != pState)
        return;
    CPrintPreviewStateImpl& saved = *pState->m_pImpl;
    m_pPreviewState = nullptr;
    // The preview's pane leaves the client area; whoever made it deletes it.
    if (QWidget* previewPane = w->takeCentralWidget()) {
        previewPane->setParent(w);
        previewPane->hide();
    }
    if (saved.mainPane != nullptr) {
        w->setCentralWidget(saved.mainPane);
        saved.mainPane->show();
    }
    saved.mainPane = nullptr;
    if (QWidget* menu = w->menuWidget()) {
        menu->setEnabled(true);
        menu->setVisible(saved.menuShown);
    }
    for (const QPointer<QShortcut>& key : saved.accelerators)
        if (key != nullptr)
            key->setEnabled(true);
    saved.accelerators.clear();
    for (CControlBar* pBar : m_listControlBars)
        ShowControlBar(pBar, Contains(saved.barsWereShown, pBar->m_nID) ? TRUE : FALSE, FALSE);
    SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CWindowFrame::SetPreviewPane(CWnd* pWnd)
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    QWidget* pane = afx::WidgetOf(pWnd);
    if (w == nullptr || pane == nullptr || m_pPreviewState == nullptr)
        return;
    w->setCentralWidget(pane);
    pane->show();
}
