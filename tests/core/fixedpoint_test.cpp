// The butterflies in fixed point: bit for bit against integer loops written here from the
// declaration's rules alone, what the stages keep of the shipped input, and the saturations a
// schedule must and must not have; a device's integer spectrum made by those loops found to
// match under its choice, and one changed by an LSB reported as such.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/compare.h"
#include "fft/fixedcompare.h"
#include "fft/fixedpoint.h"
#include "fft/trigcheck.h"
#include "tests/core/transformdata.h"

using coretest::Buffer;

namespace {

constexpr int N = fft::kSize;

// The same transform in other loops: the bit reversal by reversing the bits, each stage by
// groups and then by columns (a stage's butterflies touch pairs of their own, so their order
// changes nothing), the values as T, the products and sums as Wide, the wrap as the
// conversion to T.
template <typename T, typename Wide>
struct IntegerReference {
    static constexpr int F = sizeof(T) * 8 - 1;
    static constexpr Wide lo = -(Wide{1} << F);
    static constexpr Wide hi = (Wide{1} << F) - 1;
    bool round;
    bool saturate;
    int sat = 0;
    int wrap = 0;

    T Fit(Wide v)
    {
        if (v < lo || v > hi) {
            if (saturate) {
                ++sat;
                return static_cast<T>(v < lo ? lo : hi);
            }
            ++wrap;
        }
        return static_cast<T>(v);
    }
    static T Quantise(double v)
    {
        if (std::isnan(v))
            return 0;
        const double r = std::floor(v + 0.5); // the test's values are far from a rounding doubt
        return static_cast<T>(std::clamp(r, static_cast<double>(lo), static_cast<double>(hi)));
    }
    T Product(T a, T b)
    {
        const Wide p = static_cast<Wide>(a) * static_cast<Wide>(b);
        const Wide q = p + (round ? Wide{1} << (F - 1) : 0);
        const Wide unit = Wide{1} << F;
        return Fit(q / unit - (q % unit < 0 ? 1 : 0)); // floor(q / 2^F)
    }

    // Steps 0 to 10 one after the other, and the saturations and wraps per stage.
    std::vector<std::int64_t> re, im;
    std::vector<int> sats, wraps;

    void Run(const Buffer& in, const Buffer& trig, const std::array<bool, fft::kStages>& halve)
    {
        std::vector<T> xr(N), xi(N, 0), w(N);
        for (int n = 0; n < N; ++n)
            w[n] = Quantise(std::ldexp(trig[n], F));
        for (int n = 0; n < N; ++n) {
            int rev = 0;
            for (int b = 0; b < fft::kStages; ++b)
                rev |= ((n >> b) & 1) << (fft::kStages - 1 - b);
            xr[rev] = Quantise(std::ldexp(in[n], F));
        }
        const auto keep = [&] {
            re.insert(re.end(), xr.begin(), xr.end());
            im.insert(im.end(), xi.begin(), xi.end());
        };
        keep();
        for (int s = 1; s <= fft::kStages; ++s) {
            sat = wrap = 0;
            const int m = 1 << s, h = m / 2;
            const bool half = halve[s - 1];
            const auto out = [&](Wide sum) {
                if (half)
                    sum = (sum + (round ? 1 : 0)) >> 1;
                return Fit(sum);
            };
            for (int g = 0; g < N; g += m)
                for (int r = 0; r < h; ++r) {
                    const T wr = w[(N / m) * r], wi = w[(N / m) * r + N / 2];
                    const int a = g + r, b = g + r + h;
                    const T tr = Fit(Wide{Product(xr[b], wr)} - Wide{Product(xi[b], wi)});
                    const T ti = Fit(Wide{Product(xr[b], wi)} + Wide{Product(xi[b], wr)});
                    const Wide ar = xr[a], ai = xi[a];
                    xr[a] = out(ar + tr);
                    xr[b] = out(ar - tr);
                    xi[a] = out(ai + ti);
                    xi[b] = out(ai - ti);
                }
            sats.push_back(sat);
            wraps.push_back(wrap);
            keep();
        }
    }
};

std::array<bool, fft::kStages> Schedule(const char* digits)
{
    std::array<bool, fft::kStages> a{};
    for (int s = 0; s < fft::kStages; ++s)
        a[s] = digits[s] == '1';
    return a;
}

Buffer Sine(double bin, double amplitude, double phase)
{
    Buffer b(N);
    for (int n = 0; n < N; ++n)
        b[n] = amplitude * std::sin(2.0 * std::numbers::pi * bin * n / N + phase);
    return b;
}

Buffer Constant(double v) { return Buffer(N, v); }

struct BitCase {
    const char* name;
    fft::FixedWidth width;
    bool round;
    bool saturate;
    const char* schedule;
    Buffer input;
};

} // namespace

TEST(FixedPoint, EveryStepMatchesTheIntegerLoopsBitForBit)
{
    const Buffer shipped = coretest::ShippedData("FloatingIn.txt");
    const Buffer trig = coretest::ShippedData("FloatingTri.txt");
    const Buffer noise = coretest::UniformBuffer(7, -1.0, 1.0);
    const BitCase cases[] = {
        {"q15 shipped, halving, round, sat", fft::FixedWidth::q15, true, true, "1111111111", shipped},
        {"q15 shipped, halving, trunc, sat", fft::FixedWidth::q15, false, true, "1111111111", shipped},
        {"q15 noise, none, round, wrap", fft::FixedWidth::q15, true, false, "0000000000", noise},
        {"q15 noise, none, trunc, sat", fft::FixedWidth::q15, false, true, "0000000000", noise},
        {"q15 constant, some, trunc, wrap", fft::FixedWidth::q15, false, false, "1010110000", Constant(0.7)},
        {"q15 constant, none, round, sat", fft::FixedWidth::q15, true, true, "0000000000", Constant(-0.9)},
        {"q31 shipped, halving, round, sat", fft::FixedWidth::q31, true, true, "1111111111", shipped},
        {"q31 noise, none, trunc, wrap", fft::FixedWidth::q31, false, false, "0000000000", noise},
        {"q31 noise, none, round, sat", fft::FixedWidth::q31, true, true, "0000000000", noise},
        {"q31 constant, some, trunc, sat", fft::FixedWidth::q31, false, true, "0000011111", Constant(0.7)},
        {"q31 full-scale -1, none, round, wrap", fft::FixedWidth::q31, true, false, "0000000000", Constant(-1.0)},
    };
    for (const BitCase& c : cases) {
        SCOPED_TRACE(c.name);
        fft::FixedChoice choice;
        choice.width = c.width;
        choice.round = c.round;
        choice.saturate = c.saturate;
        choice.halve = Schedule(c.schedule);
        const fft::FixedTransform got = fft::FixedFft(c.input.data(), trig.data(), choice);
        std::vector<std::int64_t> re, im;
        std::vector<int> sats, wraps;
        if (c.width == fft::FixedWidth::q15) {
            IntegerReference<std::int16_t, std::int32_t> ref{c.round, c.saturate, 0, 0, {}, {}, {}, {}};
            ref.Run(c.input, trig, choice.halve);
            re = ref.re, im = ref.im, sats = ref.sats, wraps = ref.wraps;
        } else {
            IntegerReference<std::int32_t, std::int64_t> ref{c.round, c.saturate, 0, 0, {}, {}, {}, {}};
            ref.Run(c.input, trig, choice.halve);
            re = ref.re, im = ref.im, sats = ref.sats, wraps = ref.wraps;
        }
        EXPECT_EQ(got.real, re);
        EXPECT_EQ(got.imag, im);
        for (int s = 1; s <= fft::kStages; ++s) {
            EXPECT_EQ(got.saturations[s], sats[s - 1]) << "stage " << s;
            EXPECT_EQ(got.wraps[s], wraps[s - 1]) << "stage " << s;
        }
    }
}

TEST(FixedPoint, TheTableAndTheInputAreQuantisedAsDeclared)
{
    Buffer in(N, 0.0);
    in[0] = 1.0;                  // the largest value, limited: a saturation
    in[1] = -1.0;                 // exactly -2^15
    in[2] = 0.5 / 32768.0;        // a tie: upward
    in[3] = -0.5 / 32768.0;       // a tie: upward, to 0
    in[4] = std::nan("");         // 0, counted
    in[5] = 3.0;                  // limited
    in[6] = -1.0 - 0.4 / 32768.0; // rounds to -2^15: no saturation
    const Buffer trig = coretest::TrigTable();
    const fft::FixedTransform t = fft::FixedFft(in.data(), trig.data(), fft::FixedChoice{});
    EXPECT_EQ(t.table[0], 0x7FFF);
    EXPECT_EQ(t.table[fft::kHalf], 0);
    EXPECT_EQ(t.table[256], 0);                   // cos(pi/2) in double is 6e-17
    EXPECT_EQ(t.table[fft::kHalf + 256], 0x7FFF); // sin(pi/2) = 1
    EXPECT_EQ(t.tableSaturations, 2);
    EXPECT_EQ(t.inputSaturations, 3);
    // Step 0 holds the input in bit-reversed order: positions 0, 512, 256, 768, 128, 640, 384.
    const std::int64_t expected[] = {0x7FFF, -0x8000, 1, 0, 0, 0x7FFF, -0x8000};
    const int at[] = {0, 512, 256, 768, 128, 640, 384};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(t.real[at[i]], expected[i]) << "sample " << i;
    EXPECT_EQ(fft::FormatAfter(fft::FixedChoice{}, 10), "11.5");
    fft::FixedChoice q31;
    q31.width = fft::FixedWidth::q31;
    q31.halve = Schedule("1111100000");
    EXPECT_EQ(fft::FormatAfter(q31, 0), "1.31");
    EXPECT_EQ(fft::FormatAfter(q31, 10), "6.26");
}

// A constant of 0.5 without halving: stage 1 adds 0.5 and 0.5 in each of the 512 butterflies,
// and 1.0 is one more than the format holds.
TEST(FixedPoint, ASumThatLeavesTheRangeSaturatesOrWrapsAndIsCounted)
{
    const Buffer in = Constant(0.5);
    const Buffer trig = coretest::TrigTable();
    fft::FixedChoice choice;
    choice.halve = Schedule("0000000000");
    const fft::FixedTransform sat = fft::FixedFft(in.data(), trig.data(), choice);
    EXPECT_EQ(sat.saturations[1], 512);
    EXPECT_EQ(sat.wraps[1], 0);
    EXPECT_EQ(sat.real[N + 0], 0x7FFF);
    choice.saturate = false;
    const fft::FixedTransform wrap = fft::FixedFft(in.data(), trig.data(), choice);
    EXPECT_EQ(wrap.saturations[1], 0);
    EXPECT_EQ(wrap.wraps[1], 512);
    EXPECT_EQ(wrap.real[N + 0], -0x8000);
    // Halving at stage 1 keeps it: 16384 + 16384 halved.
    choice.saturate = true;
    choice.halve = Schedule("1000000000");
    const fft::FixedTransform halved = fft::FixedFft(in.data(), trig.data(), choice);
    EXPECT_EQ(halved.saturations[1], 0);
    EXPECT_EQ(halved.real[N + 0], 16384);
}

TEST(FixedPoint, HalvingAtEveryStageNeverSaturatesOnAFullScaleSine)
{
    const Buffer trig = coretest::ShippedData("FloatingTri.txt");
    const double bins[] = {1.0, 6.0, 128.0, 191.0, 37.3, 511.0, 255.5};
    const double phases[] = {0.0, 0.5 * std::numbers::pi, 1.0, 2.5};
    for (const fft::FixedWidth width : {fft::FixedWidth::q15, fft::FixedWidth::q31})
        for (const double bin : bins)
            for (const double phase : phases) {
                fft::FixedChoice choice;
                choice.width = width;
                for (const bool round : {true, false}) {
                    choice.round = round;
                    const Buffer in = Sine(bin, 1.0, phase);
                    const fft::FixedTransform t = fft::FixedFft(in.data(), trig.data(), choice);
                    for (int s = 1; s <= fft::kStages; ++s)
                        EXPECT_EQ(t.saturations[s], 0) << "bin " << bin << " phase " << phase << " stage " << s;
                }
            }
}

// What each stage keeps of the shipped input. Values quantised to B bits at full scale have a
// signal-to-noise ratio of about 6.02 B + 1.76 dB; a halving stage halves the signal's energy
// and rounds every value again, so the ratio falls by 3 dB and a little more at every stage.
// The shipped input is single precision, exact in q31: its step 0 has only the rounding of
// double, and q31's products are the first to round. Against the exact steps, q31 meets the
// floor of the table's single-precision rows (about 6.02 * 24 dB) long before its own.
TEST(FixedPoint, EachStageKeepsWhatItsFormatAllows)
{
    const Buffer in = coretest::ShippedData("FloatingIn.txt");
    const Buffer trig = coretest::ShippedData("FloatingTri.txt");
    std::vector<double> dRe, dIm;
    Buffer re(N), im(N), pw(N);
    fft::ReferenceFft(in.data(), trig.data(), re.data(), im.data(), pw.data(),
                      [&](int, const double* r, const double* i) {
                          dRe.insert(dRe.end(), r, r + N);
                          dIm.insert(dIm.end(), i, i + N);
                      });
    std::vector<long double> eRe, eIm;
    fft::ExactSteps(in.data(), fft::CheckTrigTable(trig.data()).bNegativeSine, eRe, eIm);
    for (const fft::FixedWidth width : {fft::FixedWidth::q15, fft::FixedWidth::q31}) {
        fft::FixedChoice choice;
        choice.width = width;
        const fft::FixedTransform t = fft::FixedFft(in.data(), trig.data(), choice);
        const fft::FixedStageFigures f =
            fft::MeasureFixedStages(t, choice, dRe.data(), dIm.data(), eRe.data(), eIm.data());
        const double bits = fft::FractionBits(choice) + 1;
        const double ceiling = 6.02 * bits + 1.76;
        for (int s = 1; s <= fft::kStages; ++s) {
            SCOPED_TRACE(std::to_string(static_cast<int>(bits)) + " bits, stage " + std::to_string(s));
            EXPECT_LE(f.snrDouble[s], ceiling);
            EXPECT_GE(f.snrDouble[s], ceiling - 4.5 * s - 6.0);
            EXPECT_LT(f.snrDouble[s], f.snrDouble[s - 1]);
            EXPECT_LE(f.largest[s], 1.0);
            EXPECT_GT(f.largest[s], 0.4); // the halvings keep the sine near half the range
            if (width == fft::FixedWidth::q15) {
                EXPECT_NEAR(f.snrExact[s], f.snrDouble[s], 0.5);
            }
        }
        if (width == fft::FixedWidth::q31) {
            EXPECT_LT(f.snrExact[10], f.snrDouble[10] - 5.0);
            EXPECT_NEAR(f.snrExact[10], 6.02 * 24, 6.0);
        }
    }
}

namespace {
// A device's output file: the last step of the integer loops under the choice, as index, real,
// imag lines after "# format q15" (or q31), the first 513 bins only when bHalf.
std::string DeviceFile(const Buffer& in, const Buffer& trig, const fft::FixedChoice& choice, bool bHalf,
                       int nChangedBin = -1)
{
    std::vector<std::int64_t> re, im;
    if (choice.width == fft::FixedWidth::q15) {
        IntegerReference<std::int16_t, std::int32_t> ref{choice.round, choice.saturate, 0, 0, {}, {}, {}, {}};
        ref.Run(in, trig, choice.halve);
        re = ref.re, im = ref.im;
    } else {
        IntegerReference<std::int32_t, std::int64_t> ref{choice.round, choice.saturate, 0, 0, {}, {}, {}, {}};
        ref.Run(in, trig, choice.halve);
        re = ref.re, im = ref.im;
    }
    std::string out = choice.width == fft::FixedWidth::q15 ? "# format q15\n" : "# format q31\n";
    out += "index,real,imag\n";
    const std::size_t last = static_cast<std::size_t>(fft::kStages) * N;
    for (int k = 0; k < (bHalf ? fft::kHalf + 1 : N); ++k) {
        const std::int64_t r = re[last + k] + (k == nChangedBin ? 1 : 0);
        out += std::to_string(k) + "," + std::to_string(r) + "," + std::to_string(im[last + k]) + "\n";
    }
    return out;
}
} // namespace

TEST(FixedPoint, ADevicesOutputMatchesBitForBitUnderItsChoiceAndAnLsbChangedIsSaid)
{
    const Buffer trig = coretest::ShippedData("FloatingTri.txt");
    const Buffer shipped = coretest::ShippedData("FloatingIn.txt");
    const Buffer loud = Sine(37.0, 0.5, 0.3);
    struct Case {
        const char* words; // the choice the file is made under, as the comparison must name it
        int nMatching;     // the choices searched that match it too
        bool bHalf;
        Buffer input;
    };
    const Case cases[] = {
        // Halving at every stage no sum leaves the range: saturating and wrapping agree.
        {"q15:all:round:sat", 2, false, shipped},
        {"q15:all:trunc:sat", 2, true, shipped},
        // Without halvings the loud sine leaves the range: only its own overflow matches.
        {"q15:none:trunc:wrap", 1, false, loud},
        {"q15:none:round:sat", 1, false, loud},
        {"q31:1111100000:trunc:sat", 1, false, loud},
        {"q31:0000000111:round:wrap", 1, true, loud},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        fft::FixedChoice choice;
        std::string why;
        const std::string w = c.words;
        choice.width = w.rfind("q31", 0) == 0 ? fft::FixedWidth::q31 : fft::FixedWidth::q15;
        const std::string schedule = w.substr(4, w.find(':', 4) - 4);
        choice.halve = schedule == "all"    ? Schedule("1111111111")
                       : schedule == "none" ? Schedule("0000000000")
                                            : Schedule(schedule.c_str());
        choice.round = w.find(":round") != std::string::npos;
        choice.saturate = w.find(":sat") != std::string::npos;

        const fft::SpectrumText text = fft::ParseSpectrum(DeviceFile(c.input, trig, choice, c.bHalf));
        ASSERT_TRUE(text.bOk) << text.strError;
        const fft::FixedMatch m = fft::MatchFixed(c.input.data(), trig.data(), text);
        EXPECT_TRUE(m.bExact);
        EXPECT_EQ(fft::FixedChoiceWords(m.choice), c.words);
        EXPECT_EQ(m.nMatching, c.nMatching);
        EXPECT_EQ(m.nSearched, 80);
        EXPECT_EQ(m.nLargestLsb, 0);
        EXPECT_EQ(m.nRowsDiffering, 0);

        const fft::SpectrumText off = fft::ParseSpectrum(DeviceFile(c.input, trig, choice, c.bHalf, 100));
        ASSERT_TRUE(off.bOk) << off.strError;
        const fft::FixedMatch n = fft::MatchFixed(c.input.data(), trig.data(), off);
        EXPECT_FALSE(n.bExact);
        EXPECT_EQ(n.nMatching, 0);
        EXPECT_EQ(fft::FixedChoiceWords(n.choice), c.words); // the nearest is the file's own choice
        EXPECT_EQ(n.nLargestLsb, 1);
        EXPECT_EQ(n.nRowsDiffering, 1);
        EXPECT_EQ(n.lsb[100], 1);
        EXPECT_EQ(n.lsb[99], 0);
    }
}

TEST(FixedPoint, AnIntegerFileWithAValueOutsideItsFormatIsRefusedWithItsLine)
{
    std::string rows;
    for (int k = 0; k < N; ++k)
        rows += std::to_string(k) + " " + (k == 5 ? "1.5" : k == 9 ? "32768" : "-32768") + " 0\n";
    const fft::SpectrumText halfLsb = fft::ParseSpectrum("# format q15\n" + rows);
    EXPECT_FALSE(halfLsb.bOk);
    EXPECT_EQ(halfLsb.strError, "7行目(ビン5)の値はq15の範囲の整数ではない");
    // The same numbers as a q31 file: 1.5 is no integer either; stated afterwards, the same.
    fft::SpectrumText stated = fft::ParseSpectrum(rows);
    ASSERT_TRUE(stated.bOk);
    EXPECT_FALSE(fft::StateSpectrumFormat(stated, fft::SpectrumFormat::q31));
    EXPECT_EQ(stated.strError, "6行目(ビン5)の値はq31の範囲の整数ではない");
    // 2^15 is one beyond q15's range but within q31's.
    const std::size_t five = rows.find("5 1.5");
    rows.replace(five, 5, "5 0");
    const fft::SpectrumText q15 = fft::ParseSpectrum("# format q15\n" + rows);
    EXPECT_EQ(q15.strError, "11行目(ビン9)の値はq15の範囲の整数ではない");
    const fft::SpectrumText q31 = fft::ParseSpectrum("# format q31\n" + rows);
    EXPECT_TRUE(q31.bOk) << q31.strError;
    // A format the comparison does not know, and a stated one that contradicts the file's.
    EXPECT_EQ(fft::ParseSpectrum("# format q7\n" + rows).strError,
              "1行目の形式「q7」は q15、q31、float のどれでもない");
    fft::SpectrumText contradicted = fft::ParseSpectrum("# format q31\n" + rows);
    EXPECT_FALSE(fft::StateSpectrumFormat(contradicted, fft::SpectrumFormat::q15));
    EXPECT_FALSE(contradicted.strError.empty());
}
