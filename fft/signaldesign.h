#pragma once
// The signal designer's arithmetic: the 1024 input samples made from a description (tones,
// an offset, white noise, an impulse, then a window over the sum), the trig table in one of
// its variants, and the text form in which both are written as data files. The designer
// dialog of the program and the command-line generator (tools/datagen.cpp) both build their
// files here, so the same settings always give the same bytes; the generator's command line,
// which the designer shows for its settings, is tools/datagen_cmdline.h.
//
// Plain C++: no GUI library and no framework. Everything here is deterministic: the same
// settings give the same samples bit for bit (the sources are compiled without contraction,
// and the noise comes from a generator of our own, not from the standard library's
// distributions, whose output may differ between library versions).

#include <cstdint>
#include <string>
#include <vector>

#include "fft/fftreference.h"

namespace sigdesign {

inline constexpr int kSize = fft::kSize;         // samples in a file
inline constexpr double kSamplingRate = 97700.0; // Hz, the program's sampling rate
inline constexpr int kMaxTones = 8;
inline constexpr std::int64_t kMaxSeed = 2147483647;
inline constexpr int kMaxUlps = 1 << 24; // a perturbation beyond this is refused

// One tone: amplitude * sin(2*pi*f*n/97700 + phase) (or cos), n = 0..1023. The frequency is
// given in Hz or in bins; a bin k is the frequency k * 97700 / 1024 Hz, the frequency of
// output k of the transform.
struct Tone {
    double frequency{6000.0};
    bool inBins{false}; // frequency counts bins, not Hz
    double amplitude{1.0};
    double phaseDegrees{0.0};
    bool cosine{false}; // a cosine instead of a sine
    // The frequency in Hz (infinite for a count of bins beyond double precision in Hz).
    double Hertz() const { return inBins ? frequency * kSamplingRate / kSize : frequency; }
    bool operator==(const Tone&) const = default;
};

// The window multiplied into the sum, sample by sample, in its periodic form (N = 1024, x =
// 2*pi*n/N), the form whose transform falls on whole bins:
//   rect 1; hann 0.5 - 0.5 cos x; hamming 0.54 - 0.46 cos x;
//   blackman 0.42 - 0.5 cos x + 0.08 cos 2x;
//   flattop 0.21557895 - 0.41663158 cos x + 0.277263158 cos 2x - 0.083578947 cos 3x
//           + 0.006947368 cos 4x.
enum class Window { rect, hann, hamming, blackman, flattop };

// What happens to the trig table file: written as shipped (cos in 0..511, sin in 512..1023),
// with the sine half negated (the usual forward transform), as shipped but with one entry
// moved by a number of single-precision steps (ulps), or not written at all.
enum class Table { shipped, negsin, perturb, keep };

// A further noise or impulse added to the sum, beyond the one of each that the designer
// offers (the generator's command line adds one for each repeated --noise and --impulse).
struct Noise {
    double rms{0.0};
    std::int64_t seed{1};
    bool operator==(const Noise&) const = default;
};
struct Impulse {
    int at{0};
    double value{1.0};
    bool operator==(const Impulse&) const = default;
};

struct Settings {
    std::vector<Tone> tones; // up to kMaxTones
    double offset{0.0};
    double noiseRms{0.0};      // white Gaussian noise of this RMS; none at 0
    std::int64_t noiseSeed{1}; // 0..kMaxSeed
    bool impulse{false};
    int impulseAt{0}; // sample 0..1023
    double impulseValue{1.0};
    std::vector<Noise> moreNoise;      // each as noiseRms and noiseSeed
    std::vector<Impulse> moreImpulses; // each as impulseAt and impulseValue
    Window window{Window::rect};
    Table table{Table::shipped};
    int perturbRow{0};  // table position 0..1023
    int perturbUlps{1}; // -kMaxUlps..kMaxUlps
    bool operator==(const Settings&) const = default;
};

// The settings of the shipped data files: the 6000 Hz sine of amplitude 1, the shipped table.
Settings ShippedSettings();

// An empty string when the settings can be made, else why not (in English for the
// generator; the dialog's own controls never let these arise).
std::string Check(const Settings& s);

// The 1024 samples, each rounded to single precision (the precision in which the program
// reads them) and widened again, without negative zeros. FALSE when a sample does not fit
// single precision (it would be read as infinity); the samples are then still filled.
//
// A tone's angle is reduced to its place within one turn exactly before its sine is taken
// (a frequency in bins as k*n mod 1024, one in Hz as f*n mod 97700, the phase mod 360
// degrees), so that a sample whose exact value is 0 or +-1 is written so (sin 120 pi, sample
// 512 of a tone on bin 63), and a frequency of any size makes the tone it aliases to.
bool Synthesize(const Settings& s, double* pOut);
// Whether tone t lies above the half of the sampling rate (48850 Hz, bin 512), where the
// samples cannot tell it from a lower one: it folds back to FoldedHertz.
bool FoldsBack(const Tone& t);
// The frequency in 0..48850 Hz at which tone t shows in the spectrum of its samples: its own
// up to the half of the sampling rate, else the one it folds back to (a frequency f above it
// shows as |f - m * 97700| for the nearest whole m).
double FoldedHertz(const Tone& t);
// The value of tone t at sample n, before its amplitude: sin or cos of its angle.
double ToneAt(const Tone& t, int n);
// The window's value at sample n (its cosines of whole turns exact, as the table's are).
double WindowAt(Window w, int n);
// The table of the settings (for Table::keep: the shipped one), in single precision.
void MakeTable(const Settings& s, double* pOut);
// v moved by ulps steps of single precision (toward +infinity for positive ulps), staying
// finite; the steps pass from -0 to +0 as one value.
float MoveByUlps(float v, int ulps);
// The noise sample n (before the RMS factor): a standard normal value from the seed.
double NoiseAt(std::int64_t seed, int n);

// The text of a data file: one value a line, each with nine significant digits, which reads
// back to the same single-precision value, whatever the locale.
std::string FileText(const double* pValues);

// The window's name on the command line ("rect", "hann", ...), and back.
const char* WindowName(Window w);
bool WindowFromName(const std::string& name, Window& w);

// The designer's presets, in the order of its list.
struct Preset {
    const char* lpszName; // as the dialog lists it
    Settings settings;
};
std::vector<Preset> Presets();

} // namespace sigdesign
