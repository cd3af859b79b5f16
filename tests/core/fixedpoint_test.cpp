// The butterflies in fixed point: bit for bit against integer loops written here from the
// declaration's rules alone, what the stages keep of the shipped input, and the saturations a
// schedule must and must not have.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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
