#include "tools/datagen_cmdline.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace datagen {

using sigdesign::kMaxTones;
using sigdesign::kMaxUlps;
using sigdesign::kSize;
using sigdesign::Settings;
using sigdesign::Table;
using sigdesign::Tone;
using sigdesign::Window;

namespace {
bool ParseDouble(const std::string& text, double& v)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last)
        return false;
    const auto [end, ec] = std::from_chars(first, last, v);
    return ec == std::errc() && end == last && std::isfinite(v);
}

bool ParseInt(const std::string& text, std::int64_t& v)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last)
        return false;
    const auto [end, ec] = std::from_chars(first, last, v);
    return ec == std::errc() && end == last;
}

std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == sep)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// The shortest text that reads back to v.
std::string Number(double v)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v + 0.0);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

bool ParseTone(const std::string& text, bool cosine, Tone& tone, std::string& error)
{
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() > 3) {
        error = "--tone takes FREQ[:AMPLITUDE[:PHASE]]: " + text;
        return false;
    }
    tone = Tone{};
    tone.cosine = cosine;
    std::string freq = parts[0];
    if (freq.size() > 3 && freq.compare(freq.size() - 3, 3, "bin") == 0) {
        tone.inBins = true;
        freq.resize(freq.size() - 3);
    }
    if (!ParseDouble(freq, tone.frequency)) {
        error = "not a frequency: " + parts[0];
        return false;
    }
    if (parts.size() > 1 && !ParseDouble(parts[1], tone.amplitude)) {
        error = "not an amplitude: " + parts[1];
        return false;
    }
    if (parts.size() > 2 && !ParseDouble(parts[2], tone.phaseDegrees)) {
        error = "not a phase in degrees: " + parts[2];
        return false;
    }
    return true;
}
} // namespace

bool ParseArguments(const std::vector<std::string>& args, Arguments& out, std::string& error)
{
    out = Arguments{};
    Settings& s = out.settings;
    s.tones.clear();
    bool signalGiven = false;
    bool folderGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out.help = true;
            return true;
        }
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            if (folderGiven) {
                error = "only one DIRECTORY may be given: " + arg;
                return false;
            }
            out.folder = arg;
            folderGiven = true;
            continue;
        }
        if (arg != "--tone" && arg != "--cos-tone" && arg != "--offset" && arg != "--noise" && arg != "--impulse" &&
            arg != "--window" && arg != "--table") {
            error = "unknown option: " + arg;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        const std::string& value = args[++i];
        if (arg == "--tone" || arg == "--cos-tone") {
            if (s.tones.size() >= static_cast<std::size_t>(kMaxTones)) {
                error = "at most 8 tones";
                return false;
            }
            Tone tone;
            if (!ParseTone(value, arg == "--cos-tone", tone, error))
                return false;
            s.tones.push_back(tone);
            signalGiven = true;
        } else if (arg == "--offset") {
            if (!ParseDouble(value, s.offset)) {
                error = "not an offset: " + value;
                return false;
            }
            signalGiven = true;
        } else if (arg == "--noise") {
            const std::vector<std::string> parts = Split(value, ':');
            if (parts.size() > 2 || !ParseDouble(parts[0], s.noiseRms) || s.noiseRms < 0 ||
                (parts.size() == 2 && !ParseInt(parts[1], s.noiseSeed))) {
                error = "--noise takes RMS[:SEED], RMS not negative: " + value;
                return false;
            }
            signalGiven = true;
        } else if (arg == "--impulse") {
            const std::vector<std::string> parts = Split(value, ':');
            std::int64_t at = 0;
            if (parts.size() > 2 || !ParseInt(parts[0], at) || at < 0 || at >= kSize ||
                (parts.size() == 2 && !ParseDouble(parts[1], s.impulseValue))) {
                error = "--impulse takes N[:V], N in 0..1023: " + value;
                return false;
            }
            s.impulse = true;
            s.impulseAt = static_cast<int>(at);
            signalGiven = true;
        } else if (arg == "--window") {
            if (!sigdesign::WindowFromName(value, s.window)) {
                error = "--window takes rect, hann, hamming, blackman or flattop: " + value;
                return false;
            }
        } else {
            const std::vector<std::string> parts = Split(value, ':');
            std::int64_t row = 0;
            std::int64_t ulps = 0;
            if (parts.size() == 1 && parts[0] == "shipped") {
                s.table = Table::shipped;
            } else if (parts.size() == 1 && parts[0] == "negsin") {
                s.table = Table::negsin;
            } else if (parts.size() == 1 && parts[0] == "keep") {
                s.table = Table::keep;
            } else if (parts.size() == 3 && parts[0] == "perturb" && ParseInt(parts[1], row) &&
                       ParseInt(parts[2], ulps) && row >= 0 && row < kSize && ulps >= -kMaxUlps && ulps <= kMaxUlps) {
                s.table = Table::perturb;
                s.perturbRow = static_cast<int>(row);
                s.perturbUlps = static_cast<int>(ulps);
            } else {
                error = "--table takes shipped, negsin, perturb:ROW:ULPS (ROW in 0..1023) or keep: " + value;
                return false;
            }
        }
    }
    // Without any part of a signal the generator writes the shipped sine.
    if (!signalGiven)
        s.tones = sigdesign::ShippedSettings().tones;
    error = sigdesign::Check(s);
    return error.empty();
}

std::string CommandOptions(const Settings& s)
{
    std::string line;
    auto add = [&line](const std::string& word) {
        if (!line.empty())
            line += ' ';
        line += word;
    };
    for (const Tone& t : s.tones) {
        add(t.cosine ? "--cos-tone" : "--tone");
        std::string value = Number(t.frequency) + (t.inBins ? "bin" : "");
        if (t.amplitude != 1.0 || t.phaseDegrees != 0.0)
            value += ":" + Number(t.amplitude);
        if (t.phaseDegrees != 0.0)
            value += ":" + Number(t.phaseDegrees);
        add(value);
    }
    // A signal of nothing at all still needs one part on the line, or the shipped sine is made.
    if (s.offset != 0.0 || (s.tones.empty() && s.noiseRms == 0.0 && !s.impulse)) {
        add("--offset");
        add(Number(s.offset));
    }
    if (s.noiseRms != 0.0) {
        add("--noise");
        add(Number(s.noiseRms) + ":" + std::to_string(s.noiseSeed));
    }
    if (s.impulse) {
        add("--impulse");
        add(std::to_string(s.impulseAt) + ":" + Number(s.impulseValue));
    }
    if (s.window != Window::rect) {
        add("--window");
        add(sigdesign::WindowName(s.window));
    }
    add("--table");
    switch (s.table) {
    case Table::shipped: add("shipped"); break;
    case Table::negsin: add("negsin"); break;
    case Table::keep: add("keep"); break;
    case Table::perturb: add("perturb:" + std::to_string(s.perturbRow) + ":" + std::to_string(s.perturbUlps)); break;
    }
    return line;
}

std::string UsageText()
{
    return "Usage: tavrel-datagen [OPTIONS] [DIRECTORY]\n"
           "Writes FloatingIn.txt (1024 samples at 97700 Hz) and FloatingTri.txt (the trig table)\n"
           "into DIRECTORY (default: the current directory). Without signal options the input is\n"
           "the shipped 6000 Hz sine of amplitude 1.\n"
           "\n"
           "  --tone FREQ[:AMPLITUDE[:PHASE]]   add AMPLITUDE*sin(2*pi*FREQ*t + PHASE); FREQ in Hz,\n"
           "                                    or in bins with the suffix \"bin\" (63bin);\n"
           "                                    AMPLITUDE 1 and PHASE 0 degrees by default;\n"
           "                                    repeat for more tones (at most 8 in all)\n"
           "  --cos-tone FREQ[:AMPLITUDE[:PHASE]]  the same with a cosine\n"
           "  --offset V                        add the constant V\n"
           "  --noise RMS[:SEED]                add white Gaussian noise (seed 0..2147483647, 1)\n"
           "  --impulse N[:V]                   add V (1) at sample N (0..1023)\n"
           "  --window rect|hann|hamming|blackman|flattop\n"
           "                                    multiply the sum by this window (rect)\n"
           "  --table shipped|negsin|perturb:ROW:ULPS|keep\n"
           "                                    the trig table as shipped, with -sin, with entry\n"
           "                                    ROW (0..1023) moved by ULPS single-precision steps,\n"
           "                                    or leave FloatingTri.txt alone (shipped)\n"
           "  --help                            show this text\n"
           "\n"
           "Every value is rounded to single precision and written so that it reads back exactly.\n";
}

} // namespace datagen
