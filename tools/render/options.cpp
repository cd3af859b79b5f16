#include "tools/render/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "framework/draw/filedc.h"
#include "res/resource.h"
#include "fft/fftreference.h"
#include "tools/render/fixed.h"
#include "tools/render/outputs.h"
#include "view/stages.h"

namespace render {

namespace {
const char* const kHelp =
    "Usage: tavrel-render [-C DIR] [COMMAND]... [-o FILE] [--csv FILE] [--calls FILE]\n"
    "                     [--stage N] [--stages-csv FILE] [--accuracy]\n"
    "                     [--step-errors FILE] [--table-report] [--table-check] [--compare FILE]\n"
    "                     [--select INDEX] [--explain STEP:INDEX] [--size WxH] [--lecture]\n"
    "                     [--small-n N [--group G]] [--check FILE]\n"
    "                     [--fixed FORMAT[:SCHEDULE[:ROUNDING[:OVERFLOW]]]] [--fixed-scale X]\n"
    "                     [--fixed-csv FILE]\n"
    "\n"
    "Draws Tavrel's screen without a window: carries out the commands in the order given,\n"
    "as the menu does, then draws the screen that results.\n"
    "\n"
    "Commands (each may be given any number of times, in any order):\n"
    "  --load          FFT > load input waveform and trig functions: reads FloatingIn.txt\n"
    "                  and FloatingTri.txt from the current directory (or -C DIR)\n"
    "  --fft           FFT > run FFT\n"
    "  --scale         View > scale x10 (turns the tenfold scale on, or off again)\n"
    "\n"
    "Outputs, written after the last command:\n"
    "  -o, --output FILE  the screen, 1200 by 500 units on white, as PNG, SVG or PDF\n"
    "                     by the file name's extension (.png, .svg, .pdf)\n"
    "  --csv FILE         the view's buffers, one row per index, with the header\n"
    "                     index,input,trig,real,imag,power; every value reads back exactly\n"
    "  --calls FILE       the paint's drawing calls, one a line\n"
    "  --stage N          draw step N (0 to 10) of the transform as the stages window\n"
    "                     shows and saves it, with the error at every step under it and\n"
    "                     the selected value's explanation under that, 1200 by 1260\n"
    "                     units, in place of the screen (-o, --calls)\n"
    "  --stages-csv FILE  the working arrays at every step, one row per step and index,\n"
    "                     with the header step,index,real,imag; every value reads back\n"
    "                     exactly (needs --load)\n"
    "  --accuracy         how far the spectrum lies from the exact DFT of the table's\n"
    "                     exponent (the whole error) and from the same butterflies (the\n"
    "                     rounding alone), both in 128 bits: four lines 'name value' on\n"
    "                     standard output, then the exponent, the bins left out and the\n"
    "                     certificate: L1, L2 and Linf relative errors on the data and on\n"
    "                     random inputs, with the table and a correctly rounded one,\n"
    "                     beside the growth envelopes (needs --load)\n"
    "  --step-errors FILE the error of every position at every step, one row per step\n"
    "                     and index, with the header step,index,abs_whole,abs_rounding:\n"
    "                     the distance from 128-bit butterflies with exact twiddle\n"
    "                     factors (the whole error) and with the table's (the rounding\n"
    "                     alone); every value reads back exactly (needs --load)\n"
    "  --table-report     the trig table checked row by row against the exact cos and sin:\n"
    "                     'name value' lines, then the worst rows as CSV (row, value\n"
    "                     read, exact value, error in ulps of single and of double\n"
    "                     precision) on standard output (needs --load)\n"
    "  --table-check      draw the table checked row by row as its window shows it, at its\n"
    "                     worst row, 1200 by 1040 units, in place of the screen (-o,\n"
    "                     --calls; needs --load)\n"
    "  --compare FILE     another transform's spectrum of the same input (lines of index,\n"
    "                     real, imag; header optional; 1024 bins or the 513 of a half\n"
    "                     spectrum) compared with Tavrel's and the exact DFT: first\n"
    "                     'form WORDS', the form that fits the exact DFT (sign, scale,\n"
    "                     order, layout, precision), or 'form none' and the nearest with\n"
    "                     its residual (status 1); then 'name value' lines and the bins of\n"
    "                     the largest differences as CSV on standard output; -o then draws\n"
    "                     the comparison as the comparison window shows it, 1200 by 650\n"
    "                     units (needs --load; a file that cannot be read or compared is a\n"
    "                     usage error)\n"
    "  --compare-format q15|q31|float  the numbers of the --compare file, for a file without\n"
    "                     a line '# format q15' (or q31, float) of its own: q15 and q31 are a\n"
    "                     device's integers, matched bit for bit against the fixed-point\n"
    "                     butterflies under the schedules all, none, the first and the last\n"
    "                     k stages halving, each rounded or truncated, saturating or\n"
    "                     wrapping: 'format', 'fixed_match CHOICE' as --fixed takes it (or\n"
    "                     'fixed_match none', the nearest, status 1), the differences in\n"
    "                     LSB, then the comparison in the transform's units\n"
    "  --select INDEX     with --stage N: mark and explain position INDEX (0 to 1023) of\n"
    "                     step N as the stages window marks and explains a selected value\n"
    "  --explain STEP:INDEX  how the transform computed the value at position INDEX\n"
    "                     (0 to 1023) after step STEP (0 to 10), in the stages window's\n"
    "                     words, on standard output (needs --load)\n"
    "  --small-n N        the butterfly network of N points (4, 8, 16 or 32), of samples\n"
    "                     0 to N - 1 for a transform of their own; -o and --calls draw it\n"
    "                     as its window shows it (with --stage S: computed up to stage S,\n"
    "                     0 to log2 N), --stages-csv writes its values with the header\n"
    "                     step,index,real,imag (needs --load)\n"
    "  --group G          with --small-n N: the network of group G (0 to 1024/N - 1) of\n"
    "                     the 1024-point transform instead\n"
    "  --check FILE       with --small-n: hand-worked values of the network (lines of\n"
    "                     step,index,real,imag) checked against it; the finding goes to\n"
    "                     standard output, and a wrong value is a finding, not an error\n"
    "  --fixed FORMAT[:SCHEDULE[:ROUNDING[:OVERFLOW]]]\n"
    "                     the same butterflies in fixed point: FORMAT q15 (16 bits) or q31\n"
    "                     (32 bits); SCHEDULE all (halve at every stage, the default), none,\n"
    "                     or ten digits such as 1111100000 (halve at the stages marked 1);\n"
    "                     ROUNDING round (to nearest, ties upward; the default) or trunc;\n"
    "                     OVERFLOW sat (the default) or wrap. Each stage's signal-to-noise\n"
    "                     ratio against the double and the exact steps, its saturations,\n"
    "                     wraps, largest size and format as 'name value' lines on standard\n"
    "                     output; -o then draws them as the fixed-point window shows\n"
    "                     them, 1200 by 700 units (needs --load)\n"
    "  --fixed-scale X    with --fixed: multiply the input by X before rounding it into the\n"
    "                     format (by default 2^15 or 2^31, so that 1.0 is the largest value)\n"
    "  --fixed-csv FILE   with --fixed: its working arrays at every step as integers, one\n"
    "                     row per step and index, with the header step,index,real,imag\n"
    "  --size WxH         with -o: the picture fitted whole into W by H pixels (each 1 to\n"
    "                     16384), scaled alike both ways with its texts and centred on white\n"
    "  --lecture          with -o: the look for a projector: the picture half as large\n"
    "                     again (or fitted by --size), every trace and mark at least 3\n"
    "                     pixels wide\n"
    "Each output is named at most once, and each to a file of its own. A file is\n"
    "replaced only once its new content is written completely.\n"
    "\n"
    "  -C, --directory DIR  read the data files from DIR instead of the current directory;\n"
    "                       the output files are still written where their names say,\n"
    "                       relative to the current directory\n"
    "  -h, --help           this text\n"
    "  -V, --version        the version\n"
    "\n"
    "The warnings that Tavrel shows in boxes (a data file that cannot be found or read, or\n"
    "that holds fewer than 1024 numbers) go to standard error.\n"
    "\n"
    "Exit status: 0 done; 1 a warning was shown (the outputs are still written);\n"
    "2 the command line was wrong (nothing is done); 3 an output file could not be written.\n"
    "\n"
    "Example: tavrel-render --load --fft --scale -o spectrum.png --csv buffers.csv\n"
    "         tavrel-render -C /usr/share/tavrel --load --fft -o spectrum.png\n";

const char* const kVersion = "tavrel-render (Tavrel) " TAVREL_VERSION "\n"
                             "Licensed under the MIT License.\n";

// The step of --stage N: a whole number from 0 to 10, else -1.
int StageNumber(const std::string& text)
{
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int n = std::stoi(text);
    return n < CFftStages::kSteps ? n : -1;
}

// A whole number from 0 to nMax written in decimal digits alone, else -1.
int WholeNumber(const std::string& text, int nMax)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const int n = std::stoi(text);
    return n <= nMax ? n : -1;
}

// The value of --select INDEX or (bWithStep) --explain STEP:INDEX: false unless the position is
// 0 to 1023 and the step 0 to 10.
bool ValueAt(const std::string& text, bool bWithStep, int& nStep, int& nIndex)
{
    const std::size_t colon = bWithStep ? text.find(':') : 0;
    if (colon == std::string::npos)
        return false;
    nStep = bWithStep ? WholeNumber(text.substr(0, colon), fft::kStages) : 0;
    nIndex = WholeNumber(bWithStep ? text.substr(colon + 1) : text, fft::kSize - 1);
    return nStep >= 0 && nIndex >= 0;
}

// The file named for two of the outputs, or empty.
std::string NamedTwice(const Options& options)
{
    const std::string* outputs[] = {&options.picture,   &options.csv,        &options.calls,
                                    &options.stagesCsv, &options.stepErrors, &options.fixedCsv};
    for (std::size_t i = 0; i < std::size(outputs); ++i)
        for (std::size_t j = i + 1; j < std::size(outputs); ++j)
            if (!outputs[i]->empty() && !outputs[j]->empty() && SameFile(*outputs[i], *outputs[j]))
                return *outputs[j];
    return std::string();
}

// The command line's options, as a table. An option takes nothing (matched on the whole word:
// "--load=1" is no option), the name of an output file ("--csv FILE" or "--csv=FILE", each
// output once), or a value read by its own function ("--stage N", "--stage=N").
enum class Takes { nothing, file, value };
struct OptionRow {
    const char* name;
    const char* alias; // another name of the same option, or null
    Takes takes;
    std::string Options::*file; // Takes::file: where the name goes
    const char* needs;          // Takes::value: what it needs, for the message when it is missing
    // Takes::nothing and Takes::value: applies the option; -1 to go on, else the exit status.
    int (*apply)(Options& options, const std::string& key, const std::string& value);
};

int AnswerInformation(Options&, const std::string& key, const std::string&)
{
    // A text longer than the stream's buffer is written, and may fail, while it is put.
    errno = 0;
    const bool put = std::fputs(key == "--version" || key == "-V" ? kVersion : kHelp, stdout) >= 0;
    const int putError = errno;
    errno = 0;
    if (!put || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        WriteFailed("standard output", "to", errno != 0 ? errno : putError);
        return kExitWriteFailed;
    }
    return kExitOk;
}

int DataFolder(Options& options, const std::string& key, const std::string& value)
{
    if (value.empty())
        return UsageError("'" + key + "' needs a directory");
    if (!options.dataFolder.empty())
        return UsageError("'" + key + "' is given more than once: name one directory");
    options.dataFolder = value;
    return -1;
}

int Stage(Options& options, const std::string&, const std::string& value)
{
    if (options.stage >= 0)
        return UsageError("'--stage' is given more than once: name one step");
    options.stage = StageNumber(value);
    if (options.stage < 0)
        return UsageError("'--stage' needs a step from 0 to 10, not '" + value + "'");
    return -1;
}

// --size WxH: two whole numbers from 1 to 16384 with an "x" between them.
int Size(Options& options, const std::string& key, const std::string& value)
{
    if (options.width > 0)
        return UsageError("'" + key + "' is given more than once: name one size");
    const std::size_t x = value.find('x');
    const auto pixels = [](const std::string& text) {
        if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        const int n = std::stoi(text);
        return n <= 16384 ? n : -1;
    };
    const int w = x == std::string::npos ? -1 : pixels(value.substr(0, x));
    const int h = x == std::string::npos ? -1 : pixels(value.substr(x + 1));
    if (w < 1 || h < 1)
        return UsageError("'" + key + "' needs WIDTHxHEIGHT, each from 1 to 16384 pixels, not '" + value + "'");
    options.width = w;
    options.height = h;
    return -1;
}

constexpr const char* kPositionNeeded = "a position from 0 to 1023";
constexpr const char* kValueNeeded = "STEP:INDEX, a step from 0 to 10 and a position from 0 to 1023";

int SelectOrExplain(Options& options, const std::string& key, const std::string& value)
{
    const bool select = key == "--select";
    if ((select ? options.select : options.explainStep) >= 0)
        return UsageError("'" + key + "' is given more than once");
    int step = 0;
    int index = 0;
    if (!ValueAt(value, !select, step, index))
        return UsageError("'" + key + "' needs " + (select ? kPositionNeeded : kValueNeeded) + ", not '" + value + "'");
    if (select) {
        options.select = index;
    } else {
        options.explainStep = step;
        options.explainIndex = index;
    }
    return -1;
}

// --small-n N and --group G: the network's size, and its group of the 1024-point transform
// (checked against the size once both are read).
int NetworkOption(Options& options, const std::string& key, const std::string& value)
{
    if (key == "--group") {
        if (options.networkGroupGiven)
            return UsageError("'--group' is given more than once: name one group");
        options.networkGroup = WholeNumber(value, fft::kSize / 4 - 1);
        if (options.networkGroup < 0)
            return UsageError("'--group' needs a group from 0 to 1024/N - 1, not '" + value + "'");
        options.networkGroupGiven = true;
        return -1;
    }
    if (options.networkSize > 0)
        return UsageError("'--small-n' is given more than once: name one network");
    const int n = WholeNumber(value, 32);
    if (n != 4 && n != 8 && n != 16 && n != 32)
        return UsageError("'--small-n' needs N of 4, 8, 16 or 32, not '" + value + "'");
    options.networkSize = n;
    return -1;
}

int FixedOption(Options& options, const std::string& key, const std::string& value)
{
    if (key == "--fixed-scale") {
        if (options.fixedScaleGiven)
            return UsageError("'--fixed-scale' is given more than once");
        if (!ParseFixedScale(value, options.fixedChoice.scale))
            return UsageError("'--fixed-scale' needs a number above 0, not '" + value + "'");
        options.fixedScaleGiven = true;
        return -1;
    }
    if (options.fixed)
        return UsageError("'--fixed' is given more than once: choose one fixed-point transform");
    std::string why;
    const double scale = options.fixedChoice.scale;
    if (!ParseFixedChoice(value, options.fixedChoice, why))
        return UsageError("'--fixed' needs " + why + ", not '" + value + "'");
    options.fixedChoice.scale = scale;
    options.fixed = true;
    return -1;
}

int CompareFormat(Options& options, const std::string&, const std::string& value)
{
    if (!options.compareFormat.empty())
        return UsageError("'--compare-format' is given more than once");
    if (value != "q15" && value != "q31" && value != "float")
        return UsageError("'--compare-format' needs a format q15, q31 or float, not '" + value + "'");
    options.compareFormat = value;
    return -1;
}

// clang-format off
constexpr OptionRow kOptions[] = {
    {"-h",             "--help",   Takes::nothing, nullptr,             nullptr,            AnswerInformation},
    {"-V",             "--version", Takes::nothing, nullptr,             nullptr,            AnswerInformation},
    {"-C",             "--directory", Takes::value, nullptr,            "a directory",      DataFolder},
    {"--load",         nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.commands.push_back(ID_FFT_LOAD_INPUTS); return -1; }},
    {"--fft",          nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.commands.push_back(ID_FFT_EXECUTE); return -1; }},
    {"--scale",        nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.commands.push_back(ID_VIEW_SCALE_X10); return -1; }},
    {"-o",             "--output", Takes::file,    &Options::picture,    nullptr,            nullptr},
    {"--csv",          nullptr,    Takes::file,    &Options::csv,        nullptr,            nullptr},
    {"--calls",        nullptr,    Takes::file,    &Options::calls,      nullptr,            nullptr},
    {"--stages-csv",   nullptr,    Takes::file,    &Options::stagesCsv,  nullptr,            nullptr},
    {"--step-errors",  nullptr,    Takes::file,    &Options::stepErrors, nullptr,            nullptr},
    {"--accuracy",     nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.accuracy = true; return -1; }},
    {"--table-report", nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.tableReport = true; return -1; }},
    {"--table-check",  nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.tableCheck = true; return -1; }},
    {"--compare",      nullptr,    Takes::file,    &Options::compare,    nullptr,            nullptr},
    {"--compare-format", nullptr,  Takes::value,   nullptr,             "a format q15, q31 or float", CompareFormat},
    {"--stage",        nullptr,    Takes::value,   nullptr,             "a step from 0 to 10", Stage},
    {"--select",       nullptr,    Takes::value,   nullptr,             kPositionNeeded,    SelectOrExplain},
    {"--explain",      nullptr,    Takes::value,   nullptr,             kValueNeeded,       SelectOrExplain},
    {"--small-n",      nullptr,    Takes::value,   nullptr,             "N",                NetworkOption},
    {"--group",        nullptr,    Takes::value,   nullptr,             "G",                NetworkOption},
    {"--check",        nullptr,    Takes::file,    &Options::check,      nullptr,            nullptr},
    {"--fixed",        nullptr,    Takes::value,   nullptr,             "a format q15 or q31", FixedOption},
    {"--fixed-scale",  nullptr,    Takes::value,   nullptr,             "a number above 0", FixedOption},
    {"--fixed-csv",    nullptr,    Takes::file,    &Options::fixedCsv,   nullptr,            nullptr},
    {"--size",         nullptr,    Takes::value,   nullptr,             "WIDTHxHEIGHT",     Size},
    {"--lecture",      nullptr,    Takes::nothing, nullptr,             nullptr,
     [](Options& o, const std::string&, const std::string&) { o.lecture = true; return -1; }},
};
// clang-format on
} // namespace

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kName, message.c_str(), kName);
    return kExitUsage;
}

// Reads the command line into options; returns -1 to go on, else the exit status.
int ParseArguments(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        const std::size_t eq = arg.find('=');
        const std::string key = arg.rfind("--", 0) == 0 && eq != std::string::npos ? arg.substr(0, eq) : arg;
        if (key != arg) {
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        const OptionRow* row = nullptr;
        for (const OptionRow& r : kOptions)
            if (key == r.name || (r.alias != nullptr && key == r.alias))
                row = &r;
        if (row == nullptr || (row->takes == Takes::nothing && hasValue))
            return UsageError("unknown option '" + arg + "'");
        if (row->takes == Takes::nothing) {
            if (const int status = row->apply(options, key, value); status >= 0)
                return status;
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= argc)
                return UsageError("'" + key + "' needs " + (row->takes == Takes::file ? "a file name" : row->needs));
            value = argv[++i];
        }
        if (row->takes == Takes::value) {
            if (const int status = row->apply(options, key, value); status >= 0)
                return status;
            continue;
        }
        if (value.empty())
            return UsageError("'" + key + "' needs a file name");
        // Each output is written once: a second file for it would silently win over the first.
        std::string& target = options.*(row->file);
        if (!target.empty())
            return UsageError("'" + key + "' is given more than once: name one file for it");
        target = value;
    }
    if (const std::string twice = NamedTwice(options); !twice.empty())
        return UsageError("'" + twice + "' is named for two outputs: one would replace the other");
    if (!options.fixed && (!options.fixedCsv.empty() || options.fixedScaleGiven))
        return UsageError(std::string(options.fixedCsv.empty() ? "--fixed-scale" : "--fixed-csv") +
                          " needs --fixed FORMAT: it belongs to the fixed-point transform");
    if (!options.compareFormat.empty() && options.compare.empty())
        return UsageError("--compare-format says the format of the --compare file: give --compare FILE with it");
    if (options.picture.empty() && options.csv.empty() && options.calls.empty() && options.stagesCsv.empty() &&
        options.stepErrors.empty() && !options.accuracy && !options.tableReport && options.compare.empty() &&
        options.explainStep < 0 && options.check.empty() && !options.fixed)
        return UsageError("nothing to write: give -o FILE, --csv FILE, --calls FILE, --stages-csv FILE, --accuracy, "
                          "--step-errors FILE, --table-report, --compare FILE, --explain STEP:INDEX or --fixed FORMAT");
    // Before a load there are no stages to write or measure (the stages window says so too).
    const bool loads =
        std::find(options.commands.begin(), options.commands.end(), ID_FFT_LOAD_INPUTS) != options.commands.end();
    if (options.explainStep >= 0 && !loads)
        return UsageError("--explain needs --load: there are no stages before the data are loaded");
    if ((options.width > 0 || options.lecture) && options.picture.empty())
        return UsageError(std::string(options.width > 0 ? "--size" : "--lecture") +
                          " needs -o FILE: it changes the picture written");
    if (options.select >= 0 && options.stage < 0)
        return UsageError("--select needs --stage N: it marks a position of the step drawn");
    if ((!options.stagesCsv.empty() || options.accuracy) && !loads)
        return UsageError(std::string(options.accuracy ? "--accuracy" : "--stages-csv") +
                          " needs --load: there are no stages before the data are loaded");
    if (!options.stepErrors.empty() && !loads)
        return UsageError("--step-errors needs --load: there are no stages before the data are loaded");
    if (options.tableReport && !loads)
        return UsageError("--table-report needs --load: there is no table before the data are loaded");
    if (!options.compare.empty() && !loads)
        return UsageError("--compare needs --load: there is no spectrum to compare before the data are loaded");
    if (options.fixed && !loads)
        return UsageError("--fixed needs --load: there are no stages before the data are loaded");
    if (options.tableCheck && !loads)
        return UsageError("--table-check needs --load: there is no table before the data are loaded");
    if (!options.check.empty() && options.networkSize == 0)
        return UsageError("--check needs --small-n N: it checks the values of that network");
    if (options.networkGroupGiven && options.networkSize == 0)
        return UsageError("--group needs --small-n N: it chooses a group of that network's size");
    if (options.networkSize > 0) {
        if (!loads)
            return UsageError("--small-n needs --load: there is no network before the data are loaded");
        if (options.networkGroup > fft::kSize / options.networkSize - 1)
            return UsageError("--group with --small-n " + std::to_string(options.networkSize) +
                              " needs a group from 0 to " + std::to_string(fft::kSize / options.networkSize - 1));
        int stages = 0;
        for (int n = options.networkSize; n > 1; n /= 2)
            ++stages;
        if (options.stage > stages)
            return UsageError("--stage with --small-n " + std::to_string(options.networkSize) +
                              " needs a stage from 0 to " + std::to_string(stages));
        if (options.select >= 0 || options.tableCheck || !options.compare.empty())
            return UsageError(
                "--small-n chooses what -o draws: give none of --select, --table-check and --compare with it");
        for (const std::string* out :
             {&options.picture, &options.csv, &options.calls, &options.stagesCsv, &options.stepErrors})
            if (!options.check.empty() && !out->empty() && SameFile(*out, options.check))
                return UsageError("'" + *out + "' is the file given to --check: it would be replaced");
    }
    const int drawers = (options.stage >= 0 ? 1 : 0) + (options.compare.empty() ? 0 : 1) + (options.tableCheck ? 1 : 0);
    if (drawers > 1 && (!options.picture.empty() || !options.calls.empty()))
        return UsageError(options.tableCheck
                              ? "--stage, --table-check and --compare each choose what -o draws: give one of them"
                              : "--stage and --compare both choose what -o draws: give one of them");
    if (options.fixed && (drawers > 0 || options.networkSize > 0) &&
        (!options.picture.empty() || !options.calls.empty()))
        return UsageError("--fixed chooses what -o draws, as --stage, --table-check, --compare and --small-n do: "
                          "give one of them");
    // The spectrum file is read, never written: naming it for an output would replace it.
    if (!options.compare.empty())
        for (const std::string* out : {&options.picture, &options.csv, &options.calls, &options.stagesCsv,
                                       &options.stepErrors, &options.fixedCsv})
            if (!out->empty() && SameFile(*out, options.compare))
                return UsageError("'" + *out + "' is the file given to --compare: it would be replaced");
    if (!options.picture.empty() && CFileDC::KindOf(options.picture.c_str()) == CFileDC::Kind::unknown &&
        !IsDeviceOrPipe(options.picture))
        return UsageError("cannot tell the kind of picture from '" + options.picture +
                          "': end its name in .png, .svg or .pdf");
    return -1;
}

} // namespace render
