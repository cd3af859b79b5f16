// tavrel-render: Tavrel's screens without a window. It drives a real view through its
// commands, in the order of its command line, as the menu would, and then draws the screen
// that results, through the view's own painting, into a PNG, SVG or PDF file; on request it
// also writes the view's five buffers as CSV and the paint's drawing calls as text. It can
// draw a step of the transform as the stages window does, write every step's arrays, and
// print how exact the spectrum is and how one value of a step was computed; it checks the trig
// table row by row and compares another transform's spectrum file with the program's.
#include <algorithm>
#include <cmath>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include <sys/stat.h>

#include "app/tavreldoc.h"
#include "framework/core/fileio.h"
#include "framework/draw/filedc.h"
#include "framework/draw/headless.h"
#include "framework/core/msgbox.h"
#include "framework/draw/recordingdc.h"
#include "res/resource.h"
#include "view/comparepage.h"
#include "fft/accuracy.h"
#include "fft/fpenv.h"
#include "view/selection.h"
#include "view/selectionpane.h"
#include "view/stages.h"
#include "fft/steperrors.h"
#include "view/tavrelview.h"
#include "view/trigcheckpage.h"

namespace {
constexpr const char* kName = "tavrel-render";
// The view's picture, about 1170 by 500 units, with a little room to the right.
constexpr int kWidth = 1200;
constexpr int kHeight = 500;

constexpr int kExitOk = 0;
constexpr int kExitWarning = 1;
constexpr int kExitUsage = 2;
constexpr int kExitWriteFailed = 3;

const char* const kHelp = "Usage: tavrel-render [-C DIR] [COMMAND]... [-o FILE] [--csv FILE] [--calls FILE]\n"
                          "                     [--stage N] [--stages-csv FILE] [--accuracy]\n"
                          "                     [--step-errors FILE] [--table-report] [--compare FILE]\n"
                          "                     [--select INDEX] [--explain STEP:INDEX]\n"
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
                          "                     shows it, 1200 by 370 units, in place of the screen (-o, --calls)\n"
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
                          "  --select INDEX     with --stage N: mark position INDEX (0 to 1023) of step N as\n"
                          "                     the stages window marks a selected value\n"
                          "  --explain STEP:INDEX  how the transform computed the value at position INDEX\n"
                          "                     (0 to 1023) after step STEP (0 to 10), in the stages window's\n"
                          "                     words, on standard output (needs --load)\n"
                          "Each output is named at most once, and each to a file of its own. A file is\n"
                          "replaced only once its new content is written completely.\n"
                          "\n"
                          "  -C, --directory DIR  read the data files from DIR instead of the current directory;\n"
                          "                       the output files are still written where their names say,\n"
                          "                       relative to the current directory\n"
                          "  -h, --help           this text\n"
                          "  --version            the version\n"
                          "\n"
                          "The warnings that Tavrel shows in boxes (a data file that cannot be found or read) go\n"
                          "to standard error.\n"
                          "\n"
                          "Exit status: 0 done; 1 a warning was shown (the outputs are still written);\n"
                          "2 the command line was wrong (nothing is done); 3 an output file could not be written.\n"
                          "\n"
                          "Example: tavrel-render --load --fft --scale -o spectrum.png --csv buffers.csv\n"
                          "         tavrel-render -C /usr/share/tavrel --load --fft -o spectrum.png\n";

const char* const kVersion = "tavrel-render (Tavrel) " TAVREL_VERSION "\n"
                             "Licensed under the MIT License.\n";

struct Options {
    std::vector<UINT> commands;
    std::string picture;
    std::string csv;
    std::string calls;
    int stage{-1}; // the step to draw, or -1 for the view's screen
    std::string stagesCsv;
    std::string stepErrors;
    bool accuracy{false};
    bool tableReport{false};
    std::string compare; // the other transform's spectrum file
    int select{-1};      // the position to mark on the step drawn, or -1
    int explainStep{-1}; // the value to explain, or -1
    int explainIndex{-1};
    std::string dataFolder;
};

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
    nIndex = WholeNumber(bWithStep ? text.substr(colon + 1) : text, FFT_SIZE - 1);
    return nStep >= 0 && nIndex >= 0;
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kName, message.c_str(), kName);
    return kExitUsage;
}

// The file that writing to name would change: its folder with the links in it followed, and
// its own name followed through links, also to a file that is not there yet.
std::string WrittenFile(const std::string& name)
{
    std::string path = AfxFullPath(name.c_str()).GetString();
    for (int hops = 0; hops < 40; ++hops) {
        std::string folder = AfxFolderOf(path.c_str()).GetString();
        if (char* real = ::realpath(folder.c_str(), nullptr)) {
            folder = real;
            std::free(real);
        }
        path = (folder == "/" ? "" : folder) + "/" + AfxFileNameOf(path.c_str()).GetString();
        std::vector<char> link(PATH_MAX + 1);
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size() - 1);
        if (n <= 0)
            return path;
        const std::string target(link.data(), static_cast<std::size_t>(n));
        path = AfxFullPath((target[0] == '/' ? target : folder + "/" + target).c_str()).GetString();
    }
    return path;
}

// Whether two names mean the same file: the same file once links are followed (also to a
// file that is not there yet), or the same file on disk.
bool SameFile(const std::string& a, const std::string& b)
{
    if (AfxFullPath(a.c_str()) == AfxFullPath(b.c_str()) || WrittenFile(a) == WrittenFile(b))
        return true;
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Whether name is a device or a pipe (such as /dev/null or /dev/stdout): its name tells no
// kind of picture, and a PNG is written to it.
bool IsDeviceOrPipe(const std::string& name)
{
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
}

// The file named for two of the outputs, or empty.
std::string NamedTwice(const Options& options)
{
    const std::string* outputs[] = {&options.picture, &options.csv, &options.calls, &options.stagesCsv,
                                    &options.stepErrors};
    for (std::size_t i = 0; i < std::size(outputs); ++i)
        for (std::size_t j = i + 1; j < std::size(outputs); ++j)
            if (!outputs[i]->empty() && !outputs[j]->empty() && SameFile(*outputs[i], *outputs[j]))
                return *outputs[j];
    return std::string();
}

bool WriteFailed(const std::string& path, const char* what, int err);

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
    const bool put = std::fputs(key == "--version" ? kVersion : kHelp, stdout) >= 0;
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

// clang-format off
constexpr OptionRow kOptions[] = {
    {"-h",             "--help",   Takes::nothing, nullptr,             nullptr,            AnswerInformation},
    {"--version",      nullptr,    Takes::nothing, nullptr,             nullptr,            AnswerInformation},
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
    {"--compare",      nullptr,    Takes::file,    &Options::compare,    nullptr,            nullptr},
    {"--stage",        nullptr,    Takes::value,   nullptr,             "a step from 0 to 10", Stage},
    {"--select",       nullptr,    Takes::value,   nullptr,             kPositionNeeded,    SelectOrExplain},
    {"--explain",      nullptr,    Takes::value,   nullptr,             kValueNeeded,       SelectOrExplain},
};
// clang-format on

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
    if (options.picture.empty() && options.csv.empty() && options.calls.empty() && options.stagesCsv.empty() &&
        options.stepErrors.empty() && !options.accuracy && !options.tableReport && options.compare.empty() &&
        options.explainStep < 0)
        return UsageError("nothing to write: give -o FILE, --csv FILE, --calls FILE, --stages-csv FILE, --accuracy, "
                          "--step-errors FILE, --table-report, --compare FILE or --explain STEP:INDEX");
    // Before a load there are no stages to write or measure (the stages window says so too).
    const bool loads =
        std::find(options.commands.begin(), options.commands.end(), ID_FFT_LOAD_INPUTS) != options.commands.end();
    if (options.explainStep >= 0 && !loads)
        return UsageError("--explain needs --load: there are no stages before the data are loaded");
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
    if (!options.compare.empty() && options.stage >= 0 && (!options.picture.empty() || !options.calls.empty()))
        return UsageError("--stage and --compare both choose what -o draws: give one of them");
    // The spectrum file is read, never written: naming it for an output would replace it.
    if (!options.compare.empty())
        for (const std::string* out :
             {&options.picture, &options.csv, &options.calls, &options.stagesCsv, &options.stepErrors})
            if (!out->empty() && SameFile(*out, options.compare))
                return UsageError("'" + *out + "' is the file given to --compare: it would be replaced");
    if (!options.picture.empty() && CFileDC::KindOf(options.picture.c_str()) == CFileDC::Kind::unknown &&
        !IsDeviceOrPipe(options.picture))
        return UsageError("cannot tell the kind of picture from '" + options.picture +
                          "': end its name in .png, .svg or .pdf");
    return -1;
}

// A relative output path as seen from the folder the renderer was started in, so that it
// still means the same file once the data folder is the current one.
void AnchorToStartFolder(std::string& path, const std::string& start)
{
    if (!path.empty() && path.front() != '/')
        path = start + "/" + path;
}

// Makes the data folder the current one, the output paths kept where they were; false, with
// the reason said, when the folder cannot be entered.
bool EnterDataFolder(Options& options)
{
    if (options.dataFolder.empty())
        return true;
    // The current folder matters only to relative names: with every name absolute it need
    // not even exist any more.
    bool relative = false;
    for (const std::string* path :
         {&options.picture, &options.csv, &options.calls, &options.stagesCsv, &options.stepErrors, &options.compare})
        relative = relative || (!path->empty() && path->front() != '/');
    std::vector<char> start(4096);
    while (relative && ::getcwd(start.data(), start.size()) == nullptr) {
        if (errno != ERANGE) {
            std::fprintf(stderr, "%s: cannot tell the current directory: %s\n", kName, std::strerror(errno));
            return false;
        }
        start.resize(start.size() * 2);
    }
    for (std::string* path :
         {&options.picture, &options.csv, &options.calls, &options.stagesCsv, &options.stepErrors, &options.compare})
        AnchorToStartFolder(*path, start.data());
    if (::chdir(options.dataFolder.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot enter the directory '%s': %s\n", kName, options.dataFolder.c_str(),
                     std::strerror(errno));
        return false;
    }
    return true;
}

bool WriteFailed(const std::string& path, const char* what, int err)
{
    std::fprintf(stderr, "%s: cannot write %s '%s'%s%s\n", kName, what, path.c_str(), err != 0 ? ": " : "",
                 err != 0 ? std::strerror(err) : "");
    return false;
}

// Written as the pictures are: to a temporary file, then in place of the old one, so that a
// write that fails (a full disk) leaves an earlier file as it was.
bool WriteText(const std::string& path, const std::string& text, const char* what)
{
    int err = 0;
    if (!AfxWriteWholeFile(path.c_str(), text.data(), text.size(), &err))
        return WriteFailed(path, what, err);
    return true;
}

// Every value with 17 significant digits, which always read back as the same double.
std::string BuffersAsCsv(const CTavrelView& view)
{
    std::string out = "index,input,trig,real,imag,power\n";
    char row[160];
    for (int k = 0; k < FFT_SIZE; ++k) {
        std::snprintf(row, sizeof row, "%d,%.17g,%.17g,%.17g,%.17g,%.17g\n", k, view.m_dInput[k], view.m_dTrig[k],
                      view.m_dReal[k], view.m_dImag[k], view.m_dPower[k]);
        out += row;
    }
    return out;
}

// Every step's two working arrays, with 17 significant digits as the buffers.
std::string StagesAsCsv(const CFftStages& stages)
{
    std::string out = "step,index,real,imag\n";
    char row[96];
    for (int step = 0; step < CFftStages::kSteps; ++step) {
        const double* re = stages.GetReal(step);
        const double* im = stages.GetImag(step);
        for (int k = 0; k < FFT_SIZE; ++k) {
            std::snprintf(row, sizeof row, "%d,%d,%.17g,%.17g\n", step, k, re[k], im[k]);
            out += row;
        }
    }
    return out;
}

// The error of every position at every step, with 17 significant digits.
std::string StepErrorsAsCsv(const fft::StepErrors& e)
{
    std::string out = "step,index,abs_whole,abs_rounding\n";
    char row[96];
    for (int step = 0; step < fft::kSteps; ++step)
        for (int k = 0; k < FFT_SIZE; ++k) {
            const std::size_t i = static_cast<std::size_t>(step) * FFT_SIZE + static_cast<std::size_t>(k);
            std::snprintf(row, sizeof row, "%d,%d,%.17g,%.17g\n", step, k, e.absWhole[i], e.absRounding[i]);
            out += row;
        }
    return out;
}

// The four accuracy figures, one 'name value' a line, each value reading back exactly; then
// the exponent of the exact DFT they are measured against, whether the table fits it or only
// lies nearer to it than to the other, and the bins left out for not being finite.
std::string AccuracyAsText(const CFftStages& stages, const fft::AccuracyCertificate& c)
{
    const fft::Accuracy& a = stages.GetAccuracy();
    // A NaN as "nan", whatever its sign bit.
    auto number = [](double v) {
        if (std::isnan(v))
            return std::string("nan");
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", v);
        return std::string(text);
    };
    std::string out =
        "whole_error_absolute " + number(a.dWholeAbs) + "\nwhole_error_relative " + number(a.dWholeRel) +
        "\nrounding_error_absolute " + number(a.dRoundingAbs) + "\nrounding_error_relative " + number(a.dRoundingRel) +
        "\nexact_exponent " + (a.sign == fft::TableSign::negative ? "negative" : "positive") + "\ntable_fits_sign " +
        (a.bSineFits ? "yes" : "nearer_only") + "\nnon_finite_bins " + std::to_string(a.nNonFinite) + "\n";
    // The certificate: the relative forward errors in three norms, on the data and on random
    // inputs, with the table and with a correctly rounded one, beside the growth envelopes.
    out += "certificate_random_inputs " + std::to_string(fft::kCertificateInputs) + "\nenvelope_sqrt_log2n " +
           number(c.dEnvelopeSqrtLog) + "\nenvelope_log2n " + number(c.dEnvelopeLog) + "\n";
    int left = 0;
    for (const auto& [name, e] : {std::pair<const char*, const fft::ForwardErrors&>{"data_table", c.dataTable},
                                  {"data_rounded_table", c.dataRounded},
                                  {"random_table", c.randomTable},
                                  {"random_rounded_table", c.randomRounded}}) {
        out += std::string(name) + "_l1 " + number(e.dL1) + "\n" + name + "_l2 " + number(e.dL2) + "\n" + name +
               "_linf " + number(e.dLinf) + "\n";
        left += e.nNonFinite;
    }
    out += "certificate_non_finite_bins " + std::to_string(left) + "\n";
    return out;
}

// What the picture shows: the screen, step `stage` of the transform as the stages window
// shows it with the marks of position `select` of that step when it is not -1, or the
// comparison as its window shows it, at the bin of the largest difference.
struct Pictured {
    CTavrelView& view;
    CFftStages& stages;
    int stage;
    int select;
    CComparePage* pCompare;
};

void DrawScreen(const Pictured& p, CDC* pDC)
{
    if (p.pCompare != nullptr)
        p.pCompare->Draw(pDC, p.view, p.pCompare->GetComparison().worst[0]);
    else if (p.stage >= 0)
        p.stages.Draw(pDC, p.view, p.stage);
    else
        p.view.OnDraw(pDC);
    if (p.pCompare == nullptr && p.stage >= 0 && p.select >= 0 && p.stages.IsComputed()) {
        CStageSelection selection;
        selection.Select(p.stage, p.select);
        selection.DrawMarks(pDC, p.view, p.stage);
    }
}

bool WritePicture(const Pictured& p, const std::string& path)
{
    CFileDC dc;
    CTavrelView& view = p.view;
    const int cx = p.pCompare != nullptr ? CComparePage::kPictureWidth
                   : p.stage >= 0        ? CFftStages::kPictureWidth
                                         : kWidth;
    const int cy = p.pCompare != nullptr ? CComparePage::kPictureHeight
                   : p.stage >= 0        ? CFftStages::kPictureHeight
                                         : kHeight;
    const CFileDC::Kind kind = CFileDC::KindOf(path.c_str()) == CFileDC::Kind::unknown && IsDeviceOrPipe(path)
                                   ? CFileDC::Kind::png
                                   : CFileDC::Kind::unknown;
    if (!dc.Create(path.c_str(), cx, cy, kind))
        return WriteFailed(path, "the picture", dc.GetError());
    view.OnPrepareDC(&dc, nullptr);
    DrawScreen(p, &dc);
    if (!dc.Close())
        return WriteFailed(path, "the picture", dc.GetError());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // A library loaded before the program may have started it with flush-to-zero or another
    // rounding mode: the renderer reads, computes, draws and writes its numbers in the
    // default floating-point environment throughout.
    const fft::DefaultFpEnvironment fpDefault;
    AfxGuardStandardStreams();
    Options options;
    if (const int status = ParseArguments(argc, argv, options); status >= 0)
        return status;
    if (!EnterDataFolder(options))
        return kExitUsage;

    CHeadlessSession session(kName);
    bool warned = false;
    AfxSetMessageSink([&warned](const CString& text, UINT) {
        std::string said = text.GetString();
        // A data file that is not there: the box names only the file, the folder it was
        // looked for in is the second line here, where no window shows the current folder.
        const std::string notFound = "が見つかりません。";
        if (said.find('\n') == std::string::npos && said.size() > notFound.size() &&
            said.compare(said.size() - notFound.size(), notFound.size(), notFound) == 0) {
            std::vector<char> cwd(4096);
            while (::getcwd(cwd.data(), cwd.size()) == nullptr && errno == ERANGE)
                cwd.resize(cwd.size() * 2);
            if (cwd[0] == '/')
                said += std::string("\nフォルダー「") + cwd.data() + "」の中を探しました。";
        }
        std::fprintf(stderr, "%s: %s\n", kName, said.c_str());
        warned = true;
        return IDOK;
    });

    CTavrelDoc doc;
    CTavrelView view;
    doc.AddView(&view);
    for (const UINT nID : options.commands)
        view.OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);

    // The stages of what the view holds, once it has loaded something.
    CFftStages stages;
    if (view.m_bLoaded)
        stages.Compute(view.m_dInput, view.m_dTrig);

    // The other transform's spectrum, read and compared before anything is written: a file
    // that does not compare is a usage error, and nothing is written then.
    CComparePage compare;
    if (!options.compare.empty()) {
        fft::SpectrumText text;
        CString error;
        if (!CComparePage::ReadSpectrumFile(options.compare.c_str(), text, error) ||
            !compare.Compare(options.compare.c_str(), text, view.m_dInput, view.m_dTrig, error)) {
            AfxSetMessageSink({});
            std::string why = error.GetString();
            std::replace(why.begin(), why.end(), '\n', ' ');
            return UsageError("--compare: " + why);
        }
    }
    const Pictured pictured{view, stages, options.stage, options.select, options.compare.empty() ? nullptr : &compare};

    bool ok = true;
    if (!options.picture.empty())
        ok = WritePicture(pictured, options.picture) && ok;
    if (!options.csv.empty())
        ok = WriteText(options.csv, BuffersAsCsv(view), "the buffers") && ok;
    if (!options.calls.empty()) {
        CRecordingDC dc;
        DrawScreen(pictured, &dc);
        ok = WriteText(options.calls, dc.ToText(), "the drawing calls") && ok;
    }
    if (!options.stagesCsv.empty())
        ok = WriteText(options.stagesCsv, StagesAsCsv(stages), "the stages") && ok;
    if (!options.stepErrors.empty())
        ok = WriteText(options.stepErrors, StepErrorsAsCsv(fft::MeasureStepErrors(view.m_dInput, view.m_dTrig)),
                       "the step errors") &&
             ok;
    if (options.accuracy) {
        const std::string text = AccuracyAsText(stages, fft::MeasureCertificate(view.m_dInput, view.m_dTrig));
        errno = 0;
        if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
            ok = WriteFailed("standard output", "the accuracy to", errno);
    }
    if (options.tableReport) {
        CTrigCheckPage table;
        table.Compute(view.m_dTrig);
        errno = 0;
        if (std::fputs(table.Report().GetString(), stdout) < 0 || std::fflush(stdout) != 0)
            ok = WriteFailed("standard output", "the table report to", errno);
    }
    if (!options.compare.empty()) {
        errno = 0;
        if (std::fputs(compare.Report().GetString(), stdout) < 0 || std::fflush(stdout) != 0)
            ok = WriteFailed("standard output", "the comparison to", errno);
        // No form fits: the comparison is with the nearest, which the status says as a warning.
        if (!compare.GetComparison().bFits)
            warned = true;
    }
    if (options.explainStep >= 0) {
        std::string text;
        const fft::Explanation e = fft::Explain(stages, options.explainStep, options.explainIndex);
        for (const std::string& line : fft::ExplanationLines(e))
            text += line + "\n";
        errno = 0;
        if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
            ok = WriteFailed("standard output", "the explanation to", errno);
    }
    AfxSetMessageSink({});
    if (!ok)
        return kExitWriteFailed;
    return warned ? kExitWarning : kExitOk;
}
