/*
 * Draws the butterfly network for a CNetworkChoice and tells the window what lies under a click.
 * Draw and the hit tests share NodeAt and Bar, so a change of layout there moves the picture and
 * the clickable areas together. Progress is a single count of butterflies in stage order, which
 * Computed, HasValue and LastComputed turn into a stage and a place within it. Draw makes its
 * Network afresh from the model and holds no values between calls. ReadHandFile stands apart: it
 * only fetches the text of a hand-worked file under a size limit.
 */
#include "view/networkpicture.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "framework/core/crt.h"
#include "framework/core/fileio.h"
#include "framework/core/lang.h"
#include "plot/format.h"

namespace {
using inspect::Network;

std::string Int(int n) { return plot::Int(n).GetString(); }

// The width of a text in half-width glyphs: a character of several bytes takes two.
int Glyphs(const std::string& s)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character and add nothing, so 4点 counts 1 + 2 =
    // 3 glyphs, 24 units at kGlyph = 8.
    int n = 0;
    for (unsigned char c : s)
        if (c < 0x80)
            ++n;
        else if ((c & 0xC0) != 0x80)
            n += 2;
    return n;
}

// The vertical middle of row j's text, 150 + 34j + 8: row 0 is at 158 and row 1 at 192.
int CentreY(int j)
{
    return CNetworkPicture::kFirstRowY + j * CNetworkPicture::kRowPitch + CNetworkPicture::kTextHeight / 2;
}

// Uses whichever pen is selected, so the caller selects its own first.
void Box(CDC* pDC, int left, int top, int right, int bottom)
{
    pDC->MoveTo(left, top);
    pDC->LineTo(right, top);
    pDC->LineTo(right, bottom);
    pDC->LineTo(left, bottom);
    pDC->LineTo(left, top);
}

// A box around the value of node j at step s.
void NodeBox(CDC* pDC, int s, int j)
{
    const CPoint p = CNetworkPicture::NodeAt(s, j);
    Box(pDC, p.x - 3, p.y - 3, p.x + CNetworkPicture::kValueWidth, p.y + CNetworkPicture::kTextHeight + 3);
}

// The right end of a node's value, where its edges leave, and the left end, where they come in.
int OutX(int s) { return CNetworkPicture::NodeAt(s, 0).x + CNetworkPicture::kValueWidth + 4; }
// Between OutX(s - 1) and InX(s) 128 units remain for the lines: for stage 1 they run from 280 +
// 176 + 4 = 460 to 596 - 8 = 588.
int InX(int s) { return CNetworkPicture::NodeAt(s, 0).x - 8; }

// Four lines, from each of the two inputs at step s - 1 to each of the two results at step s: two
// level and two crossing.
void Edges(CDC* pDC, const Network::Butterfly& b)
{
    const int s = b.stage;
    for (int from : {b.top, b.bottom})
        for (int to : {b.top, b.bottom}) {
            pDC->MoveTo(OutX(s - 1), CentreY(from));
            pDC->LineTo(InX(s), CentreY(to));
        }
}

// Whether butterfly number i of stage s (in the order the loops compute them) is computed.
bool Computed(const CNetworkChoice& c, int s, int i) { return (s - 1) * c.size / 2 + i < c.Progress(); }

// Whether the node j after step s has its value yet.
bool HasValue(const CNetworkChoice& c, const Network& net, int s, int j)
{
    // Step 0 is the reordered input, so it has values even at progress 0.
    if (s == 0)
        return true;
    // A node gets its value with the butterfly that has it as top or bottom. With 8 points and
    // progress 5, butterfly 0 of stage 2 has number (2 - 1) * 8 / 2 + 0 = 4, which is below 5, so
    // its nodes are filled; butterfly 1 has number 5 and its nodes stay empty.
    const std::vector<Network::Butterfly> bs = net.ButterfliesOf(s);
    for (std::size_t i = 0; i < bs.size(); ++i)
        if (bs[i].top == j || bs[i].bottom == j)
            return Computed(c, s, static_cast<int>(i));
    return false;
}

// The butterfly computed last: its stage, place in the stage's order and the butterfly.
bool LastComputed(const CNetworkChoice& c, const Network& net, Network::Butterfly& b)
{
    // Progress() turns -1 into the total, so for the whole network this finds the final butterfly.
    // Callers that want none marked in that case test progress < 0 themselves.
    const int q = c.Progress();
    // b is left as it was here, so it may be read only after a true result.
    if (q <= 0)
        return false;
    // The reverse of the numbering in Computed: with 8 points and progress 5, (5 - 1) / 4 + 1
    // gives stage 2 and (5 - 1) % 4 gives place 0.
    const int s = (q - 1) / (c.size / 2) + 1;
    b = net.ButterfliesOf(s)[static_cast<std::size_t>((q - 1) % (c.size / 2))];
    return true;
}
} // namespace

// Counts the halvings down to 1, so 8 gives 3. That is log2 for powers of two, the sizes the bar
// offers.
int CNetworkChoice::Stages() const
{
    int n = 0;
    for (int v = size; v > 1; v /= 2)
        ++n;
    return n;
}

// Takes the model's present input and trigonometric table at each call; Draw and DrawPane check
// IsLoaded before they call it.
inspect::Network CNetworkChoice::Make(const inspect::InspectionModel& model) const
{
    return inspect::Network(size, input, group, model.GetInput(), model.GetTrig());
}

// 8 points need 280 + 3 * 316 + 176 + 20 = 1424 and so get the minimum of 1600, while 32 points
// need 2056. kMaxWidth repeats the formula for five stages and must change with it.
int CNetworkPicture::WidthFor(int nSize)
{
    CNetworkChoice c;
    c.size = nSize;
    // Wide enough for the bar of choices too.
    return std::max(1600, kFirstColumnX + c.Stages() * kColumnPitch + kValueWidth + 20);
}

// 8 points give 150 + 272 + 10 = 432. kMaxHeight is the same sum for 32 rows, 1248, and must
// follow any change here.
int CNetworkPicture::HeightFor(int nSize) { return kFirstRowY + nSize * kRowPitch + 10; }

CPoint CNetworkPicture::NodeAt(int s, int j)
{
    return CPoint(kFirstColumnX + s * kColumnPitch, kFirstRowY + j * kRowPitch);
}

bool CNetworkPicture::NodeUnder(const CNetworkChoice& choice, CPoint point, int& nStep, int& nNode)
{
    for (int s = 0; s <= choice.Stages(); ++s)
        for (int j = 0; j < choice.size; ++j) {
            const CPoint p = NodeAt(s, j);
            // The area is 34 units high, the same as the row pitch, so neighbouring rows meet
            // without overlapping and a click between two texts still finds a node. Sideways it
            // covers 188 of the 316 units of a column, which leaves most of the space of the lines
            // unclickable. nStep and nNode are written only on a hit.
            if (point.x >= p.x - 12 && point.x < p.x + kValueWidth && point.y >= p.y - 8 &&
                point.y < p.y + kRowPitch - 8) {
                nStep = s;
                nNode = j;
                return true;
            }
        }
    return false;
}

std::vector<CNetworkPicture::BarItem> CNetworkPicture::Bar(const CNetworkChoice& c)
{
    const bool group = c.input == Network::Input::group;
    std::vector<BarItem> items{
        {Button::size4, 0, AfxTr("4点")},
        {Button::size8, 0, AfxTr("8点")},
        {Button::size16, 0, AfxTr("16点")},
        {Button::size32, 0, AfxTr("32点")},
        {Button::group, 0, AfxTr("1024点のFFTのグループ")},
        {Button::own, 0, AfxTr("先頭の標本の独自のFFT")},
    };
    // The group buttons appear only for a group of the large transform. Their presence shifts the
    // items after them, so a hit test must be given the same choice that was drawn.
    if (group) {
        items.push_back({Button::groupDown, 0, AfxTr("前のグループ")});
        items.push_back({Button::groupUp, 0, AfxTr("次のグループ")});
    }
    items.push_back({Button::enter, 0, AfxTr("選んだ節点に値を入力...")});
    items.push_back({Button::load, 0, AfxTr("手計算の値を確かめる...")});
    if (group)
        items.push_back({Button::stages, 0, AfxTr("途中経過のウィンドウで表示")});
    // Each item starts where the previous text ends plus 24 units; the boxes reach 6 units beyond
    // the text on both sides, which leaves 12 between them. The first item, 3 glyphs wide at x =
    // 20, puts the second at 20 + 24 + 24 = 68.
    int x = kInputX;
    for (BarItem& item : items) {
        item.x = x;
        x += Glyphs(item.text.GetString()) * kGlyph + 24;
    }
    return items;
}

CNetworkPicture::Button CNetworkPicture::ButtonAt(const CNetworkChoice& choice, CPoint point)
{
    // The band runs from y = 4 to 32, a little below the drawn boxes, which end at 28.
    if (point.y < kBarY - 4 || point.y > kBarY + kTextHeight + 8)
        return Button::none;
    for (const BarItem& item : Bar(choice))
        if (point.x >= item.x - 6 && point.x <= item.x + Glyphs(item.text.GetString()) * kGlyph + 6)
            return item.button;
    return Button::none;
}

std::vector<std::string> CNetworkPicture::HeadLines(const Network& net, const CNetworkChoice& c)
{
    const int N = net.GetSize();
    const int stride = net.GetStride();
    std::vector<std::string> lines;
    if (net.GetInput() == Network::Input::group) {
        const int g = net.GetGroup();
        // Group g covers positions g * N to g * N + N - 1: group 3 of 8 points is 24 to 31.
        lines.push_back(AfxWords("%1点のバタフライ回路網: 1024点のFFTのグループ%2(位置%3〜%4)。"
                                 "各ステップの値は1024点のFFTの同じステップ、同じ位置の値そのもの",
                                 {Int(N), Int(g), Int(g * N), Int(g * N + N - 1)}));
        // An 8-point network uses 3 of the 10 index bits, so 10 - 3 = 7 bits number its group.
        lines.push_back(AfxWords("入力は標本%1, %2, …, %3(%4おき。先頭はグループ番号の%5ビットを逆の順に並べた数)。"
                                 "回転因子 W_%6^k は表の行 p=%4k",
                                 {Int(net.SampleOf(0)), Int(net.SampleOf(1)), Int(net.SampleOf(N - 1)), Int(stride),
                                  Int(10 - net.GetStages()), Int(N)}));
    } else {
        lines.push_back(AfxWords("%1点のバタフライ回路網: 入力波形の標本0〜%2だけの%1点のFFT", {Int(N), Int(N - 1)}));
        lines.push_back(
            AfxWords("回転因子 W_%1^k は三角関数の表の行 p=%2k (表の行を%2おきに使う)", {Int(N), Int(stride)}));
    }
    Network::Butterfly b;
    // This must come before LastComputed, which would succeed for -1 too and describe the final
    // butterfly.
    if (c.progress < 0) {
        lines.push_back(AfxWords(
            "回路網の全体: %1段に%2個ずつ、%3個のバタフライ。Homeでビット反転だけに戻り、→キーで一つずつ計算する",
            {Int(net.GetStages()), Int(N / 2), Int(c.Total())}));
        return lines;
    }
    if (!LastComputed(c, net, b)) {
        lines.push_back(AfxTr("ステップ0: ビット反転の並べ替えだけ。→キーで一つずつバタフライを計算する"));
        return lines;
    }
    const int s = b.stage;
    // Both results are worked out from the values at step s - 1 and the butterfly's own factor,
    // the same numbers the line quotes as a, b and w.
    const Network::Result r = Network::Compute(net.Real(s - 1, b.top), net.Imag(s - 1, b.top),
                                               net.Real(s - 1, b.bottom), net.Imag(s - 1, b.bottom), b.wr, b.wi);
    // Thirteen numbers in all: the twiddle factor and the results make a sentence of their own.
    const std::string computed =
        AfxWords("w=W_%1^%2(行%3)=%4 → a+wb=%5、a-wb=%6",
                 {Int(N), Int(b.k), Int(b.p), inspect::ShortValue(b.wr, b.wi), inspect::ShortValue(r.topRe, r.topIm),
                  inspect::ShortValue(r.bottomRe, r.bottomIm)});
    lines.push_back(AfxWords("バタフライ%1/%2: 第%3段、a=節点%4=%5、b=節点%6=%7、%8",
                             {Int(c.Progress()), Int(c.Total()), Int(s), Int(b.top),
                              inspect::ShortValue(net.Real(s - 1, b.top), net.Imag(s - 1, b.top)), Int(b.bottom),
                              inspect::ShortValue(net.Real(s - 1, b.bottom), net.Imag(s - 1, b.bottom)), computed}));
    return lines;
}

void CNetworkPicture::Draw(CDC* pDC) const
{
    // Without data the message takes the place of the bar as well as of the network.
    if (!m_model.IsLoaded()) {
        pDC->TextOut(50, 50, CString(AfxTr("入力波形と三角関数をまだ読み込んでいない")));
        pDC->TextOut(50, 80, CString(AfxTr("メニューのFFT→入力波形と三角関数の読込を選択")));
        return;
    }
    const CNetworkChoice& c = m_choice;
    const Network net = c.Make(m_model);
    const int L = net.GetStages();
    const int N = net.GetSize();

    // The bar of choices, the current ones in blue.
    CPen edgePen(PS_SOLID, 1, kEdgeColor);
    // The pens live on this function's stack, so after each use the previous pen is selected again
    // before the local one is destroyed.
    CPen chosenPen(PS_SOLID, 2, kSelectedColor);
    for (const BarItem& item : Bar(c)) {
        pDC->TextOut(item.x, kBarY, item.text);
        const bool chosen = (item.button == Button::size4 && N == 4) || (item.button == Button::size8 && N == 8) ||
                            (item.button == Button::size16 && N == 16) || (item.button == Button::size32 && N == 32) ||
                            (item.button == Button::group && net.GetInput() == Network::Input::group) ||
                            (item.button == Button::own && net.GetInput() == Network::Input::own);
        CPen* pOld = pDC->SelectObject(chosen ? &chosenPen : &edgePen);
        Box(pDC, item.x - 6, kBarY - 4, item.x + Glyphs(item.text.GetString()) * kGlyph + 6, kBarY + kTextHeight + 4);
        pDC->SelectObject(pOld);
    }
    // HeadLines returns at most three lines, at y = 44, 66 and 88. A fourth would start at 110 and
    // run into the column headings at 120.
    const std::vector<std::string> head = HeadLines(net, c);
    for (std::size_t i = 0; i < head.size(); ++i)
        pDC->TextOut(kInputX, kHeadY + static_cast<int>(i) * kLinePitch, CString(head[i]));

    pDC->TextOut(kInputX, kColumnHeadY, CString(AfxTr("入力(2進数)")));
    for (int s = 0; s <= L; ++s)
        pDC->TextOut(
            NodeAt(s, 0).x, kColumnHeadY,
            CString(s == 0 ? std::string(AfxTr("ステップ0: ビット反転")) : AfxWords("ステップ%1: 第%1段", {Int(s)})));

    // The inputs in their own order, wired to the nodes the bit reversal puts them at.
    CPen* pOld = pDC->SelectObject(&edgePen);
    for (int n = 0; n < N; ++n) {
        // With 8 points, sample row 1 (001) is wired to node 4 (100), and row 0 goes straight
        // across to node 0.
        const int j = Network::Reversed(n, L);
        pDC->TextOut(kInputX, NodeAt(0, n).y,
                     CString(AfxWords("%1 標本%2", {Network::Bits(n, L), Int(net.SampleOf(n))})));
        pDC->MoveTo(kWireLeft, CentreY(n));
        pDC->LineTo(kWireRight, CentreY(j));
    }
    // Every butterfly's crossing lines, and its twiddle factor on the edges from its bottom.
    for (int s = 1; s <= L; ++s)
        for (const Network::Butterfly& b : net.ButterfliesOf(s)) {
            // The edges and factors are drawn whatever the progress; only the node values wait for
            // it.
            Edges(pDC, b);
            pDC->TextOut(OutX(s - 1) + 4, CentreY(b.bottom) - kTextHeight - 2,
                         CString(AfxWords("W_%1^%2 行%3", {Int(N), Int(b.k), Int(b.p)})));
            // Stands at the right end of the bottom node's level line, the edge on which wb is
            // subtracted to give a - wb.
            pDC->TextOut(InX(s) - 2 * kGlyph, CentreY(b.bottom) - kTextHeight - 2, CString("-1"));
        }
    pDC->SelectObject(pOld);

    // The nodes: step 0 with its index in binary, then the values computed so far.
    for (int s = 0; s <= L; ++s)
        for (int j = 0; j < N; ++j) {
            const CPoint p = NodeAt(s, j);
            std::string text = s == 0 ? Network::Bits(j, L) + " " : std::string();
            if (HasValue(c, net, s, j))
                text += inspect::ShortValue(net.Real(s, j), net.Imag(s, j));
            // Step 0 has at least its binary index here; a later step has an empty text until its
            // butterfly is computed.
            if (!text.empty())
                pDC->TextOut(p.x, p.y, CString(text));
        }

    // The butterfly computed last, in red: its edges and its four nodes.
    Network::Butterfly last;
    // Drawn after the grey network so that the red lines lie on top. At -1 nothing is marked,
    // although LastComputed would find a butterfly.
    if (c.progress >= 0 && LastComputed(c, net, last)) {
        CPen redPen(PS_SOLID, 2, kComputingColor);
        pOld = pDC->SelectObject(&redPen);
        Edges(pDC, last);
        for (int j : {last.top, last.bottom}) {
            NodeBox(pDC, last.stage - 1, j);
            NodeBox(pDC, last.stage, j);
        }
        pDC->SelectObject(pOld);
    }
    // The first wrong hand-worked value, and the node selected.
    if (c.finding.has_value() && c.finding->slip != inspect::Slip::none) {
        // A finding without a slip draws no box, and the pane alone reports it.
        CPen wrongPen(PS_SOLID, 2, kWrongColor);
        pOld = pDC->SelectObject(&wrongPen);
        NodeBox(pDC, c.finding->theirs.step, c.finding->theirs.index);
        pDC->SelectObject(pOld);
    }
    if (c.selected) {
        CPen bluePen(PS_SOLID, 1, kSelectedColor);
        pOld = pDC->SelectObject(&bluePen);
        // The limits keep the box inside the network drawn: step 5 would be boxed at step 3 with 8
        // points.
        NodeBox(pDC, std::min(c.selStep, L), std::min(c.selNode, N - 1));
        pDC->SelectObject(pOld);
    }
}

void CNetworkPicture::DrawPane(CDC* pDC, const inspect::InspectionModel& model, const CNetworkChoice& c)
{
    if (!model.IsLoaded())
        return;
    const Network net = c.Make(model);
    std::vector<std::string> lines;
    if (c.selected)
        lines = inspect::NetworkLines(net, c.selStep, c.selNode);
    else
        lines.push_back(AfxTr("節点をクリックすると、その値がどう計算されたかをここに表示する"));
    if (c.finding.has_value()) {
        lines.push_back(AfxWords("手計算の値の確認 (%1):", {c.handFile}));
        for (const std::string& l : inspect::HandFindingLines(net, *c.finding))
            lines.push_back("  " + l);
    }
    // With 20 units a line from y = 8, fourteen lines of text fit whole in the pane's height of
    // 300.
    for (std::size_t i = 0; i < lines.size(); ++i)
        pDC->TextOut(10, 8 + static_cast<int>(i) * 20, CString(lines[i]));
}

// On failure text is left untouched and strError holds the message to show; on success strError is
// not written.
bool ReadHandFile(const char* lpszPathName, std::string& text, CString& strError)
{
    constexpr std::size_t kMaxBytes = 65536;
    const CString name = AfxFileNameOf(lpszPathName);
    std::FILE* fp = nullptr;
    if (const errno_t err = fopen_s(&fp, lpszPathName, "r"); err != 0 || fp == nullptr) {
        strError = name + "\n" + AfxWithFileErrorReason(AfxTr("このファイルを開けませんでした。"), err);
        return false;
    }
    std::string content;
    char buf[8192];
    std::size_t got = 0;
    while ((got = std::fread(buf, 1, sizeof buf, fp)) > 0) {
        content.append(buf, got);
        // Leaves at the first block that passes the limit, so a huge file is not read to its end;
        // content never holds more than 65536 + 8192 bytes.
        if (content.size() > kMaxBytes)
            break;
    }
    // The error state must be taken before fclose, after which fp can no longer be used.
    const errno_t readError = AfxStreamError(fp);
    std::fclose(fp);
    if (readError != 0) {
        strError = name + "\n" + AfxWithFileErrorReason(AfxTr("このファイルを読み込めませんでした。"), readError);
        return false;
    }
    // Exactly 65536 bytes are still accepted.
    if (content.size() > kMaxBytes) {
        strError = name + "\n" + AfxTr("ファイルが大きすぎる(64 KiB まで)。手計算の値のファイルではない");
        return false;
    }
    text = content;
    return true;
}
