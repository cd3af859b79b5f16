#include "tools/datagen_cmdline.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace datagen {

using sigdesign::kMaxSeed;
using sigdesign::kMaxTones;
using sigdesign::kMaxUlps;
using sigdesign::kSize;
using sigdesign::Settings;
using sigdesign::Table;
using sigdesign::Tone;
using sigdesign::Window;

namespace {
// Reads a whole word as a finite double (a leading '+' allowed); else says why not, as the
// end of a sentence that starts with the word.
std::string ParseDouble(const std::string& text, double& v)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last)
        return "is not a number";
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (end != last || ec == std::errc::invalid_argument)
        return "is not a number";
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: long double's wider exponent tells which.
        long double wide = 0;
        const auto [wideEnd, wideEc] = std::from_chars(first, last, wide);
        const bool small = wideEc == std::errc()
                               ? std::fabs(wide) < 1.0L
                               : text.find("e-") != std::string::npos || text.find("E-") != std::string::npos;
        return small ? "lies below double precision (the smallest it holds is about 4.9e-324; write 0 for none)"
                     : "lies beyond double precision (about 1.8e308)";
    }
    if (!std::isfinite(value))
        return "is not a finite number";
    v = value;
    return std::string();
}

// Reads a whole word as an integer within [low, high]; else says why not, naming the range.
std::string ParseInt(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& v)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    std::int64_t value = 0;
    const auto [end, ec] = first == last ? std::from_chars_result{first, std::errc::invalid_argument}
                                         : std::from_chars(first, last, value);
    const std::string range = std::to_string(low) + ".." + std::to_string(high);
    if (end != last || ec == std::errc::invalid_argument)
        return "is not a whole number in " + range;
    if (ec == std::errc::result_out_of_range || value < low || value > high)
        return "lies outside " + range;
    v = value;
    return std::string();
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

// One part of an option's value, read as a double or an integer, with the message that names
// the option, its value and the part: "--noise 0.1:x: SEED x is not a whole number in ...".
struct Part {
    const std::string& option;
    const std::string& value;
    std::string& error;
    bool Double(const char* name, const std::string& text, double& v) const
    {
        return Say(name, text, ParseDouble(text, v));
    }
    bool Int(const char* name, const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& v) const
    {
        return Say(name, text, ParseInt(text, low, high, v));
    }
    bool Say(const char* name, const std::string& text, const std::string& why) const
    {
        if (why.empty())
            return true;
        // The part's own text is shown where the value has several parts.
        const std::string shown = text == value ? std::string() : " " + (text.empty() ? std::string("(empty)") : text);
        error = option + " " + value + ": " + name + shown + " " + why;
        return false;
    }
    bool Shape(const char* shape) const
    {
        error = option + " takes " + shape + ": " + value;
        return false;
    }
};

bool ParseTone(const Part& p, bool cosine, Tone& tone)
{
    const std::vector<std::string> parts = Split(p.value, ':');
    if (parts.size() > 3)
        return p.Shape("FREQ[:AMPLITUDE[:PHASE]]");
    tone = Tone{};
    tone.cosine = cosine;
    std::string freq = parts[0];
    if (freq.size() > 3 && freq.compare(freq.size() - 3, 3, "bin") == 0) {
        tone.inBins = true;
        freq.resize(freq.size() - 3);
    }
    return p.Double("FREQ", freq, tone.frequency) &&
           (parts.size() < 2 || p.Double("AMPLITUDE", parts[1], tone.amplitude)) &&
           (parts.size() < 3 || p.Double("PHASE", parts[2], tone.phaseDegrees));
}

bool ParseNoise(const Part& p, sigdesign::Noise& noise)
{
    const std::vector<std::string> parts = Split(p.value, ':');
    if (parts.size() > 2)
        return p.Shape("RMS[:SEED]");
    if (!p.Double("RMS", parts[0], noise.rms))
        return false;
    if (noise.rms < 0)
        return p.Say("RMS", parts[0], "is negative; it must be 0 or more");
    return parts.size() < 2 || p.Int("SEED", parts[1], 0, kMaxSeed, noise.seed);
}

bool ParseImpulse(const Part& p, sigdesign::Impulse& impulse)
{
    const std::vector<std::string> parts = Split(p.value, ':');
    if (parts.size() > 2)
        return p.Shape("N[:V]");
    std::int64_t at = 0;
    if (!p.Int("N", parts[0], 0, kSize - 1, at))
        return false;
    impulse.at = static_cast<int>(at);
    return parts.size() < 2 || p.Double("V", parts[1], impulse.value);
}

bool ParseTable(const Part& p, Settings& s)
{
    const std::vector<std::string> parts = Split(p.value, ':');
    if (parts.size() == 1 && parts[0] == "shipped") {
        s.table = Table::shipped;
    } else if (parts.size() == 1 && parts[0] == "negsin") {
        s.table = Table::negsin;
    } else if (parts.size() == 1 && parts[0] == "keep") {
        s.table = Table::keep;
    } else if (parts.size() == 3 && parts[0] == "perturb") {
        std::int64_t row = 0;
        std::int64_t ulps = 0;
        if (!p.Int("ROW", parts[1], 0, kSize - 1, row) || !p.Int("ULPS", parts[2], -kMaxUlps, kMaxUlps, ulps))
            return false;
        s.table = Table::perturb;
        s.perturbRow = static_cast<int>(row);
        s.perturbUlps = static_cast<int>(ulps);
    } else {
        return p.Shape("shipped, negsin, perturb:ROW:ULPS or keep");
    }
    return true;
}
} // namespace

bool ParseArguments(const std::vector<std::string>& args, Arguments& out, std::string& error)
{
    out = Arguments{};
    error.clear();
    Settings& s = out.settings;
    s.tones.clear();
    bool signalGiven = false;
    bool folderGiven = false;
    bool windowGiven = false;
    bool tableGiven = false;
    bool noiseGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            out.help = true;
            return true;
        }
        if (!optionsEnded && arg == "--version") {
            out.version = true;
            return true;
        }
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (folderGiven) {
                error = "only one DIRECTORY may be given: " + arg;
                return false;
            }
            if (arg.empty()) {
                error = "an empty DIRECTORY names no folder (write . for the current one)";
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
        const Part part{arg, value, error};
        if (arg == "--tone" || arg == "--cos-tone") {
            if (s.tones.size() >= static_cast<std::size_t>(kMaxTones)) {
                error = "at most 8 tones (--tone and --cos-tone together): " + arg + " " + value;
                return false;
            }
            Tone tone;
            if (!ParseTone(part, arg == "--cos-tone", tone))
                return false;
            s.tones.push_back(tone);
            signalGiven = true;
        } else if (arg == "--offset") {
            double offset = 0;
            if (!part.Double("V", value, offset))
                return false;
            s.offset += offset;
            if (!std::isfinite(s.offset)) {
                error =
                    "--offset " + value + ": the offsets add up to more than double precision holds (about 1.8e308)";
                return false;
            }
            signalGiven = true;
        } else if (arg == "--noise") {
            sigdesign::Noise noise;
            if (!ParseNoise(part, noise))
                return false;
            if (!noiseGiven) {
                s.noiseRms = noise.rms;
                s.noiseSeed = noise.seed;
                noiseGiven = true;
            } else {
                s.moreNoise.push_back(noise);
            }
            signalGiven = true;
        } else if (arg == "--impulse") {
            sigdesign::Impulse impulse;
            if (!ParseImpulse(part, impulse))
                return false;
            if (!s.impulse) {
                s.impulse = true;
                s.impulseAt = impulse.at;
                s.impulseValue = impulse.value;
            } else {
                s.moreImpulses.push_back(impulse);
            }
            signalGiven = true;
        } else if (arg == "--window") {
            if (windowGiven) {
                error = "--window is given twice: the sum is multiplied by one window: --window " + value;
                return false;
            }
            if (!sigdesign::WindowFromName(value, s.window))
                return part.Shape("rect, hann, hamming, blackman or flattop");
            windowGiven = true;
        } else {
            if (tableGiven) {
                error = "--table is given twice: one table is written: --table " + value;
                return false;
            }
            if (!ParseTable(part, s))
                return false;
            tableGiven = true;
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
    const bool noise = s.noiseRms != 0.0 || !s.moreNoise.empty();
    const bool impulse = s.impulse || !s.moreImpulses.empty();
    if (s.offset != 0.0 || (s.tones.empty() && !noise && !impulse)) {
        add("--offset");
        add(Number(s.offset));
    }
    if (noise) {
        add("--noise");
        add(Number(s.noiseRms) + ":" + std::to_string(s.noiseSeed));
        for (const sigdesign::Noise& n : s.moreNoise) {
            add("--noise");
            add(Number(n.rms) + ":" + std::to_string(n.seed));
        }
    }
    if (s.impulse) {
        add("--impulse");
        add(std::to_string(s.impulseAt) + ":" + Number(s.impulseValue));
    }
    for (const sigdesign::Impulse& i : s.moreImpulses) {
        add("--impulse");
        add(std::to_string(i.at) + ":" + Number(i.value));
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
           "into DIRECTORY (default: the current directory; its last folder is made when missing).\n"
           "Without signal options the input is the shipped 6000 Hz sine of amplitude 1.\n"
           "\n"
           "  --tone FREQ[:AMPLITUDE[:PHASE]]   add AMPLITUDE*sin(2*pi*FREQ*t + PHASE); FREQ in Hz,\n"
           "                                    or in bins with the suffix \"bin\" (63bin);\n"
           "                                    AMPLITUDE 1 and PHASE 0 degrees by default;\n"
           "                                    repeat for more tones (at most 8 in all)\n"
           "  --cos-tone FREQ[:AMPLITUDE[:PHASE]]  the same with a cosine\n"
           "  --offset V                        add the constant V; repeated, each adds\n"
           "  --noise RMS[:SEED]                add white Gaussian noise (RMS 0 or more, SEED\n"
           "                                    0..2147483647, 1); repeated, each adds\n"
           "  --impulse N[:V]                   add V (1) at sample N (0..1023); repeated, each adds\n"
           "  --window rect|hann|hamming|blackman|flattop\n"
           "                                    multiply the sum by this window (rect); once\n"
           "  --table shipped|negsin|perturb:ROW:ULPS|keep\n"
           "                                    the trig table as shipped, with -sin, with entry\n"
           "                                    ROW (0..1023) moved by ULPS (-16777216..16777216)\n"
           "                                    single-precision steps, or leave FloatingTri.txt\n"
           "                                    alone (shipped); once\n"
           "  --help                            show this text\n"
           "  --version                         show the version\n"
           "  --                                the next word is DIRECTORY, even if it starts with -\n"
           "\n"
           "Every value is rounded to single precision and written so that it reads back exactly.\n"
           "Both files are written completely before either replaces the old one: after a failure\n"
           "both old files are as they were.\n"
           "\n"
           "Exit status: 0 done; 1 a file could not be written (nothing was replaced, unless the\n"
           "message says so); 2 the command line was wrong (nothing is written).\n";
}

std::string VersionText()
{
    return "tavrel-datagen (Tavrel) " TAVREL_VERSION "\n"
           "Licensed under the MIT License.\n";
}

} // namespace datagen
