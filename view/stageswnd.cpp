#include "view/stageswnd.h"

#include <string>

#include "framework/core/lang.h"
#include "framework/core/resources.h"
#include "view/picturesave.h"

IMPLEMENT_DYNAMIC(CStagesWnd, CPictureWnd)

CStagesWnd::CStagesWnd(const inspect::InspectionModel& model) : m_model(model) { m_model.AddObserver(this); }

CStagesWnd::~CStagesWnd() { m_model.RemoveObserver(this); }

void CStagesWnd::Open(CWnd* pOwner)
{
    if (GetSafeHwnd() == nullptr &&
        !CreatePictureWnd(pOwner, AfxTr("FFTの途中経過 - Tavrel"), CStepPicture::kWidth, CStepPicture::kHeight,
                          AfxTr("ステップ"), 0, CFftStages::kSteps - 1, AfxTr("画像として保存...")))
        return;
    if (GetSafeHwnd() != nullptr && CreatePane(CStageSelection::kPaneWidth, CStageSelection::kPaneHeight)) {
        CreateStatusLine();
        KeepPicture();
        const CPoint room = GetViewSize();
        OnViewSize(room.x, room.y);
    }
    CatchUp();
    ShowAndActivate();
}

void CStagesWnd::OnModelChanged(inspect::Change)
{
    // A hidden window asks the model for nothing; Open brings it up to date.
    if (IsWindowVisible())
        CatchUp();
}

void CStagesWnd::RecomputeFixed()
{
    if (m_bShowFixed && m_model.IsLoaded())
        m_fixed = inspect::ComputeFixedFigures(m_model, m_fixedChoice);
    else
        m_fixed.reset();
    // The fixed-point values are drawn with the step: the kept picture is drawn again.
    InvalidatePicture();
}

void CStagesWnd::CatchUp()
{
    RecomputeFixed();
    EnablePosControl(m_model.IsLoaded() ? TRUE : FALSE);
    InvalidatePicture();
    InvalidatePane();
    UpdateReadout();
}

void CStagesWnd::UpdateReadout()
{
    // The line speaks of the value under the pointer on the picture shown now, or of nothing.
    SetStatusText(m_bPointerOnPicture ? CStageSelection::ReadoutAt(m_model, GetPos(), m_ptPointer, m_zoom) : CString());
}

CStepPicture CStagesWnd::Picture() const
{
    return CStepPicture(m_model, GetPos(), m_selection, GetFixed(), m_zoom, m_layout == Layout::errorsBeside);
}

void CStagesWnd::OnDraw(CDC* pDC) { Picture().Draw(pDC); }

void CStagesWnd::OnDrawKept(CDC* pDC) { Picture().DrawStep(pDC); }

void CStagesWnd::OnDrawOver(CDC* pDC) { Picture().DrawMarks(pDC); }

void CStagesWnd::SelectionChanged()
{
    // Only the marks are drawn again over the kept step, unless the view has to move.
    if (m_selection.IsSelected() && m_selection.GetStep() == GetPos() && m_zoom.Follow(m_selection.GetIndex()))
        ZoomChanged();
    else
        InvalidateOver();
    InvalidatePane();
}

void CStagesWnd::ZoomChanged()
{
    InvalidatePicture();
    UpdateReadout();
}

CStagesWnd::Layout CStagesWnd::LayoutFor(int cx, int cy)
{
    if (cy >= CStepPicture::kHeight + CStageSelection::kPaneHeight || cx < kErrorsBesideWidth)
        return Layout::stacked;
    return cx >= kPaneBesideWidth ? Layout::paneBeside : Layout::errorsBeside;
}

void CStagesWnd::OnViewSize(int cx, int cy)
{
    // Fitted, the picture is shown whole with the pane under it, at the scale the room gives
    // them; in the lecture look each unit takes half as much room again.
    const CPictureLook look = GetPictureLook();
    const double scale = look.m_bLecture ? CPictureLook::kLectureMagnify : 1.0;
    const Layout layout =
        look.m_bFit ? Layout::stacked : LayoutFor(static_cast<int>(cx / scale), static_cast<int>(cy / scale));
    if (layout == m_layout)
        return;
    m_layout = layout;
    const CStepPicture picture = Picture();
    ArrangeAreas(picture.GetWidth(), picture.GetHeight(), layout == Layout::paneBeside ? TRUE : FALSE);
}

BOOL CStagesWnd::OnAreaMouseWheel(int nArea, CPoint point, int nNotches, UINT nFlags)
{
    // Over the plot box only: elsewhere the wheel scrolls the window.
    const int index = nArea == kPictureArea ? CStageSelection::PositionAt(m_model, point, m_zoom) : -1;
    if (index < 0)
        return FALSE;
    // With Shift, a zoomed view moves: away from the person towards the first positions.
    const BOOL changed = (nFlags & MK_SHIFT) != 0
                             ? m_zoom.Pan(-nNotches * (m_zoom.GetSpan() / plot::HorizontalAxis::kTicks))
                             : m_zoom.ZoomAbout(nNotches, index, point.x, m_model.IsScaleX10());
    if (changed)
        ZoomChanged();
    return TRUE;
}

void CStagesWnd::OnPosChanged(int)
{
    InvalidatePicture();
    UpdateReadout();
}

void CStagesWnd::OnSavePicture()
{
    const std::string proposed = AfxWords("FFTの途中経過_ステップ%1.png", {std::to_string(GetPos())});
    SavePictureAsAsked(*this, proposed.c_str());
}

void CStagesWnd::GetSavedPictureSize(int& cx, int& cy) const
{
    cx = CStepSlidePicture::kWidth;
    cy = CStepSlidePicture::kHeight;
}

void CStagesWnd::OnDrawSavedPicture(CDC* pDC) { CStepSlidePicture(m_model, GetPos(), m_selection, m_zoom).Draw(pDC); }

void CStagesWnd::OnDrawPane(CDC* pDC)
{
    if (m_model.IsLoaded())
        m_selection.DrawPane(pDC, m_model, GetFixed());
}

void CStagesWnd::OnAreaLButtonDown(int nArea, CPoint point)
{
    if (!m_model.IsLoaded())
        return;
    if (nArea == kPictureArea) {
        const int index = CStageSelection::PositionAt(m_model, point, m_zoom);
        if (index < 0)
            return;
        m_selection.Select(GetPos(), index);
    } else {
        int step = 0;
        int index = 0;
        // The integer arithmetic stands in the diagram's place: no node to click then.
        if (m_fixed || !m_selection.NodeAt(point, step, index))
            return;
        m_selection.Select(step, index);
        SetPos(step);
    }
    SelectionChanged();
}

void CStagesWnd::ShowValue(int nStep, int nIndex)
{
    m_selection.Select(nStep, nIndex);
    SetPos(m_selection.GetStep());
    m_zoom.Follow(m_selection.GetIndex());
    InvalidatePicture();
    InvalidatePane();
}

void CStagesWnd::OnAreaMouseMove(int nArea, CPoint point)
{
    m_bPointerOnPicture = nArea == kPictureArea;
    m_ptPointer = point;
    UpdateReadout();
}

void CStagesWnd::OnAreaMouseLeave(int)
{
    m_bPointerOnPicture = false;
    UpdateReadout();
}

BOOL CStagesWnd::OnAreaKeyDown(UINT nChar)
{
    if (!m_model.IsLoaded())
        return FALSE;
    // Without a selection, Home and End make one at the step shown.
    const int step = m_selection.IsSelected() ? m_selection.GetStep() : GetPos();
    switch (nChar) {
    case VK_LEFT:
    case VK_RIGHT:
        if (!m_selection.IsSelected())
            return FALSE;
        m_selection.Move(nChar == VK_LEFT ? -1 : 1);
        break;
    case VK_HOME: m_selection.Select(step, 0); break;
    case VK_END: m_selection.Select(step, fft::kSize - 1); break;
    case 'F':
        m_bShowFixed = !m_bShowFixed;
        RecomputeFixed();
        break;
    case 'Q':
        if (!m_bShowFixed)
            return FALSE;
        m_fixedChoice.width = m_fixedChoice.width == fft::FixedWidth::q15 ? fft::FixedWidth::q31 : fft::FixedWidth::q15;
        RecomputeFixed();
        break;
    case VK_ADD:
    case VK_SUBTRACT:
    case '0': {
        // About the selected value where it is shown, else about the middle of the view.
        const bool tenfold = m_model.IsScaleX10();
        const bool shown = m_selection.IsSelected() && m_selection.GetStep() == GetPos() &&
                           m_zoom.XOf(tenfold, m_selection.GetIndex()) >= 0;
        const int middle = CFftStages::kPlotLeft + plot::PlotBox::kWidth / 2;
        const CPoint centre(middle, CFftStages::kPlotMidY);
        const int index = shown ? m_selection.GetIndex() : CStageSelection::PositionAt(m_model, centre, m_zoom);
        const int x = shown ? m_zoom.XOf(tenfold, index) : middle;
        const BOOL changed =
            nChar == '0' ? m_zoom.Reset() : m_zoom.ZoomAbout(nChar == VK_ADD ? 1 : -1, index, x, tenfold);
        if (changed)
            ZoomChanged();
        return TRUE;
    }
    default: return FALSE;
    }
    SelectionChanged();
    return TRUE;
}
