#include "inspect/explanation.h"

#include <algorithm>
#include <cstdio>

#include "fft/fftorder.h"
#include "fft/fpenv.h"
#include "inspect/stages.h"

namespace inspect {

using fft::kHalf;
using fft::kSize;
using fft::kStages;

namespace {
// A value with 17 significant digits: it reads back as the same double, -0 keeps its sign.
std::string Exact(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
std::string Int(int n) { return std::to_string(n); }
} // namespace

int BitReversed(int i)
{
    int r = 0;
    for (int bit = 0; bit < kStages; ++bit)
        r |= ((i >> bit) & 1) << (kStages - 1 - bit);
    return r;
}

std::string Bits10(int i)
{
    std::string s;
    for (int bit = kStages - 1; bit >= 0; --bit)
        s += ((i >> bit) & 1) != 0 ? '1' : '0';
    return s;
}

Explanation Explain(const Stages& stages, int nStep, int nIndex)
{
    Explanation e;
    e.step = std::clamp(nStep, 0, kStages);
    e.index = std::clamp(nIndex, 0, kSize - 1);
    e.re = stages.GetReal(e.step)[e.index];
    e.im = stages.GetImag(e.step)[e.index];
    if (e.step == 0) {
        e.sample = BitReversed(e.index);
        e.input = stages.GetInput()[e.sample];
        return e;
    }
    // Stage s pairs the positions that differ in bit s - 1 only; the one with that bit clear
    // is the top, and its place in its group of m picks the twiddle factor.
    e.span = 1 << e.step;
    const int h = e.span / 2;
    e.top = e.index & ~h;
    e.bottom = e.top + h;
    e.sum = e.index == e.top;
    e.p = (kSize / e.span) * (e.top % e.span);
    const double* trig = stages.GetTrig();
    e.wr = trig[e.p];
    e.wi = trig[e.p + kHalf];
    const double* re = stages.GetReal(e.step - 1);
    const double* im = stages.GetImag(e.step - 1);
    e.ar = re[e.top];
    e.ai = im[e.top];
    e.br = re[e.bottom];
    e.bi = im[e.bottom];
    // As the loops form them, operands in the same order (fft/fftorder.h).
    e.tr = fft::Mul(e.br, e.wr) - fft::Mul(e.bi, e.wi);
    e.ti = fft::Add(fft::Mul(e.br, e.wi), fft::Mul(e.bi, e.wr));
    return e;
}

std::vector<std::string> ExplanationLines(const Explanation& e)
{
    // Seventeen digits read back exactly only when they are rounded to nearest.
    const fft::DefaultFpEnvironment fpDefault;
    std::vector<std::string> lines;
    const std::string s = Int(e.step);
    lines.push_back("ステップ" + s + "の位置" + Int(e.index) + "(2進で" + Bits10(e.index) +
                    ")の値: 実数 = " + Exact(e.re) + "、虚数 = " + Exact(e.im));
    if (e.step == 0) {
        lines.push_back("入力の標本 n = " + Int(e.sample) + "(2進で" + Bits10(e.sample) +
                        "、位置の10ビットを逆の順に並べた番号)をビット反転の並べ替えで置いたもの");
        lines.push_back("標本の値: x = " + Exact(e.input) + "(虚数は0から始まる)");
        return lines;
    }
    const std::string before = "ステップ" + Int(e.step - 1);
    lines.push_back("第" + s + "段の幅m=" + Int(e.span) + "のバタフライ(上の位置k=" + Int(e.top) +
                    "、下の位置k+m/2=" + Int(e.bottom) + ")の" + (e.sum ? "和" : "差") + "として求めた");
    lines.push_back("回転因子: 三角関数の表のp=" + Int(e.p) + "(コサイン) wr = " + Exact(e.wr) +
                    "、p+512=" + Int(e.p + kHalf) + "(サイン) wi = " + Exact(e.wi));
    lines.push_back(before + "の上の値(位置" + Int(e.top) + "): ar = " + Exact(e.ar) + "、ai = " + Exact(e.ai));
    lines.push_back(before + "の下の値(位置" + Int(e.bottom) + "): br = " + Exact(e.br) + "、bi = " + Exact(e.bi));
    lines.push_back("下の値と回転因子の積: tr = br×wr − bi×wi = " + Exact(e.tr) +
                    "、ti = br×wi + bi×wr = " + Exact(e.ti));
    if (e.sum)
        lines.push_back("和: 実数 = ar + tr = " + Exact(e.re) + "、虚数 = ai + ti = " + Exact(e.im));
    else
        lines.push_back("差: 実数 = ar − tr = " + Exact(e.re) + "、虚数 = ai − ti = " + Exact(e.im));
    return lines;
}

std::vector<int> LinkedPositions(int nStep, int nIndex, int nOther)
{
    const int s = std::clamp(nStep, 0, kStages);
    const int t = std::clamp(nOther, 0, kStages);
    const int k = std::clamp(nIndex, 0, kSize - 1);
    // The stages between the two steps each pair positions that differ in one bit: bits lo
    // to hi - 1 run through every value, the others stay those of k.
    const int lo = std::min(s, t);
    const int hi = std::max(s, t);
    const int mask = ((1 << hi) - 1) ^ ((1 << lo) - 1);
    const int base = k & ~mask;
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(1) << (hi - lo));
    for (int j = 0; j < (1 << (hi - lo)); ++j)
        out.push_back(base + (j << lo));
    return out;
}

} // namespace inspect
