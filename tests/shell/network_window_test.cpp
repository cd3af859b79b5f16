// FFT > butterfly network, in an offscreen window: what its picture and pane draw (texts, their
// places, the lines and their colours) for the whole network, one butterfly at a time, a node
// clicked, another size and input chosen on the bar, the same value shown in the stages window,
// and hand-worked values checked.
#include <QApplication>
#include <QSlider>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/resources.h"
#include "framework/draw/recordingdc.h"
#include "inspect/network.h"
#include "shelltest.h"
#include "view/handvaluedlg.h"
#include "view/networkwnd.h"
#include "view/stageswnd.h"

namespace {
const QString kFft = QStringLiteral("FFT");
const QString kLoad = QStringLiteral("入力波形と三角関数の読込");
const QString kNetwork = QStringLiteral("バタフライ演算の回路網");

struct Text {
    int x;
    int y;
    std::string text;
};
struct Drawn {
    std::vector<Text> texts;
    int lines{0};
    std::vector<COLORREF> lineColors;
    bool Has(const std::string& s) const
    {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const Text& t) { return t.text.find(s) != std::string::npos; });
    }
    const Text* At(int x, int y) const
    {
        for (const Text& t : texts)
            if (t.x == x && t.y == y)
                return &t;
        return nullptr;
    }
    std::string TextAt(int x, int y) const
    {
        const Text* t = At(x, y);
        return t != nullptr ? t->text : std::string();
    }
    int LinesOf(COLORREF c) const { return static_cast<int>(std::count(lineColors.begin(), lineColors.end(), c)); }
};

template <class F>
Drawn Record(F draw)
{
    CRecordingDC dc;
    draw(&dc);
    Drawn d;
    for (const CDCRecord& r : dc.GetRecords()) {
        if (r.kind == CDCRecord::Kind::textOut)
            d.texts.push_back({r.x, r.y, r.text.str()});
        if (r.kind == CDCRecord::Kind::lineTo) {
            ++d.lines;
            d.lineColors.push_back(r.crPenColor);
        }
    }
    return d;
}
} // namespace

class NetworkWindow : public ShellTest {
protected:
    void StartAndOpen()
    {
        ASSERT_TRUE(StartWithDataFrom(QStringLiteral(TAVREL_SOURCE_DIR "/data")));
        m_pView = View();
        ASSERT_NE(m_pView, nullptr);
        Choose(kFft, kLoad);
        Choose(kFft, kNetwork);
        m_pWnd = m_pView->GetNetworkWnd();
        ASSERT_NE(m_pWnd, nullptr);
    }
    Drawn Picture() const
    {
        return Record([this](CDC* dc) { m_pWnd->OnDraw(dc); });
    }
    Drawn Pane() const
    {
        return Record([this](CDC* dc) { m_pWnd->OnDrawPane(dc); });
    }
    // The top-left corner of a bar button's text.
    CPoint ButtonPoint(CNetworkPicture::Button b) const
    {
        for (const auto& item : CNetworkPicture::Bar(m_pWnd->GetChoice()))
            if (item.button == b)
                return CPoint(item.x + 4, CNetworkPicture::kBarY + 4);
        ADD_FAILURE() << "no such button";
        return CPoint(0, 0);
    }
    void Click(CPoint p) { m_pWnd->OnAreaLButtonDown(CPictureWnd::kPictureArea, p); }

    CTavrelView* m_pView{nullptr};
    CNetworkWnd* m_pWnd{nullptr};
};

// At 8 points, group 0, the whole network: the inputs in their own order with their index in
// binary and the sample each is (every 128th), wired to the nodes of step 0 (index in binary,
// the sample's value), then 3 stages of 4 butterflies: 4 crossing lines each and the twiddle
// factor named on its bottom's edges, every node's value in short form where it is drawn.
TEST_F(NetworkWindow, TheWholeNetworkAtEightPoints)
{
    StartAndOpen();
    EXPECT_EQ(m_pWnd->GetChoice().size, 8);
    const Drawn d = Picture();
    using P = CNetworkPicture;
    const double* x = m_pView->m_dInput;
    for (int n = 0; n < 8; ++n) {
        const Text* in = d.At(P::kInputX, P::NodeAt(0, n).y);
        ASSERT_NE(in, nullptr) << n;
        EXPECT_EQ(in->text, inspect::Network::Bits(n, 3) + " 標本" + std::to_string(n * 128));
        const Text* node = d.At(P::NodeAt(0, n).x, P::NodeAt(0, n).y);
        ASSERT_NE(node, nullptr) << n;
        const int sample = inspect::Network::Reversed(n, 3) * 128;
        EXPECT_EQ(node->text, inspect::Network::Bits(n, 3) + " " + inspect::ShortValue(x[sample], 0.0));
    }
    // Every node of every stage has its value, the 1024-point transform's at that position.
    const inspect::Stages& stages = m_pView->GetModel().GetStages();
    for (int s = 1; s <= 3; ++s)
        for (int j = 0; j < 8; ++j) {
            const Text* node = d.At(P::NodeAt(s, j).x, P::NodeAt(s, j).y);
            ASSERT_NE(node, nullptr) << s << " " << j;
            EXPECT_EQ(node->text, inspect::ShortValue(stages.GetReal(s)[j], stages.GetImag(s)[j]));
        }
    int twiddles = 0;
    for (const Text& t : d.texts)
        twiddles += t.text.rfind("W_8^", 0) == 0 ? 1 : 0;
    EXPECT_EQ(twiddles, 12) << "one label for each of 3 x 4 butterflies";
    for (const char* w : {"W_8^0 行0", "W_8^1 行128", "W_8^2 行256", "W_8^3 行384"})
        EXPECT_TRUE(d.Has(w)) << w;
    // The wires and the crossing lines in grey: 8 wires and 4 lines of each of 12 butterflies.
    EXPECT_EQ(d.LinesOf(P::kEdgeColor), 8 + 12 * 4 + 9 * 4) << "and the bar's 9 boxes not chosen";
    EXPECT_EQ(d.LinesOf(P::kComputingColor), 0) << "the whole network has no butterfly being computed";
    EXPECT_TRUE(d.Has("8点のバタフライ回路網: 1024点のFFTのグループ0"));
    EXPECT_TRUE(d.Has("入力は標本0, 128, …, 896(128おき"));
}

// One butterfly at a time: the position control counts them (0 to 12 at 8 points); Home shows
// the bit reversal alone, → computes the next butterfly, which is drawn in red with its four
// nodes boxed and its values and twiddle factor said; ← goes back.
TEST_F(NetworkWindow, StepByStepHighlightsTheButterflyBeingComputed)
{
    StartAndOpen();
    using P = CNetworkPicture;
    ASSERT_TRUE(m_pWnd->OnAreaKeyDown(VK_HOME));
    EXPECT_EQ(m_pWnd->GetPos(), 0);
    Drawn d = Picture();
    EXPECT_TRUE(d.Has("ステップ0: ビット反転の並べ替えだけ"));
    EXPECT_EQ(d.At(P::NodeAt(1, 0).x, P::NodeAt(1, 0).y), nullptr) << "no value before its butterfly";
    for (int q = 1; q <= 12; ++q) {
        ASSERT_TRUE(m_pWnd->OnAreaKeyDown(VK_RIGHT));
        ASSERT_EQ(m_pWnd->GetPos(), q);
        d = Picture();
        const int stage = (q - 1) / 4 + 1;
        const std::string said = "バタフライ" + std::to_string(q) + "/12: 第" + std::to_string(stage) + "段";
        EXPECT_TRUE(d.Has(said)) << said;
        // 4 red edges and 4 red boxes of 4 lines.
        EXPECT_EQ(d.LinesOf(P::kComputingColor), 4 + 4 * 4) << q;
        // The nodes of the stage computed so far have values, the others none.
        int shown = 0;
        for (int j = 0; j < 8; ++j)
            shown += d.At(P::NodeAt(stage, j).x, P::NodeAt(stage, j).y) != nullptr ? 1 : 0;
        EXPECT_EQ(shown, 2 * ((q - 1) % 4 + 1)) << q;
    }
    // The last of stage 2 (butterfly 8), in the loops' order: column 1, tops 1 and then 5, so
    // nodes 5 and 7 with W_8^2, row 256.
    m_pWnd->SetPos(8);
    d = Picture();
    EXPECT_TRUE(d.Has("a=節点5=")) << "the loops' order: column 1 of stage 2 is tops 1 and 5";
    EXPECT_TRUE(d.Has("w=W_8^2(行256)=")) << "W_8^2";
    ASSERT_TRUE(m_pWnd->OnAreaKeyDown(VK_LEFT));
    EXPECT_EQ(m_pWnd->GetPos(), 7);
    ASSERT_TRUE(m_pWnd->OnAreaKeyDown(VK_END));
    EXPECT_EQ(m_pWnd->GetPos(), 12);
}

// A click on a node selects it (a blue box) and the pane explains it with 17 digits and its
// place in the 1024-point transform; the bar's button shows that place selected in the stages
// window, whose value is the same to the bit.
TEST_F(NetworkWindow, AClickedNodeIsExplainedAndShownInTheStagesWindow)
{
    StartAndOpen();
    using P = CNetworkPicture;
    Click(ButtonPoint(P::Button::groupUp));
    Click(ButtonPoint(P::Button::groupUp));
    EXPECT_EQ(m_pWnd->GetChoice().group, 2);
    const CPoint node = P::NodeAt(2, 5);
    Click(CPoint(node.x + 10, node.y + 5));
    ASSERT_TRUE(m_pWnd->GetChoice().selected);
    EXPECT_EQ(m_pWnd->GetChoice().selStep, 2);
    EXPECT_EQ(m_pWnd->GetChoice().selNode, 5);
    EXPECT_EQ(Picture().LinesOf(P::kSelectedColor), 4 + 4 * 2) << "the box and the chosen buttons (8 points, group)";
    const Drawn pane = Pane();
    const inspect::Stages& stages = m_pView->GetModel().GetStages();
    char exact[40];
    std::snprintf(exact, sizeof exact, "実部 = %.17g", stages.GetReal(2)[21]);
    EXPECT_TRUE(pane.Has(exact)) << exact;
    EXPECT_TRUE(pane.Has("1024点のFFTのステップ 2 の位置 21 と同じ値"));
    EXPECT_TRUE(pane.Has("段 2 のバタフライ: 上 5、下 7、回転因子 W_8^2 = 表の行 256"));

    Click(ButtonPoint(P::Button::stages));
    CStagesWnd* stagesWnd = m_pView->GetStagesWnd();
    ASSERT_NE(stagesWnd, nullptr);
    EXPECT_EQ(stagesWnd->GetPos(), 2);
    ASSERT_TRUE(stagesWnd->GetSelection().IsSelected());
    EXPECT_EQ(stagesWnd->GetSelection().GetStep(), 2);
    EXPECT_EQ(stagesWnd->GetSelection().GetIndex(), 21);
}

// The bar: 32 points make 80 butterflies (the control's range follows), the input of its own
// takes samples 0 to 31, and a checked file's first wrong value is boxed and said in the pane.
TEST_F(NetworkWindow, TheBarChoosesTheNetworkAndHandValuesAreChecked)
{
    StartAndOpen();
    using P = CNetworkPicture;
    Click(ButtonPoint(P::Button::size32));
    EXPECT_EQ(m_pWnd->GetChoice().size, 32);
    EXPECT_EQ(m_pWnd->GetPos(), 80);
    QSlider* slider = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == QStringLiteral("バタフライ演算の回路網 - Tavrel"))
            slider = w->findChild<QSlider*>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum(), 80);
    Click(ButtonPoint(P::Button::own));
    Drawn d = Picture();
    EXPECT_TRUE(d.Has("32点のバタフライ回路網: 入力波形の標本0〜31だけの32点のFFT"));
    EXPECT_EQ(d.TextAt(P::kInputX, P::NodeAt(0, 31).y), "11111 標本31");
    EXPECT_FALSE(d.Has("途中経過のウィンドウで表示")) << "a transform of its own is no place of the big one";

    Click(ButtonPoint(P::Button::size4));
    const inspect::Network net = m_pWnd->GetChoice().Make(m_pView->GetModel());
    // Step 1 right, step 2 with the top and bottom of butterfly (1, 3) exchanged.
    char text[512];
    std::snprintf(text, sizeof text,
                  "step,index,real,imag\n1,0,%.17g,%.17g\n1,1,%.17g,%.17g\n2,1,%.17g,%.17g\n2,3,%.17g,%.17g\n",
                  net.Real(1, 0), net.Imag(1, 0), net.Real(1, 1), net.Imag(1, 1), net.Real(2, 3), net.Imag(2, 3),
                  net.Real(2, 1), net.Imag(2, 1));
    ASSERT_TRUE(m_pWnd->CheckHandText("mine.csv", text));
    EXPECT_EQ(Picture().LinesOf(P::kWrongColor), 4);
    const Drawn pane = Pane();
    EXPECT_TRUE(pane.Has("手計算の値の確認 (mine.csv):"));
    EXPECT_TRUE(pane.Has("最初に違う値: ステップ 2 の節点 1 (4 行目)"));
    EXPECT_TRUE(pane.Has("上と下の結果が入れ替わっているようです。"));
}

// A value typed by hand for the node selected: the box keeps what was typed, a wrong one is the
// finding (without a line number), and the right one typed over it leaves nothing wrong.
TEST_F(NetworkWindow, AValueTypedForTheSelectedNodeIsChecked)
{
    StartAndOpen();
    CHandValueDlg dlg(3, 5, 0.0, 0.0);
    ASSERT_TRUE(dlg.CreateForm(nullptr, "手計算の値の入力 - Tavrel", CHandValueDlg::kPictureWidth,
                               CHandValueDlg::kPictureHeight));
    dlg.SetNumber(dlg.GetReField(), 0.25);
    dlg.SetNumber(dlg.GetImField(), -1.5);
    dlg.OnButton(dlg.GetOkButton());
    EXPECT_EQ(dlg.GetRe(), 0.25);
    EXPECT_EQ(dlg.GetIm(), -1.5);
    dlg.DestroyForm();

    const inspect::Network net = m_pWnd->GetChoice().Make(m_pView->GetModel());
    const inspect::Network::Butterfly b = net.ButterflyOf(3, 5);
    const inspect::Network::Result conj = inspect::Network::Compute(
        net.Real(2, b.top), net.Imag(2, b.top), net.Real(2, b.bottom), net.Imag(2, b.bottom), b.wr, -b.wi);
    m_pWnd->EnterHandValue(3, 5, conj.bottomRe, conj.bottomIm);
    Drawn pane = Pane();
    EXPECT_TRUE(pane.Has("手計算の値の確認 (入力した値):"));
    EXPECT_TRUE(pane.Has("最初に違う値: ステップ 3 の節点 5"));
    EXPECT_FALSE(pane.Has("行目"));
    EXPECT_TRUE(pane.Has("回転因子の虚部 (sin) の符号が逆のようです。"));
    EXPECT_EQ(Picture().LinesOf(CNetworkPicture::kWrongColor), 4);
    m_pWnd->EnterHandValue(3, 5, net.Real(3, 5), net.Imag(3, 5));
    pane = Pane();
    EXPECT_TRUE(pane.Has("入力した 1 個の値はすべて正しい値です。"));
    EXPECT_EQ(Picture().LinesOf(CNetworkPicture::kWrongColor), 0);
}
