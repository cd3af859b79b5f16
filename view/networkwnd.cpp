/*
 * Turns clicks, keys, slider moves and hand-worked values into changes of m_choice and m_hand,
 * then invalidates the areas that depend on them. The painting is left to CNetworkPicture, which
 * gets the choice as it stands at each call. Hand values and their finding belong to the numbers
 * of one network, so new data or another network drops them. A change of size, input or group also
 * resets the selection, the progress and the slider's range.
 */
#include "view/networkwnd.h"

#include <algorithm>
#include <string>

#include "framework/core/fileio.h"
#include "framework/core/lang.h"
#include "framework/core/msgbox.h"
#include "framework/core/resources.h"
#include "view/handvaluedlg.h"
#include "view/picturesave.h"

IMPLEMENT_DYNAMIC(CNetworkWnd, CPictureWnd)

CNetworkWnd::CNetworkWnd(const inspect::InspectionModel& model, ShowInStages showInStages)
    : m_model(model), m_showInStages(std::move(showInStages))
{
    // The model must outlive this window, whose destructor calls it to unregister.
    m_model.AddObserver(this);
}

CNetworkWnd::~CNetworkWnd() { m_model.RemoveObserver(this); }

void CNetworkWnd::Open(CWnd* pOwner)
{
    if (GetSafeHwnd() == nullptr) {
        if (!CreatePictureWnd(pOwner, AfxTr("バタフライ演算の回路網 - Tavrel"), CNetworkPicture::kMaxWidth,
                              CNetworkPicture::kMaxHeight, AfxTr("バタフライ"), 0, m_choice.Total(),
                              AfxTr("画像として保存...")))
            return;
        SetPos(m_choice.Total());
        // Must follow SetPos: should the control report the move, OnPosChanged stores the count,
        // and 12 in place of -1 would mark the last butterfly of the 8-point network in red.
        m_choice.progress = -1;
        if (CreatePane(CNetworkPicture::kPaneWidth, CNetworkPicture::kPaneHeight))
            CreateStatusLine();
    }
    CatchUp();
    ShowAndActivate();
}

void CNetworkWnd::OnModelChanged(inspect::Change change)
{
    // A hidden window may skip this because Open runs CatchUp every time, which also means that
    // reopening the window clears the hand values.
    if (change == inspect::Change::data && IsWindowVisible())
        CatchUp();
}

void CNetworkWnd::CatchUp()
{
    // Values checked against other data no longer say anything.
    ForgetHandValues();
    EnablePosControl(m_model.IsLoaded() ? TRUE : FALSE);
    InvalidatePicture();
    InvalidatePane();
}

void CNetworkWnd::OnDraw(CDC* pDC) { CNetworkPicture(m_model, m_choice).Draw(pDC); }

// The pane is not invalidated, since it shows the selection and the finding and neither depends on
// progress.
void CNetworkWnd::OnPosChanged(int nPos)
{
    m_choice.progress = nPos;
    InvalidatePicture();
}

void CNetworkWnd::OnSavePicture()
{
    const std::string size = std::to_string(m_choice.size);
    // Progress() names the whole network by its count, so 8 points at -1 give 12 in the file name.
    const std::string progress = std::to_string(m_choice.Progress());
    const std::string proposed = m_choice.input == inspect::Network::Input::group
                                     ? AfxWords("バタフライ演算の回路網_%1点_グループ%2_%3.png",
                                                {size, std::to_string(m_choice.group), progress})
                                     : AfxWords("バタフライ演算の回路網_%1点_%2.png", {size, progress});
    // This picture has the size of the present network, 1600 by 432 for 8 points, while the
    // window's area is made for 32.
    const CNetworkPicture picture(m_model, m_choice);
    SavePictureAsAsked(*this, proposed.c_str(), &picture);
}

void CNetworkWnd::OnDrawPane(CDC* pDC) { CNetworkPicture::DrawPane(pDC, m_model, m_choice); }

void CNetworkWnd::SelectNode(int s, int j)
{
    m_choice.selected = true;
    m_choice.selStep = std::clamp(s, 0, m_choice.Stages());
    m_choice.selNode = std::clamp(j, 0, m_choice.size - 1);
    InvalidatePicture();
    InvalidatePane();
}

void CNetworkWnd::Choose(CNetworkPicture::Button button)
{
    using B = CNetworkPicture::Button;
    // Kept to tell below whether the click led to another network.
    const int before = m_choice.size;
    const inspect::Network::Input input = m_choice.input;
    const int group = m_choice.group;
    switch (button) {
    case B::size4: m_choice.size = 4; break;
    case B::size8: m_choice.size = 8; break;
    case B::size16: m_choice.size = 16; break;
    case B::size32: m_choice.size = 32; break;
    case B::group: m_choice.input = inspect::Network::Input::group; break;
    case B::own: m_choice.input = inspect::Network::Input::own; break;
    case B::groupDown: m_choice.group = std::max(0, m_choice.group - 1); break;
    // The last group of 8 points is 1024 / 8 - 1 = 127.
    case B::groupUp: m_choice.group = std::min(fft::kSize / m_choice.size - 1, m_choice.group + 1); break;
    case B::load: LoadHandValues(); return;
    case B::enter: TypeHandValue(); return;
    case B::stages:
        if (m_showInStages && m_choice.input == inspect::Network::Input::group && m_model.IsLoaded()) {
            const int s = m_choice.selected ? m_choice.selStep : 0;
            const int j = m_choice.selected ? m_choice.selNode : 0;
            // The node's position in the large transform: node 5 of group 3 with 8 points is 3 * 8
            // + 5 = 29.
            m_showInStages(s, m_choice.group * m_choice.size + j);
        }
        return;
    default: return;
    }
    // Larger networks have fewer groups: group 200 of 4 points becomes 31, the last one, when 32
    // points are chosen.
    m_choice.group = std::min(m_choice.group, fft::kSize / m_choice.size - 1);
    // Choosing what is already shown, or stepping past the first or last group, ends here and so
    // keeps the selection and the hand values.
    if (m_choice.size == before && m_choice.input == input && m_choice.group == group)
        return;
    // Another network: shown whole, nothing selected and nothing checked.
    m_choice.selected = false;
    ForgetHandValues();
    m_choice.progress = -1;
    // The range goes first because the new total may lie outside the old one: 12 for 8 points, 80
    // for 32.
    SetRange(0, m_choice.Total());
    SetPos(m_choice.Total());
    // Set again in case moving the control stored a count through OnPosChanged.
    m_choice.progress = -1;
    InvalidatePicture();
    InvalidatePane();
}

bool CNetworkWnd::CheckHandText(const std::string& name, const std::string& text)
{
    const inspect::Network net = m_choice.Make(m_model);
    std::vector<inspect::HandValue> values;
    std::string error;
    if (!inspect::ParseHandValues(text, net, values, error)) {
        AfxMessageBox(CString(name) + "\n" + CString(error), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Replaces all earlier values, typed ones included. A text that fails to parse has returned
    // above and leaves them and their finding as they were.
    m_hand = values;
    m_choice.finding = inspect::CheckHandValues(net, m_hand);
    m_choice.handFile = name;
    InvalidatePicture();
    InvalidatePane();
    return true;
}

void CNetworkWnd::ForgetHandValues()
{
    m_hand.clear();
    m_choice.finding.reset();
    m_choice.handFile.clear();
}

void CNetworkWnd::EnterHandValue(int s, int j, double dRe, double dIm)
{
    const inspect::Network net = m_choice.Make(m_model);
    s = std::clamp(s, 0, net.GetStages());
    j = std::clamp(j, 0, net.GetSize() - 1);
    // Keeps one value per node, so entering a node again corrects it instead of adding a second
    // value.
    std::erase_if(m_hand, [s, j](const inspect::HandValue& v) { return v.step == s && v.index == j; });
    m_hand.push_back({s, j, dRe, dIm, 0});
    // The whole list is checked again, because the new value may change which finding comes first.
    m_choice.finding = inspect::CheckHandValues(net, m_hand);
    // A file's name stays when typed values are added to those it supplied.
    if (m_choice.handFile.empty())
        m_choice.handFile = AfxTr("入力した値");
    InvalidatePicture();
    InvalidatePane();
}

void CNetworkWnd::TypeHandValue()
{
    if (!m_model.IsLoaded() || !m_choice.selected) {
        AfxMessageBox(AfxTr("値を入力する節点をクリックして選んでください。"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    double re = 0.0;
    double im = 0.0;
    // The box opens with the value already held for this node, or with 0 and 0 when there is none.
    for (const inspect::HandValue& v : m_hand)
        if (v.step == m_choice.selStep && v.index == m_choice.selNode) {
            re = v.re;
            im = v.im;
        }
    CHandValueDlg dlg(m_choice.selStep, m_choice.selNode, re, im);
    if (dlg.DoModal(this) == IDOK)
        EnterHandValue(m_choice.selStep, m_choice.selNode, dlg.GetRe(), dlg.GetIm());
}

void CNetworkWnd::LoadHandValues()
{
    if (!m_model.IsLoaded())
        return;
    const CString path = PromptOpenFileName(this, AfxTr("手計算の値のファイルを開く"),
                                            AfxTr("手計算の値 (*.csv *.txt);;すべてのファイル (*)"));
    // An empty path means that no file was chosen, and the values held stay.
    if (path.IsEmpty())
        return;
    std::string text;
    CString error;
    if (!ReadHandFile(path, text, error)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CheckHandText(AfxFileNameOf(path).GetString(), text);
}

void CNetworkWnd::OnAreaLButtonDown(int nArea, CPoint point)
{
    if (!m_model.IsLoaded() || nArea != kPictureArea)
        return;
    const CNetworkPicture::Button button = CNetworkPicture::ButtonAt(m_choice, point);
    if (button != CNetworkPicture::Button::none) {
        Choose(button);
        return;
    }
    int s = 0;
    int j = 0;
    if (CNetworkPicture::NodeUnder(m_choice, point, s, j))
        SelectNode(s, j);
}

BOOL CNetworkWnd::OnAreaKeyDown(UINT nChar)
{
    if (!m_model.IsLoaded())
        return FALSE;
    switch (nChar) {
    // The keys just move the control and leave m_choice.progress to OnPosChanged. From the whole
    // 8-point network Progress() is 12, so Left asks for 11.
    case VK_LEFT: SetPos(m_choice.Progress() - 1); break;
    case VK_RIGHT: SetPos(m_choice.Progress() + 1); break;
    case VK_HOME: SetPos(0); break;
    case VK_END: SetPos(m_choice.Total()); break;
    case 'E': TypeHandValue(); break;
    default: return FALSE;
    }
    return TRUE;
}
