#include "inspect/explanation.h"

#include <algorithm>
#include <cstdio>

#include "fft/fftorder.h"
#include "fft/fpenv.h"
#include "inspect/stages.h"
#include "inspect/words.h"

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
    lines.push_back(Words("ステップ%1の位置%2(2進で%3)の値: 実数 = %4、虚数 = %5",
                          {s, Int(e.index), Bits10(e.index), Exact(e.re), Exact(e.im)}));
    if (e.step == 0) {
        lines.push_back(Words("入力の標本 n = %1(2進で%2、位置の10ビットを逆の順に並べた番号)をビット反転の並べ替えで置いたもの",
                              {Int(e.sample), Bits10(e.sample)}));
        lines.push_back(Words("標本の値: x = %1(虚数は0から始まる)", {Exact(e.input)}));
        return lines;
    }
    const std::string before = Int(e.step - 1);
    lines.push_back(Words(e.sum ? "第%1段の幅m=%2のバタフライ(上の位置k=%3、下の位置k+m/2=%4)の和として求めた"
                                : "第%1段の幅m=%2のバタフライ(上の位置k=%3、下の位置k+m/2=%4)の差として求めた",
                          {s, Int(e.span), Int(e.top), Int(e.bottom)}));
    lines.push_back(Words("回転因子: 三角関数の表のp=%1(コサイン) wr = %2、p+512=%3(サイン) wi = %4",
                          {Int(e.p), Exact(e.wr), Int(e.p + kHalf), Exact(e.wi)}));
    lines.push_back(Words("ステップ%1の上の値(位置%2): ar = %3、ai = %4", {before, Int(e.top), Exact(e.ar), Exact(e.ai)}));
    lines.push_back(
        Words("ステップ%1の下の値(位置%2): br = %3、bi = %4", {before, Int(e.bottom), Exact(e.br), Exact(e.bi)}));
    lines.push_back(
        Words("下の値と回転因子の積: tr = br×wr − bi×wi = %1、ti = br×wi + bi×wr = %2", {Exact(e.tr), Exact(e.ti)}));
    if (e.sum)
        lines.push_back(Words("和: 実数 = ar + tr = %1、虚数 = ai + ti = %2", {Exact(e.re), Exact(e.im)}));
    else
        lines.push_back(Words("差: 実数 = ar − tr = %1、虚数 = ai − ti = %2", {Exact(e.re), Exact(e.im)}));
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
