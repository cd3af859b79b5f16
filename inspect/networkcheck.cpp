/*
 * Hand-worked values pass from text to HandValue records in ParseHandValues, on to a HandFinding
 * in CheckHandValues, and then to lines of Japanese in HandFindingLines. The check walks the
 * values in step and node order and stops at the first one outside the tolerance. It then redoes
 * the butterfly behind that value with one deliberate mistake at a time, until a mistake
 * reproduces what the learner wrote. A missing bit reversal cannot be seen in one butterfly, so
 * WithoutBitReversal runs the whole network that way for comparison.
 */
#include "inspect/networkcheck.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fft/fftreference.h"
#include "fft/fpenv.h"
#include "inspect/words.h"

namespace inspect {

namespace {
std::string Int(int n) { return std::to_string(n); }
// Seventeen significant digits tell any two different finite doubles apart, so a wrong value close
// to the right one does not print the same.
std::string Exact(double v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
// The sign is taken apart from the magnitude so that "+ -" cannot appear: 1 and -2.5 give "1 -
// 2.5i", and a negative zero keeps its minus.
std::string Value(double re, double im) { return Exact(re) + (std::signbit(im) ? " - " : " + ") + Exact(std::fabs(im)) + "i"; }

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    // A character to keep exists here, so the second search cannot fail. Trimming "\r" lets text
    // with CR LF line ends be read.
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// The whole field has to be one integer: "3x" and "1.5" leave end short of the terminator and are
// refused. The limits make the cast to int lossless, and n is untouched on failure.
bool ReadInt(const std::string& field, int& n)
{
    if (field.empty())
        return false;
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an error left by
    // an earlier call would refuse a good number.
    errno = 0;
    const long v = std::strtol(field.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < -100000 || v > 100000)
        return false;
    n = static_cast<int>(v);
    return true;
}

// A NaN is accepted as a number here; it fails each tolerance comparison later and is reported as
// a wrong value.
bool ReadDouble(const std::string& field, double& v)
{
    if (field.empty())
        return false;
    char* end = nullptr;
    v = std::strtod(field.c_str(), &end);
    return *end == '\0';
}

// The network's steps from the inputs in their own order, as a learner who left out the bit
// reversal computes them.
std::vector<std::vector<double>> WithoutBitReversal(const Network& network, bool bImag)
{
    const fft::DefaultFpEnvironment fpDefault;
    const int N = network.GetSize();
    // im stays zero at step 0, since only real parts are copied in below.
    std::vector<double> re(static_cast<std::size_t>(N)), im(static_cast<std::size_t>(N));
    // The network's step 0 holds sample SampleOf(Reversed(j)) at node j; in their own order,
    // node j holds SampleOf(j), which is step 0's node Reversed(j).
    for (int j = 0; j < N; ++j)
        re[static_cast<std::size_t>(j)] = network.Real(0, Network::Reversed(j, network.GetStages()));
    // The starting order is stored as step 0, so the result is indexed directly by step,
    // GetStages() + 1 entries in all.
    std::vector<std::vector<double>> steps{bImag ? im : re};
    for (int s = 1; s <= network.GetStages(); ++s) {
        for (const Network::Butterfly& b : network.ButterfliesOf(s)) {
            const auto t = static_cast<std::size_t>(b.top);
            const auto u = static_cast<std::size_t>(b.bottom);
            // Both outputs need both old inputs, so the result is held in r before any of the four
            // elements is overwritten.
            const Network::Result r = Network::Compute(re[t], im[t], re[u], im[u], b.wr, b.wi);
            re[t] = r.topRe;
            im[t] = r.topIm;
            re[u] = r.bottomRe;
            im[u] = r.bottomIm;
        }
        steps.push_back(bImag ? im : re);
    }
    return steps;
}
} // namespace

// values is cleared only at the start, so after a failure it still holds the rows accepted before
// the bad line; the return value decides whether it may be used.
bool ParseHandValues(const std::string& text, const Network& network, std::vector<HandValue>& values,
                     std::string& strError)
{
    values.clear();
    std::size_t start = 0;
    int line = 0;
    bool first = true;
    // With "0,1,2" start becomes 6 after the only row and the loop ends. A final newline gives one
    // more pass with an empty row, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string row = Trim(text.substr(start, end - start));
        start = end + 1;
        // Skipped lines count too, so that the messages give the line's place in the whole text.
        ++line;
        if (row.empty() || row[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = row.find(',', from);
            // A trailing comma adds an empty field: "0,1,2.5," has four, and ReadDouble refuses
            // the last. Leaving out the imaginary part means leaving out its comma as well.
            fields.push_back(Trim(row.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        HandValue v;
        v.line = line;
        // The size test comes first, so no missing field is read; with three fields v.im keeps its
        // 0.
        const bool numbers = (fields.size() == 3 || fields.size() == 4) && ReadInt(fields[0], v.step) &&
                             ReadInt(fields[1], v.index) && ReadDouble(fields[2], v.re) &&
                             (fields.size() == 3 || ReadDouble(fields[3], v.im));
        // Blank and comment rows are skipped before this point, so a header may follow them, but
        // only the first row with content can pass as one.
        const bool wasFirst = first;
        first = false;
        if (!numbers) {
            if (wasFirst)
                continue; // a header
            strError = Words("%1 行目: ステップ,節点,実部,虚部 の形ではありません。", {Int(line)});
            return false;
        }
        // CheckHandValues uses step and index without a range check of its own and relies on this
        // one.
        if (v.step < 0 || v.step > network.GetStages() || v.index < 0 || v.index >= network.GetSize()) {
            strError = Words("%1 行目: ステップは 0 から %2、節点は 0 から %3 の範囲で書いてください。",
                             {Int(line), Int(network.GetStages()), Int(network.GetSize() - 1)});
            return false;
        }
        for (const HandValue& w : values)
            if (w.step == v.step && w.index == v.index) {
                strError = Words("%1 行目: ステップ %2 の節点 %3 は %4 行目にもあります。",
                                 {Int(line), Int(v.step), Int(v.index), Int(w.line)});
                return false;
            }
        values.push_back(v);
    }
    if (values.empty()) {
        strError = Words("確かめる値が一つもありません。");
        return false;
    }
    return true;
}

// Later steps are computed from earlier ones, so the first wrong value in this order is the given
// one nearest the origin of the mistake. compared counts up to and including that value; an empty
// list gives 0 and Slip::none.
HandFinding CheckHandValues(const Network& network, const std::vector<HandValue>& given, double dTolerance)
{
    std::vector<HandValue> values = given;
    // Values may be given in any order: (2,0), (1,5), (1,3) are examined as (1,3), (1,5), (2,0).
    std::stable_sort(values.begin(), values.end(), [](const HandValue& a, const HandValue& b) {
        return a.step != b.step ? a.step < b.step : a.index < b.index;
    });
    HandFinding f;
    // The pointer refers into the sorted copy, which no longer changes; it is null when the
    // learner gave no value for that node.
    auto theirsAt = [&values](int s, int j) -> const HandValue* {
        for (const HandValue& v : values)
            if (v.step == s && v.index == j)
                return &v;
        return nullptr;
    };
    for (const HandValue& v : values) {
        ++f.compared;
        const double largest = network.Largest(v.step);
        // With a largest part of 8 and a tolerance of 1e-4, each part may be off by 0.0008.
        const double tol = dTolerance * (largest > 0.0 ? largest : 1.0);
        auto close = [tol](double re, double im, double wantRe, double wantIm) {
            return std::fabs(re - wantRe) <= tol && std::fabs(im - wantIm) <= tol;
        };
        const double rightRe = network.Real(v.step, v.index);
        const double rightIm = network.Imag(v.step, v.index);
        if (close(v.re, v.im, rightRe, rightIm))
            continue;
        f.theirs = v;
        f.rightRe = rightRe;
        f.rightIm = rightIm;
        f.tolerance = tol;
        // Stays the answer unless one of the tests below matches.
        f.slip = Slip::unknown;
        const auto noReversalRe = WithoutBitReversal(network, false);
        const auto noReversalIm = WithoutBitReversal(network, true);
        const auto sj = static_cast<std::size_t>(v.index);
        const auto ss = static_cast<std::size_t>(v.step);
        // After step 0 this is consulted last, so a slip in a single butterfly that also explains
        // the value is reported instead.
        const bool noReversal = close(v.re, v.im, noReversalRe[ss][sj], noReversalIm[ss][sj]);
        // No butterfly computes step 0, and the code below reads the step before, so this case has
        // to return here.
        if (v.step == 0) {
            if (noReversal)
                f.slip = Slip::noBitReversal;
            return f;
        }
        const Network::Butterfly b = network.ButterflyOf(v.step, v.index);
        f.butterfly = b;
        const bool top = v.index == b.top;
        // These inputs are the network's, not the learner's: each test asks which single slip
        // turns right inputs into the value given.
        const double ar = network.Real(v.step - 1, b.top), ai = network.Imag(v.step - 1, b.top);
        const double br = network.Real(v.step - 1, b.bottom), bi = network.Imag(v.step - 1, b.bottom);
        auto matches = [&](const Network::Result& r, bool atTop) {
            return atTop ? close(v.re, v.im, r.topRe, r.topIm) : close(v.re, v.im, r.bottomRe, r.bottomIm);
        };
        const Network::Result right = Network::Compute(ar, ai, br, bi, b.wr, b.wi);
        if (matches(right, !top)) {
            // The other node's result here: both exchanged, or the wrong one of the sum and the
            // difference at this node alone.
            const HandValue* other = theirsAt(v.step, top ? b.bottom : b.top);
            // Take a = 3 and w*b = 1, with 4 right at the top and 2 at the bottom. A learner's 2
            // at the top counts as swapped if their bottom is 4; otherwise, or with no bottom
            // given, it is diffForSum.
            const bool otherHasMine = other != nullptr && close(other->re, other->im, rightRe, rightIm);
            if (otherHasMine)
                f.slip = Slip::swapped;
            else
                f.slip = top ? Slip::diffForSum : Slip::sumForDiff;
            return f;
        }
        if (matches(Network::Compute(ar, ai, br, bi, b.wr, -b.wi), top)) {
            f.slip = Slip::wrongSign;
            return f;
        }
        const double* trig = network.GetTrig();
        // Row p has its cosine at p and its sine kHalf further on. When several rows fit within
        // the tolerance, the lowest is reported.
        for (int p = 0; p < fft::kHalf; ++p)
            if (p != b.p && matches(Network::Compute(ar, ai, br, bi, trig[p], trig[p + fft::kHalf]), top)) {
                f.slip = Slip::wrongRow;
                f.row = p;
                return f;
            }
        if (noReversal)
            f.slip = Slip::noBitReversal;
        return f;
    }
    return f;
}

std::vector<std::string> HandFindingLines(const Network& network, const HandFinding& f)
{
    std::vector<std::string> lines;
    if (f.slip == Slip::none) {
        lines.push_back(Words("入力した %1 個の値はすべて正しい値です。", {Int(f.compared)}));
        return lines;
    }
    const HandValue& v = f.theirs;
    const int N = network.GetSize();
    lines.push_back(v.line > 0 ? Words("最初に違う値: ステップ %1 の節点 %2 (%3 行目)",
                                       {Int(v.step), Int(v.index), Int(v.line)})
                               : Words("最初に違う値: ステップ %1 の節点 %2", {Int(v.step), Int(v.index)}));
    lines.push_back(Words("あなたの値 = %1", {Value(v.re, v.im)}));
    lines.push_back(Words("正しい値 = %1", {Value(f.rightRe, f.rightIm)}));
    lines.push_back(
        Words("許容誤差 = %1 (そのステップの最大値の %2 倍)", {Exact(f.tolerance), Exact(kHandTolerance)}));
    const Network::Butterfly& b = f.butterfly;
    // At step 0 the finding's butterfly was never filled in, so its line is left out.
    if (v.step > 0)
        lines.push_back(Words("この値を計算するバタフライ: 段 %1、上 %2、下 %3、回転因子 W_%4^%5 (表の行 %6)",
                              {Int(b.stage), Int(b.top), Int(b.bottom), Int(N), Int(b.k), Int(b.p)}));
    switch (f.slip) {
    case Slip::wrongRow:
        lines.push_back(Words("回転因子を表の行 %1 から取ったようです。正しくは行 %2 です。", {Int(f.row), Int(b.p)}));
        break;
    case Slip::wrongSign: lines.push_back(Words("回転因子の虚部 (sin) の符号が逆のようです。")); break;
    case Slip::swapped: lines.push_back(Words("上と下の結果が入れ替わっているようです。")); break;
    case Slip::sumForDiff: lines.push_back(Words("下には差 a - w*b が入るところに、和 a + w*b を入れたようです。")); break;
    case Slip::diffForSum: lines.push_back(Words("上には和 a + w*b が入るところに、差 a - w*b を入れたようです。")); break;
    case Slip::noBitReversal: lines.push_back(Words("ビット反転の並べ替えをせず、入力の順のまま計算したようです。")); break;
    default: lines.push_back(Words("どの間違いによるものかは分かりませんでした。")); break;
    }
    return lines;
}

} // namespace inspect
