// The power plot in decibels on the recording context: where a table of powers (the largest,
// fractions of it, zero, a subnormal, NaN, infinity) is drawn, the labels that say dB and the
// floor, and the readout's level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/tavreldoc.h"
#include "framework/draw/recordingdc.h"
#include "view/tavrelview.h"

namespace {
using Kind = CDCRecord::Kind;

constexpr double kLargest = 262144.0; // 2^18, the peak of the shipped sine's power, roughly

class PowerDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.AddView(&view);
        view.m_bLoaded = TRUE;
        view.m_bTransformed = TRUE;
        view.m_bPowerDb = TRUE;
    }

    // The y of the point of bin k, from the segment that starts there.
    static int PointY(const CRecordingDC& dc, int k)
    {
        bool blue = false;
        for (const CDCRecord& r : dc.GetRecords()) {
            if (r.kind == Kind::selectPen)
                blue = r.crPenColor == 0x00FF0000;
            if (blue && r.kind == Kind::moveTo && r.x == 80 + k && r.y >= 290 && r.y <= 450)
                return r.y;
        }
        return -1;
    }
    static bool HasText(const CRecordingDC& dc, int x, int y, const char* text)
    {
        for (const CDCRecord& r : dc.GetRecords())
            if (r.kind == Kind::textOut && r.x == x && r.y == y && r.text.str() == text)
                return true;
        return false;
    }

    CTavrelDoc doc;
    CTavrelView view;
};

// The offset of a level L (dB) in a box from 0 dB at the top edge (y 290) to the floor at the
// bottom edge (y 450): 160 pixels for the floor's distance, rounded to the nearest pixel.
int ExpectedY(long double level, long double floorDb)
{
    return 370 + static_cast<int>(std::lround(-80.0L + 160.0L * level / floorDb));
}

TEST_F(PowerDb, PowersLandAtTheirLevelsAndNoLevelAtTheFloor)
{
    struct Row {
        const char* name;
        double power;
        long double level; // in dB against kLargest; the floor for none
    };
    const long double floorDb = -320.0L;
    const Row rows[] = {
        {"largest", kLargest, 0.0L},
        {"a thousandth", kLargest / 1000.0, -30.0L},
        {"1e-16 of it", kLargest * 1e-16, -160.0L},
        {"1e-30 of it", kLargest * 1e-30, -300.0L},
        {"1e-40 of it, below the floor", kLargest * 1e-40, floorDb},
        {"zero", 0.0, floorDb},
        {"subnormal", std::numeric_limits<double>::denorm_min(), floorDb},
        {"negative", -5.0, floorDb},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), floorDb},
        {"infinity", std::numeric_limits<double>::infinity(), 0.0L},
    };
    for (double& p : view.m_dPower)
        p = 0.0;
    for (std::size_t i = 0; i < std::size(rows); ++i)
        view.m_dPower[10 * (i + 1)] = rows[i].power;

    CRecordingDC dc;
    view.OnDraw(&dc);
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(PointY(dc, static_cast<int>(10 * (i + 1))), ExpectedY(rows[i].level, floorDb)) << rows[i].name;
    // Bins with nothing: on the bottom edge.
    EXPECT_EQ(PointY(dc, 0), 450);
    EXPECT_EQ(PointY(dc, 5), 450);

    // The labels say dB: 0 at the top edge, half the floor at the middle, the floor below, each
    // ending 6 units before the box.
    EXPECT_TRUE(HasText(dc, 50, 282, "0dB"));
    EXPECT_TRUE(HasText(dc, 26, 362, "-160dB"));
    EXPECT_TRUE(HasText(dc, 26, 442, "-320dB"));
    EXPECT_TRUE(HasText(dc, 1134, 458, "[Hz]"));
    EXPECT_TRUE(HasText(dc, 80 + 128 - 30, 458, "  12213"));
    // The linear plot's scale labels are not drawn for the power box.
    EXPECT_FALSE(HasText(dc, 25, 282, " 500000"));
    // The spectrum box above is drawn as always.
    EXPECT_TRUE(HasText(dc, 25, 32, "   1000"));

    // The readout gives the level in dB too; a bin at the floor says so.
    const CString peak = view.ReadoutAt(CPoint(80 + 20, 370));
    EXPECT_NE(peak.str().find("、-30.00 dB"), std::string::npos) << peak.str();
    const CString none = view.ReadoutAt(CPoint(80 + 60, 370));
    EXPECT_NE(none.str().find("、下限 -320.0 dB"), std::string::npos) << none.str();
}

// When the largest power is so small that double precision cannot go 320 dB below it, the
// floor rises to the smallest positive double against it; with nothing at all, -320 dB.
TEST_F(PowerDb, TheFloorIsRaisedWhereDoublesEndAndStaysForSilence)
{
    for (double& p : view.m_dPower)
        p = 0.0;
    view.m_dPower[3] = 1e-300;
    CRecordingDC dc;
    view.OnDraw(&dc);
    // 10 * (log10(4.94e-324) + 300) = -233.06 dB.
    EXPECT_TRUE(HasText(dc, 26, 442, "-233dB"));
    EXPECT_TRUE(HasText(dc, 26, 364, "-120dB"));
    EXPECT_EQ(PointY(dc, 3), 290);
    EXPECT_EQ(PointY(dc, 4), 450);

    view.m_dPower[3] = 0.0;
    CRecordingDC silent;
    view.OnDraw(&silent);
    EXPECT_TRUE(HasText(silent, 26, 442, "-320dB"));
    for (int k : {0, 3, 500, 1022})
        EXPECT_EQ(PointY(silent, k), 450) << k;
}

// Off, the power plot is the linear one, call for call; the tenfold view magnifies the dB plot.
TEST_F(PowerDb, OffDrawsTheLinearPlotAndTenfoldMagnifies)
{
    for (int k = 0; k < FFT_SIZE; ++k)
        view.m_dPower[k] = 400.0 * k;
    view.m_bPowerDb = FALSE;
    CRecordingDC off;
    view.OnDraw(&off);
    CRecordingDC expected;
    expected.TextOut(100, 15, CString("スペクトル(赤が実数、緑が虚数)"));
    view.DrawComplexGraph(&expected, 80, 120, 1000, view.m_dReal, view.m_dImag, TRUE, FALSE);
    expected.TextOut(100, 265, CString("パワースペクトル(実数の2乗＋虚数の2乗)"));
    view.DrawGraph(&expected, 80, 370, 500000, view.m_dPower, TRUE, FALSE);
    EXPECT_EQ(off.ToText(), expected.ToText());

    view.m_bPowerDb = TRUE;
    view.m_bScaleX10 = TRUE;
    CRecordingDC x10;
    view.OnDraw(&x10);
    // Bin 10 in the tenfold view at x = 80 + 100: 10 * log10(4000 / 409200) = -20.10 dB.
    bool found = false;
    for (const CDCRecord& r : x10.GetRecords())
        if (r.kind == Kind::moveTo && r.x == 180 && r.y > 290) {
            EXPECT_EQ(r.y, ExpectedY(10.0L * std::log10(4000.0L / 409200.0L), -320.0L));
            found = true;
        }
    EXPECT_TRUE(found);
    EXPECT_TRUE(HasText(x10, 80 + 128 - 30, 458, "   1221"));
}

} // namespace
