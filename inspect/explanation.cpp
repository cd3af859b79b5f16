/*
 * Works out how one value of a 1024-point FFT came about and puts it into sentences, for double
 * and for fixed-point arithmetic. Explain and ExplainFixed find the butterfly that wrote a
 * position at a step and gather its inputs, twiddle factor and intermediate values;
 * ExplanationLines and FixedExplanationLines turn that record into text. Step 0 is the
 * bit-reversed input and has no butterfly, so all four stop early there. LinkedPositions stands
 * apart: it tells which positions of one step are connected with a position of another.
 */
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
    // The longest finite result has a sign, 17 digits, a point and an exponent such as e-308: 24
    // characters, so 40 bytes are enough.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
std::string Int(int n) { return std::to_string(n); }
} // namespace

int BitReversed(int i)
{
    // Bit 0 moves to bit 9, bit 1 to bit 8 and so on: 1 becomes 512 and 6 becomes 384. Applied
    // twice, it gives the position back.
    int r = 0;
    for (int bit = 0; bit < kStages; ++bit)
        r |= ((i >> bit) & 1) << (kStages - 1 - bit);
    return r;
}

std::string Bits10(int i)
{
    // Highest bit first, with leading zeros kept: 6 gives 0000000110.
    std::string s;
    for (int bit = kStages - 1; bit >= 0; --bit)
        s += ((i >> bit) & 1) != 0 ? '1' : '0';
    return s;
}

Explanation Explain(const Stages& stages, int nStep, int nIndex)
{
    Explanation e;
    // A step or position out of range moves to the nearest valid one, which keeps the array reads
    // below in bounds.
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
    // Step 3, position 13: the span is 8 and h is 4, so the top is 9 and the bottom 13, the value
    // is the difference, and p = 128 * (9 % 8) = 128.
    const int h = e.span / 2;
    e.top = e.index & ~h;
    e.bottom = e.top + h;
    e.sum = e.index == e.top;
    e.p = (kSize / e.span) * (e.top % e.span);
    const double* trig = stages.GetTrig();
    // Cosines fill the first half of the table and sines follow kHalf later. The top's place in
    // its group is below h, so p stays below kHalf.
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

namespace {
// Numbers reach snprintf as text through %s, which avoids a 64-bit format specifier that differs
// between platforms. The temporary strings live until the call returns.
std::string I64(std::int64_t v) { return std::to_string(v); }

// v brought into the W-bit range as FixedFft brings it, counted in e.
std::int64_t Fit(std::int64_t v, int nBits, bool bSaturate, FixedExplanation& e)
{
    // For 16 bits the range is -32768 to 32767. Saturated, 40000 becomes 32767; wrapped, its low
    // 16 bits are still 40000, which is at least 32768, so 65536 comes off and -25536 remains.
    const std::int64_t lo = -(std::int64_t{1} << (nBits - 1));
    const std::int64_t hi = (std::int64_t{1} << (nBits - 1)) - 1;
    if (v >= lo && v <= hi)
        return v;
    if (bSaturate) {
        ++e.saturated;
        return v < lo ? lo : hi;
    }
    ++e.wrapped;
    const std::uint64_t low = static_cast<std::uint64_t>(v) & ((std::uint64_t{1} << nBits) - 1);
    return low >= (std::uint64_t{1} << (nBits - 1)) ? static_cast<std::int64_t>(low - (std::uint64_t{1} << nBits))
                                                     : static_cast<std::int64_t>(low);
}
} // namespace

// The choice must be the one the transform was made with: re and im are read from its record,
// while resultRe and resultIm are worked out again here from the step before.
FixedExplanation ExplainFixed(const fft::FixedTransform& fixed, const fft::FixedChoice& choice, int nStep, int nIndex)
{
    FixedExplanation e;
    e.step = std::clamp(nStep, 0, kStages);
    e.index = std::clamp(nIndex, 0, kSize - 1);
    // The steps lie end to end, kSize values each: step 2, position 5 is element 2053.
    const auto at = [](int step, int i) { return static_cast<std::size_t>(step) * kSize + static_cast<std::size_t>(i); };
    e.re = fixed.real[at(e.step, e.index)];
    e.im = fixed.imag[at(e.step, e.index)];
    if (e.step == 0) {
        e.sample = BitReversed(e.index);
        return e;
    }
    const int F = fft::FractionBits(choice);
    const int W = F + 1;
    const int span = 1 << e.step;
    const int h = span / 2;
    e.top = e.index & ~h;
    e.bottom = e.top + h;
    e.sum = e.index == e.top;
    e.p = (kSize / span) * (e.top % span);
    // Stages count from 1 and the array from 0, so the stage that produced step s is entry s - 1.
    e.halve = choice.halve[static_cast<std::size_t>(e.step - 1)];
    e.wr = fixed.table[static_cast<std::size_t>(e.p)];
    e.wi = fixed.table[static_cast<std::size_t>(e.p + kHalf)];
    e.ar = fixed.real[at(e.step - 1, e.top)];
    e.ai = fixed.imag[at(e.step - 1, e.top)];
    e.br = fixed.real[at(e.step - 1, e.bottom)];
    e.bi = fixed.imag[at(e.step - 1, e.bottom)];
    // The order matters: products 0 and 1 form tr, 2 and 3 form ti, and FixedExplanationLines
    // prints them by these places.
    const std::int64_t pairs[4][2] = {{e.br, e.wr}, {e.bi, e.wi}, {e.br, e.wi}, {e.bi, e.wr}};
    // Half a unit of the last place kept. With F = 15 a product of 49152 is 1.5 units: rounded it
    // gives 2, cut off it gives 1. The shift goes towards minus infinity, so -49152 gives -1
    // rounded and -2 cut off.
    const std::int64_t half = choice.round ? std::int64_t{1} << (F - 1) : 0;
    for (int n = 0; n < 4; ++n) {
        e.exact[n] = pairs[n][0] * pairs[n][1];
        e.shifted[n] = (e.exact[n] + half) >> F;
        // Even one product can leave the range: with F = 15, -32768 times -32768 shifts down to
        // 32768, one above the largest value.
        e.product[n] = Fit(e.shifted[n], W, choice.saturate, e);
    }
    // Kept as they are before fitting, because two values in range can add or subtract to almost
    // twice the range.
    e.trExact = e.product[0] - e.product[1];
    e.tiExact = e.product[2] + e.product[3];
    e.tr = Fit(e.trExact, W, choice.saturate, e);
    e.ti = Fit(e.tiExact, W, choice.saturate, e);
    // The sum is not fitted before the halving, which may bring it back by itself: in 16 bits
    // 30000 + 20000 = 50000 is out of range, but its half, 25000, is not.
    e.sumRe = e.sum ? e.ar + e.tr : e.ar - e.tr;
    e.sumIm = e.sum ? e.ai + e.ti : e.ai - e.ti;
    const std::int64_t one = choice.round ? 1 : 0;
    e.halvedRe = e.halve ? (e.sumRe + one) >> 1 : e.sumRe;
    e.halvedIm = e.halve ? (e.sumIm + one) >> 1 : e.sumIm;
    // Needed after halving too: 32767 - (-32768) = 65535, and with rounding its half is 32768,
    // still one too many for 16 bits.
    e.resultRe = Fit(e.halvedRe, W, choice.saturate, e);
    e.resultIm = Fit(e.halvedIm, W, choice.saturate, e);
    return e;
}

std::vector<std::string> FixedExplanationLines(const FixedExplanation& e, const fft::FixedChoice& choice)
{
    const int F = fft::FractionBits(choice);
    const std::string q = choice.width == fft::FixedWidth::q15 ? "q15" : "q31";
    std::vector<std::string> lines;
    char buf[400];
    std::snprintf(buf, sizeof buf, Tr("固定小数点(%s、形式 %s)のステップ%dの位置%dの値: 実数 = %s、虚数 = %s"), q.c_str(),
                  fft::FormatAfter(choice, e.step).c_str(), e.step, e.index, I64(e.re).c_str(), I64(e.im).c_str());
    lines.push_back(buf);
    if (e.step == 0) {
        std::snprintf(buf, sizeof buf, Tr("入力の標本 n = %d を 2^%d 倍して最も近い整数にしたもの(虚数は0から始まる)"),
                      e.sample, F);
        lines.push_back(buf);
        return lines;
    }
    std::snprintf(buf, sizeof buf,
                  Tr("整数の回転因子: wr = %s(表のp=%d)、wi = %s(p+512=%d)。上の値 ar = %s、ai = %s、下の値 br = %s、bi = "
                     "%s"),
                  I64(e.wr).c_str(), e.p, I64(e.wi).c_str(), e.p + kHalf, I64(e.ar).c_str(), I64(e.ai).c_str(),
                  I64(e.br).c_str(), I64(e.bi).c_str());
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, Tr("積(丸める前): br×wr = %s、bi×wi = %s、br×wi = %s、bi×wr = %s"), I64(e.exact[0]).c_str(),
                  I64(e.exact[1]).c_str(), I64(e.exact[2]).c_str(), I64(e.exact[3]).c_str());
    lines.push_back(buf);
    // These are the products after Fit, the values that go into tr and ti, not the bare shifted
    // ones.
    std::snprintf(buf, sizeof buf,
                  Tr(choice.round ? "積を丸めて(2^(F−1) を足してから)%d ビット右へ: %s、%s、%s、%s"
                                  : "積を切り捨てて(そのまま)%d ビット右へ: %s、%s、%s、%s"),
                  F, I64(e.product[0]).c_str(),
                  I64(e.product[1]).c_str(), I64(e.product[2]).c_str(), I64(e.product[3]).c_str());
    lines.push_back(buf);
    std::snprintf(buf, sizeof buf, Tr("tr = %s − %s = %s、ti = %s + %s = %s"), I64(e.product[0]).c_str(),
                  I64(e.product[1]).c_str(), I64(e.tr).c_str(), I64(e.product[2]).c_str(), I64(e.product[3]).c_str(),
                  I64(e.ti).c_str());
    lines.push_back(buf);
    // One whole sentence for a sum and one for a difference, halved (rounded or not) or not.
    if (e.halve && choice.round)
        std::snprintf(buf, sizeof buf,
                      Tr(e.sum ? "和: ar + tr = %s、ai + ti = %s。この段は半分にする(1を足して1ビット右へ): %s、%s"
                               : "差: ar − tr = %s、ai − ti = %s。この段は半分にする(1を足して1ビット右へ): %s、%s"),
                      I64(e.sumRe).c_str(), I64(e.sumIm).c_str(), I64(e.halvedRe).c_str(), I64(e.halvedIm).c_str());
    else if (e.halve)
        std::snprintf(buf, sizeof buf,
                      Tr(e.sum ? "和: ar + tr = %s、ai + ti = %s。この段は半分にする(1ビット右へ): %s、%s"
                               : "差: ar − tr = %s、ai − ti = %s。この段は半分にする(1ビット右へ): %s、%s"),
                      I64(e.sumRe).c_str(), I64(e.sumIm).c_str(), I64(e.halvedRe).c_str(), I64(e.halvedIm).c_str());
    else
        std::snprintf(buf, sizeof buf,
                      Tr(e.sum ? "和: ar + tr = %s、ai + ti = %s。この段は半分にしない"
                               : "差: ar − tr = %s、ai − ti = %s。この段は半分にしない"),
                      I64(e.sumRe).c_str(), I64(e.sumIm).c_str());
    lines.push_back(buf);
    // One choice governs every Fit of an explanation, so at most one of the two counters is above
    // zero. They cover the products, tr and ti, and the result together.
    if (e.saturated == 0 && e.wrapped == 0)
        std::snprintf(buf, sizeof buf, Tr("どの値も%sの範囲に収まり、飽和も折り返しもない"), q.c_str());
    else if (e.saturated > 0)
        std::snprintf(buf, sizeof buf, Tr("%sの範囲を出た値が%d個あり、範囲の端で飽和させた"), q.c_str(), e.saturated);
    else
        std::snprintf(buf, sizeof buf, Tr("%sの範囲を出た値が%d個あり、2の補数の下位ビットで折り返した"), q.c_str(),
                      e.wrapped);
    // The value brought back into the range follows the sentence that says how.
    std::string range = buf;
    // Compares the last fitting only; a product or tr that left the range is counted above but
    // adds no sentence here. The text is already copied into range, so buf can be used again.
    if (e.resultRe != e.halvedRe || e.resultIm != e.halvedIm) {
        std::snprintf(buf, sizeof buf, Tr("範囲に入れた結果: 実数 = %s、虚数 = %s"), I64(e.resultRe).c_str(),
                      I64(e.resultIm).c_str());
        range = Words("%1。%2", {range, buf});
    }
    lines.push_back(range);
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
    // From step 1 to step 3 with k = 13: lo is 1 and hi is 3, the mask is 7 ^ 1 = 6 and the base
    // is 9, giving positions 9, 11, 13 and 15. Equal steps give mask 0 and k alone; steps 0 and 10
    // give all 1024 positions.
    const int mask = ((1 << hi) - 1) ^ ((1 << lo) - 1);
    const int base = k & ~mask;
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(1) << (hi - lo));
    // Counting j upwards and shifting it onto the free bits gives the positions in ascending
    // order, without duplicates.
    for (int j = 0; j < (1 << (hi - lo)); ++j)
        out.push_back(base + (j << lo));
    return out;
}

} // namespace inspect
