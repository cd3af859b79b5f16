// Another transform's spectrum compared with the program's: files in the renderer's form and
// in numpy's savetxt form, made here by a direct DFT of the shipped input in double with the
// usual negative exponent (the way numpy's FFT defines it), in every scaling; and every kind
// of bad file, each with its message naming the line. The transform's libraries alone: the
// program's spectrum is the engine's (the engine's tests hold the view to it), and the
// shipped files are read as the program reads them.

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "tests/core/transformdata.h"
#include "fft/accuracy.h"
#include "fft/compare.h"
#include "fft/fftengine.h"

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
    EXPECT_EQ(c.form, fft::SpectrumForm::same);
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
    fft::SpectrumForm form;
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
    EXPECT_EQ(c.form, GetParam().form);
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

INSTANTIATE_TEST_SUITE_P(Compare, NumpyForm,
                         ::testing::Values(Scaled{"Unscaled", 1.0, fft::SpectrumForm::conjugate},
                                           Scaled{"OverN", 1024.0, fft::SpectrumForm::conjugateOverN},
                                           Scaled{"OverRootN", 32.0, fft::SpectrumForm::conjugateOverRootN}),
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

TEST(Compare, EmptyFileTooManyBinsAndFormsWithoutIndexOrHeader)
{
    EXPECT_EQ(fft::ParseSpectrum("").strError, "数の行が1024行ではなく0行ある(1行に1つのビン: 番号、実数、虚数)");
    // Two columns without a header: the bins in file order; tabs and CR LF as well.
    std::string two;
    for (int k = 0; k < N; ++k)
        two += std::to_string(k) + ".5\t-" + std::to_string(k) + "\r\n";
    const fft::SpectrumText t = fft::ParseSpectrum(two);
    ASSERT_TRUE(t.bOk) << t.strError;
    EXPECT_EQ(t.re[1000], 1000.5);
    EXPECT_EQ(t.im[1000], -1000.0);
    EXPECT_EQ(t.line[1000], 1001);
    // One bin too many, where no index tells which is which.
    const fft::SpectrumText extra = fft::ParseSpectrum(two + "1.0 2.0\n");
    EXPECT_EQ(extra.strError, "数の行が1024行ではなく1025行ある(1行に1つのビン: 番号、実数、虚数)");
}

} // namespace
