// The plotter of the pictures beside the main screens, on the recording context: its axes'
// labels, the grid as a set, the value-to-height rules, the nearest point under the pointer,
// its pens, and the numbers it writes, as tables. It links the plotter and the framework only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "framework/draw/recordingdc.h"
#include "plot/format.h"
#include "plot/plotbox.h"
#include "tests/graph/penuse.h"

namespace {
using Kind = CDCRecord::Kind;

std::vector<std::string> TextsOf(const CRecordingDC& dc)
{
    std::vector<std::string> out;
    for (const CDCRecord& r : dc.GetRecords())
        if (r.kind == Kind::textOut)
            out.push_back(std::to_string(r.x) + " " + std::to_string(r.y) + " " + r.text.str());
    return out;
}

// Every line as "x1,y1-x2,y2" in the colour given, sorted.
std::vector<std::string> LinesOf(const CRecordingDC& dc, COLORREF color)
{
    std::vector<std::string> lines;
    const auto& rec = dc.GetRecords();
    for (std::size_t i = 0; i + 1 < rec.size(); ++i)
        if (rec[i].kind == Kind::moveTo && rec[i + 1].kind == Kind::lineTo && rec[i + 1].crPenColor == color)
            lines.push_back(std::to_string(rec[i].x) + "," + std::to_string(rec[i].y) + "-" +
                            std::to_string(rec[i + 1].x) + "," + std::to_string(rec[i + 1].y));
    std::sort(lines.begin(), lines.end());
    return lines;
}
} // namespace

// Each axis' labels where the main screens' plotter puts its own, and the grid as a set.
TEST(PlotBox, AxesLabelsAndGrid)
{
    struct Case {
        const char* name;
        plot::VerticalAxis vertical;
        plot::HorizontalAxis horizontal;
        std::vector<std::string> expected; // the texts, sorted
    };
    const std::vector<Case> cases = {
        {"linear over positions",
         plot::VerticalAxis::Linear(500),
         plot::HorizontalAxis::Positions(1024, "[位置]"),
         {"1074 253    1024", "1134 253 [位置]"}},
        {"decades over frequency",
         plot::VerticalAxis::Decades(),
         plot::HorizontalAxis::Frequency(97700.0, false),
         {"50 77 1e0", "34 157 1e-10", "34 237 1e-20", "946 253   85488"}},
        {"decibels, tenfold",
         plot::VerticalAxis::Decibels(-120.0),
         plot::HorizontalAxis::Frequency(97700.0, true),
         {"50 77 0dB", "34 157 -60dB", "26 237 -120dB", "1074 253    9770"}},
        {"time",
         plot::VerticalAxis::Linear(1),
         plot::HorizontalAxis::Time(97700.0, 1024),
         {"58 237 -1", "66 157 0", "1074 253 0.01048", "1134 253 [s]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc;
        const plot::PlotBox box(80, 165);
        box.DrawAxes(&dc, c.vertical, c.horizontal);
        const std::vector<std::string> texts = TextsOf(dc);
        EXPECT_EQ(texts.size(), c.vertical.Labels().size() + 10);
        for (const std::string& t : c.expected)
            EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
        std::vector<std::string> grid = {"80,165-1104,165", "80,85-1104,85", "80,245-1104,245"};
        for (int i = 0; i <= 8; ++i)
            grid.push_back(std::to_string(80 + 128 * i) + ",85-" + std::to_string(80 + 128 * i) + ",245");
        std::sort(grid.begin(), grid.end());
        EXPECT_EQ(LinesOf(dc, plot::kGridColor), grid);
    }
}

// A value's height on each axis: linear as the main screens' rule, decades ten units a power
// of ten from 1e-10 on the zero line, decibels from 0 dB at the top to the floor at the bottom.
TEST(PlotBox, ValuesToHeights)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* axis;
        double v;
        int offset;
    };
    const plot::VerticalAxis linear = plot::VerticalAxis::Linear(1000);
    const plot::VerticalAxis decades = plot::VerticalAxis::Decades();
    const plot::VerticalAxis decibels = plot::VerticalAxis::Decibels(-100.0);
    const Case cases[] = {
        {"linear", 1000.0, -80}, {"linear", -500.0, 40}, {"linear", 1e300, -80},   {"linear", nan, 0},
        {"linear", 12.4, 0},     {"decades", 1.0, -80},  {"decades", 1e5, -80},    {"decades", nan, -80},
        {"decades", 1e-10, 0},   {"decades", 1e-15, 40}, {"decades", 0.0, 80},     {"decades", inf, -80},
        {"decibels", 0.0, -80},  {"decibels", -50.0, 0}, {"decibels", -100.0, 80}, {"decibels", -25.0, -40},
    };
    for (const Case& c : cases) {
        const std::string name = c.axis;
        const plot::VerticalAxis& axis = name == "linear" ? linear : name == "decades" ? decades : decibels;
        EXPECT_EQ(axis.Offset(c.v), c.offset) << c.axis << " " << c.v;
    }
    EXPECT_EQ(plot::LinearOffset(5.0, 0), 0);
    EXPECT_EQ(plot::NiceScale(0.0), 1);
    EXPECT_EQ(plot::NiceScale(501.0), 1000);
    EXPECT_EQ(plot::NiceScale(3e12), 2000000000);
    const double data[] = {-3.0, nan, inf, 2.0};
    EXPECT_EQ(plot::NiceScale(data, 4), 5);
}

// The point under the pointer: the nearest one drawn, -1 outside the box (its frame lines
// belong to it); in the tenfold view the last point stands for the rest of the box.
TEST(PlotBox, NearestPointAndItsPlace)
{
    const plot::PlotBox whole(80, 165);
    const plot::PlotBox tenfold(80, 165, true);
    struct Case {
        const plot::PlotBox& box;
        int x, y, index;
    };
    const Case cases[] = {
        {whole, 80, 85, 0},        {whole, 1104, 245, 1023}, {whole, 79, 165, -1},  {whole, 500, 84, -1},
        {whole, 500, 246, -1},     {whole, 1105, 165, -1},   {tenfold, 84, 165, 0}, {tenfold, 85, 165, 1},
        {tenfold, 1104, 165, 101}, {tenfold, 130, 165, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.box.IndexAt(CPoint(c.x, c.y)), c.index) << c.x << "," << c.y;
    EXPECT_EQ(whole.XOf(1023), 1103);
    EXPECT_EQ(tenfold.XOf(101), 1090);
    EXPECT_EQ(tenfold.XOf(102), -1);
    EXPECT_EQ(whole.XOf(-1), -1);
}

// Series and markers in pens of their own: the caller's pen is selected again, none is left.
TEST(PlotBox, SeriesAndMarkersLeaveTheCallersPen)
{
    std::vector<double> data(1024);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = std::sin(0.1 * static_cast<double>(i)) * 900.0;
    CPen caller(PS_SOLID, 3, RGB(1, 2, 3));
    CRecordingDC dc;
    dc.SelectObject(&caller);
    dc.ClearRecords();
    const plot::PlotBox box(80, 165, true);
    const plot::VerticalAxis axis = plot::VerticalAxis::Linear(1000);
    box.DrawAxes(&dc, axis, plot::HorizontalAxis::Positions(102, "[位置]"));
    box.DrawSeries(&dc, axis, data.data(), 2, plot::kRed);
    box.DrawMarker(&dc, 500, plot::kMarkerColor);
    const graphtest::PenUse use = graphtest::PensOf(dc);
    EXPECT_EQ(use.made, (std::vector<std::string>{"0 1 000080FF", "0 1 00C8C8C8", "0 2 000000FF"}));
    EXPECT_TRUE(use.linesInOwnPens);
    EXPECT_TRUE(use.noPenLeftAlive);
    EXPECT_EQ(dc.GetCurrentPen(), &caller);
    // 101 segments ten units apart; the marker beyond the last point stands on it.
    EXPECT_EQ(LinesOf(dc, plot::kRed).size(), 101U);
    EXPECT_EQ(LinesOf(dc, plot::kMarkerColor), (std::vector<std::string>{"1090,85-1090,246"}));
}

// A box with a margin: the frame 4 units outside the points on every side, its first and last
// columns moved out with it, the labels 4 units further off; a point on the area's edge falls
// inside, the margin belongs to the nearest point, and a value beyond is marked outside the
// frame. The sizes' axis: 0 at the bottom edge, the scale at the top, its half on the zero line.
TEST(PlotBox, AMarginKeepsEdgeValuesOffTheFrame)
{
    CRecordingDC dc;
    const plot::PlotBox box(80, 165, false, 4);
    const plot::VerticalAxis sizes = plot::VerticalAxis::Sizes(5);
    box.DrawAxes(&dc, sizes, plot::HorizontalAxis::Positions(1024, "[k]"));
    std::vector<std::string> grid = {"76,165-1108,165", "76,81-1108,81", "76,249-1108,249", "76,81-76,249",
                                     "1108,81-1108,249"};
    for (int i = 1; i < 8; ++i)
        grid.push_back(std::to_string(80 + 128 * i) + ",81-" + std::to_string(80 + 128 * i) + ",249");
    std::sort(grid.begin(), grid.end());
    EXPECT_EQ(LinesOf(dc, plot::kGridColor), grid);
    const std::vector<std::string> texts = TextsOf(dc);
    for (const char* t : {"62 77 5", "46 157 2.5", "62 237 0", "50 257       0", "1138 257 [k]"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;

    struct Case {
        double v;
        int offset, beyond;
    };
    const Case cases[] = {{0.0, 80, 0}, {2.5, 0, 0}, {5.0, -80, 0}, {1.0, 48, 0}, {7.0, -80, 1}, {-1.0, 80, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(sizes.Offset(c.v), c.offset) << c.v;
        EXPECT_EQ(sizes.Beyond(c.v), c.beyond) << c.v;
    }
    for (const auto& [x, y, index] : std::vector<std::tuple<int, int, int>>{
             {76, 165, 0}, {75, 165, -1}, {1108, 165, 1023}, {1109, 165, -1}, {500, 81, 420}, {500, 80, -1}})
        EXPECT_EQ(box.IndexAt(CPoint(x, y)), index) << x << "," << y;

    // The first point at the scale: its line from the area's top-left corner, the frame apart;
    // the value beyond at the last point marked over the frame's top.
    std::vector<double> data(1024, 0.0);
    data[0] = 5.0;
    data[1023] = 9.0;
    CRecordingDC series;
    box.DrawSeries(&series, sizes, data.data(), 1, plot::kBlue);
    const std::vector<std::string> lines = LinesOf(series, plot::kBlue);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "80,85-81,245"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1103,79-1103,75"), lines.end());
}

// The numbers on the pictures: the C library's formats, and words for what is not finite.
TEST(PlotFormat, NumbersAndTheirWords)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(plot::Int(-42).str(), "-42");
    EXPECT_EQ(plot::TickLabel(1024).str(), "   1024");
    EXPECT_EQ(plot::Sci(1234.5).str(), "1.23e+03");
    EXPECT_EQ(plot::Sci(1234.5, 4).str(), "1.2345e+03");
    EXPECT_EQ(plot::Sci(std::nan("")).str(), "NaN");
    EXPECT_EQ(plot::Sci(-inf).str(), "-∞");
    EXPECT_EQ(plot::Fixed(2.5, 0).str(), "2");
    EXPECT_EQ(plot::Fixed(inf, 3).str(), "∞");
    EXPECT_EQ(plot::Fixed(1e308, 0).str().size(), 309U);
}

namespace {
// The decibels' labels for a floor: 0 dB, a label every 20 dB over up to 160 dB (40 dB below
// that), the floor; each ends before the box, none over another, and a tick points at each one
// between the edges.
TEST(PlotBox, DecibelLabelsEveryTwentyOrFortyDb)
{
    struct Case {
        double floorDb;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {-60.0, {"0dB", "-20dB", "-40dB", "-60dB"}},
        {-160.0, {"0dB", "-20dB", "-40dB", "-60dB", "-80dB", "-100dB", "-120dB", "-140dB", "-160dB"}},
        {-320.0, {"0dB", "-40dB", "-80dB", "-120dB", "-160dB", "-200dB", "-240dB", "-280dB", "-320dB"}},
        // A floor raised where double precision ends: -200 dB is too near it for its label.
        {-213.6, {"0dB", "-40dB", "-80dB", "-120dB", "-160dB", "-214dB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.floorDb);
        const plot::VerticalAxis axis = plot::VerticalAxis::Decibels(c.floorDb);
        std::vector<std::string> texts;
        int lastY = -1000;
        for (const plot::VerticalAxis::Label& label : axis.Labels()) {
            texts.push_back(label.text.str());
            EXPECT_EQ(label.dx + plot::TextWidth(label.text), -plot::VerticalAxis::kLabelGap) << label.text.str();
            EXPECT_GE(label.dy, lastY + 16) << label.text.str();
            lastY = label.dy;
        }
        EXPECT_EQ(texts, c.texts);
        ASSERT_EQ(axis.Ticks().size(), c.texts.size() - 2);
        for (std::size_t i = 0; i < axis.Ticks().size(); ++i)
            EXPECT_EQ(axis.Ticks()[i], axis.Labels()[i + 1].dy + 8);
    }
}
} // namespace
