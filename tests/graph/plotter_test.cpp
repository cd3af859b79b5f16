// The plotter on the recording context: its labels, grid, segments, the value-to-pixel rule
// and the life of its pens, as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "framework/draw/recordingdc.h"
#include "tests/graph/penuse.h"
#include "view/tavrelview.h"

namespace {
using Kind = CDCRecord::Kind;

// A COLORREF holds its bytes as 00BBGGRR, so blue is the high one of the three and red the low
// one. The pen texts in the last test print the same eight hex digits.
constexpr COLORREF kGrey = 0x00C8C8C8;
constexpr COLORREF kBlue = 0x00FF0000;
constexpr COLORREF kRed = 0x000000FF;
constexpr COLORREF kGreen = 0x0000FF00;

// Equality over all the fields lets a test compare a whole vector of texts at once, and a failure
// in position, wording, count or order shows alike.
struct Text {
    int x;
    int y;
    std::string text;
    friend bool operator==(const Text&, const Text&) = default;
};

struct Line {
    int x1, y1, x2, y2;
    COLORREF color;
    int width;
    friend bool operator==(const Line&, const Line&) = default;
};

// The texts stay in the order they were drawn, unsorted, because the label tests check that order
// as well as the positions.
std::vector<Text> TextsOf(const CRecordingDC& dc)
{
    std::vector<Text> texts;
    for (const CDCRecord& r : dc.GetRecords())
        if (r.kind == Kind::textOut)
            texts.push_back({r.x, r.y, r.text.str()});
    return texts;
}

// Every MoveTo and the LineTo that follows it, with the pen that drew it.
std::vector<Line> LinesOf(const CRecordingDC& dc, COLORREF color)
{
    std::vector<Line> lines;
    const auto& records = dc.GetRecords();
    // Writing the bound as i + 1 < size keeps an empty recording from wrapping the unsigned size
    // below zero. A lineTo counts just when the record directly before it is a moveTo, so a
    // polyline of one moveTo and many lineTo calls would yield one line here.
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        const CDCRecord& move = records[i];
        const CDCRecord& line = records[i + 1];
        if (move.kind == Kind::moveTo && line.kind == Kind::lineTo && line.crPenColor == color)
            lines.push_back({move.x, move.y, line.x, line.y, line.crPenColor, line.nPenWidth});
    }
    return lines;
}

std::vector<double> Zeros() { return std::vector<double>(FFT_SIZE, 0.0); }

// The view is used without creating a window: its drawing methods are called directly with a
// recording context. GoogleTest builds a new fixture for each test, so dc starts empty; tests that
// run several cases make a context per case to keep their records apart.
class Plotter : public ::testing::Test {
protected:
    CTavrelView view;
    CRecordingDC dc;
};

// ---------------------------------------------------------------------------------------

struct LabelCase {
    const char* name;
    BOOL bFreqAxis;
    BOOL bScaleX10;
    int nScale;
    int nLeft;
    int nMidY;
    const char* top;
    const char* bottom;
    // One text per grid column, nine in all. The check indexes them 0 to 8, so a shorter list
    // would be read past its end.
    std::vector<std::string> ticks;
    const char* unit;
};

// Both plotters must write the same thirteen texts, so one table serves them. The frequency ticks
// cut the axis into eight parts with halves rounded up: 97700 / 8 = 12212.5 is written 12213, and
// tenfold 9770 / 4 = 2442.5 is written 2443.
TEST_F(Plotter, LabelsOfBothAxesAtBothScalesComeFirstAtTheirPositions)
{
    // clang-format off
    const std::vector<LabelCase> cases = {
        {"time, normal", FALSE, FALSE, 1, 80, 140, "      1", "    -1",
         {"0.00000", "0.00131", "0.00262", "0.00393", "0.00524", "0.00655", "0.00786", "0.00917", "0.01048"}, "[s]"},
        {"time, tenfold", FALSE, TRUE, 1, 80, 390, "      1", "    -1",
         {"0.00000", "0.00012", "0.00026", "0.00039", "0.00052", "0.00064", "0.00078", "0.00091", "0.00104"}, "[s]"},
        {"frequency, normal", TRUE, FALSE, 1000, 17, 300, "   1000", " -1000",
         {"      0", "  12213", "  24425", "  36638", "  48850", "  61063", "  73275", "  85488", "  97700"}, "[Hz]"},
        {"frequency, tenfold", TRUE, TRUE, 500000, 80, 370, " 500000", "-500000",
         {"      0", "   1221", "   2443", "   3664", "   4885", "   6106", "   7328", "   8549", "   9770"}, "[Hz]"},
    };
    // clang-format on
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool complex : {false, true}) {
            CRecordingDC rec;
            auto data = Zeros();
            if (complex)
                view.DrawComplexGraph(&rec, c.nLeft, c.nMidY, c.nScale, data.data(), data.data(), c.bFreqAxis,
                                      c.bScaleX10);
            else
                view.DrawGraph(&rec, c.nLeft, c.nMidY, c.nScale, data.data(), c.bFreqAxis, c.bScaleX10);

            // The box reaches 80 units above and below the zero line, and each of these texts
            // starts 8 units above the line it names: -80 - 8 = -88 for the top, 80 - 8 = 72 for
            // the bottom, -8 for the zero.
            std::vector<Text> expected = {{c.nLeft - 55, c.nMidY - 88, c.top},
                                          {c.nLeft - 55, c.nMidY + 72, c.bottom},
                                          {c.nLeft - 20, c.nMidY - 8, "0"}};
            // Ticks start 30 units left of their column and 8 below the bottom edge. With nLeft 80
            // and nMidY 140 the last one is at 80 + 1024 - 30 = 1074, 228.
            for (int i = 0; i <= 8; ++i)
                expected.push_back({c.nLeft + 128 * i - 30, c.nMidY + 88, c.ticks[static_cast<std::size_t>(i)]});
            // The unit stands 30 units right of the box's right edge: 1024 + 30 = 1054.
            expected.push_back({c.nLeft + 1054, c.nMidY + 88, c.unit});
            EXPECT_EQ(TextsOf(rec), expected);
            // The labels are drawn before anything else: the grid lies over them.
            const auto& records = rec.GetRecords();
            // Three scale labels, nine ticks and the unit make 13. The assertion stops the test
            // before the loop could index past a shorter recording.
            ASSERT_GE(records.size(), 13u);
            for (std::size_t i = 0; i < 13; ++i)
                EXPECT_EQ(records[i].kind, Kind::textOut) << i;
        }
    }
}

// The padding is a least width, seven characters for the top label and six for the bottom, and
// longer numbers grow past it uncut. The bottom label is the negated scale; for INT_MIN that is
// 2147483648, which does not fit a 32-bit int, so the negation has to be done in a wider type.
TEST_F(Plotter, ScaleLabelsKeepTheirWidthsAndNeverOverflow)
{
    struct Case {
        int nScale;
        const char* top;
        const char* bottom;
    };
    // clang-format off
    const Case cases[] = {
        {1, "      1", "    -1"},          {1000, "   1000", " -1000"},        {99999, "  99999", "-99999"},
        {500000, " 500000", "-500000"},   {0, "      0", "     0"},          {-5, "     -5", "     5"},
        {INT_MAX, "2147483647", "-2147483647"}, {INT_MIN, "-2147483648", "2147483648"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nScale);
        CRecordingDC rec;
        auto data = Zeros();
        view.DrawGraph(&rec, 80, 120, c.nScale, data.data(), TRUE, FALSE);
        const auto texts = TextsOf(rec);
        ASSERT_GE(texts.size(), 2u);
        // With nLeft 80 and nMidY 120 the labels stand at 80 - 55 = 25 and at 120 - 88 = 32 and
        // 120 + 72 = 192. Indexes 0 and 1 rely on the scale labels being drawn first.
        EXPECT_EQ(texts[0], (Text{25, 32, c.top}));
        EXPECT_EQ(texts[1], (Text{25, 192, c.bottom}));
    }
}

// The frame and the grid: the zero line, the top and bottom edges and nine columns, in grey,
// whatever the order they are drawn in.
TEST_F(Plotter, FrameAndGridAreTwelveGreyLines)
{
    auto data = Zeros();
    view.DrawGraph(&dc, 17, 300, 1, data.data(), FALSE, FALSE);
    std::vector<Line> expected = {
        {17, 300, 1041, 300, kGrey, 1},
        {17, 220, 1041, 220, kGrey, 1},
        {17, 380, 1041, 380, kGrey, 1},
    };
    // The first and last columns are the box's left and right edges, so these nine and the three
    // horizontal lines make up the twelve.
    for (int i = 0; i <= 8; ++i)
        expected.push_back({17 + 128 * i, 220, 17 + 128 * i, 380, kGrey, 1});
    std::vector<Line> drawn = LinesOf(dc, kGrey);
    // Sorting by the end points is enough, as no two expected lines share them; colour and width
    // are still compared by the equality below. Direction counts: a line drawn from right to left
    // would not match.
    const auto order = [](const Line& a, const Line& b) {
        return std::tie(a.x1, a.y1, a.x2, a.y2) < std::tie(b.x1, b.y1, b.x2, b.y2);
    };
    std::sort(expected.begin(), expected.end(), order);
    std::sort(drawn.begin(), drawn.end(), order);
    EXPECT_EQ(drawn, expected);
}

TEST_F(Plotter, SegmentsAtBothScales)
{
    struct Case {
        BOOL bScaleX10;
        std::size_t segments;
        int step;
        int lastX;
    };
    // The tenfold view joins 102 points by 101 segments ten units long and ends at 80 + 1010 =
    // 1090, short of the right edge at 1104. The normal view joins 1024 points one unit apart.
    const Case cases[] = {{FALSE, 1023, 1, 80 + 1023}, {TRUE, 101, 10, 80 + 1010}};
    // A ramp that stays inside the box, so that every point has its own offset.
    std::vector<double> data(FFT_SIZE);
    for (int k = 0; k < FFT_SIZE; ++k)
        data[static_cast<std::size_t>(k)] = std::sin(k * 0.05) * 0.9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bScaleX10);
        for (const bool complex : {false, true}) {
            CRecordingDC rec;
            if (complex)
                view.DrawComplexGraph(&rec, 80, 140, 1, data.data(), data.data(), FALSE, c.bScaleX10);
            else
                view.DrawGraph(&rec, 80, 140, 1, data.data(), FALSE, c.bScaleX10);
            // The complex plotter draws a red and a green series, the other a blue one. Both
            // complex series get the same data here, so one set of expected points fits either
            // colour.
            for (const COLORREF color : complex ? std::vector<COLORREF>{kRed, kGreen} : std::vector<COLORREF>{kBlue}) {
                const auto lines = LinesOf(rec, color);
                // The count must hold before the loop, which reads data[d + 1] for every line
                // found.
                ASSERT_EQ(lines.size(), c.segments);
                for (std::size_t d = 0; d < lines.size(); ++d) {
                    const int x = 80 + static_cast<int>(d) * c.step;
                    ASSERT_EQ(lines[d].x1, x);
                    ASSERT_EQ(lines[d].x2, x + c.step);
                    // Offsets are added to the zero line's y, which grows downwards, so positive
                    // values have negative offsets: 0.5 at scale 1 gives -40 and lands at y 100.
                    ASSERT_EQ(lines[d].y1, 140 + GraphOffset(data[d], 1));
                    ASSERT_EQ(lines[d].y2, 140 + GraphOffset(data[d + 1], 1));
                }
                EXPECT_EQ(lines.back().x2, c.lastX);
                EXPECT_EQ(lines.front().width, color == kRed ? 2 : 1);
            }
        }
    }
}

TEST_F(Plotter, ZerosLieOnTheZeroLine)
{
    auto data = Zeros();
    for (const BOOL x10 : {FALSE, TRUE}) {
        CRecordingDC rec;
        view.DrawGraph(&rec, 80, 370, 500000, data.data(), TRUE, x10);
        for (const Line& l : LinesOf(rec, kBlue)) {
            ASSERT_EQ(l.y1, 370);
            ASSERT_EQ(l.y2, 370);
        }
        EXPECT_EQ(LinesOf(rec, kBlue).back().x2, x10 ? 1090 : 1103);
    }
}

// The whole recording is compared as text, so any change in what is drawn shows. Samples from 102
// on must not alter the tenfold picture, while the same change must alter the normal one, which
// proves that it is visible at all.
TEST_F(Plotter, TenfoldScaleReadsOnlyTheFirst102Samples)
{
    auto paint = [this](std::vector<double>& data, BOOL x10) {
        CRecordingDC rec;
        view.DrawGraph(&rec, 80, 140, 1, data.data(), FALSE, x10);
        return rec.ToText();
    };
    auto zeros = Zeros();
    auto changed = Zeros();
    for (std::size_t k = 102; k < changed.size(); ++k)
        changed[k] = 0.5;
    EXPECT_EQ(paint(zeros, TRUE), paint(changed, TRUE));
    EXPECT_NE(paint(zeros, FALSE), paint(changed, FALSE));
    // Sample 101 ends the last tenfold segment, so changing it must show. This fixes the limit
    // from the other side.
    changed[101] = 0.5;
    EXPECT_NE(paint(zeros, TRUE), paint(changed, TRUE));
}

TEST(GraphOffset, ValueToPixelRule)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int nScale;
        int offset;
    };
    // clang-format off
    const Case cases[] = {
        {0.0, 1, 0},         {-0.0, 1, 0},         {1.0, 1, -80},         {-1.0, 1, 80},
        {2.0, 1, -80},       {-5.0, 1, 80},        {0.01, 1, 0},          {-0.01, 1, 0},
        {0.02, 1, -1},       {-0.02, 1, 1},        {0.5, 1, -40},         {1000.0, 1000, -80},
        {999.99, 1000, -79}, {-999.99, 1000, 79},  {251410.5, 500000, -40}, {2000.0, 1000, -80},
        // Quotients beyond the 32-bit range land on the edge of their own side.
        {3e7, 1, -80},       {-3e7, 1, 80},        {1e300, 1, -80},       {-1e300, 1, 80},
        {DBL_MAX, 1, -80},   {-DBL_MAX, 1000, 80}, {inf, 1, -80},         {-inf, 500000, 80},
        {DBL_MIN, 1, 0},     {1e7, INT_MAX, 0},    {1e10, INT_MAX, -80},
        // Not a number goes to the zero line.
        {nan, 1, 0},         {-nan, 1000, 0},
        // A scale of zero or less puts every point on the zero line.
        {1.0, 0, 0},         {-1.0, 0, 0},         {inf, 0, 0},           {5.0, -1, 0},
        {-5.0, -1000, 0},    {1.0, INT_MIN, 0},    {nan, -1, 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(GraphOffset(c.v, c.nScale), c.offset) << "v=" << c.v << " nScale=" << c.nScale;
}

TEST_F(Plotter, UnusualValuesAndScalesStayInsideTheBox)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double samples[] = {nan, inf, -inf, 1e300, -1e300, 3e7, -3e7, DBL_MAX, -DBL_MAX, DBL_MIN, 0.0, 1.0, -1.0};
    std::vector<double> data(FFT_SIZE);
    // Cycling through the samples puts extremes of opposite sign next to each other and a NaN at
    // index 0, which the check of the first line below relies on.
    for (std::size_t k = 0; k < data.size(); ++k)
        data[k] = samples[k % std::size(samples)];
    for (const int nScale : {1, 1000, 500000, INT_MAX, 0, -1, -500000, INT_MIN}) {
        SCOPED_TRACE(nScale);
        CRecordingDC rec;
        view.DrawComplexGraph(&rec, 80, 120, nScale, data.data(), data.data(), TRUE, FALSE);
        for (const COLORREF color : {kRed, kGreen}) {
            const auto lines = LinesOf(rec, color);
            // All 1023 segments must be there: an unusual value is drawn at a limit or on the zero
            // line, not left out.
            ASSERT_EQ(lines.size(), 1023u);
            for (const Line& l : lines) {
                // The box around the zero line at 120 spans 120 - 80 = 40 to 120 + 80 = 200.
                ASSERT_GE(std::min(l.y1, l.y2), 40);
                ASSERT_LE(std::max(l.y1, l.y2), 200);
                if (nScale <= 0) {
                    ASSERT_EQ(l.y1, 120);
                    ASSERT_EQ(l.y2, 120);
                }
            }
            // The first sample is not a number: it lies on the zero line.
            EXPECT_EQ(lines.front().y1, 120);
        }
    }
}

// Each plotter draws its grid and every series in a pen of its own, deletes every pen it made
// and leaves the caller's pen selected (the stock pen when the caller selected none).
TEST_F(Plotter, PensOfTheirOwnAndTheCallersPenSelectedAgain)
{
    auto data = Zeros();
    // Its width and colour match no pen of the plotters. It is declared before the contexts that
    // select it, so it outlives them.
    CPen caller(PS_SOLID, 3, RGB(1, 2, 3));
    struct Case {
        bool complex;
        std::vector<std::string> pens; // sorted
    };
    const Case cases[] = {
        {false, {"0 1 00C8C8C8", "0 1 00FF0000"}},
        {true, {"0 1 0000FF00", "0 1 00C8C8C8", "0 2 000000FF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complex);
        CRecordingDC rec;
        rec.SelectObject(&caller);
        // Drops the record of selecting the caller's pen, so that the pens counted below come from
        // the plotter's own calls. The selection itself has to survive this, as the last check of
        // the loop looks for it.
        rec.ClearRecords();
        if (c.complex)
            view.DrawComplexGraph(&rec, 80, 120, 1000, data.data(), data.data(), TRUE, FALSE);
        else
            view.DrawGraph(&rec, 80, 120, 1000, data.data(), TRUE, FALSE);
        const graphtest::PenUse use = graphtest::PensOf(rec);
        EXPECT_EQ(use.made, c.pens);
        EXPECT_TRUE(use.linesInOwnPens);
        EXPECT_TRUE(use.noPenLeftAlive);
        EXPECT_EQ(rec.GetCurrentPen(), &caller);
    }
    // No pen was ever selected into the fixture's own context, so the stock pen must be current
    // again afterwards.
    view.DrawGraph(&dc, 80, 120, 1000, data.data(), TRUE, FALSE);
    EXPECT_EQ(dc.GetCurrentPen(), dc.GetStockPen());
}
} // namespace
