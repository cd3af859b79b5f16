// The pictures beside the main screens on data that used to run off them: a table with one
// row moved by 1000 ulps (its errors grow above 1e-6 through the steps), a table with a gross
// row (its error in double-precision ulps far beyond the 32-bit range) and a comparison with a
// spectrum that matches no form. Every text ends inside its picture and crosses no line of a
// box's frame or grid; every curve stays inside its box, or is marked where it leaves it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fft/compare.h"
#include "framework/draw/recordingdc.h"
#include "inspect/model.h"
#include "plot/format.h"
#include "plot/plotbox.h"
#include "view/comparepage.h"
#include "view/comparisonpicture.h"
#include "view/stages.h"
#include "view/steppicture.h"
#include "view/tablecheckpicture.h"
#include "view/trigcheckpage.h"

namespace {

constexpr int N = 1024;

// The shipped data: the 6000 Hz sine sampled at 97700 Hz and the table of cosines and sines.
std::vector<double> ReadColumn(const char* lpszName)
{
    std::vector<double> values;
    const std::string path = std::string(TAVREL_DATA_DIR) + "/" + lpszName;
    if (std::FILE* f = std::fopen(path.c_str(), "r")) {
        double v = 0.0;
        while (values.size() < N && std::fscanf(f, "%lf", &v) == 1)
            values.push_back(v);
        std::fclose(f);
    }
    values.resize(N, 0.0);
    return values;
}

struct Data {
    std::vector<double> input = ReadColumn("FloatingIn.txt");
    std::vector<double> table = ReadColumn("FloatingTri.txt");
};

struct Segment {
    int x0, y0, x1, y1;
    COLORREF color;
};

struct Drawn {
    std::vector<CDCRecord> texts;
    std::vector<Segment> lines;
};

Drawn Record(const CPicture& picture)
{
    CRecordingDC dc;
    picture.Draw(&dc);
    Drawn d;
    int x = 0, y = 0;
    for (const CDCRecord& r : dc.GetRecords()) {
        if (r.kind == CDCRecord::Kind::textOut)
            d.texts.push_back(r);
        if (r.kind == CDCRecord::Kind::lineTo)
            d.lines.push_back({x, y, r.x, r.y, r.crPenColor});
        if (r.kind == CDCRecord::Kind::moveTo || r.kind == CDCRecord::Kind::lineTo) {
            x = r.x;
            y = r.y;
        }
    }
    return d;
}

// What every picture keeps to: its texts inside it, none over a line of a box.
void ExpectTextsInside(const CPicture& picture, const Drawn& d)
{
    for (const CDCRecord& t : d.texts) {
        const int right = t.x + plot::TextWidth(t.text);
        EXPECT_GE(t.x, 0) << t.text.str();
        EXPECT_GE(t.y, 0) << t.text.str();
        EXPECT_LE(right, picture.GetWidth()) << t.text.str() << " at " << t.x;
        EXPECT_LE(t.y + 16, picture.GetHeight()) << t.text.str();
        for (const Segment& s : d.lines) {
            if (s.color != plot::kGridColor)
                continue;
            const bool crosses = std::min(s.x0, s.x1) < right && std::max(s.x0, s.x1) >= t.x &&
                                 std::min(s.y0, s.y1) < t.y + 16 && std::max(s.y0, s.y1) >= t.y;
            EXPECT_FALSE(crosses) << "\"" << t.text.str() << "\" at " << t.x << "," << t.y << " touches the line "
                                  << s.x0 << "," << s.y0 << "-" << s.x1 << "," << s.y1;
        }
    }
}

// The points of crColor within [x0, x1) drawn on the row y, and whether each has a mark of the
// same colour just above it (a value beyond the top of its box).
void ExpectTopEdgeMarked(const Drawn& d, COLORREF crColor, int x0, int x1, int y)
{
    for (const Segment& s : d.lines) {
        if (s.color != crColor || s.x1 < x0 || s.x1 >= x1 || s.y1 != y)
            continue;
        const bool marked = std::any_of(d.lines.begin(), d.lines.end(), [&](const Segment& m) {
            return m.color == crColor && m.x0 == s.x1 && m.x1 == s.x1 && std::max(m.y0, m.y1) < y;
        });
        EXPECT_TRUE(marked) << "the point at " << s.x1 << " is on the top edge " << y << " without a mark";
    }
}

// The highest point of crColor within the columns [x0, x1) and the rows [y0, y1).
int HighestPoint(const Drawn& d, COLORREF crColor, int x0, int x1, int y0, int y1)
{
    int top = std::numeric_limits<int>::max();
    for (const Segment& s : d.lines)
        for (const auto& [x, y] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}})
            if (s.color == crColor && x >= x0 && x < x1 && y >= y0 && y < y1)
                top = std::min(top, y);
    return top;
}

TEST(ClippedPictures, EveryTextInsideAndEveryCurveInItsBoxOrMarked)
{
    CStageSelection none;
    struct Case {
        const char* name;
        std::function<void(inspect::InspectionModel&)> setUp;
        std::function<std::unique_ptr<CPicture>(const inspect::InspectionModel&)> picture;
        std::function<void(const Drawn&)> check;
    };
    const Case cases[] = {
        {"a table row moved by 1000 ulps: the growth of the errors at step 10",
         [](inspect::InspectionModel& model) {
             Data data;
             const double v = data.table[64];
             data.table[64] = static_cast<float>(v + 1000.0 * std::ldexp(1.0, std::ilogb(v) - 23));
             model.Load(data.input.data(), data.table.data(), 97700.0);
             ASSERT_GT(model.GetStepErrors().errors.relWhole[10], 1e-6);
         },
         [&](const inspect::InspectionModel& model) { return std::make_unique<CStepSlidePicture>(model, 10, none); },
         [](const Drawn& d) {
             // The growth box: its top is its highest grey row in the columns 80 to 480 under the
             // step's errors; the red curve's highest point lies below it.
             const int below = CFftStages::kPictureHeight + 262;
             const int top = HighestPoint(d, plot::kGridColor, 80, 481, below, below + 121);
             ASSERT_EQ(top, below);
             EXPECT_GT(HighestPoint(d, plot::kRed, 80, 481, below, below + 121), top);
         }},
        {"a gross table row: its error in double-precision ulps",
         [](inspect::InspectionModel& model) {
             Data data;
             data.table[100] = 100.0;
             model.Load(data.input.data(), data.table.data(), 97700.0);
         },
         [](const inspect::InspectionModel& model) {
             return std::make_unique<CTableCheckPicture>(model, CTableCheckPicture::FirstRow(model));
         },
         [](const Drawn& d) {
             for (const int mid : {CTrigCheckPage::kSingleMidY, CTrigCheckPage::kDoubleMidY}) {
                 SCOPED_TRACE(mid);
                 // Inside the box: the gross row's point below the top edge, and a point on it
                 // (a row whose error is not finite: the one at cos(π/2), say) marked.
                 EXPECT_GT(HighestPoint(d, plot::kBlue, 180, 181, mid - 80, mid + 81), mid - 80);
                 ExpectTopEdgeMarked(d, plot::kBlue, 80, 1105, mid - 80);
             }
         }},
        {"a spectrum that matches no form well: the usual negative exponent, with noise on every bin",
         [](inspect::InspectionModel& model) {
             Data data;
             model.Load(data.input.data(), data.table.data(), 97700.0);
             std::mt19937 random(7);
             std::uniform_real_distribution<double> noise(-50.0, 50.0);
             std::string text;
             for (int k = 0; k < N; ++k) {
                 double re = 0.0, im = 0.0;
                 for (int n = 0; n < N; ++n) {
                     const double a = 2.0 * M_PI * ((n * k) % N) / N;
                     re += data.input[static_cast<std::size_t>(n)] * std::cos(a);
                     im -= data.input[static_cast<std::size_t>(n)] * std::sin(a);
                 }
                 text += std::to_string(k) + " " + std::to_string(re + noise(random)) + " " +
                         std::to_string(im + noise(random)) + "\n";
             }
             std::string error;
             ASSERT_TRUE(model.KeepComparison("noisy.txt", fft::ParseSpectrum(text), error)) << error;
             ASSERT_FALSE(model.GetComparison()->comparison.bFits);
         },
         [](const inspect::InspectionModel& model) {
             return std::make_unique<CComparisonPicture>(model, CComparisonPicture::FirstBin(model));
         },
         [](const Drawn& d) {
             // That no form fits is said (on a line too long for the picture unless it is
             // wrapped), and a difference beyond 1e0 would be marked above the box.
             EXPECT_TRUE(std::any_of(d.texts.begin(), d.texts.end(), [](const CDCRecord& t) {
                 return t.text.str().find("どの形にも合わない") != std::string::npos;
             }));
             const int top = CComparePage::kPlotMidY - 80;
             ExpectTopEdgeMarked(d, plot::kRed, 80, 1105, top);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inspect::InspectionModel model;
        c.setUp(model);
        if (::testing::Test::HasFatalFailure())
            return;
        const std::unique_ptr<CPicture> picture = c.picture(model);
        const Drawn drawn = Record(*picture);
        ExpectTextsInside(*picture, drawn);
        c.check(drawn);
    }
}

} // namespace
