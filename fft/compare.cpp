#include "fft/compare.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fft/accuracy.h"
#include "fft/fpenv.h"
#include "fft/trigcheck.h"
#include "fft/widereference.h"

namespace fft {

namespace {
constexpr int N = kSize;

std::string S(int n) { return std::to_string(n); }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The fields of a line: between commas when it has any, else between runs of white space.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> out;
    if (line.find(',') != std::string_view::npos) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = line.find(',', start);
            out.push_back(
                Trim(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        return out;
    }
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A number in C's form with the full stop, whatever the locale; "nan" and "inf" included.
bool Number(std::string_view s, double& v)
{
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number beyond the range of double is refused as well: no transform writes one.
    return ec == std::errc() && end == s.data() + s.size();
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return out;
}

// A text for a message: the field itself, shortened when long.
std::string Quoted(std::string_view s)
{
    std::string out(s.substr(0, 40));
    if (s.size() > 40)
        out += "…";
    return "「" + out + "」";
}

struct Columns {
    int index{0}; // -1: none, the bins in file order
    int re{1};
    int im{2};
};

// Columns named by a header, or none when it names neither the real nor the imaginary part.
bool HeaderColumns(const std::vector<std::string_view>& names, Columns& cols)
{
    Columns c{-1, -1, -1};
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        const std::string n = Lower(names[static_cast<std::size_t>(i)]);
        if (c.index < 0 && (n == "index" || n == "k" || n == "bin" || n == "n"))
            c.index = i;
        else if (c.re < 0 && (n == "real" || n == "re" || n == "x.real"))
            c.re = i;
        else if (c.im < 0 && (n == "imag" || n == "im" || n == "x.imag"))
            c.im = i;
    }
    if (c.re < 0 || c.im < 0)
        return false;
    cols = c;
    return true;
}

long double Modulus(long double re, long double im) { return std::hypot(re, im); }

void Form(SpectrumForm form, double re, double im, double& outRe, double& outIm)
{
    const bool conj = form == SpectrumForm::conjugate || form == SpectrumForm::conjugateOverN ||
                      form == SpectrumForm::conjugateOverRootN;
    double scale = 1.0;
    if (form == SpectrumForm::overN || form == SpectrumForm::conjugateOverN)
        scale = 1.0 / N;
    else if (form == SpectrumForm::overRootN || form == SpectrumForm::conjugateOverRootN)
        scale = 1.0 / 32.0; // sqrt(1024)
    outRe = re * scale;
    outIm = (conj ? -im : im) * scale;
}
} // namespace

SpectrumText ParseSpectrum(std::string_view text)
{
    // The numbers are read in the default floating-point environment, whatever the process
    // has set (fft/fpenv.h).
    const DefaultFpEnvironment fpDefault;
    SpectrumText out;
    std::array<bool, N> seen{};
    Columns cols;
    bool headerPossible = true;
    int rows = 0;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        line = Trim(line);
        if (line.empty())
            continue;
        bool comment = false;
        if (line.front() == '#') {
            line = Trim(line.substr(1));
            comment = true;
        }
        const std::vector<std::string_view> fields = Fields(line);
        if (headerPossible) {
            headerPossible = false;
            double v = 0.0;
            const bool numbers =
                std::all_of(fields.begin(), fields.end(), [&v](std::string_view f) { return Number(f, v); });
            if (!numbers || comment) {
                if (HeaderColumns(fields, cols))
                    continue;
                if (comment)
                    continue; // a comment that names nothing
                if (fields.size() == 3 || fields.size() == 2) {
                    cols = fields.size() == 3 ? Columns{0, 1, 2} : Columns{-1, 0, 1};
                    continue; // a header of other names: the columns in the order of the form
                }
                out.strError = S(lineNo) + "行目の見出しに実数(real)と虚数(imag)の列が見つからない";
                return out;
            }
            // No header: index, real, imag, or real, imag.
            cols = fields.size() == 2 ? Columns{-1, 0, 1} : Columns{0, 1, 2};
        }
        if (comment)
            continue;
        const int need = std::max({cols.index, cols.re, cols.im}) + 1;
        if (static_cast<int>(fields.size()) < need) {
            out.strError =
                S(lineNo) + "行目の列が" + S(static_cast<int>(fields.size())) + "個しかない(" + S(need) + "個必要)";
            return out;
        }
        double values[3] = {0.0, 0.0, 0.0};
        const int which[3] = {cols.index, cols.re, cols.im};
        for (int i = 0; i < 3; ++i) {
            if (which[i] < 0)
                continue;
            const std::string_view f = fields[static_cast<std::size_t>(which[i])];
            if (!Number(f, values[i])) {
                out.strError = S(lineNo) + "行目の" + S(which[i] + 1) + "列目" + Quoted(f) + "は数ではない";
                return out;
            }
        }
        ++rows;
        int bin = rows - 1;
        if (cols.index >= 0) {
            const double k = values[0];
            if (!(k >= 0.0 && k < N && k == std::floor(k))) {
                out.strError = S(lineNo) + "行目の番号" + Quoted(fields[static_cast<std::size_t>(cols.index)]) +
                               "は0から1023までの整数ではない";
                return out;
            }
            bin = static_cast<int>(k);
        } else if (bin >= N) {
            bin = -1;
        }
        if (bin >= 0) {
            if (seen[static_cast<std::size_t>(bin)]) {
                out.strError = S(lineNo) + "行目の番号" + S(bin) + "は" + S(out.line[static_cast<std::size_t>(bin)]) +
                               "行目にもある";
                return out;
            }
            seen[static_cast<std::size_t>(bin)] = true;
            out.re[static_cast<std::size_t>(bin)] = values[1];
            out.im[static_cast<std::size_t>(bin)] = values[2];
            out.line[static_cast<std::size_t>(bin)] = lineNo;
        }
    }
    if (rows != N) {
        out.strError = "数の行が1024行ではなく" + S(rows) + "行ある(1行に1つのビン: 番号、実数、虚数)";
        return out;
    }
    out.bOk = true;
    return out;
}

const char* DescribeForm(SpectrumForm form)
{
    switch (form) {
    case SpectrumForm::same: return "Tavrelと同じ形(正の指数、倍率なし)";
    case SpectrumForm::conjugate: return "Tavrelのスペクトルの複素共役(通常の負の指数、倍率なし)";
    case SpectrumForm::overN: return "Tavrelと同じ指数で1/N倍";
    case SpectrumForm::conjugateOverN: return "複素共役(負の指数)で1/N倍";
    case SpectrumForm::overRootN: return "Tavrelと同じ指数で1/√N倍";
    case SpectrumForm::conjugateOverRootN: return "複素共役(負の指数)で1/√N倍";
    }
    return "";
}

Comparison CompareSpectrum(const double* pInput, const double* pTrig, const SpectrumText& other)
{
    // In the default floating-point environment, whatever the process has set (fft/fpenv.h).
    const DefaultFpEnvironment fpDefault;
    Comparison c;
    std::vector<double> re(N), im(N), power(N);
    ReferenceFft(pInput, pTrig, re.data(), im.data(), power.data());
    for (int k = 0; k < N; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const bool otherNan = std::isnan(other.re[i]) || std::isnan(other.im[i]);
        if (otherNan && !std::isnan(re[i]) && !std::isnan(im[i])) {
            c.strError =
                S(other.line[i]) + "行目(ビン" + S(k) + ")の値はNaNだが、Tavrelのスペクトルのそのビンは数である";
            return c;
        }
    }
    // The exact DFT with the exponent the table implements, in 128 bits.
    const WideSteps exact = WideButterflies(pInput, nullptr, VoteTableSign(pTrig).sign, false);

    // How near each form lies: the largest difference over the bins where both are finite,
    // relative to the form's largest modulus.
    for (int f = 0; f < kSpectrumForms; ++f) {
        long double largestDiff = 0.0L, largest = 0.0L;
        for (int k = 0; k < N; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            double fr = 0.0, fi = 0.0;
            Form(static_cast<SpectrumForm>(f), re[i], im[i], fr, fi);
            const long double d =
                Modulus(static_cast<long double>(other.re[i]) - fr, static_cast<long double>(other.im[i]) - fi);
            const long double m = Modulus(fr, fi);
            if (std::isfinite(d))
                largestDiff = std::max(largestDiff, d);
            if (std::isfinite(m))
                largest = std::max(largest, m);
        }
        c.fit[static_cast<std::size_t>(f)] =
            largestDiff == 0.0L ? 0.0 : static_cast<double>(largest > 0.0L ? largestDiff / largest : HUGE_VALL);
    }
    c.form = static_cast<SpectrumForm>(std::min_element(c.fit.begin(), c.fit.end()) - c.fit.begin());

    long double largestExact = 0.0L;
    for (int k = 0; k < N; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        c.otherRe[i] = other.re[i];
        c.otherIm[i] = other.im[i];
        Form(c.form, re[i], im[i], c.oursRe[i], c.oursIm[i]);
        // The exact spectrum in the form, kept in long double for the difference.
        const long double scale = c.form == SpectrumForm::overN || c.form == SpectrumForm::conjugateOverN ? 1.0L / N
                                  : c.form == SpectrumForm::overRootN || c.form == SpectrumForm::conjugateOverRootN
                                      ? 1.0L / 32
                                      : 1.0L;
        const bool conj = c.form == SpectrumForm::conjugate || c.form == SpectrumForm::conjugateOverN ||
                          c.form == SpectrumForm::conjugateOverRootN;
        // Scaling by a power of two is exact in both parts.
        const WideValue er{exact.Re(0, k).hi * scale, exact.Re(0, k).lo * scale};
        const WideValue ei{(conj ? -exact.Im(0, k).hi : exact.Im(0, k).hi) * scale,
                           (conj ? -exact.Im(0, k).lo : exact.Im(0, k).lo) * scale};
        c.exactRe[i] = static_cast<double>(er.hi + er.lo);
        c.exactIm[i] = static_cast<double>(ei.hi + ei.lo);
        c.diffOurs[i] = static_cast<double>(Modulus(static_cast<long double>(other.re[i]) - c.oursRe[i],
                                                    static_cast<long double>(other.im[i]) - c.oursIm[i]));
        c.diffExact[i] = static_cast<double>(WideDifference(other.re[i], other.im[i], er, ei));
        largestExact = std::max(largestExact, WideModulus(er, ei));
    }
    c.dLargestExact = static_cast<double>(largestExact);
    auto largestOf = [](const std::array<double, N>& d) {
        double m = 0.0;
        for (double v : d)
            m = std::isnan(v) || std::isnan(m) ? std::nan("") : std::max(m, v);
        return m;
    };
    auto relative = [&c](double d) { return d == 0.0 ? 0.0 : d / c.dLargestExact; };
    c.dOursAbs = largestOf(c.diffOurs);
    c.dExactAbs = largestOf(c.diffExact);
    c.dOursRel = relative(c.dOursAbs);
    c.dExactRel = relative(c.dExactAbs);

    auto size = [&c](int k) {
        const double d = c.diffExact[static_cast<std::size_t>(k)];
        return std::isnan(d) ? HUGE_VAL : d;
    };
    for (int k = 0; k < N; ++k)
        c.worst[static_cast<std::size_t>(k)] = k;
    std::stable_sort(c.worst.begin(), c.worst.end(), [&size](int a, int b) { return size(a) > size(b); });
    c.bOk = true;
    return c;
}

} // namespace fft
