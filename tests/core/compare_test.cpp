// Another transform's spectrum compared with the program's: files in the renderer's form and
// in numpy's savetxt form, made here by a direct DFT of the shipped input in double with the
// usual negative exponent (the way numpy's FFT defines it), in every scaling; and every kind
// of bad file, each with its message naming the line; and the words the comparison's page
// says of a form. The program's spectrum is the engine's (the engine's tests hold the view to
// it), and the shipped files are read as the program reads them.

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/core/transformdata.h"
#include "fft/accuracy.h"
#include "fft/compare.h"
#include "fft/fftengine.h"
#include "fft/fixedpoint.h"
#include "inspect/model.h"
#include "view/comparepage.h"

namespace {

constexpr int N = fft::kSize;
using coretest::Buffer;

struct Shipped {
    Buffer input = coretest::ShippedData("FloatingIn.txt");
    Buffer trig = coretest::ShippedData("FloatingTri.txt");
};

// The renderer's --csv form: six columns under a header, 17 significant digits.
std::string RendererCsv(const Shipped& d)
{
    Buffer re(N), im(N), pw(N);
    Buffer in = d.input, tr = d.trig;
    fft::EngineFft(in.data(), tr.data(), re.data(), im.data(), pw.data());
    std::string out = "index,input,trig,real,imag,power\n";
    char row[200];
    for (int k = 0; k < N; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        std::snprintf(row, sizeof row, "%d,%.17g,%.17g,%.17g,%.17g,%.17g\n", k, in[i], tr[i], re[i], im[i], pw[i]);
        out += row;
    }
    return out;
}

// X[k] = sum x[n] e^(-2 pi i n k / N) / scale, summed directly in double, written as
// np.savetxt(f, np.column_stack((k, X.real, X.imag)), header="index real imag") writes it.
std::string SavetxtOfForwardDft(const Buffer& x, double scale)
{
    std::string out = "# index real imag\n";
    char row[200];
    for (int k = 0; k < N; ++k) {
        double sr = 0.0, si = 0.0;
        for (int n = 0; n < N; ++n) {
            const double a = 2.0 * std::numbers::pi * ((n * k) % N) / N;
            sr += x[static_cast<std::size_t>(n)] * std::cos(a);
            si -= x[static_cast<std::size_t>(n)] * std::sin(a);
        }
        std::snprintf(row, sizeof row, "%.18e %.18e %.18e\n", static_cast<double>(k), sr / scale, si / scale);
        out += row;
    }
    return out;
}

TEST(Compare, RendererCsvOfTheProgramsOwnSpectrumDiffersByNothing)
{
    const Shipped d;
    const fft::SpectrumText text = fft::ParseSpectrum(RendererCsv(d));
    ASSERT_TRUE(text.bOk) << text.strError;
    const fft::Comparison c = fft::CompareSpectrum(d.input.data(), d.trig.data(), text);
    ASSERT_TRUE(c.bOk) << c.strError;
    // The program's spectrum is the exact DFT to within its table's single precision.
    EXPECT_EQ(fft::FormWords(c.form), "same scale 1 order natural layout full precision single");
    EXPECT_TRUE(c.bFits);
    EXPECT_EQ(c.dOursAbs, 0.0);
    for (double v : c.diffOurs)
        EXPECT_EQ(v, 0.0);
    // Against the exact DFT, the accuracy figure that the stages window shows.
    Buffer re(N), im(N), pw(N);
    Buffer in = d.input, tr = d.trig;
    fft::EngineFft(in.data(), tr.data(), re.data(), im.data(), pw.data());
    const fft::Accuracy a = fft::MeasureAccuracy(d.input.data(), d.trig.data(), re.data(), im.data());
    EXPECT_EQ(c.dExactAbs, a.dWholeAbs);
    EXPECT_DOUBLE_EQ(c.dExactRel, a.dWholeRel);
}

struct Scaled {
    const char* name;
    double scale;
    const char* words;
};
void PrintTo(const Scaled& s, std::ostream* os) { *os << s.name; }
class NumpyForm : public ::testing::TestWithParam<Scaled> {};

TEST_P(NumpyForm, IsRecognisedAsTheConjugateAndDiffersFromTheExactByDoubleRounding)
{
    const Shipped d;
    const fft::SpectrumText text = fft::ParseSpectrum(SavetxtOfForwardDft(d.input, GetParam().scale));
    ASSERT_TRUE(text.bOk) << text.strError;
    const fft::Comparison c = fft::CompareSpectrum(d.input.data(), d.trig.data(), text);
    ASSERT_TRUE(c.bOk) << c.strError;
    EXPECT_EQ(fft::FormWords(c.form), GetParam().words);
    // A direct sum in double: 1024 rounded products and sums per bin, far below the table's
    // single-precision error.
    EXPECT_LT(c.dExactRel, 1e-13);
    EXPECT_GT(c.dExactRel, 0.0);
    // From the program's spectrum it differs by the program's own whole error.
    Buffer re(N), im(N), pw(N);
    Buffer in = d.input, tr = d.trig;
    fft::EngineFft(in.data(), tr.data(), re.data(), im.data(), pw.data());
    const fft::Accuracy a = fft::MeasureAccuracy(d.input.data(), d.trig.data(), re.data(), im.data());
    EXPECT_NEAR(c.dOursRel, a.dWholeRel, 1e-12);
    EXPECT_GT(c.dOursRel, 1e-10);
    // The largest difference from the exact DFT is listed first.
    EXPECT_EQ(c.diffExact[static_cast<std::size_t>(c.worst[0])], c.dExactAbs);
}

INSTANTIATE_TEST_SUITE_P(
    Compare, NumpyForm,
    ::testing::Values(Scaled{"Unscaled", 1.0, "conjugate scale 1 order natural layout full precision double"},
                      Scaled{"OverN", 1024.0, "conjugate scale 1/N order natural layout full precision double"},
                      Scaled{"OverRootN", 32.0,
                             "conjugate scale 1/sqrt(N) order natural layout full precision "
                             "double"}),
    [](const ::testing::TestParamInfo<Scaled>& p) { return std::string(p.param.name); });

// A file of 1024 lines "k,re,im" with the program's values, where line `at` (from 1) is
// replaced by `with`, or removed when `with` is null.
std::string Edited(const std::string& good, int at, const char* with)
{
    std::string out;
    int line = 0;
    std::size_t pos = 0;
    while (pos < good.size()) {
        const std::size_t nl = good.find('\n', pos);
        ++line;
        const std::string l = good.substr(pos, nl - pos);
        pos = nl + 1;
        if (line == at) {
            if (with != nullptr)
                out += std::string(with) + "\n";
        } else {
            out += l + "\n";
        }
    }
    return out;
}

struct BadFile {
    const char* name;
    int line;         // the line replaced, counting from 1 (the header is line 1)
    const char* with; // its new text, or null to remove it
    const char* message;
};
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }
class BadSpectrumFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadSpectrumFile, IsRefusedWithItsLine)
{
    const Shipped d;
    const BadFile& b = GetParam();
    const std::string text = Edited(RendererCsv(d), b.line, b.with);
    const fft::SpectrumText parsed = fft::ParseSpectrum(text);
    std::string error = parsed.strError;
    if (parsed.bOk) {
        const fft::Comparison c = fft::CompareSpectrum(d.input.data(), d.trig.data(), parsed);
        EXPECT_FALSE(c.bOk);
        error = c.strError;
    }
    EXPECT_EQ(error, b.message);
}

INSTANTIATE_TEST_SUITE_P(
    Compare, BadSpectrumFile,
    ::testing::Values(
        BadFile{"RowMissing", 300, nullptr, "数の行が1024行ではなく1023行ある(1行に1つのビン: 番号、実数、虚数)"},
        BadFile{"NotANumber", 6, "4,0.5,0.5,abc,0.0,1", "6行目の4列目「abc」は数ではない"},
        BadFile{"NotANumberWhereTavrelHasOne", 64, "62,0,0,nan,0,0",
                "64行目(ビン62)の値はNaNだが、Tavrelのスペクトルのそのビンは数である"},
        BadFile{"IndexTwice", 9, "3,0,0,0,0,0", "9行目の番号3は5行目にもある"},
        BadFile{"IndexOutOfRange", 10, "1024,0,0,0,0,0", "10行目の番号「1024」は0から1023までの整数ではない"},
        BadFile{"IndexNotWhole", 10, "8.5,0,0,0,0,0", "10行目の番号「8.5」は0から1023までの整数ではない"},
        BadFile{"ColumnsMissing", 11, "9,0,0", "11行目の列が3個しかない(5個必要)"},
        BadFile{"HeaderWithoutParts", 1, "bin,value,phase,amplitude",
                "1行目の見出しに実数(real)と虚数(imag)の列が見つからない"}),
    [](const ::testing::TestParamInfo<BadFile>& p) { return std::string(p.param.name); });

TEST(Compare, EmptyFileTwoColumnsAndHalfSpectra)
{
    EXPECT_EQ(fft::ParseSpectrum("").strError, "数の行が1024行ではなく0行ある(1行に1つのビン: 番号、実数、虚数)");
    // Two columns: the index would be read as the real part; refused, naming the line, also
    // under a header of two names. Tabs and CR LF are white space.
    std::string two;
    for (int k = 0; k < N; ++k)
        two += std::to_string(k) + ".5\t-" + std::to_string(k) + "\r\n";
    EXPECT_EQ(fft::ParseSpectrum(two).strError, "1行目の列が2個しかない(3個必要)");
    EXPECT_EQ(fft::ParseSpectrum("re im\n" + two).strError, "2行目の列が2個しかない(3個必要)");
    // 513 rows: the half spectrum of a real input, with its indices 0 ... 512.
    std::string half;
    for (int k = 0; k <= N / 2; ++k)
        half += std::to_string(k) + " " + std::to_string(k) + ".5 -" + std::to_string(k) + "\n";
    const fft::SpectrumText t = fft::ParseSpectrum(half);
    ASSERT_TRUE(t.bOk) << t.strError;
    EXPECT_EQ(t.nRows, N / 2 + 1);
    EXPECT_EQ(t.re[500], 500.5);
    EXPECT_EQ(t.im[500], -500.0);
    EXPECT_EQ(t.line[500], 501);
    EXPECT_EQ(fft::ParseSpectrum(half + "1000 0 0\n").strError,
              "数の行が1024行ではなく514行ある(1行に1つのビン: 番号、実数、虚数)");
    std::string high = half;
    high.replace(0, high.find('\n'), "700 0 0");
    EXPECT_EQ(fft::ParseSpectrum(high).strError, "1行目の番号700は513行の半分のスペクトル(番号0から512まで)にはない");
}

// What is not a spectrum's text says what it is, naming the line where it has one: a NUL,
// UTF-16 of either byte order with or without its mark; a UTF-8 byte-order mark is no part
// of the header nor of the first line of numbers.
TEST(Compare, TextThatIsNoSpectrumSaysWhatItIs)
{
    std::string rows;
    for (int k = 0; k < N; ++k)
        rows += std::to_string(k) + " " + std::to_string(k) + ".25 -1\n";
    const std::string bom = "\xEF\xBB\xBF";
    for (const std::string& text : {bom + "index real imag\n" + rows, bom + rows}) {
        const fft::SpectrumText t = fft::ParseSpectrum(text);
        ASSERT_TRUE(t.bOk) << t.strError;
        EXPECT_EQ(t.re[0], 0.25);
        EXPECT_EQ(t.re[1023], 1023.25);
    }
    auto utf16 = [&rows](bool little, bool mark) {
        std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
        for (const char ch : rows.substr(0, 200)) {
            out += little ? std::string(1, ch) + '\0' : std::string(1, '\0') + ch;
        }
        return out;
    };
    const std::string kUtf16 = "UTF-16 で書かれたファイルで、読めない(UTF-8 か ASCII のテキストで保存したものを選ぶ)";
    EXPECT_EQ(fft::ParseSpectrum(utf16(true, true)).strError, kUtf16);
    EXPECT_EQ(fft::ParseSpectrum(utf16(false, true)).strError, kUtf16);
    EXPECT_EQ(fft::ParseSpectrum(utf16(true, false)).strError, kUtf16);
    EXPECT_EQ(fft::ParseSpectrum(utf16(false, false)).strError, kUtf16);
    std::string nul = rows;
    nul[nul.find("5 5.25") + 3] = '\0';
    EXPECT_EQ(fft::ParseSpectrum(nul).strError, "6行目にNUL文字(バイト0)がある。テキストのファイルではない");
}

// Files that cannot be read as text: a device of zeros, a number of 100 kB, a named pipe
// that nobody writes to; each said as what it is.
TEST(Compare, FileThatCannotBeReadAsTextSaysWhy)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tavrel-compare-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string big = (dir / "big.txt").string();
    {
        std::FILE* f = std::fopen(big.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("# index real imag\n0 ", f);
        for (int i = 0; i < 100000; ++i)
            std::fputc('1', f);
        std::fputs(" 0\n", f);
        std::fclose(f);
    }
    const std::string fifo = (dir / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {"/dev/zero",
         "zero\n1行目に空白のない65536文字を超える並びがある。数としても長すぎ、スペクトルのファイルではない"},
        {big, "big.txt\n2行目に空白のない65536文字を超える並びがある。数としても長すぎ、スペクトルのファイルではない"},
        {fifo, "pipe\n名前付きパイプから何も読めなかった(書き込むプログラムがまだないか、何も書かずに閉じた)"}};
    for (const auto& c : cases) {
        fft::SpectrumText text;
        CString error;
        EXPECT_FALSE(CComparePage::ReadSpectrumFile(c.path.c_str(), text, error));
        EXPECT_EQ(std::string(error.GetString()), c.message);
    }
    std::filesystem::remove_all(dir);
}

// Where the program's spectrum is far from exact (a table of tiny values, a table of zeros as
// a missing file leaves it), the form is still found from the exact DFT: numpy's 1/N file is
// the conjugate over N to double's rounding.
TEST(Compare, FormIsFoundWhateverTheTableMakesOfTheProgramsSpectrum)
{
    const Buffer x = coretest::UniformBuffer(12, -0.5, 0.5);
    Buffer tiny = coretest::TrigTable();
    for (double& v : tiny)
        v *= 1e-6;
    for (const Buffer& table : {tiny, Buffer(N, 0.0)}) {
        const fft::SpectrumText text = fft::ParseSpectrum(SavetxtOfForwardDft(x, 1024.0));
        ASSERT_TRUE(text.bOk) << text.strError;
        const fft::Comparison c = fft::CompareSpectrum(x.data(), table.data(), text);
        ASSERT_TRUE(c.bOk) << c.strError;
        EXPECT_FALSE(c.bSineFits);
        EXPECT_EQ(fft::FormWords(c.form), "conjugate scale 1/N order natural layout full precision double");
        EXPECT_LT(c.dExactRel, 1e-13);
        EXPECT_GT(c.dOursRel, 0.5); // the program's own spectrum is nowhere near
    }
}

// An input of NaN and a file of NaN: no form fits, and no distance is printed as "-nan".
TEST(Compare, AllNotANumberFitsNoForm)
{
    Shipped d;
    d.input[0] = std::nan("");
    std::string text = "index,real,imag\n";
    for (int k = 0; k < N; ++k)
        text += std::to_string(k) + ",-nan,nan\n";
    const fft::SpectrumText parsed = fft::ParseSpectrum(text);
    ASSERT_TRUE(parsed.bOk) << parsed.strError;
    inspect::InspectionModel model;
    model.Load(d.input.data(), d.trig.data(), 97700.0);
    std::string error;
    ASSERT_TRUE(model.KeepComparison("nan.csv", parsed, error)) << error;
    ASSERT_NE(model.GetComparison(), nullptr);
    EXPECT_FALSE(model.GetComparison()->comparison.bFits);
    const std::string report = CComparePage::Report(*model.GetComparison()).GetString();
    EXPECT_EQ(report.rfind("form none\nnearest same scale 1 order natural layout full\nnearest_residual nan\n", 0), 0u)
        << report;
    EXPECT_EQ(report.find("-nan"), std::string::npos) << report;
}

// The convention detective: files made here from an exact DFT (summed directly in long
// double) in every supported form, each named by its words, and files that fit no form.
using Complex = std::complex<long double>;
using Spectrum = std::vector<Complex>;

// X[k] = sum x[n] e^(sign*2*pi*i*n*k/N), each angle reduced exactly before the sine.
Spectrum ExactDft(const Buffer& x, int sign)
{
    Spectrum out(N);
    const long double turn = 2.0L * std::numbers::pi_v<long double> / N;
    for (int k = 0; k < N; ++k) {
        Complex sum = 0.0L;
        for (int n = 0; n < N; ++n) {
            const long double a = turn * ((n * k) % N);
            sum += static_cast<long double>(x[static_cast<std::size_t>(n)]) * Complex(std::cos(a), sign * std::sin(a));
        }
        out[static_cast<std::size_t>(k)] = sum;
    }
    return out;
}

int Reversed10(int i)
{
    int r = 0;
    for (int b = 0; b < 10; ++b)
        r |= ((i >> b) & 1) << (9 - b);
    return r;
}

struct Detected {
    const char* name;
    const char* words;         // the form line's words after "form "
    int rows;                  // 1024 or 513
    bool minusSine;            // the table of the usual forward transform
    bool single;               // the values rounded to float
    Complex (*value)(int row); // the file's value at a row, from the spectra below
};
void PrintTo(const Detected& d, std::ostream* os) { *os << d.name; }

// The input, and its exact spectra of both signs, of a shifted input, in the tests' reach.
struct Inputs {
    Buffer x = coretest::UniformBuffer(26, -0.5, 0.5);
    Spectrum plus = ExactDft(x, +1);
    Spectrum minus = ExactDft(x, -1);
    Spectrum minusShifted = [this] {
        Buffer y(N);
        for (int n = 0; n < N; ++n)
            y[static_cast<std::size_t>(n)] = x[static_cast<std::size_t>((n - 17 + N) % N)];
        return ExactDft(y, -1);
    }();
};
const Inputs& In()
{
    static const Inputs inputs;
    return inputs;
}
Complex Plus(int k) { return In().plus[static_cast<std::size_t>(k)]; }
Complex Minus(int k) { return In().minus[static_cast<std::size_t>(k)]; }

class Detective : public ::testing::TestWithParam<Detected> {};

TEST_P(Detective, NamesTheFormThatFitsTheExactDftOrNone)
{
    const Detected& d = GetParam();
    Buffer table = coretest::TrigTable(d.minusSine ? -1.0 : 1.0);
    std::string text = "# index real imag\n";
    char row[200];
    for (int i = 0; i < d.rows; ++i) {
        const Complex v = d.value(i);
        if (d.single)
            std::snprintf(row, sizeof row, "%d %.9g %.9g\n", i, static_cast<double>(static_cast<float>(v.real())),
                          static_cast<double>(static_cast<float>(v.imag())));
        else
            std::snprintf(row, sizeof row, "%d %.18e %.18e\n", i, static_cast<double>(v.real()),
                          static_cast<double>(v.imag()));
        text += row;
    }
    const fft::SpectrumText parsed = fft::ParseSpectrum(text);
    ASSERT_TRUE(parsed.bOk) << parsed.strError;
    const fft::Comparison c = fft::CompareSpectrum(In().x.data(), table.data(), parsed);
    ASSERT_TRUE(c.bOk) << c.strError;
    const std::string words = std::string(d.words);
    if (words == "none") {
        EXPECT_FALSE(c.bFits) << fft::FormWords(c.form) << " at " << c.dResidual;
        EXPECT_GT(c.dResidual, fft::kFitSingle);
        return;
    }
    EXPECT_TRUE(c.bFits) << "nearest " << fft::FormWords(c.form) << " at " << c.dResidual;
    EXPECT_EQ(fft::FormWords(c.form), words) << c.dResidual;
    EXPECT_LE(c.dResidual, d.single ? fft::kFitSingle : fft::kFitDouble);
    // The differences from the exact DFT in the form found are the file's own rounding.
    EXPECT_LT(c.dExactRel, d.single ? 1e-6 : 1e-15);
}

INSTANTIATE_TEST_SUITE_P(
    Compare, Detective,
    ::testing::Values(
        Detected{"Same", "same scale 1 order natural layout full precision double", N, false, false, Plus},
        Detected{"Numpy", "conjugate scale 1 order natural layout full precision double", N, false, false, Minus},
        Detected{"NumpyWithMinusSineTable", "same scale 1 order natural layout full precision double", N, true, false,
                 Minus},
        Detected{"OverN", "conjugate scale 1/N order natural layout full precision double", N, false, false,
                 [](int k) { return Minus(k) / 1024.0L; }},
        Detected{"OverRootN", "conjugate scale 1/sqrt(N) order natural layout full precision double", N, false, false,
                 [](int k) { return Minus(k) / 32.0L; }},
        Detected{"TimesN", "same scale N order natural layout full precision double", N, false, false,
                 [](int k) { return Plus(k) * 1024.0L; }},
        Detected{"FixedPoint", "conjugate scale 2^-3 order natural layout full precision double", N, false, false,
                 [](int k) { return Minus(k) / 8.0L; }},
        Detected{"FixedPointSixteen", "same scale 2^-16 order natural layout full precision double", N, false, false,
                 [](int k) { return Plus(k) / 65536.0L; }},
        Detected{"Fftshift", "conjugate scale 1 order fftshift layout full precision double", N, false, false,
                 [](int i) { return Minus((i + 512) % N); }},
        Detected{"BitReversed", "same scale 1 order bitreversed layout full precision double", N, false, false,
                 [](int i) { return Plus(Reversed10(i)); }},
        Detected{"Reversed", "conjugate scale 1 order reversed layout full precision double", N, false, false,
                 [](int i) { return Minus(N - 1 - i); }},
        Detected{"Shifted", "conjugate scale 1 order shift17 layout full precision double", N, false, false,
                 [](int k) { return In().minusShifted[static_cast<std::size_t>(k)]; }},
        Detected{"Half", "conjugate scale 1 order natural layout half precision double", N / 2 + 1, false, false,
                 Minus},
        Detected{"SingleSidedHalf", "conjugate scale 2 order natural layout half precision double", N / 2 + 1, false,
                 false, [](int k) { return Minus(k) * (k == 0 || k == 512 ? 1.0L : 2.0L); }},
        Detected{"Single", "conjugate scale 1 order natural layout full precision single", N, false, true, Minus},
        Detected{"TimesThree", "none", N, false, false, [](int k) { return Minus(k) * 3.0L; }},
        Detected{"TimesTwoWhole", "none", N, false, false, [](int k) { return Minus(k) * 2.0L; }},
        Detected{"NoiseAtOneInAThousand", "none", N, false, false,
                 [](int k) {
                     // Noise of 1e-3 of the largest modulus (about 13 for this input).
                     const double u = coretest::UniformBuffer(9, -1.0, 1.0)[static_cast<std::size_t>(k)];
                     return Minus(k) + Complex(13e-3L * u, -13e-3L * u);
                 }}),
    [](const ::testing::TestParamInfo<Detected>& p) { return std::string(p.param.name); });

} // namespace

// A device's q15 output in the comparison window's words: the choice it matches bit for bit, or
// none and the nearest with its largest difference in LSB; each bin's line says its LSB.
TEST(Compare, IntegerSpectrumIsSaidAsTheFixedPointChoiceItMatches)
{
    const Shipped d;
    inspect::InspectionModel model;
    model.Load(d.input.data(), d.trig.data(), 97700.0);
    fft::FixedChoice choice;
    const fft::FixedTransform f = fft::FixedFft(d.input.data(), d.trig.data(), choice);
    for (const int changed : {-1, 40}) {
        std::string text = "# format q15\n";
        for (int k = 0; k < N; ++k)
            text += std::to_string(k) + "," + std::to_string(f.real[10 * N + k] - (k == changed ? 2 : 0)) + "," +
                    std::to_string(f.imag[10 * N + k]) + "\n";
        std::string error;
        ASSERT_TRUE(model.KeepComparison("device.txt", fft::ParseSpectrum(text), error)) << error;
        const inspect::KeptComparison& kept = *model.GetComparison();
        if (changed < 0) {
            EXPECT_EQ(CComparePage::DescribeSummary(kept, 1).str(),
                      "ファイルのq15の整数は、固定小数点のバタフライ q15:all:round:sat "
                      "の出力とビットまで一致する(調べた80通りのうち2通りで一致)");
        } else {
            EXPECT_EQ(CComparePage::DescribeSummary(kept, 1).str(),
                      "ファイルのq15の整数は、調べた80通りの固定小数点のバタフライのどれともビットまでは一致しない。"
                      "最も近いのは q15:all:round:sat で、差は最大 2 LSB、違うビンは1個");
            const std::string bin = CComparePage::DescribeBin(kept, 40).str();
            EXPECT_NE(bin.find("、固定小数点のバタフライと 2 LSB"), std::string::npos) << bin;
        }
    }
}
