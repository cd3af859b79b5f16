// A selected value of the steps: the words that say how it was computed, read back and
// combined here in double, give the value the step holds, bit for bit; step 0 names the
// bit-reversed sample; the positions linked to a value are those that a hand-worked case and
// a NaN sent through the transform's own loops give. Built with contraction off, so that the
// products and sums formed here are rounded one by one, as the transform's are.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tavreldoc.h"
#include "framework/draw/recordingdc.h"
#include "tests/core/shippeddata.h"
#include "tests/core/transformdata.h"
#include "fft/fftreference.h"
#include "inspect/explanation.h"
#include "inspect/model.h"
#include "view/selectionpane.h"
#include "inspect/stages.h"
#include "view/tavrelview.h"

namespace {

constexpr int N = FFT_SIZE;
using coretest::Buffer;

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }
// The same bits; two NaNs count as the same, since the words show no payload.
bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || Bits(a) == Bits(b); }

int Mirror(int i)
{
    int r = 0;
    for (int bit = 0; bit < 10; ++bit)
        if ((i & (1 << bit)) != 0)
            r |= 1 << (9 - bit);
    return r;
}

// The numbers of the words: for every "name = ... = value", the name before the first " = "
// and the value after the last one, read as C reads it; names that come twice keep both.
std::map<std::string, std::vector<double>> Numbers(const std::vector<std::string>& lines)
{
    std::map<std::string, std::vector<double>> out;
    for (const std::string& line : lines) {
        std::size_t from = 0;
        while (from < line.size()) {
            std::size_t end = line.find("、", from);
            if (end == std::string::npos)
                end = line.size();
            const std::string part = line.substr(from, end - from);
            const std::size_t first = part.find(" = ");
            if (first != std::string::npos) {
                const std::size_t space = part.rfind(' ', first - 1);
                const std::string name = part.substr(space == std::string::npos ? 0 : space + 1,
                                                     first - (space == std::string::npos ? 0 : space + 1));
                const std::string value = part.substr(part.rfind(" = ") + 3);
                out[name].push_back(std::strtod(value.c_str(), nullptr));
            }
            from = end + std::string("、").size();
        }
    }
    return out;
}

int Named(const std::vector<std::string>& lines, const char* pattern)
{
    std::smatch m;
    for (const std::string& line : lines)
        if (std::regex_search(line, m, std::regex(pattern)))
            return std::stoi(m[1].str());
    ADD_FAILURE() << "no " << pattern;
    return -1;
}

struct Case {
    const char* name;
    Buffer input;
    Buffer trig;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Buffer With(Buffer b, std::size_t at, double v)
{
    b[at] = v;
    return b;
}

std::vector<Case> Cases()
{
    const double inf = std::numeric_limits<double>::infinity();
    Buffer signedZeros(N);
    for (int n = 0; n < N; ++n)
        signedZeros[static_cast<std::size_t>(n)] = n % 3 == 0 ? -0.0 : 0.0;
    Buffer zeroTable = coretest::TrigTable();
    for (int j = 0; j < N; j += 5)
        zeroTable[static_cast<std::size_t>(j)] = -0.0;
    return {
        {"ShippedData", coretest::ShippedFile("FloatingIn.txt"), coretest::ShippedFile("FloatingTri.txt")},
        {"RandomInputRandomTable", coretest::UniformBuffer(11, -3.0, 3.0), coretest::UniformBuffer(12, -1.0, 1.0)},
        {"NaNAndInfinity", With(With(coretest::UniformBuffer(13, -1.0, 1.0), 1, std::nan("")), 640, -inf),
         coretest::TrigTable()},
        {"SignedZeros", signedZeros, zeroTable},
        {"AnyBits", coretest::RandomBits(14), coretest::RandomBits(15)},
    };
}

class CoreSelectionInputs : public ::testing::TestWithParam<Case> {};

TEST_P(CoreSelectionInputs, WordsCombinedInDoubleGiveTheSelectedValueBitForBit)
{
    const Case& c = GetParam();
    inspect::Stages stages;
    stages.Compute(c.input.data(), c.trig.data());
    const int pairs[][2] = {{0, 0},  {0, 5},   {0, 1023}, {1, 0},  {1, 1},   {2, 6},    {3, 5},    {5, 37},
                            {5, 53}, {7, 300}, {9, 700},  {10, 0}, {10, 63}, {10, 512}, {10, 961}, {10, 1023}};
    for (const auto& pair : pairs) {
        const int s = pair[0];
        const int i = pair[1];
        SCOPED_TRACE("step " + std::to_string(s) + " position " + std::to_string(i));
        const std::vector<std::string> lines = inspect::ExplanationLines(inspect::Explain(stages, s, i));
        auto v = Numbers(lines);
        const double re = stages.GetReal(s)[i];
        const double im = stages.GetImag(s)[i];
        ASSERT_FALSE(v["実数"].empty());
        for (const double shown : v["実数"])
            EXPECT_TRUE(Same(shown, re)) << shown << " " << re;
        for (const double shown : v["虚数"])
            EXPECT_TRUE(Same(shown, im)) << shown << " " << im;
        if (s == 0) {
            // The sample of the mirrored 10 bits, and those bits written out.
            const int n = Mirror(i);
            ASSERT_EQ(v["n"].size(), 1U);
            EXPECT_EQ(v["n"][0], n);
            EXPECT_TRUE(Same(v["x"].at(0), c.input[static_cast<std::size_t>(n)]));
            EXPECT_TRUE(Same(v["x"].at(0), re));
            EXPECT_NE(lines[1].find(inspect::Bits10(n)), std::string::npos) << lines[1];
            continue;
        }
        const int m = 1 << s;
        const int top = Named(lines, "上の位置k=([0-9]+)");
        const int bottom = Named(lines, "k\\+m/2=([0-9]+)");
        const int p = Named(lines, "表のp=([0-9]+)");
        EXPECT_TRUE(i == top || i == bottom);
        EXPECT_EQ(bottom - top, m / 2);
        EXPECT_EQ(top % m < m / 2, true);
        // The inputs are those of the step before, the factor the table's entries p and p + 512.
        const double* re0 = stages.GetReal(s - 1);
        const double* im0 = stages.GetImag(s - 1);
        const double ar = v["ar"].at(0), ai = v["ai"].at(0), br = v["br"].at(0), bi = v["bi"].at(0);
        const double wr = v["wr"].at(0), wi = v["wi"].at(0);
        EXPECT_TRUE(Same(ar, re0[top]) && Same(ai, im0[top]) && Same(br, re0[bottom]) && Same(bi, im0[bottom]));
        EXPECT_TRUE(Same(wr, c.trig[static_cast<std::size_t>(p)]) &&
                    Same(wi, c.trig[static_cast<std::size_t>(p + 512)]));
        // The products as the words write them, then the sum or the difference.
        const double tr = br * wr - bi * wi;
        const double ti = br * wi + bi * wr;
        EXPECT_TRUE(Same(v["tr"].at(0), tr)) << v["tr"][0] << " " << tr;
        EXPECT_TRUE(Same(v["ti"].at(0), ti)) << v["ti"][0] << " " << ti;
        const bool sum = lines.back().rfind("和: ", 0) == 0;
        EXPECT_EQ(sum, i == top) << lines.back();
        EXPECT_TRUE(Same(sum ? ar + tr : ar - tr, re));
        EXPECT_TRUE(Same(sum ? ai + ti : ai - ti, im));
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, CoreSelectionInputs, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The whole words of two values of the shipped data, as a learner reads them.
TEST(CoreSelection, WordsOfAFirstStepAndAMiddleStepValue)
{
    const Buffer x = coretest::ShippedFile("FloatingIn.txt");
    const Buffer t = coretest::ShippedFile("FloatingTri.txt");
    inspect::Stages stages;
    stages.Compute(x.data(), t.data());
    const std::vector<std::string> step0 = inspect::ExplanationLines(inspect::Explain(stages, 0, 5));
    ASSERT_EQ(step0.size(), 3U);
    EXPECT_EQ(step0[0].substr(0, step0[0].find(": ")), "ステップ0の位置5(2進で0000000101)の値");
    EXPECT_EQ(
        step0[1],
        "入力の標本 n = 640(2進で1010000000、位置の10ビットを逆の順に並べた番号)をビット反転の並べ替えで置いたもの");
    const std::vector<std::string> step3 = inspect::ExplanationLines(inspect::Explain(stages, 3, 5));
    ASSERT_EQ(step3.size(), 7U);
    EXPECT_EQ(step3[1], "第3段の幅m=8のバタフライ(上の位置k=1、下の位置k+m/2=5)の差として求めた");
    // Position 1 of its group of 8: the table's entry 128 and 640, a turn of an eighth.
    EXPECT_EQ(step3[2].substr(0, step3[2].find(" wr")), "回転因子: 三角関数の表のp=128(コサイン)");
    EXPECT_EQ(step3[3].substr(0, step3[3].find(": ")), "ステップ2の上の値(位置1)");
    EXPECT_EQ(step3[4].substr(0, step3[4].find(": ")), "ステップ2の下の値(位置5)");
    EXPECT_EQ(step3[6].substr(0, step3[6].find(" = ")), "差: 実数");
    // Out of range, the nearest value.
    EXPECT_EQ(inspect::ExplanationLines(inspect::Explain(stages, 11, 2000)),
              inspect::ExplanationLines(inspect::Explain(stages, 10, 1023)));
}

// Worked by hand: position 5 at step 3 comes from 1 and 5 at step 2 (stage 3 pairs k with
// k + 4), from 1, 3, 5, 7 at step 1 (stage 2 pairs k with k + 2), from 0 to 7 at step 0; and
// position 5 at step 0 goes to 4, 5 (stage 1), to 4 to 7 (stage 2), to 0 to 7 (stage 3).
TEST(CoreSelection, LinkedPositionsWorkedByHand)
{
    using V = std::vector<int>;
    EXPECT_EQ(inspect::LinkedPositions(3, 5, 3), V{5});
    EXPECT_EQ(inspect::LinkedPositions(3, 5, 2), (V{1, 5}));
    EXPECT_EQ(inspect::LinkedPositions(3, 5, 1), (V{1, 3, 5, 7}));
    EXPECT_EQ(inspect::LinkedPositions(3, 5, 0), (V{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(inspect::LinkedPositions(0, 5, 1), (V{4, 5}));
    EXPECT_EQ(inspect::LinkedPositions(0, 5, 2), (V{4, 5, 6, 7}));
    EXPECT_EQ(inspect::LinkedPositions(0, 5, 3), (V{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(inspect::LinkedPositions(10, 700, 0).size(), 1024U);
    EXPECT_EQ(inspect::LinkedPositions(4, 700, 9).size(), 32U);
}

// A NaN placed by the permutation at position q of step 0 reaches exactly the positions that
// q feeds at every later step, through the transform's own loops; so the positions feeding a
// value at step 0 are the q whose NaN reaches it.
TEST(CoreSelection, LinkedPositionsAreWhereANaNGoes)
{
    const Buffer t = coretest::TrigTable();
    const int probes[][2] = {{7, 300}, {10, 63}, {4, 1000}};
    std::vector<std::vector<int>> feeding(std::size(probes));
    for (int q = 0; q < N; ++q) {
        Buffer x = coretest::UniformBuffer(21, -1.0, 1.0);
        x[static_cast<std::size_t>(Mirror(q))] = std::nan("");
        std::vector<std::vector<int>> reached(fft::kStages + 1);
        Buffer re(N), im(N), pw(N);
        fft::ReferenceFft(x.data(), t.data(), re.data(), im.data(), pw.data(),
                          [&](int step, const double* fr, const double* fi) {
                              for (int k = 0; k < N; ++k)
                                  if (std::isnan(fr[k]) || std::isnan(fi[k]))
                                      reached[static_cast<std::size_t>(step)].push_back(k);
                          });
        if (q == 0 || q == 5 || q == 777 || q == 1023) {
            for (int step = 0; step <= fft::kStages; ++step) {
                ASSERT_EQ(reached[static_cast<std::size_t>(step)], inspect::LinkedPositions(0, q, step))
                    << "q " << q << " step " << step;
            }
        }
        for (std::size_t p = 0; p < std::size(probes); ++p) {
            const auto& at = reached[static_cast<std::size_t>(probes[p][0])];
            if (std::find(at.begin(), at.end(), probes[p][1]) != at.end())
                feeding[p].push_back(q);
        }
    }
    for (std::size_t p = 0; p < std::size(probes); ++p)
        EXPECT_EQ(feeding[p], inspect::LinkedPositions(probes[p][0], probes[p][1], 0)) << probes[p][0];
}

// The marks on a step's picture: a blue line through the box at the selected position of its
// own step, faint ticks at the linked positions of other steps, none before a selection.
TEST(CoreSelection, MarksOnThePlotOfEachStep)
{
    const std::vector<double> zeros(N, 0.0);
    inspect::InspectionModel model;
    model.Load(zeros.data(), zeros.data(), 97700.0);
    CStageSelection sel;
    const auto lines = [&](int shown) {
        CRecordingDC dc;
        sel.DrawMarks(&dc, model, shown);
        std::vector<std::string> out;
        for (const CDCRecord& r : dc.GetRecords())
            if (r.kind == CDCRecord::Kind::lineTo || r.kind == CDCRecord::Kind::moveTo)
                out.push_back(std::to_string(r.x) + "," + std::to_string(r.y));
        return out;
    };
    // The line at x, then a triangle pointing at it from each edge: rows 1 to 8 inside the box,
    // each one narrower, the last one point.
    const auto marked = [](int x) {
        std::vector<std::string> out{std::to_string(x) + ",85", std::to_string(x) + ",245"};
        for (int d = 1; d <= 8; ++d)
            for (const int y : {85 + d, 245 - d}) {
                out.push_back(std::to_string(x - (8 - d)) + "," + std::to_string(y));
                out.push_back(std::to_string(x + (8 - d)) + "," + std::to_string(y));
            }
        return out;
    };
    EXPECT_TRUE(lines(3).empty());
    sel.Select(3, 5);
    EXPECT_EQ(lines(3), marked(85));
    // Step 2: positions 1 and 5, a tick at the top and one at the bottom of each.
    EXPECT_EQ(lines(2),
              (std::vector<std::string>{"81,85", "81,95", "81,235", "81,245", "85,85", "85,95", "85,235", "85,245"}));
    EXPECT_EQ(lines(4).size(), 8U);
    // The tenfold view draws position 5 ten units on; position 200 is off its axis.
    model.SetDisplay(true);
    EXPECT_EQ(lines(3), marked(130));
    sel.Select(3, 200);
    EXPECT_TRUE(lines(3).empty());
    EXPECT_EQ(CStageSelection::PositionAt(model, CPoint(130, 165)), 5);
    EXPECT_EQ(CStageSelection::PositionAt(model, CPoint(1104, 165)), 101);
    model.SetDisplay(false);
    EXPECT_EQ(CStageSelection::PositionAt(model, CPoint(80, 85)), 0);
    EXPECT_EQ(CStageSelection::PositionAt(model, CPoint(1104, 245)), 1023);
    EXPECT_EQ(CStageSelection::PositionAt(model, CPoint(79, 165)), -1);
    EXPECT_EQ(CStageSelection::PositionAt(model, CPoint(500, 84)), -1);
    EXPECT_EQ(CStageSelection::PositionAt(model, CPoint(500, 246)), -1);
    const inspect::InspectionModel nothingLoaded;
    EXPECT_EQ(CStageSelection::PositionAt(nothingLoaded, CPoint(500, 165)), -1);
}

// The diagram of a value at step 6: 1 + 2 + 4 + 8 + 16 nodes over steps 2 to 6, each the
// input of its parent's butterfly, and a click on a node's text finds that node.
TEST(CoreSelection, DiagramTreeGoesBackFourSteps)
{
    CStageSelection sel;
    sel.Select(6, 37);
    const std::vector<CStageSelection::Node> nodes = sel.DiagramNodes();
    ASSERT_EQ(nodes.size(), 31U);
    std::map<int, std::vector<int>> byStep;
    for (const CStageSelection::Node& n : nodes) {
        byStep[n.step].push_back(n.index);
        if (n.parent >= 0) {
            const CStageSelection::Node& to = nodes[static_cast<std::size_t>(n.parent)];
            EXPECT_EQ(to.step, n.step + 1);
            // The two inputs of the butterfly differ from its outputs in that stage's bit only.
            EXPECT_EQ((n.index ^ to.index) & ~(1 << n.step), 0);
            EXPECT_GT(to.x, n.x);
        }
        int step = -1;
        int index = -1;
        EXPECT_TRUE(sel.NodeAt(CPoint(n.x + 3, n.y + 8), step, index));
        EXPECT_EQ(step, n.step);
        EXPECT_EQ(index, n.index);
    }
    for (auto& [step, positions] : byStep) {
        std::sort(positions.begin(), positions.end());
        EXPECT_EQ(positions, inspect::LinkedPositions(6, 37, step)) << step;
    }
    int step = -1;
    int index = -1;
    EXPECT_FALSE(sel.NodeAt(CPoint(5, 5), step, index));
    sel.Select(2, 3);
    EXPECT_EQ(sel.DiagramNodes().size(), 7U);
    sel.Select(0, 3);
    EXPECT_TRUE(sel.DiagramNodes().empty());
}

// The pane: what to do, then the words of the value and the diagram's heading and nodes.
TEST(CoreSelection, PaneShowsTheWordsAndTheDiagram)
{
    const Buffer x = coretest::ShippedFile("FloatingIn.txt");
    const Buffer t = coretest::ShippedFile("FloatingTri.txt");
    inspect::InspectionModel model;
    model.Load(x.data(), t.data(), 97700.0);
    const inspect::Stages& stages = model.GetStages();
    CStageSelection sel;
    const auto texts = [&] {
        CRecordingDC dc;
        sel.DrawPane(&dc, model);
        std::vector<std::string> out;
        for (const CDCRecord& r : dc.GetRecords())
            if (r.kind == CDCRecord::Kind::textOut)
                out.push_back(r.text.str());
        return out;
    };
    EXPECT_EQ(texts().front(), "プロットをクリックすると、その位置の値がどう計算されたかをここに表示する");
    sel.Select(10, 63);
    const std::vector<std::string> shown = texts();
    const std::vector<std::string> words = inspect::ExplanationLines(inspect::Explain(stages, 10, 63));
    ASSERT_GT(shown.size(), words.size());
    EXPECT_TRUE(std::equal(words.begin(), words.end(), shown.begin()));
    EXPECT_EQ(shown[words.size()].rfind("この値をさかのぼる木(ステップ6から10まで。", 0), 0U) << shown[words.size()];
    char node[64];
    std::snprintf(node, sizeof node, "63: %.3g,%.3g", stages.GetReal(10)[63], stages.GetImag(10)[63]);
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::string(node)), shown.end()) << node;
    // Stage 10 pairs 63 with 575 under the table's entry 63; 63 is the sum.
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::string("p=63")), shown.end());
    sel.Select(10, 575);
    const std::vector<std::string> bottom = texts();
    EXPECT_NE(std::find(bottom.begin(), bottom.end(), std::string("−p=63")), bottom.end());
}

} // namespace
