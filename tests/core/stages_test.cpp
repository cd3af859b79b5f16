// The steps of the transform as the stages window shows them, how exact the spectrum is, and
// the readout under the pointer: checked against the view's own transform, against
// butterflies worked by hand, and against references computed here another way.

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tavreldoc.h"
#include "framework/draw/recordingdc.h"
#include "tests/core/coretest.h"
#include "tests/core/shippeddata.h"
#include "tests/core/transformdata.h"
#include "inspect/model.h"
#include "view/stages.h"
#include "view/trigcheckpage.h"
#include "view/tavrelview.h"

namespace {

constexpr int N = FFT_SIZE;
using coretest::Buffer;
using coretest::ShippedFile;

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// The same bits, NaN payloads and signs included: the steps and the transform keep every sum
// and product in its written operand order, so even where NaNs meet they agree.
bool Same(double a, double b) { return Bits(a) == Bits(b); }

Buffer With(Buffer b, std::size_t at, double v)
{
    b[at] = v;
    return b;
}

// The 10-bit mirror of i.
int Reversed(int i)
{
    int r = 0;
    for (int bit = 0; bit < 10; ++bit)
        r |= ((i >> bit) & 1) << (9 - bit);
    return r;
}

// ---------------------------------------------------------------------------------------
// The steps

struct Case {
    const char* name;
    Buffer input;
    Buffer trig;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> HardCases()
{
    const double big = std::numeric_limits<double>::max() / 4;
    const double inf = std::numeric_limits<double>::infinity();
    Buffer signedZeros(N);
    for (int n = 0; n < N; ++n)
        signedZeros[static_cast<std::size_t>(n)] = n % 3 == 0 ? -0.0 : 0.0;
    Buffer zeroTable = coretest::TrigTable();
    for (int j = 0; j < N; j += 5)
        zeroTable[static_cast<std::size_t>(j)] = -0.0;
    return {
        {"ShippedData", ShippedFile("FloatingIn.txt"), ShippedFile("FloatingTri.txt")},
        {"Impulse", With(Buffer(N), 0, 1.0), coretest::TrigTable()},
        {"Constant", Buffer(N, 1.0), coretest::TrigTable()},
        {"RandomInputRandomTable", coretest::UniformBuffer(1, -3.0, 3.0), coretest::UniformBuffer(2, -1.0, 1.0)},
        {"NearOverflow", coretest::UniformBuffer(3, -big, big), coretest::TrigTable()},
        {"NotANumber", With(coretest::UniformBuffer(4, -1.0, 1.0), 17, std::nan("")), coretest::TrigTable()},
        {"Infinity", With(coretest::UniformBuffer(5, -1.0, 1.0), 600, -inf), coretest::TrigTable()},
        {"SignedZeros", signedZeros, zeroTable},
    };
}

class CoreStagesHardInputs : public ::testing::TestWithParam<Case> {};

// Step 10 is what FFT > run gives, and step 0 is the input in bit-reversed order.
TEST_P(CoreStagesHardInputs, LastStepIsTheViewsSpectrumAndFirstTheInputBitReversed)
{
    const Case& c = GetParam();
    CTavrelView view;
    std::copy(c.input.begin(), c.input.end(), view.m_dInput);
    std::copy(c.trig.begin(), c.trig.end(), view.m_dTrig);
    view.OnFftExecute();

    inspect::InspectionModel model;
    model.Load(view.m_dInput, view.m_dTrig, view.m_dSamplingRate);
    const inspect::Stages& stages = model.GetStages();
    const double* re = stages.GetReal(10);
    const double* im = stages.GetImag(10);
    for (int k = 0; k < N; ++k) {
        ASSERT_TRUE(Same(re[k], view.m_dReal[k])) << "real, bin " << k << ": " << re[k] << " " << view.m_dReal[k];
        ASSERT_TRUE(Same(im[k], view.m_dImag[k])) << "imag, bin " << k << ": " << im[k] << " " << view.m_dImag[k];
    }
    for (int i = 0; i < N; ++i) {
        ASSERT_EQ(Bits(stages.GetReal(0)[i]), Bits(c.input[static_cast<std::size_t>(Reversed(i))])) << i;
        ASSERT_EQ(Bits(stages.GetImag(0)[i]), Bits(0.0)) << i;
    }
    // Reading them again computes nothing.
    model.GetStages();
    EXPECT_EQ(model.GetStageComputations(), 1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, CoreStagesHardInputs, ::testing::ValuesIn(HardCases()),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// x[n] = n with a table whose quarter turn is exact: the first four positions worked by hand.
// Step 0 holds x[0], x[512], x[256], x[768] = 0, 512, 256, 768 there; stage 1 (w = 1) makes
// 512, -512, 1024, -512; stage 2 pairs 0 with 2 (w = 1) and 1 with 3 (w = T[256] + i T[768]
// = i): 1536, -512 - 512i, -512, -512 + 512i, the 4-point transform of 0, 256, 512, 768.
TEST(CoreStages, FirstButterfliesWorkedByHand)
{
    Buffer x(N);
    for (int n = 0; n < N; ++n)
        x[static_cast<std::size_t>(n)] = n;
    Buffer t = coretest::TrigTable();
    t[256] = 0.0;
    t[768] = 1.0;
    inspect::Stages stages;
    stages.Compute(x.data(), t.data());
    const auto at = [&](int step, int i) {
        return std::complex<double>(stages.GetReal(step)[i], stages.GetImag(step)[i]);
    };
    using C = std::complex<double>;
    const C step0[] = {C(0, 0), C(512, 0), C(256, 0), C(768, 0)};
    const C step1[] = {C(512, 0), C(-512, 0), C(1024, 0), C(-512, 0)};
    const C step2[] = {C(1536, 0), C(-512, -512), C(-512, 0), C(-512, 512)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(at(0, i), step0[i]) << i;
        EXPECT_EQ(at(1, i), step1[i]) << i;
        EXPECT_EQ(at(2, i), step2[i]) << i;
    }
}

// A middle stage from the one before it, butterfly by butterfly: stage 5 (m = 32, h = 16)
// pairs k with k + 16 (k mod 32 below 16) under the factor T[32 r] + i T[512 + 32 r], r = k mod 32.
TEST(CoreStages, MiddleStageIsItsButterfliesOnThePreviousStep)
{
    const Buffer x = ShippedFile("FloatingIn.txt");
    const Buffer t = ShippedFile("FloatingTri.txt");
    inspect::Stages stages;
    stages.Compute(x.data(), t.data());
    const double* re4 = stages.GetReal(4);
    const double* im4 = stages.GetImag(4);
    const double* re5 = stages.GetReal(5);
    const double* im5 = stages.GetImag(5);
    for (const int k : {0, 1, 15, 37, 490, 1007}) {
        SCOPED_TRACE(k);
        const int r = k % 32;
        const auto p = static_cast<std::size_t>(32 * r);
        const double wr = t[p];
        const double wi = t[p + 512];
        const double a = re4[k + 16] * wr;
        const double b = im4[k + 16] * wi;
        const double c = re4[k + 16] * wi;
        const double d = im4[k + 16] * wr;
        const double tr = a - b;
        const double ti = c + d;
        EXPECT_EQ(Bits(re5[k]), Bits(re4[k] + tr));
        EXPECT_EQ(Bits(re5[k + 16]), Bits(re4[k] - tr));
        EXPECT_EQ(Bits(im5[k]), Bits(im4[k] + ti));
        EXPECT_EQ(Bits(im5[k + 16]), Bits(im4[k] - ti));
    }
}

// What each step says it did: the span, the number of twiddle factors and their positions.
TEST(CoreStages, EachStepSaysWhatItDid)
{
    struct Row {
        int step;
        const char* line0;
        const char* line1;
    };
    const Row rows[] = {
        {0, "ステップ0: ビット反転の並べ替え(位置iに、iの10ビットを逆の順に並べた番号の標本を置く)",
         "回転因子はまだ使わない。虚数はすべて0"},
        {1, "ステップ1: 第1段のバタフライ演算(幅m=2。隣り合う2点を組にして512組を計算し、2点のDFTが512個できる)",
         "使う回転因子は1個: 三角関数の表のp=0(コサイン)とp+512=512(サイン)"},
        {3, "ステップ3: 第3段のバタフライ演算(幅m=8。4離れた2点を組にして512組を計算し、8点のDFTが128個できる)",
         "使う回転因子は4個: 三角関数の表のp=0, 128, 256, 384(コサイン)とp+512=512, 640, 768, 896(サイン)"},
        {6, "ステップ6: 第6段のバタフライ演算(幅m=64。32離れた2点を組にして512組を計算し、64点のDFTが16個できる)",
         "使う回転因子は32個: 三角関数の表のp=0, 16, 32, …, 496(コサイン)とp+512=512, 528, 544, …, 1008(サイン)"},
        {10,
         "ステップ10: 第10段のバタフライ演算(幅m=1024。512離れた2点を組にして512組を計算し、1024点のDFT、つまりスペクトルができる)",
         "使う回転因子は512個: 三角関数の表のp=0, 1, 2, …, 511(コサイン)とp+512=512, 513, 514, …, 1023(サイン)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CFftStages::DescribeStep(row.step, 0), CString(row.line0));
        EXPECT_EQ(CFftStages::DescribeStep(row.step, 1), CString(row.line1));
    }
}

// The picture of a step: its words, the two arrays in the plotter's box with array positions
// under it (the spectrum's frequencies at step 10), and the accuracy; before a load, what to do.
TEST(CoreStages, PictureShowsTheStepOrWhatToDoFirst)
{
    CTavrelDoc doc;
    CTavrelView view;
    doc.AddView(&view);
    const Buffer x = ShippedFile("FloatingIn.txt");
    const Buffer t = ShippedFile("FloatingTri.txt");
    std::copy(x.begin(), x.end(), view.m_dInput);
    std::copy(t.begin(), t.end(), view.m_dTrig);
    inspect::InspectionModel model;

    const auto texts = [&](int step) {
        CRecordingDC dc;
        CFftStages::Draw(&dc, model, step);
        std::vector<std::string> out;
        for (const CDCRecord& r : dc.GetRecords())
            if (r.kind == CDCRecord::Kind::textOut)
                out.push_back(std::to_string(r.x) + " " + std::to_string(r.y) + " " + r.text.str());
        return out;
    };
    const auto has = [](const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };

    // Nothing loaded: the window says how to begin.
    EXPECT_EQ(texts(3), (std::vector<std::string>{"50 50 入力波形と三角関数をまだ読み込んでいない",
                                                  "50 80 メニューのFFT→入力波形と三角関数の読込を選択"}));

    model.Load(view.m_dInput, view.m_dTrig, view.m_dSamplingRate);
    std::vector<std::string> step3 = texts(3);
    EXPECT_TRUE(has(step3, "50 10 " + CFftStages::DescribeStep(3, 0).str()));
    EXPECT_TRUE(has(step3, "50 35 " + CFftStages::DescribeStep(3, 1).str()));
    EXPECT_TRUE(has(step3, "100 60 この時点の配列(赤が実数、緑が虚数)"));
    EXPECT_TRUE(has(step3, "50 290 " + CFftStages::DescribeAccuracy(model.GetAccuracy(), 0).str()));
    EXPECT_TRUE(has(step3, "50 340 " + CFftStages::DescribeAccuracy(model.GetAccuracy(), 2).str()));
    // Positions along the axis, not seconds or hertz.
    EXPECT_TRUE(has(step3, "1074 253    1024"));
    EXPECT_TRUE(has(step3, "1134 253 [位置]"));
    EXPECT_FALSE(has(step3, "1134 253 [Hz]"));
    const std::vector<std::string> step10 = texts(10);
    EXPECT_TRUE(has(step10, "1134 253 [Hz]"));
    EXPECT_TRUE(has(step10, "1074 253   97700"));
    model.SetDisplay(true);
    EXPECT_TRUE(has(texts(3), "1074 253     102"));
    EXPECT_TRUE(has(texts(10), "1074 253    9770"));
    // The scale of each step fits its largest value: the bit-reversed sine stays within 1,
    // the spectrum's peak of about 500 within 500.
    EXPECT_EQ(CFftStages::GetScale(model.GetStages(), 0), 1);
    EXPECT_EQ(CFftStages::GetScale(model.GetStages(), 10), 500);
}

// ---------------------------------------------------------------------------------------
// Accuracy

// The direct sum again, one cosine and sine per product of the exact angle.
void DirectSum(const Buffer& x, std::vector<std::complex<long double>>& out)
{
    out.assign(N, {});
    for (int k = 0; k < N; ++k)
        for (int n = 0; n < N; ++n) {
            const long double angle = 2.0L * std::numbers::pi_v<long double> * ((n * k) % N) / N;
            out[static_cast<std::size_t>(k)] +=
                static_cast<long double>(x[static_cast<std::size_t>(n)]) * std::polar(1.0L, angle);
        }
}

// The table's transform by halves (recursive decimation in time), in long double: the same
// twiddle factors, T[p] + i T[512 + p] with p = j * 1024 / m, by another route.
std::vector<std::complex<long double>> Recursive(const std::vector<std::complex<long double>>& x, const Buffer& t)
{
    const std::size_t m = x.size();
    if (m == 1)
        return x;
    std::vector<std::complex<long double>> even(m / 2), odd(m / 2);
    for (std::size_t n = 0; n < m / 2; ++n) {
        even[n] = x[2 * n];
        odd[n] = x[2 * n + 1];
    }
    const auto e = Recursive(even, t);
    const auto o = Recursive(odd, t);
    std::vector<std::complex<long double>> out(m);
    for (std::size_t j = 0; j < m / 2; ++j) {
        const std::size_t p = j * N / m;
        const std::complex<long double> w(t[p], t[p + N / 2]);
        out[j] = e[j] + w * o[j];
        out[j + m / 2] = e[j] - w * o[j];
    }
    return out;
}

struct Figures {
    long double abs;
    long double rel;
};

Figures Against(const inspect::Stages& stages, const std::vector<std::complex<long double>>& ref)
{
    long double diff = 0;
    long double largest = 0;
    for (int k = 0; k < N; ++k) {
        const std::complex<long double> got(stages.GetReal(10)[k], stages.GetImag(10)[k]);
        diff = std::max(diff, std::abs(got - ref[static_cast<std::size_t>(k)]));
        largest = std::max(largest, std::abs(ref[static_cast<std::size_t>(k)]));
    }
    return {diff, diff / largest};
}

// On the shipped data the whole error is that of the table's single precision (relative about
// 5e-8), the rounding alone that of double arithmetic (about 1e-16); both agree with
// references computed here another way.
TEST(CoreStagesAccuracy, ShippedDataLieWhereSingleAndDoublePrecisionPutThem)
{
    const Buffer x = ShippedFile("FloatingIn.txt");
    const Buffer t = ShippedFile("FloatingTri.txt");
    inspect::InspectionModel model;
    model.Load(x.data(), t.data(), 97700.0);
    const inspect::Stages& stages = model.GetStages();
    const fft::Accuracy& a = model.GetAccuracy();

    EXPECT_GT(a.dWholeRel, 1e-8);
    EXPECT_LT(a.dWholeRel, 2e-7);
    EXPECT_GT(a.dRoundingRel, 1e-17);
    EXPECT_LT(a.dRoundingRel, 1e-15);

    std::vector<std::complex<long double>> direct;
    DirectSum(x, direct);
    const Figures whole = Against(stages, direct);
    EXPECT_NEAR(a.dWholeAbs, whole.abs, 1e-3L * whole.abs);
    EXPECT_NEAR(a.dWholeRel, whole.rel, 1e-3L * whole.rel);

    std::vector<std::complex<long double>> input(x.begin(), x.end());
    const Figures rounding = Against(stages, Recursive(input, t));
    EXPECT_NEAR(a.dRoundingAbs, rounding.abs, 1e-2L * rounding.abs);
    EXPECT_NEAR(a.dRoundingRel, rounding.rel, 1e-2L * rounding.rel);

    // The words beside the stages carry the figures.
    EXPECT_NE(CFftStages::DescribeAccuracy(a, 1).str().find("相対 " +
                                                            [&] {
                                                                char buf[32];
                                                                std::snprintf(buf, sizeof buf, "%.2e", a.dWholeRel);
                                                                return std::string(buf);
                                                            }()),
              std::string::npos)
        << CFftStages::DescribeAccuracy(a, 1).str();
}

// Zeros are exact; a NaN makes every figure not a number, and nothing fails.
TEST(CoreStagesAccuracy, ZerosAreExactAndNotANumberShows)
{
    inspect::InspectionModel model;
    const Buffer t = coretest::TrigTable();
    model.Load(Buffer(N).data(), t.data(), 97700.0);
    EXPECT_EQ(model.GetAccuracy().dWholeAbs, 0.0);
    EXPECT_EQ(model.GetAccuracy().dWholeRel, 0.0);
    EXPECT_EQ(model.GetAccuracy().dRoundingRel, 0.0);
    model.Load(With(Buffer(N), 3, std::nan("")).data(), t.data(), 97700.0);
    EXPECT_TRUE(std::isnan(model.GetAccuracy().dWholeAbs));
    EXPECT_TRUE(std::isnan(model.GetAccuracy().dRoundingRel));
}

// The words say which exact DFT the figures are measured against where it is not the
// program's own: a table of -sin, and a table of neither sign.
TEST(CoreStagesAccuracy, WordsNameTheExponentOfAnyOtherTable)
{
    inspect::InspectionModel model;
    const Buffer x = coretest::UniformBuffer(5, -0.5, 0.5);
    model.Load(x.data(), coretest::TrigTable().data(), 97700.0);
    const std::string plain = CFftStages::DescribeAccuracy(model.GetAccuracy(), 1).str();
    EXPECT_EQ(plain.substr(plain.size() - std::string("(表の単精度と double の丸めを合わせた誤差)").size()),
              "(表の単精度と double の丸めを合わせた誤差)");
    model.Load(x.data(), coretest::TrigTable(-1.0).data(), 97700.0);
    EXPECT_NE(CFftStages::DescribeAccuracy(model.GetAccuracy(), 1)
                  .str()
                  .find("(表の右半分は −sin なので、正確なDFTは負の指数"),
              std::string::npos);
    EXPECT_LT(model.GetAccuracy().dWholeRel, 1e-14);
    model.Load(x.data(), coretest::UniformBuffer(6, -1.0, 1.0).data(), 97700.0);
    EXPECT_NE(CFftStages::DescribeAccuracy(model.GetAccuracy(), 1)
                  .str()
                  .find("(表の右半分は sin にも −sin にも合わない。近い方の"),
              std::string::npos);
}

// The table check's words at an exact 0: the absolute error, in the summary and the row.
TEST(CoreTrigCheckPage, ExactZeroRowSaysItsAbsoluteError)
{
    Buffer t = coretest::TrigTable();
    for (double& v : t)
        v = static_cast<float>(v);
    t[256] = -4.37113883e-08; // cos(pi/2) as float arithmetic leaves it
    const inspect::TableCheck table = inspect::CheckTable(t.data());
    const std::string summary = CTrigCheckPage::DescribeSummary(table, 2).str();
    EXPECT_NE(summary.find("誤差の最大は256行の 絶対誤差 "), std::string::npos) << summary;
    EXPECT_NE(summary.find("(正確な値が0)"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("ulp"), std::string::npos) << summary;
    const std::string row = CTrigCheckPage::DescribeRow(table, 256).str();
    EXPECT_NE(row.find("(正確な値が0なので絶対誤差)"), std::string::npos) << row;
    EXPECT_NE(CTrigCheckPage::DescribeRow(table, 255).str().find(" ulp(単精度)"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// The readout under the pointer

class CoreReadout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Values that tell every buffer and every index apart.
        for (int k = 0; k < N; ++k) {
            view.m_dInput[k] = 0.5 * k;
            view.m_dTrig[k] = -0.25 * k;
            view.m_dReal[k] = 1000.0 + k;
            view.m_dImag[k] = -2000.0 - k;
            view.m_dPower[k] = 3.5 * k;
        }
    }
    std::string At(int x, int y) const { return view.ReadoutAt(CPoint(x, y)).str(); }

    CTavrelView view;
};

TEST_F(CoreReadout, InputScreenAtBothScalesAndAtTheEdges)
{
    EXPECT_EQ(At(143, 140), "") << "nothing is read on the start screen";
    view.m_bLoaded = TRUE;
    struct Row {
        BOOL x10;
        int x, y;
        const char* text;
    };
    const Row rows[] = {
        {FALSE, 80, 140, "入力波形 n=0: 時刻 0.00000000 s、値 0"},
        {FALSE, 80, 60, "入力波形 n=0: 時刻 0.00000000 s、値 0"},           // the top edge
        {FALSE, 1103, 220, "入力波形 n=1023: 時刻 0.01047083 s、値 511.5"}, // the last point, bottom edge
        {FALSE, 1104, 140, "入力波形 n=1023: 時刻 0.01047083 s、値 511.5"}, // the right edge
        {FALSE, 143, 390, "三角関数 n=63: 時刻 0.00064483 s、値 -15.75"},
        {FALSE, 79, 140, ""},   // left of the box
        {FALSE, 1105, 140, ""}, // right of it
        {FALSE, 500, 59, ""},   // above it
        {FALSE, 500, 221, ""},  // below it, between the two boxes
        {FALSE, 500, 309, ""},
        {FALSE, 500, 471, ""},
        {TRUE, 80, 140, "入力波形 n=0: 時刻 0.00000000 s、値 0"},
        {TRUE, 84, 140, "入力波形 n=0: 時刻 0.00000000 s、値 0"},
        {TRUE, 85, 140, "入力波形 n=1: 時刻 0.00001024 s、値 0.5"}, // nearer the next point
        {TRUE, 1090, 140, "入力波形 n=101: 時刻 0.00103378 s、値 50.5"},
        {TRUE, 1104, 310, "三角関数 n=101: 時刻 0.00103378 s、値 -25.25"},
        {TRUE, 1105, 140, ""},
    };
    for (const Row& row : rows) {
        view.m_bScaleX10 = row.x10;
        EXPECT_EQ(At(row.x, row.y), row.text) << row.x << "," << row.y << (row.x10 ? " x10" : "");
    }
}

TEST_F(CoreReadout, SpectrumScreenGivesBinFrequencyAndTheThreeValues)
{
    view.m_bLoaded = TRUE;
    view.m_bTransformed = TRUE;
    struct Row {
        BOOL x10;
        int x, y;
        const char* text;
    };
    const Row rows[] = {
        {FALSE, 80, 120, "スペクトル k=0: 周波数 0.00 Hz、実数 1000、虚数 -2000、パワー 0"},
        {FALSE, 143, 40, "スペクトル k=63: 周波数 6010.84 Hz、実数 1063、虚数 -2063、パワー 220.5"},
        {FALSE, 144, 200, "スペクトル k=64: 周波数 6106.25 Hz、実数 1064、虚数 -2064、パワー 224"},
        {FALSE, 1104, 370, "パワースペクトル k=1023: 周波数 97604.59 Hz、実数 2023、虚数 -3023、パワー 3580.5"},
        {FALSE, 143, 290, "パワースペクトル k=63: 周波数 6010.84 Hz、実数 1063、虚数 -2063、パワー 220.5"},
        {FALSE, 143, 39, ""},
        {FALSE, 143, 201, ""},
        {FALSE, 143, 289, ""},
        {FALSE, 143, 451, ""},
        {FALSE, 79, 370, ""},
        {TRUE, 710, 120, "スペクトル k=63: 周波数 6010.84 Hz、実数 1063、虚数 -2063、パワー 220.5"},
        {TRUE, 1104, 450, "パワースペクトル k=101: 周波数 9636.43 Hz、実数 1101、虚数 -2101、パワー 353.5"},
    };
    for (const Row& row : rows) {
        view.m_bScaleX10 = row.x10;
        EXPECT_EQ(At(row.x, row.y), row.text) << row.x << "," << row.y << (row.x10 ? " x10" : "");
    }
    // Neighbouring bins of the shipped spectrum read apart, each value to seven digits.
    const Buffer x = ShippedFile("FloatingIn.txt");
    const Buffer t = ShippedFile("FloatingTri.txt");
    std::copy(x.begin(), x.end(), view.m_dInput);
    std::copy(t.begin(), t.end(), view.m_dTrig);
    view.OnFftExecute();
    view.m_bScaleX10 = FALSE;
    EXPECT_NE(At(142, 120).substr(20), At(143, 120).substr(20));
    char want[160];
    std::snprintf(want, sizeof want, "パワー %.7g", view.m_dPower[63]);
    EXPECT_NE(At(143, 120).find(want), std::string::npos) << At(143, 120);
}

} // namespace

namespace {

// The zoom of a step's plot: every position it shows maps to an x in the box and back, the
// ones beyond it to nothing; a zoom about a position keeps it at the x it was asked for as
// near as the ends let it; the tenfold view zooms in to x16 and back to itself; a view moves
// to a position only when it does not show it.
TEST(CoreStepZoom, PositionsShownMapToTheBoxAndBackAndZoomsKeepTheirPosition)
{
    for (const bool tenfold : {false, true}) {
        CStepZoom zoom;
        EXPECT_FALSE(zoom.IsZoomed());
        EXPECT_EQ(zoom.IndexAt(tenfold, CPoint(80 + 300, 165)), tenfold ? 30 : 300);
        // In, one doubling at a time, about position 700 at x = 80 + 600, to the end and past it.
        int factor = 1;
        while (zoom.ZoomAbout(1, 700, 80 + 600, tenfold)) {
            factor = factor == 1 && tenfold ? 16 : factor * 2;
            SCOPED_TRACE(factor);
            ASSERT_EQ(zoom.GetFactor(), factor);
            EXPECT_EQ(zoom.GetSpan(), 1024 / factor);
            const int x = zoom.XOf(tenfold, 700);
            EXPECT_NEAR(x, 80 + 600, factor / 2);
            // Every position shown, and the ones either side of them.
            const int first = zoom.GetFirst();
            const int last = std::min(first + zoom.GetSpan(), 1023);
            for (int i = first; i <= last; ++i) {
                EXPECT_EQ(zoom.XOf(tenfold, i), 80 + (i - first) * factor);
                EXPECT_EQ(zoom.IndexAt(tenfold, CPoint(zoom.XOf(tenfold, i), 165)), i);
                if (i < first + zoom.GetSpan()) { // the one on the right edge has no room beyond it
                    EXPECT_EQ(zoom.IndexAt(tenfold, CPoint(zoom.XOf(tenfold, i) + (factor - 1) / 2, 100)), i);
                }
            }
            EXPECT_EQ(zoom.XOf(tenfold, first - 1), -1);
            EXPECT_EQ(zoom.XOf(tenfold, last + 1), -1);
            EXPECT_EQ(zoom.IndexAt(tenfold, CPoint(79, 165)), -1);
            EXPECT_EQ(zoom.IndexAt(tenfold, CPoint(80 + 1025, 165)), -1);
            EXPECT_EQ(zoom.IndexAt(tenfold, CPoint(300, 165 + 81)), -1);
        }
        EXPECT_EQ(zoom.GetFactor(), CStepZoom::kMaxFactor);
        EXPECT_FALSE(zoom.ZoomAbout(1000, 700, 80, tenfold));
        // Out by as many steps as it went in, all at once: the whole again.
        EXPECT_TRUE(zoom.ZoomAbout(-1000, 700, 80, tenfold));
        EXPECT_FALSE(zoom.IsZoomed());
        EXPECT_EQ(zoom.GetFirst(), 0);
        EXPECT_FALSE(zoom.Reset());
    }

    // At the ends the view stops at the first and the last positions.
    struct End {
        int index;
        int x;
        int first;
    };
    for (const End c : {End{3, 80 + 900, 0}, End{1020, 80, 1024 - 128}, End{512, 80 + 512, 512 - 64}}) {
        CStepZoom zoom;
        ASSERT_TRUE(zoom.ZoomAbout(3, c.index, c.x, false));
        EXPECT_EQ(zoom.GetFirst(), c.first) << c.index;
    }
    CStepZoom zoom;
    EXPECT_FALSE(zoom.Follow(900));
    ASSERT_TRUE(zoom.ZoomAbout(3, 512, 80 + 512, false));
    EXPECT_FALSE(zoom.Follow(500));
    EXPECT_TRUE(zoom.Follow(900));
    EXPECT_EQ(zoom.GetFirst(), 900 - 64);
    EXPECT_TRUE(zoom.Follow(1023));
    EXPECT_EQ(zoom.GetFirst(), 1024 - 128);
    // Moved along, it stops at the ends.
    EXPECT_FALSE(zoom.Pan(16));
    EXPECT_TRUE(zoom.Pan(-1000));
    EXPECT_EQ(zoom.GetFirst(), 0);
    EXPECT_TRUE(zoom.Pan(16));
    EXPECT_EQ(zoom.GetFirst(), 16);
    EXPECT_TRUE(zoom.Reset());
    EXPECT_FALSE(zoom.Pan(16));
}

} // namespace
