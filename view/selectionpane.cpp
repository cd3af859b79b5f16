#include "view/selectionpane.h"

#include "framework/core/lang.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "plot/plotbox.h"
#include "inspect/model.h"
#include "view/stages.h"

namespace {
constexpr int N = fft::kSize;
// The pane: the lines of words, then the diagram under its heading.
constexpr int kLineTop = 8;
constexpr int kLinePitch = 20;
constexpr int kDiagramHeadingY = 150;
constexpr int kDiagramTop = 174;
constexpr int kRowPitch = 18;
constexpr int kColumnLeft = 10;
constexpr int kColumnPitch = 236;
// A node's text and the cell that a click on it hits: "position: real,imag" in 26 half-width
// glyphs at most, 8 units each.
constexpr int kCellWidth = 208;
constexpr int kCellHeight = 16;
constexpr int kGlyph = 8;
constexpr int kStepsBack = 4;

std::string NodeText(int q, double re, double im)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d: %.3g,%.3g", q, re, im);
    return buf;
}

// The stage that joins positions q and its partner into step t: its top, and the table
// position of its twiddle factor.
int TwiddlePosition(int t, int q)
{
    const int m = 1 << t;
    const int top = q & ~(m / 2);
    return (N / m) * (top % m);
}
} // namespace

void CStageSelection::Select(int nStep, int nIndex)
{
    m_nStep = std::clamp(nStep, 0, fft::kStages);
    m_nIndex = std::clamp(nIndex, 0, N - 1);
    m_bSelected = TRUE;
}

void CStageSelection::Move(int nDelta)
{
    if (m_bSelected)
        Select(m_nStep, static_cast<int>(std::clamp<long long>(static_cast<long long>(m_nIndex) + nDelta, 0, N - 1)));
}

int CStageSelection::PositionAt(const inspect::InspectionModel& model, CPoint point, const CStepZoom& zoom)
{
    if (!model.IsLoaded())
        return -1;
    return zoom.IndexAt(model.IsScaleX10(), point);
}

CString CStageSelection::ReadoutAt(const inspect::InspectionModel& model, int nShown, CPoint point,
                                   const CStepZoom& zoom)
{
    const int i = PositionAt(model, point, zoom);
    if (i < 0)
        return CString();
    const inspect::Stages& stages = model.GetStages();
    const int s = std::clamp(nShown, 0, fft::kStages);
    const double re = stages.GetReal(s)[i];
    const double im = stages.GetImag(s)[i];
    char text[256];
    if (s == fft::kStages)
        std::snprintf(text, sizeof text, AfxTr("ステップ%d k=%d: 周波数 %.2f Hz、実数 %.7g、虚数 %.7g"), s, i,
                      i * model.GetSamplingRate() / N, re, im);
    else
        std::snprintf(text, sizeof text, AfxTr("ステップ%d i=%d: 実数 %.7g、虚数 %.7g"), s, i, re, im);
    return CString(text);
}

void CStageSelection::DrawMarks(CDC* pDC, const inspect::InspectionModel& model, int nShown,
                                const CStepZoom& zoom) const
{
    if (!m_bSelected || !model.IsLoaded())
        return;
    const bool tenfold = model.IsScaleX10();
    const plot::PlotBox box = zoom.Box(tenfold);
    const int kBoxTop = box.Top();
    const int kBoxBottom = box.Bottom();
    if (nShown == m_nStep) {
        const int x = zoom.XOf(tenfold, m_nIndex);
        if (x < 0)
            return;
        CPen myPen(PS_SOLID, 1, kSelectedColor);
        CPen* pOld = pDC->SelectObject(&myPen);
        pDC->MoveTo(x, kBoxTop);
        pDC->LineTo(x, kBoxBottom);
        // A solid triangle on each edge of the box pointing at the line, so that the one
        // line among a thousand spikes is found at a glance.
        for (int d = 1; d <= kMarkSize; ++d) {
            const int half = kMarkSize - d;
            pDC->MoveTo(x - half, kBoxTop + d);
            pDC->LineTo(x + half, kBoxTop + d);
            pDC->MoveTo(x - half, kBoxBottom - d);
            pDC->LineTo(x + half, kBoxBottom - d);
        }
        pDC->SelectObject(pOld);
        myPen.DeleteObject();
        return;
    }
    // Short ticks on the box's top and bottom edges, which leave the series in view.
    CPen myPen(PS_SOLID, 1, kLinkedColor);
    CPen* pOld = pDC->SelectObject(&myPen);
    for (const int q : inspect::LinkedPositions(m_nStep, m_nIndex, nShown)) {
        const int x = zoom.XOf(tenfold, q);
        if (x < 0)
            continue;
        pDC->MoveTo(x, kBoxTop);
        pDC->LineTo(x, kBoxTop + 10);
        pDC->MoveTo(x, kBoxBottom - 10);
        pDC->LineTo(x, kBoxBottom);
    }
    pDC->SelectObject(pOld);
    myPen.DeleteObject();
}

std::vector<CStageSelection::Node> CStageSelection::DiagramNodes() const
{
    std::vector<Node> nodes;
    if (!m_bSelected || m_nStep == 0)
        return nodes;
    const int back = std::min(kStepsBack, m_nStep);
    int row = 0;
    // Each node's two inputs come from the butterfly of its step: the top (the bit of that
    // stage clear) above the bottom; the oldest step's nodes take one row each, and every
    // other node stands halfway between its two inputs.
    std::function<int(int, int, int)> place = [&](int t, int q, int parent) {
        const int at = static_cast<int>(nodes.size());
        nodes.push_back({t, q, kColumnLeft + kColumnPitch * (back - (m_nStep - t)), 0, parent});
        int y = 0;
        if (m_nStep - t == back) {
            y = kDiagramTop + kRowPitch * row++;
        } else {
            const int h = 1 << (t - 1);
            const int yTop = place(t - 1, q & ~h, at);
            const int yBottom = place(t - 1, q | h, at);
            y = (yTop + yBottom) / 2;
        }
        nodes[static_cast<std::size_t>(at)].y = y;
        return y;
    };
    place(m_nStep, m_nIndex, -1);
    return nodes;
}

void CStageSelection::DrawPane(CDC* pDC, const inspect::InspectionModel& model,
                               const inspect::FixedFigures* pFixed) const
{
    if (!m_bSelected) {
        pDC->TextOut(10, kLineTop,
                     CString(AfxTr("プロットをクリックすると、その位置の値がどう計算されたかをここに表示する")));
        pDC->TextOut(10, kLineTop + kLinePitch,
                     CString(AfxTr("(←→で1つ隣へ、HomeとEndで最初と最後の位置へ。選んだ値はステップを変えても残る)")));
        pDC->TextOut(
            10, kLineTop + 2 * kLinePitch,
            CString(AfxTr(
                "(プロットの上でホイールを回すか+と−のキーで拡大と縮小、Shiftとホイールで横に移動、0のキーで全体に戻す)")));
        return;
    }
    const std::vector<std::string> lines = inspect::ExplanationLines(model.Explain(m_nStep, m_nIndex));
    for (std::size_t i = 0; i < lines.size(); ++i)
        pDC->TextOut(10, kLineTop + kLinePitch * static_cast<int>(i), CString(lines[i]));
    if (pFixed != nullptr) {
        const std::vector<std::string> fixed = inspect::FixedExplanationLines(
            inspect::ExplainFixed(pFixed->fixed, pFixed->choice, m_nStep, m_nIndex), pFixed->choice);
        for (std::size_t i = 0; i < fixed.size(); ++i)
            pDC->TextOut(10, kDiagramHeadingY + kLinePitch * static_cast<int>(i), CString(fixed[i]));
        return;
    }
    if (m_nStep == 0) {
        pDC->TextOut(10, kDiagramHeadingY, CString(AfxTr("ステップ0の値は入力の標本そのもので、さかのぼる計算はない")));
        return;
    }
    const int back = std::min(kStepsBack, m_nStep);
    const std::string heading =
        AfxWords("この値をさかのぼる木(ステップ%1から%2まで。線の数字は下の値にかける回転因子の表の位置p、−は差。"
                 "ノードをクリックで選択)",
                 {std::to_string(m_nStep - back), std::to_string(m_nStep)});
    pDC->TextOut(10, kDiagramHeadingY, CString(heading));

    const std::vector<Node> nodes = DiagramNodes();
    const inspect::Stages& stages = model.GetStages();
    std::vector<std::string> texts;
    for (const Node& n : nodes)
        texts.push_back(NodeText(n.index, stages.GetReal(n.step)[n.index], stages.GetImag(n.step)[n.index]));
    // The lines first, so that the texts stand on their own cells over them.
    CPen myPen(PS_SOLID, 1, RGB(128, 128, 128));
    CPen* pOld = pDC->SelectObject(&myPen);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        if (n.parent < 0)
            continue;
        const Node& to = nodes[static_cast<std::size_t>(n.parent)];
        pDC->MoveTo(n.x + kGlyph * static_cast<int>(texts[i].size()) + 2, n.y + kCellHeight / 2);
        pDC->LineTo(to.x - 4, to.y + kCellHeight / 2);
    }
    pDC->SelectObject(pOld);
    myPen.DeleteObject();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& n = nodes[i];
        pDC->TextOut(n.x, n.y, CString(texts[i]));
        // The bottom input carries the twiddle factor; into the bottom output, with a minus.
        if (n.parent < 0)
            continue;
        const Node& to = nodes[static_cast<std::size_t>(n.parent)];
        const int h = 1 << n.step;
        if ((n.index & h) == 0)
            continue;
        const std::string label =
            std::string((to.index & h) != 0 ? "−" : "") + "p=" + std::to_string(TwiddlePosition(to.step, n.index));
        const int fromX = n.x + kGlyph * static_cast<int>(texts[i].size()) + 2;
        pDC->TextOut((fromX + to.x) / 2 - 20, (n.y + to.y) / 2 + kCellHeight / 2 + 1, CString(label));
    }
}

BOOL CStageSelection::NodeAt(CPoint point, int& nStep, int& nIndex) const
{
    for (const Node& n : DiagramNodes()) {
        if (point.x >= n.x && point.x < n.x + kCellWidth && point.y >= n.y && point.y < n.y + kCellHeight) {
            nStep = n.step;
            nIndex = n.index;
            return TRUE;
        }
    }
    return FALSE;
}
