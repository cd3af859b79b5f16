// The frame's control bars: docking them on its edges, showing and hiding them (View >
// Toolbar, View > Status bar), their idle update, and the status bar's message pane.

#include <QLabel>
#include <QToolBar>

#include "framework/core/resources.h"
#include "framework/window/shellnative.h"
#include "framework/window/frame.h"

namespace {
afx::FrameWidget* FrameWidgetOf(const CWnd* pWnd) { return dynamic_cast<afx::FrameWidget*>(afx::WidgetOf(pWnd)); }
} // namespace

void CWindowFrame::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

namespace {
Qt::ToolBarArea AreaOf(DWORD dwStyle)
{
    if ((dwStyle & CBRS_ALIGN_TOP) != 0)
        return Qt::TopToolBarArea;
    if ((dwStyle & CBRS_ALIGN_BOTTOM) != 0)
        return Qt::BottomToolBarArea;
    if ((dwStyle & CBRS_ALIGN_LEFT) != 0)
        return Qt::LeftToolBarArea;
    if ((dwStyle & CBRS_ALIGN_RIGHT) != 0)
        return Qt::RightToolBarArea;
    return Qt::TopToolBarArea;
}
} // namespace

void CWindowFrame::DockControlBar(CControlBar* pBar, UINT /*nDockBarID*/, LPCRECT /*lpRect*/)
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    auto* tb = qobject_cast<QToolBar*>(afx::WidgetOf(pBar));
    if (w == nullptr || tb == nullptr)
        return;
    // The edge whose alignment equals the bar's own, if the frame accepts bars there.
    const DWORD align = pBar->m_dwStyle & CBRS_ALIGN_ANY & (m_dwDockStyle != 0 ? m_dwDockStyle : CBRS_ALIGN_ANY);
    w->addToolBar(AreaOf(align != 0 ? align : CBRS_ALIGN_TOP), tb);
    pBar->m_pDockSite = this;
}

void CWindowFrame::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL /*bDelay*/)
{
    if (QWidget* bw = afx::WidgetOf(pBar))
        bw->setVisible(bShow != FALSE);
}

CControlBar* CWindowFrame::GetControlBar(UINT nID) const
{
    for (CControlBar* pBar : m_listControlBars)
        if (pBar->m_nID == nID)
            return pBar;
    return nullptr;
}

void CWindowFrame::SetMessageText(const char* lpszText)
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    if (w == nullptr || w->m_messagePane == nullptr)
        return;
    const QString text = QString::fromUtf8(lpszText != nullptr ? lpszText : "");
    if (w->m_messagePane->text() != text)
        w->m_messagePane->setText(text);
}

namespace {
// The idle text, and after it the active view's note when it has one.
QString IdleText(const CString& note)
{
    QString text = afx::LoadQString(AFX_IDS_IDLEMESSAGE);
    if (!note.IsEmpty())
        text += QChar(0x3000) + afx::ToQString(note);
    return text;
}

// Whether the pane shows an idle text (with or without a note), not a prompt.
bool ShowsIdleText(const QString& shown)
{
    const QString idle = afx::LoadQString(AFX_IDS_IDLEMESSAGE);
    return shown == idle || shown.startsWith(idle + QChar(0x3000));
}
} // namespace

void CWindowFrame::SetMessageText(UINT nID)
{
    SetMessageText(nID == AFX_IDS_IDLEMESSAGE ? IdleText(IdleMessageNote()).toUtf8().constData()
                                              : afx::CommandPrompt(nID).toUtf8().constData());
}

CString CWindowFrame::GetMessageText() const
{
    afx::FrameWidget* w = FrameWidgetOf(this);
    if (w == nullptr || w->m_messagePane == nullptr)
        return CString();
    return afx::FromQString(w->m_messagePane->text());
}

void CWindowFrame::OnIdleUpdateCmdUI()
{
    for (CControlBar* pBar : m_listControlBars)
        if (pBar->GetSafeHwnd() != nullptr)
            pBar->OnUpdateCmdUI(this, TRUE);
    // The idle text follows the view's note; a prompt on show stays until it is taken away.
    afx::FrameWidget* w = FrameWidgetOf(this);
    if (w != nullptr && w->m_messagePane != nullptr && ShowsIdleText(w->m_messagePane->text()))
        SetMessageText(AFX_IDS_IDLEMESSAGE);
}

void CWindowFrame::OnBarCheck(UINT nID)
{
    if (CControlBar* pBar = GetControlBar(nID))
        ShowControlBar(pBar, pBar->IsVisible() ? FALSE : TRUE, FALSE);
}

void CWindowFrame::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar == nullptr) {
        pCmdUI->m_bContinueRouting = TRUE;
        return;
    }
    pCmdUI->SetCheck(pBar->IsVisible() ? 1 : 0);
    pCmdUI->Enable(TRUE);
}
