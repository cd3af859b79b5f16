// The data generator's command line and the generator itself as a user runs it: the options
// read into settings (errors named with their cause and range, repeated options adding), the
// line the designer shows read back to the same settings and the same bytes, and the files
// written as a pair that a failure leaves both as they were.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/coretest.h"
#include "fft/powerdb.h"
#include "fft/signaldesign.h"
#include "fft/steperrors.h"
#include "fft/words.h"
#include "framework/core/lang.h"
#include "tools/datagen_cmdline.h"
#include "view/tavrelview.h"

namespace {

using sigdesign::Settings;
using sigdesign::Tone;

// The messages and the help are read here in English, the catalog's translation, as the
// generator run below says them in an English locale (its Japanese, its own language, is read
// by cmdline_languages_test.sh).
[[maybe_unused]] const bool g_bInEnglish = (AfxSetLanguage(AfxLanguage::english), fft::SetTranslation(&AfxTr), true);

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---------------------------------------------------------------------------------------
// The command line

TEST(Arguments, ErrorsAreRefusedNamingTheirCause)
{
    struct Row {
        std::vector<std::string> words;
        const char* said; // a part of the message that names the cause
    };
    const Row rows[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"-x"}, "unknown option: -x"},
        {{"--tone"}, "--tone needs a value"},
        {{"--tone", "abc"}, "FREQ is not a number"},
        {{"--tone", "100:1:2:3"}, "takes FREQ[:AMPLITUDE[:PHASE]]"},
        {{"--tone", "100:x"}, "AMPLITUDE x is not a number"},
        {{"--tone", "nan"}, "is not a finite number"},
        {{"--tone", "1e400"}, "beyond double precision"},
        {{"--offset", "1e-400"}, "below double precision"},
        {{"--offset", "inf"}, "is not a finite number"},
        {{"--offset", "1e308", "--offset", "1e308"}, "the offsets add up to more than double precision holds"},
        {{"--noise", "-1"}, "0 or more"},
        {{"--noise", "0.1:-1"}, "SEED -1 lies outside 0..2147483647"},
        {{"--noise", "0.1:2147483648"}, "lies outside 0..2147483647"},
        {{"--noise", "0.1:1.5"}, "is not a whole number in 0..2147483647"},
        {{"--impulse", "1024"}, "N lies outside 0..1023"},
        {{"--impulse", "-1"}, "lies outside 0..1023"},
        {{"--impulse", "3:x"}, "V x is not a number"},
        {{"--window", "kaiser"}, "rect, hann, hamming, blackman or flattop"},
        {{"--window", "hann", "--window", "rect"}, "--window is given twice"},
        {{"--table", "perturb:1024:1"}, "ROW 1024 lies outside 0..1023"},
        {{"--table", "perturb:3"}, "shipped, negsin, perturb:ROW:ULPS or keep"},
        {{"--table", "perturb:3:16777217"}, "ULPS 16777217 lies outside -16777216..16777216"},
        {{"--table", "perturb:3:-99999999999999999999"}, "lies outside -16777216..16777216"},
        {{"--table", "negsin", "--table", "keep"}, "--table is given twice"},
        {{"dir1", "dir2"}, "only one DIRECTORY"},
        {{""}, "an empty DIRECTORY names no folder"},
        {{"--", ""}, "an empty DIRECTORY names no folder"},
        {Words("--tone 1 --tone 2 --tone 3 --tone 4 --tone 5 --tone 6 --tone 7 --tone 8 --cos-tone 9"),
         "at most 8 tones"},
    };
    for (const Row& r : rows) {
        datagen::Arguments out;
        std::string error;
        std::string line;
        for (const std::string& w : r.words)
            line += "[" + w + "]";
        EXPECT_FALSE(datagen::ParseArguments(r.words, out, error)) << line;
        EXPECT_NE(error.find(r.said), std::string::npos) << line << ": " << error;
    }
}

TEST(Arguments, OptionsAsTheyAreWritten)
{
    datagen::Arguments out;
    std::string error;
    ASSERT_TRUE(datagen::ParseArguments({}, out, error)) << error;
    EXPECT_EQ(out.settings, sigdesign::ShippedSettings());
    EXPECT_TRUE(out.folder.empty());

    ASSERT_TRUE(datagen::ParseArguments(Words("--window hann out"), out, error)) << error;
    Settings hann = sigdesign::ShippedSettings();
    hann.window = sigdesign::Window::hann;
    EXPECT_EQ(out.settings, hann);
    EXPECT_EQ(out.folder, "out");

    ASSERT_TRUE(datagen::ParseArguments(
        Words("--tone 63bin --cos-tone 1000:0.5:-90 --offset +0.25 --noise 0.01:42 --impulse 3 --table perturb:7:-2"),
        out, error))
        << error;
    Settings want;
    want.tones = {Tone{63.0, true, 1.0, 0.0, false}, Tone{1000.0, false, 0.5, -90.0, true}};
    want.offset = 0.25;
    want.noiseRms = 0.01;
    want.noiseSeed = 42;
    want.impulse = true;
    want.impulseAt = 3;
    want.table = sigdesign::Table::perturb;
    want.perturbRow = 7;
    want.perturbUlps = -2;
    EXPECT_EQ(out.settings, want);

    ASSERT_TRUE(datagen::ParseArguments(Words("--offset 0"), out, error));
    EXPECT_TRUE(out.settings.tones.empty());
    ASSERT_TRUE(datagen::ParseArguments(Words("--help --bogus"), out, error));
    EXPECT_TRUE(out.help);
    ASSERT_TRUE(datagen::ParseArguments(Words("--version"), out, error));
    EXPECT_TRUE(out.version);
    // A frequency of any size is the tone it aliases to, not a sample beyond single precision.
    ASSERT_TRUE(datagen::ParseArguments(Words("--tone 1e308 --tone 1e300bin"), out, error)) << error;
    double samples[1024];
    EXPECT_TRUE(sigdesign::Synthesize(out.settings, samples));
    // After "--" a word that starts with a dash is the folder.
    ASSERT_TRUE(datagen::ParseArguments(Words("--tone 5 -- -out"), out, error)) << error;
    EXPECT_EQ(out.folder, "-out");
}

// What the help says adds, adds; a repeated --noise or --impulse is a further one.
TEST(Arguments, RepeatedOptionsAdd)
{
    datagen::Arguments out;
    std::string error;
    ASSERT_TRUE(datagen::ParseArguments(
        Words("--offset 0.25 --offset 0.5 --noise 0.1:7 --noise 0.2 --impulse 3 --impulse 3:2 --impulse 9:-1"), out,
        error))
        << error;
    const Settings& s = out.settings;
    EXPECT_EQ(s.offset, 0.75);
    EXPECT_EQ(s.noiseRms, 0.1);
    EXPECT_EQ(s.noiseSeed, 7);
    EXPECT_EQ(s.moreNoise, (std::vector<sigdesign::Noise>{{0.2, 1}}));
    EXPECT_TRUE(s.impulse);
    EXPECT_EQ(s.impulseAt, 3);
    EXPECT_EQ(s.impulseValue, 1.0);
    EXPECT_EQ(s.moreImpulses, (std::vector<sigdesign::Impulse>{{3, 2.0}, {9, -1.0}}));
    EXPECT_TRUE(s.tones.empty());
}

// ---------------------------------------------------------------------------------------
// The generator as a user runs it

struct Outcome {
    int status{-1};
    std::string err;
    std::string out;
};

// Runs the generator with these words in folder cwd (the test's own when empty), its standard
// output to outPath (a file read back when it is not a device).
Outcome Generate(const std::vector<std::string>& words, const std::filesystem::path& cwd = {},
                 const char* outPath = nullptr)
{
    coretest::TempDir logs;
    const std::string errFile = logs / "err";
    const std::string outFile = outPath != nullptr ? std::string(outPath) : logs / "out";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            ::unsetenv(name);
        ::setenv("LANG", "en_US.UTF-8", 1);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || out < 0 || ::dup2(err, 2) < 0 || ::dup2(out, 1) < 0)
            ::_exit(126);
        std::vector<char*> argv{const_cast<char*>(TAVREL_DATAGEN)};
        for (const std::string& w : words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        ::execv(TAVREL_DATAGEN, argv.data());
        ::_exit(127);
    }
    Outcome r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    r.err = ReadAll(errFile);
    if (outPath == nullptr)
        r.out = ReadAll(outFile);
    return r;
}

// The designer's code writes these bytes; the generator, given the options that the designer
// shows for the same settings, must write the same.
TEST(Generator, WritesTheDesignersBytesForTheLineTheDesignerShows)
{
    std::vector<Settings> rows;
    for (const sigdesign::Preset& p : sigdesign::Presets())
        rows.push_back(p.settings);
    Settings busy;
    busy.tones = {Tone{0.1, false, 1.0 / 3.0, 12.345, false}, Tone{62.5, true, 0.3, 0.0, true}};
    busy.offset = -0.125;
    busy.noiseRms = 0.05;
    busy.noiseSeed = 2024;
    busy.impulse = true;
    busy.impulseAt = 1023;
    busy.impulseValue = 0.5;
    busy.window = sigdesign::Window::flattop;
    busy.table = sigdesign::Table::perturb;
    busy.perturbRow = 600;
    busy.perturbUlps = 100;
    rows.push_back(busy);
    Settings more = busy;
    more.moreNoise = {sigdesign::Noise{0.01, 5}};
    more.moreImpulses = {sigdesign::Impulse{1023, 0.25}, sigdesign::Impulse{0, -2.0}};
    rows.push_back(more);
    Settings silent;
    silent.table = sigdesign::Table::negsin;
    silent.window = sigdesign::Window::blackman;
    rows.push_back(silent);

    for (const Settings& s : rows) {
        const std::string options = datagen::CommandOptions(s);
        datagen::Arguments parsed;
        std::string error;
        ASSERT_TRUE(datagen::ParseArguments(Words(options), parsed, error)) << options << ": " << error;
        EXPECT_EQ(parsed.settings, s) << options;

        coretest::TempDir dir;
        std::vector<std::string> words = Words(options);
        words.push_back(dir.path().string());
        ASSERT_EQ(Generate(words).status, 0) << options;
        double samples[1024];
        double table[1024];
        ASSERT_TRUE(sigdesign::Synthesize(s, samples));
        sigdesign::MakeTable(s, table);
        EXPECT_EQ(ReadAll(dir / "FloatingIn.txt"), sigdesign::FileText(samples)) << options;
        EXPECT_EQ(ReadAll(dir / "FloatingTri.txt"), sigdesign::FileText(table)) << options;
    }
}

TEST(Generator, KeepsTheTableAndRefusesBadOptionsWritingNothing)
{
    coretest::TempDir dir;
    coretest::WriteFile(dir / "FloatingTri.txt", "old table\n");
    ASSERT_EQ(Generate({"--table", "keep", "--tone", "63bin", dir.path().string()}).status, 0);
    EXPECT_EQ(ReadAll(dir / "FloatingTri.txt"), "old table\n");
    coretest::WriteFile(dir / "FloatingIn.txt", "old input\n");
    const Outcome big = Generate({"--tone", "100:1e39", dir.path().string()});
    EXPECT_EQ(big.status, 2);
    // 1e39 sin(2 pi 100 n / 97700) first passes 3.4e38 at sample 54.
    EXPECT_NE(big.err.find("sample 54 lies beyond single precision"), std::string::npos) << big.err;
    const Outcome bad = Generate({"--window", "kaiser", dir.path().string()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(ReadAll(dir / "FloatingIn.txt"), "old input\n");
    EXPECT_EQ(ReadAll(dir / "FloatingTri.txt"), "old table\n");
}

// An empty folder name is refused, not taken for the current folder, whose files stay.
TEST(Generator, RefusesAnEmptyFolderNameAndKeepsTheCurrentFolder)
{
    coretest::TempDir dir;
    coretest::WriteFile(dir / "FloatingIn.txt", "old input\n");
    coretest::WriteFile(dir / "FloatingTri.txt", "old table\n");
    const Outcome r = Generate({""}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("an empty DIRECTORY names no folder"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(dir / "FloatingIn.txt"), "old input\n");
    EXPECT_EQ(ReadAll(dir / "FloatingTri.txt"), "old table\n");
}

// The last folder of the target is made when it is missing; the folders above it are not.
TEST(Generator, MakesTheLastFolderOnly)
{
    coretest::TempDir dir;
    const Outcome made = Generate({"--tone", "63bin", (dir / "new")});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "new" / "FloatingIn.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "new" / "FloatingTri.txt"));

    const Outcome deep = Generate({(dir.path() / "a" / "b").string()});
    EXPECT_EQ(deep.status, 1);
    EXPECT_NE(deep.err.find("cannot make the folder: No such file or directory; nothing written"), std::string::npos)
        << deep.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a"));

    coretest::WriteFile(dir / "plain", "a file\n");
    const Outcome file = Generate({(dir / "plain")});
    EXPECT_EQ(file.status, 1);
    EXPECT_NE(file.err.find("Not a directory"), std::string::npos) << file.err;
    EXPECT_EQ(ReadAll(dir / "plain"), "a file\n");
}

// Makes a file unwritable for whoever runs the test: read-only for a user, immutable for root
// (whom permissions do not stop). FALSE where the file system cannot make it so.
bool MakeUnwritable(const std::filesystem::path& path, bool undo = false)
{
    if (::geteuid() != 0)
        return ::chmod(path.c_str(), undo ? 0644 : 0444) == 0;
    const int fd = ::open(path.c_str(), O_RDONLY);
    int flags = 0;
    bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = undo ? flags & ~FS_IMMUTABLE_FL : flags | FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

// A table that cannot be written or is a folder: nothing is replaced, and the message says so.
TEST(Generator, ATableThatCannotBeWrittenLeavesBothOldFiles)
{
    struct Row {
        const char* name;
        bool folder; // FloatingTri.txt a folder, else an unwritable file
        const char* reason;
    };
    for (const Row& r : {Row{"a folder named FloatingTri.txt", true, "Is a directory"},
                         Row{"an unwritable FloatingTri.txt", false,
                             ::geteuid() == 0 ? "Operation not permitted" : "Permission denied"}}) {
        coretest::TempDir dir;
        coretest::WriteFile(dir / "FloatingIn.txt", "old input\n");
        if (r.folder) {
            std::filesystem::create_directory(dir / "FloatingTri.txt");
        } else {
            coretest::WriteFile(dir / "FloatingTri.txt", "old table\n");
            // The folder's row has run: the rest is skipped where the test cannot make the fixture.
            if (!MakeUnwritable(dir / "FloatingTri.txt"))
                GTEST_SKIP() << r.name << ": the file system here cannot make a file unwritable for root";
        }
        const Outcome run = Generate({"--tone", "63bin", dir.path().string()});
        if (!r.folder)
            MakeUnwritable(dir / "FloatingTri.txt", true);
        EXPECT_EQ(run.status, 1) << r.name;
        EXPECT_NE(run.err.find("FloatingTri.txt: " + std::string(r.reason) +
                               "; nothing was replaced: FloatingIn.txt and FloatingTri.txt are as they were"),
                  std::string::npos)
            << r.name << ": " << run.err;
        EXPECT_EQ(ReadAll(dir / "FloatingIn.txt"), "old input\n") << r.name;
        if (!r.folder) {
            EXPECT_EQ(ReadAll(dir / "FloatingTri.txt"), "old table\n") << r.name;
        }
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names.size(), 2U) << r.name << ": a temporary file was left";
    }
}

// A disk that fills up while the table is written (a small memory file system, which only
// root can mount, in a mount namespace of the generator's own): both old files stay.
TEST(Generator, AFullDiskLeavesBothOldFiles)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system takes root";
    if (std::system("unshare -m true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespace can be made here";
    double samples[1024];
    ASSERT_TRUE(sigdesign::Synthesize(sigdesign::ShippedSettings(), samples));
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t inputPages = (sigdesign::FileText(samples).size() + page - 1) / page;
    // The two old files, the new input and one page more: the table does not fit.
    const std::size_t size = (2 + inputPages + 1) * page;

    coretest::TempDir dir;
    std::filesystem::create_directory(dir / "disk");
    const std::string disk = (dir / "disk");
    const std::string script =
        "mount -t tmpfs -o size=" + std::to_string(size) + " tmpfs '" + disk + "' && printf 'old input\\n' > '" + disk +
        "/FloatingIn.txt' && printf 'old table\\n' > '" + disk +
        "/FloatingTri.txt' && { env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8 " + TAVREL_DATAGEN + " '" +
        disk + "' 2> '" + (dir / "err") + "'; echo \\$? > '" + (dir / "status") + "'; }; cp '" + disk +
        "/FloatingIn.txt' '" + disk + "/FloatingTri.txt' '" + dir.path().string() + "'; ls -a '" + disk + "' > '" +
        (dir / "names") + "'";
    ASSERT_EQ(std::system(("unshare -m sh -c \"" + script + "\"").c_str()), 0) << script;
    EXPECT_EQ(ReadAll(dir / "status"), "1\n");
    EXPECT_NE(ReadAll(dir / "err").find("FloatingTri.txt: No space left on device; nothing was replaced"),
              std::string::npos)
        << ReadAll(dir / "err");
    EXPECT_EQ(ReadAll(dir / "FloatingIn.txt"), "old input\n");
    EXPECT_EQ(ReadAll(dir / "FloatingTri.txt"), "old table\n");
    EXPECT_EQ(ReadAll(dir / "names"), ".\n..\nFloatingIn.txt\nFloatingTri.txt\n");
}

// The help and the version go to standard output; a failure to write them is said.
TEST(Generator, HelpAndVersionAndAFullStandardOutput)
{
    const Outcome help = Generate({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, datagen::UsageText());
    const Outcome version = Generate({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tavrel-datagen (Tavrel) " TAVREL_VERSION "\nLicensed under the MIT License.\n");
    EXPECT_EQ(version.err, "");
    for (const char* word : {"--help", "--version"}) {
        const Outcome full = Generate({word}, {}, "/dev/full");
        EXPECT_EQ(full.status, 1) << word;
        EXPECT_EQ(full.err, "tavrel-datagen: cannot write to standard output: No space left on device\n") << word;
    }
}

} // namespace

namespace {
// A row of the README's table of experiments: the preset the designer column names and the
// generator's words between its name and the folder.
struct ReadmeExperiment {
    std::string preset;
    std::vector<std::string> words;
};
std::vector<ReadmeExperiment> ReadmeExperiments()
{
    std::ifstream in(std::string(TAVREL_SOURCE_DIR) + "/README.md");
    std::vector<ReadmeExperiment> rows;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("| experiment |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0)
            continue;
        if (line.rfind("| ", 0) != 0)
            break;
        ReadmeExperiment row;
        if (const auto q = line.find("preset \""); q != std::string::npos)
            row.preset = line.substr(q + 8, line.find('"', q + 8) - (q + 8));
        const auto tick = line.find("`tavrel-datagen ");
        const auto end = line.find('`', tick + 1);
        if (tick != std::string::npos && end != std::string::npos) {
            std::istringstream words(line.substr(tick + 16, end - tick - 16));
            for (std::string w; words >> w;)
                row.words.push_back(w);
            if (!row.words.empty())
                row.words.pop_back(); // the folder
        }
        rows.push_back(row);
    }
    return rows;
}

// The level of bin k in dB against the largest, as the designer's and the main window's dB
// views draw it.
double LevelDb(const std::vector<double>& power, int k)
{
    const double reference = powerdb::Reference(power.data(), 1024);
    return powerdb::LevelDb(power[static_cast<std::size_t>(k)], reference, powerdb::FloorDb(reference));
}
} // namespace

// Each of the README's five experiments is a preset of the designer, named as the README
// names it, and its settings are those of the README's generator line; the files they make,
// transformed by the program, show the figures the README gives for them.
TEST(ReadmeExperiments, EachIsAPresetOfTheLineAndShowsTheReadmesFigures)
{
    const std::vector<ReadmeExperiment> rows = ReadmeExperiments();
    ASSERT_EQ(rows.size(), 5u);
    const std::vector<sigdesign::Preset> presets = sigdesign::Presets();
    std::vector<Settings> settings;
    for (const ReadmeExperiment& row : rows) {
        SCOPED_TRACE(row.preset);
        const sigdesign::Preset* preset = nullptr;
        for (const sigdesign::Preset& p : presets)
            if (!row.preset.empty() && std::string(p.lpszName).rfind(row.preset, 0) == 0)
                preset = &p;
        ASSERT_NE(preset, nullptr) << "no preset named so";
        datagen::Arguments parsed;
        std::string error;
        ASSERT_TRUE(datagen::ParseArguments(row.words, parsed, error)) << error;
        EXPECT_EQ(parsed.settings, preset->settings);
        settings.push_back(preset->settings);
    }

    // The spectrum and the step errors of each, from the files' values.
    struct Made {
        std::vector<double> power = std::vector<double>(1024);
        fft::StepErrors errors;
    };
    std::vector<Made> made(settings.size());
    CTavrelView view;
    for (std::size_t i = 0; i < settings.size(); ++i) {
        std::vector<double> x(1024), table(1024), re(1024), im(1024);
        ASSERT_TRUE(sigdesign::Synthesize(settings[i], x.data()));
        sigdesign::MakeTable(settings[i], table.data());
        made[i].errors = fft::MeasureStepErrors(x.data(), table.data());
        view.ComputeFft(x.data(), table.data(), re.data(), im.data(), made[i].power.data());
    }
    // On a bin: one peak pair of 512 squared, every other bin at least 158 dB down, half of them
    // at the floor.
    const Made& onBin = made[0];
    EXPECT_NEAR(onBin.power[63], 512.0 * 512.0, 1.0);
    EXPECT_NEAR(onBin.power[961], 512.0 * 512.0, 1.0);
    int atFloor = 0;
    for (int k = 0; k < 1024; ++k) {
        if (k == 63 || k == 961)
            continue;
        EXPECT_LE(LevelDb(onBin.power, k), -158.0) << "bin " << k;
        atFloor += LevelDb(onBin.power, k) <= -320.0 ? 1 : 0;
    }
    EXPECT_GE(atFloor, 1022 / 2 - 50);
    EXPECT_LE(atFloor, 1022 / 2 + 50);
    // Between bins: the neighbours 18 and 20 dB down, bin 100 49 dB.
    const Made& between = made[1];
    EXPECT_LT(between.power[63], onBin.power[63]);
    EXPECT_EQ(std::lround(-LevelDb(between.power, 62)), 18);
    EXPECT_EQ(std::lround(-LevelDb(between.power, 64)), 20);
    EXPECT_EQ(std::lround(-LevelDb(between.power, 100)), 49);
    // The Hann window: the neighbours 5 and 8 dB down, bin 66 48 dB, bin 100 113 dB.
    const Made& hann = made[2];
    EXPECT_EQ(std::lround(-LevelDb(hann.power, 62)), 5);
    EXPECT_EQ(std::lround(-LevelDb(hann.power, 64)), 8);
    EXPECT_EQ(std::lround(-LevelDb(hann.power, 66)), 48);
    EXPECT_EQ(std::lround(-LevelDb(hann.power, 100)), 113);
    // Aliasing: the peak pair at bins 395 and 629.
    const Made& alias = made[3];
    const auto peak = std::max_element(alias.power.begin(), alias.power.begin() + 512) - alias.power.begin();
    EXPECT_EQ(peak, 395);
    EXPECT_NEAR(alias.power[629], alias.power[395], alias.power[395] * 1e-9);
    // The perturbed entry, against the shipped table (the between-bins row): the whole error of
    // the last step from 2.4e-5 to 1.5e-2 (relative 4.7e-8 to 3.0e-5), the rounding alone the same.
    const auto lastStep = [](const fft::StepErrors& e) {
        return *std::max_element(e.absWhole.begin() + 10 * 1024, e.absWhole.begin() + 11 * 1024);
    };
    const auto twoDigits = [](double v) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1e", v);
        return std::string(text);
    };
    const Made& perturbed = made[4];
    EXPECT_EQ(twoDigits(lastStep(between.errors)), "2.4e-05");
    EXPECT_EQ(twoDigits(lastStep(perturbed.errors)), "1.5e-02");
    EXPECT_EQ(twoDigits(between.errors.relWhole[10]), "4.7e-08");
    EXPECT_EQ(twoDigits(perturbed.errors.relWhole[10]), "3.0e-05");
    EXPECT_EQ(twoDigits(perturbed.errors.relRounding[10]), twoDigits(between.errors.relRounding[10]));
}
