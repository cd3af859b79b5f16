#include "fft/signaldesign.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <system_error>

#include "fft/fpenv.h"

namespace sigdesign {

namespace {
constexpr double kPi = std::numbers::pi;

// cos and sin of the angle 2*pi*j/1024, reduced to the first quadrant so that the quarter
// turns are exact and the four quadrants mirror each other bit for bit.
void TurnCosSin(int j, double& c, double& s)
{
    // The quadrant picks signs and swaps, the remainder gives the angle. For j = 300 the quadrant
    // is 1 and the remainder 44, so c = -sin(2*pi*44/1024) and s = cos of the same angle. At j =
    // 256 the remainder is 0: s is exactly 1 and c is -0, whose sign AsStored removes later. j
    // must not be negative.
    const int quadrant = (j / 256) % 4;
    const double a = 2.0 * kPi * (j % 256) / kSize;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    switch (quadrant) {
    case 0:
        c = ca;
        s = sa;
        break;
    case 1:
        c = -sa;
        s = ca;
        break;
    case 2:
        c = -ca;
        s = -sa;
        break;
    default:
        c = sa;
        s = -ca;
        break;
    }
}

// A value as the file holds it: single precision, no negative zero.
double AsStored(double v) { return static_cast<double>(static_cast<float>(v + 0.0)) + 0.0; }

// splitmix64: a small generator whose sequence is fixed by its definition.
std::uint64_t Mix(std::uint64_t z)
{
    // Unsigned products wrap modulo 2^64, which is part of the definition. Both multipliers are
    // odd and each xor-shift can be undone, so different inputs never give the same output.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
// A uniform value in (0, 1], from the upper 53 bits.
double Uniform(std::uint64_t bits) { return (static_cast<double>(bits >> 11) + 1.0) / 9007199254740992.0; }

} // namespace

Settings ShippedSettings()
{
    Settings s;
    // The defaults of Tone are the shipped sine, so changing them changes the shipped signal as
    // well as what a short --tone means.
    s.tones.push_back(Tone{});
    return s;
}

std::string Check(const Settings& s)
{
    if (s.tones.size() > static_cast<std::size_t>(kMaxTones))
        return "at most 8 tones";
    // A frequency of any size is reduced to the tone it aliases to; its value in Hz need not
    // be finite.
    for (const Tone& t : s.tones)
        if (!std::isfinite(t.frequency) || !std::isfinite(t.amplitude) || !std::isfinite(t.phaseDegrees))
            return "a tone's frequency, amplitude and phase must be finite numbers";
    if (!std::isfinite(s.offset))
        return "the offset must be a finite number";
    std::vector<Noise> noises{Noise{s.noiseRms, s.noiseSeed}};
    noises.insert(noises.end(), s.moreNoise.begin(), s.moreNoise.end());
    for (const Noise& noise : noises) {
        if (!std::isfinite(noise.rms) || noise.rms < 0)
            return "the noise's RMS must be a finite number, 0 or more";
        if (noise.seed < 0 || noise.seed > kMaxSeed)
            return "the noise's seed must lie in 0..2147483647";
    }
    std::vector<Impulse> impulses{Impulse{s.impulseAt, s.impulseValue}};
    impulses.insert(impulses.end(), s.moreImpulses.begin(), s.moreImpulses.end());
    for (const Impulse& impulse : impulses) {
        if (!std::isfinite(impulse.value))
            return "the impulse must be a finite number";
        if (impulse.at < 0 || impulse.at >= kSize)
            return "the impulse's sample must lie in 0..1023";
    }
    if (s.perturbRow < 0 || s.perturbRow >= kSize)
        return "the perturbed row must lie in 0..1023";
    if (s.perturbUlps < -kMaxUlps || s.perturbUlps > kMaxUlps)
        return "the perturbation must lie in -16777216..16777216 ulps";
    return std::string();
}

namespace {
// cos(2*pi*k*n/1024), with k*n reduced to one turn in integers, so that a whole number of
// quarter turns gives exactly 0 or +-1.
double CosTurns(int k, int n)
{
    double c = 0;
    double s = 0;
    TurnCosSin((k * n) % kSize, c, s);
    return c;
}
} // namespace

double WindowAt(Window w, int n)
{
    switch (w) {
    case Window::rect: return 1.0;
    case Window::hann: return 0.5 - 0.5 * CosTurns(1, n);
    case Window::hamming: return 0.54 - 0.46 * CosTurns(1, n);
    // In hundredths, whose whole numbers are exact: the window is then exactly 0 at sample 0,
    // as 0.42 - 0.5 + 0.08 is.
    case Window::blackman: return (42.0 - 50.0 * CosTurns(1, n) + 8.0 * CosTurns(2, n)) / 100.0;
    case Window::flattop:
        return 0.21557895 - 0.41663158 * CosTurns(1, n) + 0.277263158 * CosTurns(2, n) - 0.083578947 * CosTurns(3, n) +
               0.006947368 * CosTurns(4, n);
    }
    return 1.0;
}

bool FoldsBack(const Tone& t)
{
    const double unit = t.inBins ? static_cast<double>(kSize) : kSamplingRate;
    return std::fabs(t.frequency) > unit / 2.0;
}

double FoldedHertz(const Tone& t)
{
    // In the tone's own unit, where one turn a sample is exact (1024 bins or 97700 Hz).
    const double unit = t.inBins ? static_cast<double>(kSize) : kSamplingRate;
    if (!std::isfinite(t.frequency))
        return 0.0;
    double within = std::fmod(std::fabs(t.frequency), unit);
    if (within > unit / 2.0)
        within = unit - within;
    return t.inBins ? within * kSamplingRate / kSize : within;
}

double ToneAt(const Tone& t, int n)
{
    // The angle in turns, reduced exactly: f*n mod U, with U the frequency's unit (1024 bins or
    // 97700 Hz make one turn per sample). fmod is exact, and so is f*n as hi + lo (the fused
    // product gives the rounding error of the plain one), so only a turn that is no sum of
    // few binary fractions is rounded, and that once.
    const double unit = t.inBins ? static_cast<double>(kSize) : kSamplingRate;
    const double f = std::fmod(t.frequency, unit);
    const double hi = f * n;
    const double lo = std::fma(f, static_cast<double>(n), -hi);
    const double toneTurns = (std::fmod(hi, unit) + std::fmod(lo, unit)) / unit;
    const double phaseTurns = std::fmod(t.phaseDegrees, 360.0) / 360.0;
    double turns = toneTurns + phaseTurns;
    turns -= std::floor(turns);
    if (turns >= 1.0)
        turns = 0.0;
    // The quarter turn it lies in, and the angle within that quarter (both exact: 4 * turns is
    // below 4, so taking its whole part away loses nothing).
    const double quarters = 4.0 * turns;
    const double whole = std::floor(quarters);
    const double a = (quarters - whole) * (kPi / 2.0);
    const int quadrant = (static_cast<int>(whole) + (t.cosine ? 1 : 0)) % 4;
    switch (quadrant) {
    case 0: return std::sin(a);
    case 1: return std::cos(a);
    case 2: return -std::sin(a);
    default: return -std::cos(a);
    }
}

double NoiseAt(std::int64_t seed, int n)
{
    // Box-Muller over two uniform values drawn for this sample alone, so that a sample's noise
    // does not depend on how many samples came before it.
    const std::uint64_t base = Mix(static_cast<std::uint64_t>(seed) + 0x9E3779B97F4A7C15ULL);
    // Each sample owns two neighbouring steps of the sequence: sample 3 uses steps 6 and 7, sample
    // 4 uses 8 and 9. Unsigned arithmetic lets the sum wrap.
    const std::uint64_t k = base + 2 * static_cast<std::uint64_t>(n) * 0x9E3779B97F4A7C15ULL;
    const double u1 = Uniform(Mix(k));
    const double u2 = Uniform(Mix(k + 0x9E3779B97F4A7C15ULL));
    // Uniform never returns 0, so the logarithm is finite. The smallest u1 is 2^-53, which bounds
    // the result to about 8.57 in either direction.
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
}

bool Synthesize(const Settings& s, double* pOut)
{
    // The same samples whatever rounding mode or flush-to-zero the process was started with.
    const fft::DefaultFpEnvironment fpDefault;
    bool fits = true;
    for (int n = 0; n < kSize; ++n) {
        double v = s.offset;
        for (const Tone& t : s.tones)
            v += t.amplitude * ToneAt(t, n);
        if (s.noiseRms != 0.0)
            v += s.noiseRms * NoiseAt(s.noiseSeed, n);
        for (const Noise& noise : s.moreNoise)
            if (noise.rms != 0.0)
                v += noise.rms * NoiseAt(noise.seed, n);
        if (s.impulse && n == s.impulseAt)
            v += s.impulseValue;
        for (const Impulse& impulse : s.moreImpulses)
            if (n == impulse.at)
                v += impulse.value;
        v *= WindowAt(s.window, n);
        pOut[n] = AsStored(v);
        if (!std::isfinite(pOut[n]))
            fits = false;
    }
    return fits;
}

float MoveByUlps(float v, int ulps)
{
    // Finite floats in order as integers: the sign-magnitude bits made two's complement.
    const std::int64_t maxKey = 0x7F7FFFFF;
    const auto bits = std::bit_cast<std::uint32_t>(v);
    // Negative floats get negative keys, so adding to the key always moves upward: 1.0f is
    // 0x3F800000 and one step gives 0x3F800001, while -1.0f moves one step closer to zero. Both
    // zeros have key 0. The 64-bit key leaves room for the addition of any int.
    std::int64_t key =
        (bits & 0x80000000U) != 0 ? -static_cast<std::int64_t>(bits & 0x7FFFFFFFU) : static_cast<std::int64_t>(bits);
    key += ulps;
    // 0x7F7FFFFF is the largest finite float and the next pattern is infinity, so the key stops
    // there on both sides. An infinite v is pulled back to the largest finite value too, even with
    // ulps = 0.
    if (key > maxKey)
        key = maxKey;
    if (key < -maxKey)
        key = -maxKey;
    // Key 0 takes the second branch, so a move that ends at zero gives +0.
    const std::uint32_t out =
        key < 0 ? 0x80000000U | static_cast<std::uint32_t>(-key) : static_cast<std::uint32_t>(key);
    return std::bit_cast<float>(out);
}

void MakeTable(const Settings& s, double* pOut)
{
    const fft::DefaultFpEnvironment fpDefault;
    for (int j = 0; j < kSize / 2; ++j) {
        double c = 0;
        double sn = 0;
        TurnCosSin(j, c, sn);
        pOut[j] = AsStored(c);
        // Negating the sine of position 0 gives -0, which AsStored turns into +0. Table::keep gets
        // the plain sine here; leaving the file unwritten is up to the caller.
        pOut[kSize / 2 + j] = AsStored(s.table == Table::negsin ? -sn : sn);
    }
    // The entry is already rounded, so the narrowing is exact and one ulp is one single-precision
    // step: row 0 holds 1 and moves to about 1.00000012. A row outside the table leaves every
    // entry as it was.
    if (s.table == Table::perturb && s.perturbRow >= 0 && s.perturbRow < kSize)
        pOut[s.perturbRow] = AsStored(MoveByUlps(static_cast<float>(pOut[s.perturbRow]), s.perturbUlps));
}

std::string FileText(const double* pValues)
{
    std::string text;
    // Only a capacity estimate; longer lines just make the string grow.
    text.reserve(kSize * 13);
    char buf[40];
    for (int n = 0; n < kSize; ++n) {
        // As printf's "%.9g" writes it in the C locale.
        const auto [end, ec] =
            std::to_chars(buf, buf + sizeof buf, AsStored(pValues[n]), std::chars_format::general, 9);
        text.append(buf, ec == std::errc() ? end : buf);
        text += '\n';
    }
    return text;
}

const char* WindowName(Window w)
{
    switch (w) {
    case Window::rect: return "rect";
    case Window::hann: return "hann";
    case Window::hamming: return "hamming";
    case Window::blackman: return "blackman";
    case Window::flattop: return "flattop";
    }
    return "rect";
}

bool WindowFromName(const std::string& name, Window& w)
{
    // Comparing with WindowName keeps the spellings in one place, but a new window must also join
    // this list to be recognised. The match is case-sensitive, and w is untouched when nothing
    // matches.
    for (const Window c : {Window::rect, Window::hann, Window::hamming, Window::blackman, Window::flattop})
        if (name == WindowName(c)) {
            w = c;
            return true;
        }
    return false;
}

std::vector<Preset> Presets()
{
    // The experiments of the README first, in its order, then two more to start from.
    std::vector<Preset> list;
    list.push_back({"出荷時の 6000 Hz サイン波", ShippedSettings()});

    Settings onBin;
    onBin.tones = {Tone{63.0, true, 1.0, 0.0, false}};
    list.push_back({"ビン 63 ちょうどのトーン (漏れなし)", onBin});

    Settings hann = ShippedSettings();
    hann.window = Window::hann;
    list.push_back({"6000 Hz サイン波にハン窓 (漏れを抑える)", hann});

    Settings alias;
    alias.tones = {Tone{60000.0, false, 1.0, 0.0, false}};
    list.push_back({"48850 Hz を超えるトーン (60000 Hz、エイリアシング)", alias});

    Settings perturbed = ShippedSettings();
    perturbed.table = Table::perturb;
    perturbed.perturbRow = 64;
    perturbed.perturbUlps = 1000;
    list.push_back({"三角関数表の 1 行をずらす (位置 64、1000 ulp)", perturbed});

    Settings close;
    close.tones = {Tone{6000.0, false, 0.5, 0.0, false}, Tone{6300.0, false, 0.5, 0.0, false}};
    list.push_back({"近接した 2 つのトーン (6000 Hz と 6300 Hz)", close});

    Settings impulse;
    impulse.impulse = true;
    list.push_back({"インパルス (サンプル 0 に 1)", impulse});
    return list;
}

} // namespace sigdesign
