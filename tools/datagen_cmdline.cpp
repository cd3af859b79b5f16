/*
 * Turns the command line into signal settings, and settings back into a command line.
 * ParseArguments walks the words once. It pairs each option with the word after it in a Part, and
 * the parser for that option splits the value at ':' and reads the pieces as numbers through the
 * Part. The number readers return null or a sentence saying what is wrong, and the Part turns that
 * sentence into the one error text the caller sees. The first error ends the walk. CommandOptions
 * goes the other way and has to write forms that ParseArguments reads back, so a change to one
 * side's syntax or defaults needs the same change on the other.
 */
#include "tools/datagen_cmdline.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "fft/words.h"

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
constexpr const char* kNotANumber = "%1は数ではありません";

// Reads a whole word as a finite double (a leading '+' allowed); else says why not, as a
// sentence whose '%1' is the part that was read ("SEED x").
const char* ParseDouble(const std::string& text, double& v)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // std::from_chars takes a leading '-' but not a '+', so the plus is stepped over here.
    if (first != last && *first == '+')
        ++first;
    // Covers both an empty word and a lone "+", as in the missing middle part of "440::90".
    if (first == last)
        return kNotANumber;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // Checked before the range: "1e999x" stops at the x and is reported as not a number, not as
    // too large. Requiring end == last also rejects "1.5abc".
    if (end != last || ec == std::errc::invalid_argument)
        return kNotANumber;
    // On this error from_chars leaves value untouched, so value can't tell overflow from
    // underflow. Where long double is wider, 1e-400 reads as a tiny number and 1e400 as a huge
    // one. If long double is out of range too, a negative exponent in the text decides.
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: long double's wider exponent tells which.
        long double wide = 0;
        const auto [wideEnd, wideEc] = std::from_chars(first, last, wide);
        const bool small = wideEc == std::errc()
                               ? std::fabs(wide) < 1.0L
                               : text.find("e-") != std::string::npos || text.find("E-") != std::string::npos;
        return small ? "%1は倍精度で表せる最小の値 (約 4.9e-324) より小さい値です。なしにするには 0 と書いてください"
                     : "%1は倍精度の範囲 (約 1.8e308) を超えています";
    }
    // from_chars also reads the words "inf" and "nan", which get this far without an error.
    if (!std::isfinite(value))
        return "%1は有限の数ではありません";
    // v is written only on success, so a caller's default survives a failed read.
    v = value;
    return nullptr;
}

// Reads a whole word as an integer within [low, high]; else says why not, as a sentence whose
// '%1' is the part that was read and '%2' the range.
const char* ParseInt(const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& v)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    std::int64_t value = 0;
    const auto [end, ec] = first == last ? std::from_chars_result{first, std::errc::invalid_argument}
                                         : std::from_chars(first, last, value);
    // "1.5" ends up here, because reading stops at the point and leaves end short of last.
    if (end != last || ec == std::errc::invalid_argument)
        return "%1 は %2 の整数ではありません";
    // The first test catches numbers that don't fit 64 bits, the others numbers outside the
    // inclusive range: with 0..1023, 1023 passes and 1024 does not.
    if (ec == std::errc::result_out_of_range || value < low || value > high)
        return "%1 は %2 の範囲外です";
    v = value;
    return nullptr;
}

// Gives one part more than there are separators and keeps empty ones: "a::b" gives three parts and
// an empty text gives one empty part. The callers rely on this when they use parts[0] without a
// check.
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
    // Adding 0.0 turns a negative zero into a plain one, so it is written as "0" and not "-0". The
    // shortest form of a double fits well within the 64 characters.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v + 0.0);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// One part of an option's value, read as a double or an integer, with the message that names
// the option, its value and the part: "--noise 0.1:x: SEED x is not a whole number in ...".
// The part's name is a text of the catalog ("ノイズのシード"), as the messages say it.
struct Part {
    // The three references point at the caller's words and error text, so a Part must not outlive
    // them. ParseArguments makes a new one for each option.
    const std::string& option;
    const std::string& value;
    std::string& error;
    bool Double(const char* name, const std::string& text, double& v) const
    {
        return Say(name, text, ParseDouble(text, v));
    }
    bool Int(const char* name, const std::string& text, std::int64_t low, std::int64_t high, std::int64_t& v) const
    {
        // The same bounds go to the check and into the message, so the range shown is the one
        // enforced.
        return Say(name, text, ParseInt(text, low, high, v), std::to_string(low) + ".." + std::to_string(high));
    }
    // why: the sentence, '%1' the part and '%2' the range; null when nothing is wrong.
    bool Say(const char* name, const std::string& text, const char* why, const std::string& range = {}) const
    {
        // A null sentence means the read succeeded. Returning true here lets the parsers chain
        // reads with && and stop at the first bad part.
        if (why == nullptr)
            return true;
        // The part's own text is shown where the value has several parts.
        const std::string shown =
            text == value ? std::string() : " " + (text.empty() ? std::string(fft::Tr("(空)")) : text);
        error = option + " " + value + ": " + fft::Words(why, {fft::Tr(name) + shown, range});
        return false;
    }
    // form: the sentence that says the shape the value takes, '%1' the option and '%2' the value.
    bool Shape(const char* form) const
    {
        error = fft::Words(form, {option, value});
        return false;
    }
};

// Starts from a default Tone, so parts left out keep its amplitude and phase. "63bin:0.5" becomes
// frequency 63 in bins, amplitude 0.5 and the default phase.
bool ParseTone(const Part& p, bool cosine, Tone& tone)
{
    const std::vector<std::string> parts = Split(p.value, ':');
    if (parts.size() > 3)
        return p.Shape("%1 は 周波数[:振幅[:位相]] の形で指定してください: %2");
    tone = Tone{};
    tone.cosine = cosine;
    std::string freq = parts[0];
    // The suffix is cut off only when something stands before it. A bare "bin" stays whole and is
    // then refused as not a number.
    if (freq.size() > 3 && freq.compare(freq.size() - 3, 3, "bin") == 0) {
        tone.inBins = true;
        freq.resize(freq.size() - 3);
    }
    return p.Double("トーンの周波数", freq, tone.frequency) &&
           (parts.size() < 2 || p.Double("トーンの振幅", parts[1], tone.amplitude)) &&
           (parts.size() < 3 || p.Double("トーンの位相", parts[2], tone.phaseDegrees));
}

bool ParseNoise(const Part& p, sigdesign::Noise& noise)
{
    const std::vector<std::string> parts = Split(p.value, ':');
    if (parts.size() > 2)
        return p.Shape("%1 は 実効値[:シード] の形で指定してください: %2");
    if (!p.Double("ノイズの実効値", parts[0], noise.rms))
        return false;
    // The value is already known to be a number, so the sentence goes straight to Say, which adds
    // the option and value as for a failed read.
    if (noise.rms < 0)
        return p.Say("ノイズの実効値", parts[0], "%1は負の数です。0 以上にしてください");
    // Without a second part the seed keeps the value the caller's Noise started with.
    return parts.size() < 2 || p.Int("ノイズのシード", parts[1], 0, kMaxSeed, noise.seed);
}

bool ParseImpulse(const Part& p, sigdesign::Impulse& impulse)
{
    const std::vector<std::string> parts = Split(p.value, ':');
    if (parts.size() > 2)
        return p.Shape("%1 は 位置[:値] の形で指定してください: %2");
    std::int64_t at = 0;
    if (!p.Int("インパルスの位置", parts[0], 0, kSize - 1, at))
        return false;
    // The cast can't lose anything, since Int has already limited the position to 0..kSize - 1.
    impulse.at = static_cast<int>(at);
    return parts.size() < 2 || p.Double("インパルスの値", parts[1], impulse.value);
}

// The number of parts is tested along with the name, so "keep:1" and "perturb:5" both fall through
// to the message about the form.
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
        // Both numbers are read into locals first, so a bad one leaves the table settings as they
        // were.
        if (!p.Int("表の行", parts[1], 0, kSize - 1, row) || !p.Int("表の ULPS", parts[2], -kMaxUlps, kMaxUlps, ulps))
            return false;
        s.table = Table::perturb;
        s.perturbRow = static_cast<int>(row);
        s.perturbUlps = static_cast<int>(ulps);
    } else {
        return p.Shape("%1 には shipped、negsin、perturb:行:ULPS、keep のどれかを指定してください: %2");
    }
    return true;
}
} // namespace

// Returns false with error set, or true with error empty. On false, out may be partly filled and
// should not be used. After help or version it returns true at once, without the final check of
// the settings.
bool ParseArguments(const std::vector<std::string>& args, Arguments& out, std::string& error)
{
    out = Arguments{};
    error.clear();
    Settings& s = out.settings;
    // Emptied so that the first tone given starts a new list; the shipped sine is put in after the
    // loop if no signal option came.
    s.tones.clear();
    bool signalGiven = false;
    bool folderGiven = false;
    bool windowGiven = false;
    bool tableGiven = false;
    bool noiseGiven = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Acts as soon as it is reached: later words are not looked at, but an error in an earlier
        // word has already won. In "--tone --help" the second word is taken as the tone's value
        // instead.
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
        // Whatever isn't an option is the directory, including a lone "-", an empty word (refused
        // below) and, after "--", words that begin with '-'.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (folderGiven) {
                error = fft::Words("ディレクトリは一つしか指定できません: %1", {arg});
                return false;
            }
            if (arg.empty()) {
                error = fft::Tr(
                    "空のディレクトリ名はどのフォルダーも指しません (カレントディレクトリには . と書いてください)");
                return false;
            }
            out.folder = arg;
            folderGiven = true;
            continue;
        }
        // Tested before the value is asked for, so an unknown option at the end of the line is
        // called unknown, not short of a value.
        if (arg != "--tone" && arg != "--cos-tone" && arg != "--offset" && arg != "--noise" && arg != "--impulse" &&
            arg != "--window" && arg != "--table") {
            error = fft::Words("不明なオプションです: %1", {arg});
            return false;
        }
        if (i + 1 >= args.size()) {
            error = fft::Words("%1 には値が必要です", {arg});
            return false;
        }
        // The next word is taken whatever it looks like, which lets "--offset -5" work. The extra
        // ++i keeps the loop from reading it again as an option.
        const std::string& value = args[++i];
        const Part part{arg, value, error};
        if (arg == "--tone" || arg == "--cos-tone") {
            // The message spells the limit out as 8, so it has to change together with kMaxTones.
            if (s.tones.size() >= static_cast<std::size_t>(kMaxTones)) {
                error = fft::Words("トーンは --tone と --cos-tone を合わせて 8 個までです: %1 %2", {arg, value});
                return false;
            }
            Tone tone;
            if (!ParseTone(part, arg == "--cos-tone", tone))
                return false;
            s.tones.push_back(tone);
            signalGiven = true;
        } else if (arg == "--offset") {
            double offset = 0;
            if (!part.Double("オフセットの値", value, offset))
                return false;
            // Offsets add up: 1 and then 2 give 3. Each one is finite, but two of 1e308 sum to
            // infinity, hence the check after adding.
            s.offset += offset;
            if (!std::isfinite(s.offset)) {
                error = fft::Words("--offset %1: オフセットの合計が倍精度で表せる範囲 (約 1.8e308) を超えています",
                                   {value});
                return false;
            }
            signalGiven = true;
        } else if (arg == "--noise") {
            sigdesign::Noise noise;
            if (!ParseNoise(part, noise))
                return false;
            // The first noise fills the settings' own two fields and later ones go to the list. A
            // flag is needed because an rms of 0 is a valid first noise and can't mark the fields
            // as unused.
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
                error = fft::Words("--window が二度指定されています。和に掛ける窓は一つです: --window %1", {value});
                return false;
            }
            if (!sigdesign::WindowFromName(value, s.window))
                return part.Shape("%1 には rect、hann、hamming、blackman、flattop のどれかを指定してください: %2");
            windowGiven = true;
        } else {
            if (tableGiven) {
                error = fft::Words("--table が二度指定されています。書く表は一つです: --table %1", {value});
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
    // The settings as a whole are checked last, once the tones are final. An empty text means they
    // are accepted.
    error = sigdesign::Check(s);
    return error.empty();
}

// Gives the options only, without the program's name or a directory. Parts equal to the defaults
// are mostly left out, so the omissions here must agree with the defaults the parser starts from.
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
        // The parts are read by position, so a phase forces the amplitude out too: 6000 Hz at
        // amplitude 1 and 90 degrees is "6000:1:90", while with no phase it is just "6000".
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
        // Written even when its rms is 0 and only the list holds noise. Otherwise the first listed
        // noise would be read back into the settings' own fields.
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
    // Always written, even for the shipped table, so the line is never without a table choice.
    add("--table");
    switch (s.table) {
    case Table::shipped: add("shipped"); break;
    case Table::negsin: add("negsin"); break;
    case Table::keep: add("keep"); break;
    case Table::perturb: add("perturb:" + std::to_string(s.perturbRow) + ":" + std::to_string(s.perturbUlps)); break;
    }
    return line;
}

// The limits, defaults and exit statuses are spelled out in the text, so a change to kMaxTones,
// kMaxSeed, kSize, kMaxUlps or the program's exit codes must be made here as well.
std::string UsageText()
{
    // In Japanese, the program's own language; its English is in the catalog.
    return fft::Tr("使用法: tavrel-datagen [オプション] [ディレクトリ]\n"
                   "FloatingIn.txt (97700 Hz で標本化した 1024 個の標本) と FloatingTri.txt (三角関\n"
                   "数の表) を、ディレクトリ (省略時はカレントディレクトリ。最後のディレクトリはな\n"
                   "ければ作る) に書きます。信号のオプションがなければ、入力は付属の 6000 Hz、振幅\n"
                   "1 のサイン波です。\n"
                   "\n"
                   "  --tone 周波数[:振幅[:位相]]       振幅*sin(2*pi*周波数*t + 位相) を加える。周\n"
                   "                                    波数は Hz、または末尾に \"bin\" を付けてビン\n"
                   "                                    で表す (63bin)。振幅は既定で 1、位相は 0\n"
                   "                                    度。繰り返すとトーンが増える (合わせて 8 個\n"
                   "                                    まで)\n"
                   "  --cos-tone 周波数[:振幅[:位相]]   同じものをコサインで加える\n"
                   "  --offset 値                       値 (定数) を加える。繰り返すとそれぞれ加わ\n"
                   "                                    る\n"
                   "  --noise 実効値[:シード]           白色ガウスノイズを加える (実効値は 0 以上、\n"
                   "                                    シードは 0..2147483647 で既定は 1)。繰り返\n"
                   "                                    すとそれぞれ加わる\n"
                   "  --impulse 位置[:値]               位置 (0..1023) の標本に 値 (既定は 1) を加\n"
                   "                                    える。繰り返すとそれぞれ加わる\n"
                   "  --window rect|hann|hamming|blackman|flattop\n"
                   "                                    和にこの窓を掛ける (既定は rect)。一度まで\n"
                   "  --table shipped|negsin|perturb:行:ULPS|keep\n"
                   "                                    三角関数の表。付属のまま、サインの符号を反\n"
                   "                                    転、付属の表の 行 (0..1023) を単精度の ULPS\n"
                   "                                    (-16777216..16777216) 刻みだけ動かす、また\n"
                   "                                    は FloatingTri.txt をそのまま残す (既定は\n"
                   "                                    shipped)。一度まで\n"
                   "  --help                            この説明を表示\n"
                   "  --version                         バージョンを表示\n"
                   "  --                                次の語は - で始まってもディレクトリ\n"
                   "\n"
                   "どの値も単精度に丸め、読み戻すと同じ値になるように書きます。2 つのファイルは、\n"
                   "どちらかが古いファイルを置き換える前に両方とも最後まで書くので、失敗しても古い\n"
                   "ファイルが 2 つともそのまま残ります。\n"
                   "\n"
                   "終了ステータス: 0 完了。1 ファイルを書けなかった (メッセージに示さない限り、何\n"
                   "も置き換えていない)。2 コマンドラインが正しくない (何も書いていない)。\n");
}

std::string VersionText()
{
    // TAVREL_VERSION is joined to its neighbours by the compiler, so it must be defined as a
    // quoted string literal. This text does not go through the translation.
    return "tavrel-datagen (Tavrel) " TAVREL_VERSION "\n"
           "Licensed under the MIT License.\n";
}

} // namespace datagen
