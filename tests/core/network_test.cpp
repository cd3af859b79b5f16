// The small networks: a group's network is, bit for bit, that piece of the 1024-point
// transform's steps; a network of its own is the N-point transform of the first N samples; the
// check of hand-worked values finds a planted slip at its butterfly and names it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "inspect/network.h"
#include "inspect/networkcheck.h"
#include "inspect/stages.h"
#include "tests/core/transformdata.h"

namespace {
using coretest::Buffer;
using inspect::Network;
using inspect::Slip;

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

int Log2(int n) { return std::countr_zero(static_cast<unsigned>(n)); }
} // namespace

// Every size, several groups, the shipped data and data of every bit pattern (NaNs and
// infinities among them): each node after each of the first log2 N steps holds the bits of its
// position in the 1024-point transform's steps, which the stages take from the transform's loops.
TEST(Network, AGroupIsThatPieceOfTheBigTransformBitForBit)
{
    const std::vector<std::pair<Buffer, Buffer>> data{
        {coretest::ShippedData("FloatingIn.txt"), coretest::ShippedData("FloatingTri.txt")},
        {coretest::RandomBits(29), coretest::TrigTable()},
        {coretest::UniformBuffer(7, -1.0, 1.0), coretest::TrigTable(-1.0)},
    };
    for (const auto& [x, t] : data) {
        inspect::Stages stages;
        stages.Compute(x.data(), t.data());
        for (int n : {4, 8, 16, 32}) {
            const int groups = fft::kSize / n;
            for (int g : {0, 1, 2, groups / 2 + 1, groups - 1}) {
                const Network net(n, Network::Input::group, g, x.data(), t.data());
                ASSERT_EQ(net.GetStages(), Log2(n));
                for (int s = 0; s <= net.GetStages(); ++s)
                    for (int j = 0; j < n; ++j) {
                        const int pos = net.BigPosition(j);
                        ASSERT_EQ(pos, g * n + j);
                        ASSERT_EQ(Bits(net.Real(s, j)), Bits(stages.GetReal(s)[pos]))
                            << "N " << n << " group " << g << " step " << s << " node " << j;
                        ASSERT_EQ(Bits(net.Imag(s, j)), Bits(stages.GetImag(s)[pos]))
                            << "N " << n << " group " << g << " step " << s << " node " << j;
                    }
                // The samples it takes: every stride-th from the group's first, which is the
                // group's number with its bits reversed.
                EXPECT_EQ(net.SampleOf(0), Network::Reversed(g, 10 - Log2(n)));
                EXPECT_EQ(net.SampleOf(1) - net.SampleOf(0), fft::kSize / n);
                for (int j = 0; j < n; ++j)
                    ASSERT_EQ(Bits(net.Real(0, j)), Bits(x[static_cast<std::size_t>(net.SampleAtNode(j))]));
            }
        }
    }
}

// A network of its own: the N-point transform of samples 0 to N - 1 with w^q read from the
// table at row q * 1024/N (the sine half of the table holds the rows below 512; w^(q + N/2)
// is -w^q), against the direct sum in long double.
TEST(Network, ItsOwnTransformIsTheNPointTransformOfTheFirstSamples)
{
    const Buffer x = coretest::UniformBuffer(3, -2.0, 2.0);
    for (const Buffer& t : {coretest::TrigTable(), coretest::TrigTable(-1.0), coretest::ShippedData("FloatingTri.txt")})
        for (int n : {4, 8, 16, 32}) {
            const Network net(n, Network::Input::own, 5, x.data(), t.data());
            EXPECT_EQ(net.SampleOf(n - 1), n - 1);
            const int stride = fft::kSize / n;
            auto w = [&](int q) {
                q %= n;
                const int sign = q >= n / 2 ? -1 : 1;
                q %= n / 2;
                return std::complex<long double>(sign * t[static_cast<std::size_t>(q * stride)],
                                                 sign * t[static_cast<std::size_t>(q * stride + 512)]);
            };
            for (int k = 0; k < n; ++k) {
                std::complex<long double> sum = 0.0L;
                for (int m = 0; m < n; ++m)
                    sum += static_cast<long double>(x[static_cast<std::size_t>(m)]) * w(m * k);
                const int s = net.GetStages();
                EXPECT_NEAR(net.Real(s, k), static_cast<double>(sum.real()), 1e-6) << "N " << n << " bin " << k;
                EXPECT_NEAR(net.Imag(s, k), static_cast<double>(sum.imag()), 1e-6) << "N " << n << " bin " << k;
            }
        }
}

// The butterflies: N/2 a stage, each node written by one, twiddles W_N^k at row k * 1024/N.
TEST(Network, ButterfliesAndTheirTwiddles)
{
    const Buffer x = coretest::UniformBuffer(1, -1.0, 1.0);
    const Buffer t = coretest::TrigTable();
    const Network net(8, Network::Input::group, 3, x.data(), t.data());
    ASSERT_EQ(net.ButterfliesOf(1).size(), 4u);
    ASSERT_EQ(net.ButterfliesOf(3).size(), 4u);
    const Network::Butterfly b = net.ButterflyOf(3, 7);
    EXPECT_EQ(b.top, 3);
    EXPECT_EQ(b.bottom, 7);
    EXPECT_EQ(b.k, 3);
    EXPECT_EQ(b.p, 384);
    const Network::Butterfly c = net.ButterflyOf(2, 1);
    EXPECT_EQ(c.top, 1);
    EXPECT_EQ(c.bottom, 3);
    EXPECT_EQ(c.k, 2);
    EXPECT_EQ(c.p, 256);
    EXPECT_EQ(Network::Bits(6, 3), "110");
    EXPECT_EQ(Network::Reversed(6, 3), 3);
    EXPECT_EQ(inspect::ShortValue(1.5, 0.0), "1.5");
    EXPECT_EQ(inspect::ShortValue(1.5, -0.25), "1.5-0.25i");
    const auto lines = inspect::NetworkLines(net, 3, 7);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_NE(lines[3].find("位置 31"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("W_8^3 = 表の行 384"), std::string::npos) << lines[4];
}

namespace {
// The right values of every node at steps 0 to nStep.
std::vector<inspect::HandValue> RightValues(const Network& net, int nStep)
{
    std::vector<inspect::HandValue> v;
    for (int s = 0; s <= nStep; ++s)
        for (int j = 0; j < net.GetSize(); ++j)
            v.push_back({s, j, net.Real(s, j), net.Imag(s, j), 0});
    return v;
}
inspect::HandValue& At(std::vector<inspect::HandValue>& v, int s, int j)
{
    for (auto& h : v)
        if (h.step == s && h.index == j)
            return h;
    throw std::out_of_range("no such value");
}
void Put(std::vector<inspect::HandValue>& v, int s, int j, const Network::Result& r, bool top)
{
    At(v, s, j).re = top ? r.topRe : r.bottomRe;
    At(v, s, j).im = top ? r.topIm : r.bottomIm;
}
} // namespace

// A table of planted slips in an 8-point network: each is found at its node and butterfly and
// named; right values are found right.
TEST(Network, TheCheckFindsEachPlantedSlipAtItsButterfly)
{
    const Buffer x = coretest::UniformBuffer(11, -1.0, 1.0);
    const Buffer t = coretest::TrigTable();
    const Network net(8, Network::Input::group, 5, x.data(), t.data());
    auto inputs = [&](int s, int j) {
        const Network::Butterfly b = net.ButterflyOf(s, j);
        return std::vector<double>{net.Real(s - 1, b.top),
                                   net.Imag(s - 1, b.top),
                                   net.Real(s - 1, b.bottom),
                                   net.Imag(s - 1, b.bottom),
                                   b.wr,
                                   b.wi};
    };
    auto with = [&](int s, int j, double wr, double wi) {
        const auto in = inputs(s, j);
        return Network::Compute(in[0], in[1], in[2], in[3], wr, wi);
    };
    struct Case {
        const char* name;
        int step, node;
        Slip slip;
        int row;
    };
    const Case cases[] = {
        {"right", 3, 0, Slip::none, -1},
        {"wrong row", 3, 6, Slip::wrongRow, 128},
        {"wrong sign", 3, 5, Slip::wrongSign, -1},
        {"swapped", 1, 4, Slip::swapped, -1},
        {"sum for difference", 2, 6, Slip::sumForDiff, -1},
        {"difference for sum", 3, 1, Slip::diffForSum, -1},
        {"no bit reversal", 0, 1, Slip::noBitReversal, -1},
    };
    for (const Case& c : cases) {
        std::vector<inspect::HandValue> v = RightValues(net, c.step);
        const Network::Butterfly b = net.ButterflyOf(c.step, c.node);
        const bool top = c.node == b.top;
        switch (c.slip) {
        case Slip::wrongRow: Put(v, c.step, c.node, with(c.step, c.node, t[128], t[128 + 512]), top); break;
        case Slip::wrongSign: Put(v, c.step, c.node, with(c.step, c.node, b.wr, -b.wi), top); break;
        case Slip::swapped:
            Put(v, c.step, b.top, with(c.step, c.node, b.wr, b.wi), false);
            Put(v, c.step, b.bottom, with(c.step, c.node, b.wr, b.wi), true);
            break;
        case Slip::sumForDiff:
        case Slip::diffForSum: Put(v, c.step, c.node, with(c.step, c.node, b.wr, b.wi), !top); break;
        case Slip::noBitReversal:
            for (int j = 0; j < 8; ++j)
                At(v, 0, j).re = x[static_cast<std::size_t>(net.SampleOf(j))];
            break;
        default: break;
        }
        const inspect::HandFinding f = inspect::CheckHandValues(net, v);
        EXPECT_EQ(f.slip, c.slip) << c.name;
        if (c.slip == Slip::none) {
            EXPECT_EQ(f.compared, static_cast<int>(v.size()));
            continue;
        }
        EXPECT_EQ(f.theirs.step, c.step) << c.name;
        EXPECT_EQ(f.theirs.index, c.slip == Slip::swapped ? b.top : c.node) << c.name;
        EXPECT_EQ(f.row, c.row) << c.name;
        if (c.step > 0) {
            EXPECT_EQ(f.butterfly.top, b.top) << c.name;
        }
        const auto lines = inspect::HandFindingLines(net, f);
        EXPECT_NE(lines[2].find("正しい値"), std::string::npos) << c.name;
    }
}

// The text the learner loads: a header, comments, blank lines and an imaginary part left out
// are read; a wrong line, a node out of the network and a node given twice are said.
TEST(Network, TheHandValuesAreReadAndBadLinesSaid)
{
    const Buffer x = coretest::UniformBuffer(1, -1.0, 1.0);
    const Buffer t = coretest::TrigTable();
    const Network net(4, Network::Input::own, 0, x.data(), t.data());
    std::vector<inspect::HandValue> v;
    std::string err;
    ASSERT_TRUE(inspect::ParseHandValues("step,index,real,imag\n# mine\n\n0, 1, 0.5\r\n2,3,1e-3,-2\n", net, v, err))
        << err;
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].line, 4);
    EXPECT_EQ(v[0].re, 0.5);
    EXPECT_EQ(v[1].im, -2.0);
    const std::pair<const char*, const char*> bad[] = {
        {"0,0,1\n0,1,x\n", "2 行目"},        {"3,0,1,0\n", "ステップは 0 から 2"},
        {"0,4,1,0\n", "節点は 0 から 3"},    {"0,1,1\n0,1,2\n", "1 行目にもあります"},
        {"# nothing\n", "一つもありません"},
    };
    for (const auto& [text, said] : bad) {
        EXPECT_FALSE(inspect::ParseHandValues(text, net, v, err)) << text;
        EXPECT_NE(err.find(said), std::string::npos) << err;
    }
}
