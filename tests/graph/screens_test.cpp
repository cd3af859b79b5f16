// The three screens on the recording context: each state of the flags draws the texts and
// plots of its screen, in order, and the tenfold flag changes every plot and nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/tavreldoc.h"
#include "framework/draw/recordingdc.h"
#include "view/tavrelview.h"

namespace {
using Kind = CDCRecord::Kind;

// One item of a screen: a text at its position, or a plot.
using Item = std::function<void(CTavrelView&, CDC*)>;

// The item keeps the pointer, not a copy of the text, so pass string literals or something else
// that outlives it.
Item Text(int x, int y, const char* text)
{
    return [=](CTavrelView&, CDC* pDC) { pDC->TextOut(x, y, CString(text)); };
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // OnDraw draws nothing for a view without a document, so this link has to exist before a
        // test paints.
        doc.AddView(&view);
        // A different ramp in every buffer, so that a plot of the wrong buffer shows.
        for (int k = 0; k < FFT_SIZE; ++k) {
            view.m_dInput[k] = 0.0009 * k - 0.4;
            view.m_dTrig[k] = 0.4 - 0.0007 * k;
            view.m_dReal[k] = 0.9 * k - 300;
            view.m_dImag[k] = 200 - 0.8 * k;
            view.m_dPower[k] = 400.0 * k - 100000;
        }
    }

    // A fresh context per call keeps the records of two paints apart, so their texts can be
    // compared directly.
    std::string Paint()
    {
        CRecordingDC dc;
        view.OnDraw(&dc);
        return dc.ToText();
    }

    // Runs the items against the fixture's own view, so the expected plots read the same buffers
    // as OnDraw. The comparison therefore checks which draw calls are made, with what arguments
    // and in what order, not the shape of a plot.
    std::string Expected(const std::vector<Item>& items)
    {
        CRecordingDC dc;
        for (const Item& item : items)
            item(view, &dc);
        return dc.ToText();
    }

    CTavrelDoc doc;
    CTavrelView view;
};

const char* const kStart1 = "Tavrel.exe";
const char* const kStart2 = "FFTを浮動小数点で行う";
const char* const kStart3 = "メニューのFFT→入力波形と三角関数の読込を選択";

// The flag is captured by value because the items run after this function has returned.
std::vector<Item> InputScreen(BOOL x10)
{
    return {
        Text(50, 10, "メニューのFFT→FFTの実行でスペクトルを得る"),
        Text(100, 35, "入力波形(6000Hzサイン波＠97700Hzサンプリング"),
        [x10](CTavrelView& v, CDC* pDC) { v.DrawGraph(pDC, 80, 140, 1, v.m_dInput, FALSE, x10); },
        Text(100, 285, "三角関数(左半分がコサイン、右半分がサイン)"),
        [x10](CTavrelView& v, CDC* pDC) { v.DrawGraph(pDC, 80, 390, 1, v.m_dTrig, FALSE, x10); },
    };
}

// The y given to a plot is its zero line: 120 belongs to the box from 40 to 200, and 370 to the
// box from 290 to 450.
std::vector<Item> SpectrumScreen(BOOL x10)
{
    return {
        Text(100, 15, "スペクトル(赤が実数、緑が虚数)"),
        [x10](CTavrelView& v, CDC* pDC) { v.DrawComplexGraph(pDC, 80, 120, 1000, v.m_dReal, v.m_dImag, TRUE, x10); },
        Text(100, 265, "パワースペクトル(実数の2乗＋虚数の2乗)"),
        [x10](CTavrelView& v, CDC* pDC) { v.DrawGraph(pDC, 80, 370, 500000, v.m_dPower, TRUE, x10); },
    };
}

TEST_F(Screens, StartScreenWhileNothingIsLoadedWhateverTheOtherFlagsSay)
{
    for (const BOOL transformed : {FALSE, TRUE}) {
        for (const BOOL x10 : {FALSE, TRUE}) {
            view.m_bLoaded = FALSE;
            view.m_bTransformed = transformed;
            view.m_bScaleX10 = x10;
            CRecordingDC dc;
            view.OnDraw(&dc);
            const auto& r = dc.GetRecords();
            // Stops the test here on a wrong count, since the loop below indexes four records.
            ASSERT_EQ(r.size(), 4u);
            const int ys[] = {50, 80, 110, 140};
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(r[i].kind, Kind::textOut);
                EXPECT_EQ(r[i].x, 50);
                EXPECT_EQ(r[i].y, ys[i]);
            }
            EXPECT_EQ(r[0].text, kStart1);
            EXPECT_EQ(r[1].text, kStart2);
            EXPECT_EQ(r[2].text, kStart3);
            EXPECT_FALSE(r[3].text.IsEmpty()); // the credit line
        }
    }
}

TEST_F(Screens, EachLoadedStateDrawsTheTextsAndPlotsOfItsScreen)
{
    for (const BOOL x10 : {FALSE, TRUE}) {
        SCOPED_TRACE(x10);
        view.m_bLoaded = TRUE;
        view.m_bScaleX10 = x10;
        view.m_bTransformed = FALSE;
        EXPECT_EQ(Paint(), Expected(InputScreen(x10)));
        view.m_bTransformed = TRUE;
        EXPECT_EQ(Paint(), Expected(SpectrumScreen(x10)));
    }
}

// The segments of every trace, by the colour of its pen.
std::vector<int> SegmentsByTrace(CTavrelView& view)
{
    CRecordingDC dc;
    view.OnDraw(&dc);
    std::vector<int> counts;
    for (const CDCRecord& r : dc.GetRecords()) {
        // Selecting a pen that is neither the stock pen nor the grid's grey opens a new trace.
        // Putting the stock pen back opens none, and grey lines are not counted. The check for an
        // empty list keeps back() from being called before the first trace.
        if (r.kind == Kind::selectPen && r.pObject != dc.GetStockPen() && r.crPenColor != 0x00C8C8C8)
            counts.push_back(0);
        else if (r.kind == Kind::lineTo && r.crPenColor != 0x00C8C8C8 && !counts.empty())
            ++counts.back();
    }
    return counts;
}

TEST_F(Screens, TenfoldFlagChangesEveryPlotAndNothingOnTheStartScreen)
{
    view.m_bLoaded = FALSE;
    view.m_bScaleX10 = FALSE;
    const std::string start = Paint();
    view.m_bScaleX10 = TRUE;
    EXPECT_EQ(Paint(), start);

    struct Case {
        BOOL transformed;
        std::vector<int> normal;
        std::vector<int> tenfold;
    };
    // 1024 samples are joined by 1023 segments. At tenfold scale a sample takes 10 units, so 101
    // segments reach 1010 of the 1024 units. The spectrum screen has a third trace because its
    // upper plot holds both the real and the imaginary part.
    const Case cases[] = {{FALSE, {1023, 1023}, {101, 101}}, {TRUE, {1023, 1023, 1023}, {101, 101, 101}}};
    for (const Case& c : cases) {
        view.m_bLoaded = TRUE;
        view.m_bTransformed = c.transformed;
        view.m_bScaleX10 = FALSE;
        EXPECT_EQ(SegmentsByTrace(view), c.normal);
        view.m_bScaleX10 = TRUE;
        EXPECT_EQ(SegmentsByTrace(view), c.tenfold);
    }
}

TEST_F(Screens, WithoutADocumentNothingIsDrawn)
{
    // Never added to a document. The loaded flag is set to show that the flags alone do not make
    // OnDraw draw.
    CTavrelView lone;
    lone.m_bLoaded = TRUE;
    CRecordingDC dc;
    lone.OnDraw(&dc);
    EXPECT_TRUE(dc.GetRecords().empty());
}
} // namespace
