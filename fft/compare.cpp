#include "fft/compare.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "fft/accuracy.h"
#include "fft/fpenv.h"
#include "fft/trigcheck.h"
#include "fft/widereference.h"
#include "fft/words.h"

namespace fft {

namespace {
constexpr int N = kSize;

std::string S(int n) { return std::to_string(n); }

// The carriage return is stripped with the blanks, so lines ending in CR LF read like those ending
// in LF. The result is a view into the caller's text and lives no longer than it.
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
            // Empty fields are kept, so "5,,2" gives three fields and the later columns stay in
            // place; Number then refuses the empty one if its column is used.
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
    // from_chars accepts a leading minus but no plus, so one plus sign is dropped first.
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty() || s.front() == '+')
        return false;
    // The whole field has to be used up: for "1.5x" the reading stops at the x, end falls short of
    // the field's end, and the field is refused.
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
    return out;
}

// Zero-based positions of the parts within a line's fields; the defaults stand for index, real,
// imag.
struct Columns {
    int index{0}; // -1: none, the bins in file order
    int re{1};
    int im{2};
};

// Columns named by a header, or none when it names neither the real nor the imaginary part.
bool HeaderColumns(const std::vector<std::string_view>& names, Columns& cols)
{
    // The search works on a copy, so cols is left as it was when the header is refused. The first
    // matching name wins, in any order of columns: "imag,real" gives index -1, re 1, im 0.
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

// UTF-16: a byte-order mark of either order, or NULs in every other byte of the first ones.
bool IsUtf16(std::string_view text)
{
    if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF")
        return true;
    const std::size_t n = std::min<std::size_t>(text.size(), 64) & ~std::size_t{1};
    if (n < 4)
        return false;
    int evenNul = 0, oddNul = 0;
    for (std::size_t i = 0; i < n; ++i)
        (i % 2 == 0 ? evenNul : oddNul) += text[i] == '\0' ? 1 : 0;
    const int half = static_cast<int>(n / 2);
    return (evenNul == half && oddNul == 0) || (oddNul == half && evenNul == 0);
}
} // namespace

SpectrumText ParseSpectrum(std::string_view text)
{
    // The numbers are read in the default floating-point environment, whatever the process
    // has set (fft/fpenv.h).
    const DefaultFpEnvironment fpDefault;
    SpectrumText out;
    // Text in UTF-16 (with its byte-order mark, or without, when every other byte of the
    // start is 0) holds a NUL in every character of the numbers: said as what it is.
    if (IsUtf16(text)) {
        out.strError = Tr("UTF-16 で書かれたファイルで、読めない(UTF-8 か ASCII のテキストで保存したものを選ぶ)");
        return out;
    }
    // A UTF-8 byte-order mark before the first line is no part of it.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    // A NUL is in no text file; it would also cut a message that quotes it.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
        out.strError = Words("%1行目にNUL文字(バイト0)がある。テキストのファイルではない", {S(static_cast<int>(line))});
        return out;
    }
    std::array<bool, N> seen{};
    Columns cols;
    bool formatLine = false;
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
        // "# format q15" (or q31, or float) says what the numbers are; before the first row only.
        if (comment && rows == 0 && fields.size() == 2 && Lower(fields[0]) == "format") {
            const std::string f = Lower(fields[1]);
            if (f == "q15")
                out.format = SpectrumFormat::q15;
            else if (f == "q31")
                out.format = SpectrumFormat::q31;
            else if (f == "float")
                out.format = SpectrumFormat::floating;
            else {
                out.strError =
                    Words("%1行目の形式「%2」は q15、q31、float のどれでもない", {S(lineNo), Quoted(fields[1])});
                return out;
            }
            formatLine = true;
            continue;
        }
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
                if (fields.size() == 3) {
                    cols = Columns{0, 1, 2};
                    continue; // a header of other names: the columns in the order of the form
                }
                out.strError = Words("%1行目の見出しに実数(real)と虚数(imag)の列が見つからない", {S(lineNo)});
                return out;
            }
            // No header: index, real, imag.
            cols = Columns{0, 1, 2};
        }
        if (comment)
            continue;
        // Three columns at least: with two, the index would be read as a part.
        const int need = std::max({cols.index, cols.re, cols.im, 2}) + 1;
        if (static_cast<int>(fields.size()) < need) {
            out.strError =
                Words("%1行目の列が%2個しかない(%3個必要)", {S(lineNo), S(static_cast<int>(fields.size())), S(need)});
            return out;
        }
        double values[3] = {0.0, 0.0, 0.0};
        const int which[3] = {cols.index, cols.re, cols.im};
        for (int i = 0; i < 3; ++i) {
            if (which[i] < 0)
                continue;
            const std::string_view f = fields[static_cast<std::size_t>(which[i])];
            if (!Number(f, values[i])) {
                out.strError = Words("%1行目の%2列目「%3」は数ではない", {S(lineNo), S(which[i] + 1), Quoted(f)});
                return out;
            }
        }
        ++rows;
        int bin = rows - 1;
        if (cols.index >= 0) {
            const double k = values[0];
            if (!(k >= 0.0 && k < N && k == std::floor(k))) {
                out.strError = Words("%1行目の番号「%2」は0から1023までの整数ではない",
                                     {S(lineNo), Quoted(fields[static_cast<std::size_t>(cols.index)])});
                return out;
            }
            bin = static_cast<int>(k);
        } else if (bin >= N) {
            bin = -1;
        }
        if (bin >= 0) {
            if (seen[static_cast<std::size_t>(bin)]) {
                out.strError = Words("%1行目の番号%2は%3行目にもある",
                                     {S(lineNo), S(bin), S(out.line[static_cast<std::size_t>(bin)])});
                return out;
            }
            seen[static_cast<std::size_t>(bin)] = true;
            out.re[static_cast<std::size_t>(bin)] = values[1];
            out.im[static_cast<std::size_t>(bin)] = values[2];
            out.line[static_cast<std::size_t>(bin)] = lineNo;
        }
    }
    if (rows == kHalf + 1) {
        // The half spectrum of a real input: bins 0 ... 512.
        for (int k = kHalf + 1; k < N; ++k)
            if (seen[static_cast<std::size_t>(k)]) {
                out.strError = Words("%1行目の番号%2は513行の半分のスペクトル(番号0から512まで)にはない",
                                     {S(out.line[static_cast<std::size_t>(k)]), S(k)});
                return out;
            }
    } else if (rows != N) {
        out.strError = Words("数の行が1024行ではなく%1行ある(1行に1つのビン: 番号、実数、虚数)", {S(rows)});
        return out;
    }
    out.nRows = rows;
    out.bOk = true;
    if (formatLine && out.format != SpectrumFormat::floating) {
        const SpectrumFormat stated = out.format;
        out.format = SpectrumFormat::floating;
        StateSpectrumFormat(out, stated);
    } else if (formatLine) {
        out.bFormatStated = true;
    }
    return out;
}

bool StateSpectrumFormat(SpectrumText& text, SpectrumFormat format)
{
    if (text.bFormatStated && text.format != format) {
        text.bOk = false;
        text.strError = Tr("ファイルの形式の行と指定した形式が違う");
        return false;
    }
    if (format == SpectrumFormat::floating) {
        text.format = format;
        return true;
    }
    const double top = format == SpectrumFormat::q15 ? 0x1p15 : 0x1p31;
    const int rows = text.nRows == kHalf + 1 ? kHalf + 1 : N;
    for (int k = 0; k < rows; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        for (const double v : {text.re[i], text.im[i]})
            if (!(v == std::floor(v) && v >= -top && v < top)) {
                text.bOk = false;
                text.strError = Words("%1行目(ビン%2)の値は%3の範囲の整数ではない",
                                      {S(text.line[i]), S(k), format == SpectrumFormat::q15 ? "q15" : "q31"});
                return false;
            }
    }
    text.format = format;
    text.bFormatStated = true;
    return true;
}

namespace {

int BitReversed(int i)
{
    int r = 0;
    for (int b = 0; b < kStages; ++b)
        r |= ((i >> b) & 1) << (kStages - 1 - b);
    return r;
}

// The bin that row i of a file in the form holds.
int BinOf(const SpectrumForm& f, int i)
{
    switch (f.order) {
    case FormOrder::natural:
    case FormOrder::shift: return i;
    case FormOrder::fftshift: return (i + N / 2) % N;
    case FormOrder::bitReversed: return BitReversed(i);
    case FormOrder::reversed: return (f.layout == FormLayout::full ? N - 1 : kHalf) - i;
    }
    return i;
}

// The form's factor at a bin: always a power of two, so that it scales exactly.
long double ScaleOf(const SpectrumForm& f, int bin)
{
    switch (f.scale) {
    case FormScale::one: return 1.0L;
    case FormScale::overN: return 1.0L / N;
    case FormScale::overRootN: return 1.0L / 32; // sqrt(1024)
    case FormScale::timesN: return N;
    case FormScale::singleSided: return bin == 0 || bin == N / 2 ? 1.0L : 2.0L;
    case FormScale::powerOfTwo: return std::ldexp(1.0L, -f.nPower);
    }
    return 1.0L;
}

// The exact spectrum, the program's, and the phases e^(2*pi*i*j/N) for the shifts.
struct Spectra {
    std::array<long double, N> exactRe{}, exactIm{}; // hi + lo of the wide reference
    std::array<double, N> oursRe{}, oursIm{};
    std::array<long double, N> cosine{}, sine{};
    bool bNegative{false}; // the table implements the negative exponent
};

// The candidate's value at row i from the spectrum (re, im): conjugated, shifted and scaled.
void Apply(const Spectra& sp, const SpectrumForm& f, int i, long double re, long double im, long double& outRe,
           long double& outIm)
{
    const int bin = BinOf(f, i);
    if (f.bConjugate)
        im = -im;
    if (f.order == FormOrder::shift) {
        // Turning the input by M samples multiplies bin k by e^(s*2*pi*i*M*k/N), s the sign of
        // the exponent of the form (the table's, or the other one for the conjugate).
        const bool positive = sp.bNegative == f.bConjugate;
        const std::size_t j = static_cast<std::size_t>((static_cast<long>(f.nShift) * bin) % N);
        const long double c = sp.cosine[j];
        const long double s = positive ? sp.sine[j] : -sp.sine[j];
        const long double r = re * c - im * s;
        im = re * s + im * c;
        re = r;
    }
    const long double k = ScaleOf(f, bin);
    outRe = re * k;
    outIm = im * k;
}

struct Fit {
    SpectrumForm form;
    long double residual{0.0L};
};

// The residual of each candidate against the file: the largest modulus of the differences
// over the rows where both are finite, relative to the candidate's largest modulus. The
// candidates of one sign, order and shift differ only in scale, a power of two: their
// unscaled values are made once.
std::vector<long double> Residuals(const Spectra& sp, const std::vector<SpectrumForm>& forms, const SpectrumText& other,
                                   int rows)
{
    std::vector<long double> out;
    std::vector<long double> baseRe(static_cast<std::size_t>(rows)), baseIm(static_cast<std::size_t>(rows));
    std::vector<int> bins(static_cast<std::size_t>(rows));
    const SpectrumForm* last = nullptr;
    for (const SpectrumForm& f : forms) {
        if (last == nullptr || f.bConjugate != last->bConjugate || f.order != last->order || f.nShift != last->nShift ||
            f.layout != last->layout) {
            SpectrumForm unscaled = f;
            unscaled.scale = FormScale::one;
            for (int i = 0; i < rows; ++i) {
                const std::size_t u = static_cast<std::size_t>(i);
                bins[u] = BinOf(unscaled, i);
                const std::size_t bin = static_cast<std::size_t>(bins[u]);
                Apply(sp, unscaled, i, sp.exactRe[bin], sp.exactIm[bin], baseRe[u], baseIm[u]);
            }
            last = &f;
        }
        const long double uniform = ScaleOf(f, 1);
        long double largestDiff = 0.0L;
        long double largest = 0.0L;
        int used = 0;
        for (int i = 0; i < rows; ++i) {
            const std::size_t u = static_cast<std::size_t>(i);
            const long double k = f.scale == FormScale::singleSided ? ScaleOf(f, bins[u]) : uniform;
            const long double cr = baseRe[u] * k;
            const long double ci = baseIm[u] * k;
            const double fr = other.re[u];
            const double fi = other.im[u];
            if (!std::isfinite(fr) || !std::isfinite(fi) || !std::isfinite(cr) || !std::isfinite(ci))
                continue;
            ++used;
            // Squares: long double's range holds those of any double.
            const long double dr = fr - cr;
            const long double di = fi - ci;
            largestDiff = std::max(largestDiff, dr * dr + di * di);
            largest = std::max(largest, cr * cr + ci * ci);
        }
        if (used == 0)
            out.push_back(std::nanl(""));
        else if (largestDiff == 0.0L)
            out.push_back(0.0L);
        else
            out.push_back(largest > 0.0L ? std::sqrt(largestDiff / largest) : HUGE_VALL);
    }
    return out;
}

// The shift M (1 ... N-1) whose linear phase best carries the candidate onto the file: the
// largest modulus of the correlation sum over i of file[i] * conj(candidate[i]) * e^(-s*2*pi*i*M*i/N).
int BestShift(const Spectra& sp, SpectrumForm f, const SpectrumText& other, int rows)
{
    f.order = FormOrder::natural;
    f.scale = FormScale::one;
    const bool positive = sp.bNegative == f.bConjugate;
    std::vector<double> pr(static_cast<std::size_t>(rows)), pi(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        long double cr = 0.0L, ci = 0.0L;
        Apply(sp, f, i, sp.exactRe[static_cast<std::size_t>(i)], sp.exactIm[static_cast<std::size_t>(i)], cr, ci);
        const double fr = other.re[static_cast<std::size_t>(i)];
        const double fi = other.im[static_cast<std::size_t>(i)];
        double r = static_cast<double>(fr * cr + fi * ci);
        double m = static_cast<double>(fi * cr - fr * ci);
        if (!std::isfinite(r) || !std::isfinite(m))
            r = m = 0.0;
        pr[static_cast<std::size_t>(i)] = r;
        pi[static_cast<std::size_t>(i)] = m;
    }
    std::array<double, N> c{}, s{};
    for (int j = 0; j < N; ++j) {
        c[static_cast<std::size_t>(j)] = static_cast<double>(sp.cosine[static_cast<std::size_t>(j)]);
        s[static_cast<std::size_t>(j)] = static_cast<double>(positive ? -sp.sine[static_cast<std::size_t>(j)]
                                                                      : sp.sine[static_cast<std::size_t>(j)]);
    }
    int best = 1;
    double bestSize = -1.0;
    for (int m = 1; m < N; ++m) {
        double sr = 0.0, si = 0.0;
        int j = 0;
        for (int i = 0; i < rows; ++i) {
            const std::size_t u = static_cast<std::size_t>(i);
            const std::size_t w = static_cast<std::size_t>(j);
            sr += pr[u] * c[w] - pi[u] * s[w];
            si += pr[u] * s[w] + pi[u] * c[w];
            j = (j + m) & (N - 1);
        }
        const double size = sr * sr + si * si;
        if (size > bestSize) {
            bestSize = size;
            best = m;
        }
    }
    return best;
}

// Every candidate in the order of preference, with the given order and shift.
void Candidates(std::vector<SpectrumForm>& out, FormLayout layout, bool bConjugate, FormOrder order, int nShift)
{
    SpectrumForm f;
    f.layout = layout;
    f.bConjugate = bConjugate;
    f.order = order;
    f.nShift = nShift;
    for (const FormScale scale :
         {FormScale::one, FormScale::overN, FormScale::overRootN, FormScale::timesN, FormScale::singleSided}) {
        // A single-sided spectrum is a half spectrum: the whole one has no such scale.
        if (scale == FormScale::singleSided && layout == FormLayout::full)
            continue;
        f.scale = scale;
        out.push_back(f);
    }
    f.scale = FormScale::powerOfTwo;
    for (int k = 1; k <= 16; ++k)
        if (k != 5 && k != 10) { // 1/sqrt(N) and 1/N by their names
            f.nPower = k;
            out.push_back(f);
        }
}

std::string ScaleWord(const SpectrumForm& f, bool bColumn)
{
    switch (f.scale) {
    case FormScale::one: return "1";
    case FormScale::overN: return bColumn ? "over_n" : "1/N";
    case FormScale::overRootN: return bColumn ? "over_root_n" : "1/sqrt(N)";
    case FormScale::timesN: return bColumn ? "times_n" : "N";
    case FormScale::singleSided: return bColumn ? "single_sided" : "2";
    case FormScale::powerOfTwo: return (bColumn ? "over_2^" : "2^-") + S(f.nPower);
    }
    return "";
}

std::string OrderWord(const SpectrumForm& f)
{
    switch (f.order) {
    case FormOrder::natural: return "natural";
    case FormOrder::fftshift: return "fftshift";
    case FormOrder::bitReversed: return "bitreversed";
    case FormOrder::reversed: return "reversed";
    case FormOrder::shift: return "shift" + S(f.nShift);
    }
    return "";
}
} // namespace

std::string FormWords(const SpectrumForm& form, bool bWithPrecision)
{
    std::string out = form.bConjugate ? "conjugate" : "same";
    out += " scale " + ScaleWord(form, false) + " order " + OrderWord(form) + " layout " +
           (form.layout == FormLayout::full ? "full" : "half");
    if (bWithPrecision && form.precision != FormPrecision::none)
        out += std::string(" precision ") + (form.precision == FormPrecision::double_ ? "double" : "single");
    return out;
}

std::string FormColumn(const SpectrumForm& form)
{
    return std::string(form.bConjugate ? "conjugate" : "same") + "_scale_" + ScaleWord(form, true) + "_" +
           OrderWord(form) + "_" + (form.layout == FormLayout::full ? "full" : "half");
}

std::string DescribeForm(const SpectrumForm& form)
{
    // A list of the form's traits, each in the program's language, joined as a list is.
    std::string out = Tr(form.bConjugate ? "複素共役(逆の符号の指数)" : "Tavrelと同じ指数");
    auto add = [&out](const std::string& trait) { out = Words("%1、%2", {out, trait}); };
    switch (form.scale) {
    case FormScale::one: add(Tr("倍率なし")); break;
    case FormScale::overN: add(Tr("1/N倍")); break;
    case FormScale::overRootN: add(Tr("1/√N倍")); break;
    case FormScale::timesN: add(Tr("N倍")); break;
    case FormScale::singleSided: add(Tr("片側スペクトル(ビン0とN/2のほかは2倍)")); break;
    case FormScale::powerOfTwo: add(Words("2^-%1倍", {S(form.nPower)})); break;
    }
    switch (form.order) {
    case FormOrder::natural: add(Tr("自然な順")); break;
    case FormOrder::fftshift: add(Tr("fftshiftの順(ビン0が中央)")); break;
    case FormOrder::bitReversed: add(Tr("ビット反転の順")); break;
    case FormOrder::reversed: add(Tr("逆順")); break;
    case FormOrder::shift: add(Words("入力を%1サンプル循環シフトした線形位相つき", {S(form.nShift)})); break;
    }
    add(Tr(form.layout == FormLayout::full ? "1024ビン全体" : "実数入力の半分の513ビン"));
    if (form.precision == FormPrecision::double_)
        add(Tr("倍精度"));
    else if (form.precision == FormPrecision::single)
        add(Tr("単精度"));
    return out;
}

Comparison CompareSpectrum(const double* pInput, const double* pTrig, const SpectrumText& other)
{
    // In the default floating-point environment, whatever the process has set (fft/fpenv.h).
    const DefaultFpEnvironment fpDefault;
    std::vector<double> re(N), im(N), power(N);
    ReferenceFft(pInput, pTrig, re.data(), im.data(), power.data());
    // The exact DFT with the exponent the table implements, in 128 bits.
    const SineVote vote = VoteTableSign(pTrig);
    return CompareSpectrum(re.data(), im.data(), WideButterflies(pInput, nullptr, vote.sign, false), vote, other);
}

Comparison CompareSpectrum(const double* pOursReal, const double* pOursImag, const WideSteps& exactSteps,
                           const SineVote& vote, const SpectrumText& other)
{
    const DefaultFpEnvironment fpDefault;
    Comparison c;
    const int rows = other.nRows == kHalf + 1 ? kHalf + 1 : N;
    c.nRows = rows;
    const double* re = pOursReal;
    const double* im = pOursImag;
    // A NaN in the file is an error where the program's spectrum has none at all.
    const bool oursHasNan = std::any_of(re, re + N, [](double v) { return std::isnan(v); }) ||
                            std::any_of(im, im + N, [](double v) { return std::isnan(v); });
    for (int k = 0; k < rows && !oursHasNan; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        if (std::isnan(other.re[i]) || std::isnan(other.im[i])) {
            c.strError =
                Words("%1行目(ビン%2)の値はNaNだが、Tavrelのスペクトルのそのビンは数である", {S(other.line[i]), S(k)});
            return c;
        }
    }

    // The exact spectrum is the last step the reference keeps.
    const int last = exactSteps.nSteps - 1;
    auto exactRe = [&exactSteps, last](int k) -> const WideValue& { return exactSteps.Re(last, k); };
    auto exactIm = [&exactSteps, last](int k) -> const WideValue& { return exactSteps.Im(last, k); };
    c.sign = vote.sign;
    c.bSineFits = vote.bFits;
    Spectra sp;
    sp.bNegative = vote.sign == TableSign::negative;
    const long double turn = 2.0L * std::numbers::pi_v<long double> / N;
    for (int k = 0; k < N; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        sp.exactRe[i] = exactRe(k).hi + exactRe(k).lo;
        sp.exactIm[i] = exactIm(k).hi + exactIm(k).lo;
        sp.oursRe[i] = re[i];
        sp.oursIm[i] = im[i];
        sp.cosine[i] = std::cos(turn * k);
        sp.sine[i] = std::sin(turn * k);
    }

    // Every candidate, the simplest first; the shifts only when nothing else fits.
    const FormLayout layout = rows == N ? FormLayout::full : FormLayout::half;
    std::vector<SpectrumForm> candidates;
    for (const bool conj : {false, true}) {
        for (const FormOrder order :
             {FormOrder::natural, FormOrder::fftshift, FormOrder::bitReversed, FormOrder::reversed})
            if (layout == FormLayout::full || order == FormOrder::natural || order == FormOrder::reversed)
                Candidates(candidates, layout, conj, order, 0);
    }
    std::vector<Fit> fits;
    const std::vector<long double> residuals = Residuals(sp, candidates, other, rows);
    for (std::size_t i = 0; i < candidates.size(); ++i)
        fits.push_back({candidates[i], residuals[i]});
    auto fitsWithin = [&fits](long double level) {
        return std::find_if(fits.begin(), fits.end(), [level](const Fit& f) { return f.residual <= level; });
    };
    if (fitsWithin(kFitSingle) == fits.end()) {
        for (const bool conj : {false, true}) {
            SpectrumForm probe;
            probe.layout = layout;
            probe.bConjugate = conj;
            std::vector<SpectrumForm> shifted;
            Candidates(shifted, layout, conj, FormOrder::shift, BestShift(sp, probe, other, rows));
            const std::vector<long double> shiftedResiduals = Residuals(sp, shifted, other, rows);
            for (std::size_t i = 0; i < shifted.size(); ++i)
                fits.push_back({shifted[i], shiftedResiduals[i]});
        }
    }
    auto chosen = fitsWithin(kFitDouble);
    FormPrecision precision = FormPrecision::double_;
    if (chosen == fits.end()) {
        chosen = fitsWithin(kFitSingle);
        precision = FormPrecision::single;
    }
    if (chosen == fits.end()) {
        precision = FormPrecision::none;
        chosen = fits.begin();
        for (auto f = fits.begin(); f != fits.end(); ++f)
            if (f->residual < chosen->residual || (std::isnan(chosen->residual) && !std::isnan(f->residual)))
                chosen = f;
    }
    c.form = chosen->form;
    c.form.precision = precision;
    c.bFits = precision != FormPrecision::none;
    c.dResidual = static_cast<double>(chosen->residual);

    // The file, the program's spectrum and the exact one, row by row in the form.
    long double largestExact = 0.0L;
    for (int k = 0; k < rows; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const std::size_t bin = static_cast<std::size_t>(BinOf(c.form, k));
        c.otherRe[i] = other.re[i];
        c.otherIm[i] = other.im[i];
        long double oRe = 0.0L, oIm = 0.0L;
        Apply(sp, c.form, k, re[bin], im[bin], oRe, oIm);
        c.oursRe[i] = static_cast<double>(oRe);
        c.oursIm[i] = static_cast<double>(oIm);
        // The exact value in the form: a power of two and a conjugate change both parts
        // exactly; a shift's phase is taken in long double.
        WideValue er = exactRe(static_cast<int>(bin));
        WideValue ei = exactIm(static_cast<int>(bin));
        if (c.form.order == FormOrder::shift) {
            long double r = 0.0L, m = 0.0L;
            Apply(sp, c.form, k, sp.exactRe[bin], sp.exactIm[bin], r, m);
            er = {r, 0.0L};
            ei = {m, 0.0L};
        } else {
            const long double scale = ScaleOf(c.form, static_cast<int>(bin));
            const long double sign = c.form.bConjugate ? -1.0L : 1.0L;
            er = {er.hi * scale, er.lo * scale};
            ei = {ei.hi * scale * sign, ei.lo * scale * sign};
        }
        c.exactRe[i] = static_cast<double>(er.hi + er.lo);
        c.exactIm[i] = static_cast<double>(ei.hi + ei.lo);
        c.diffOurs[i] = static_cast<double>(std::hypot(static_cast<long double>(other.re[i]) - c.oursRe[i],
                                                       static_cast<long double>(other.im[i]) - c.oursIm[i]));
        c.diffExact[i] = static_cast<double>(WideDifference(other.re[i], other.im[i], er, ei));
        if (!std::isfinite(other.re[i]) || !std::isfinite(other.im[i]) || !std::isfinite(c.exactRe[i]) ||
            !std::isfinite(c.exactIm[i]))
            ++c.nNonFinite;
        largestExact = std::max(largestExact, WideModulus(er, ei));
    }
    c.dLargestExact = static_cast<double>(largestExact);
    auto largestOf = [rows](const std::array<double, N>& d) {
        double m = 0.0;
        for (int i = 0; i < rows; ++i) {
            const double v = d[static_cast<std::size_t>(i)];
            m = std::isnan(v) || std::isnan(m) ? std::nan("") : std::max(m, v);
        }
        return m;
    };
    auto relative = [&c](double d) { return d == 0.0 ? 0.0 : d / c.dLargestExact; };
    c.dOursAbs = largestOf(c.diffOurs);
    c.dExactAbs = largestOf(c.diffExact);
    c.dOursRel = relative(c.dOursAbs);
    c.dExactRel = relative(c.dExactAbs);

    auto size = [&c, rows](int k) {
        if (k >= rows)
            return -1.0;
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
