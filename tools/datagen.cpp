// tavrel-datagen: writes the two data files that Tavrel reads, by default those it ships in
// data/.
//
//   FloatingIn.txt   the input waveform, 1024 samples at 97700 Hz, sample n on line n + 1;
//                    by default a 6000 Hz sine of amplitude 1, else the signal the options
//                    describe (tones, offset, noise, impulse, window)
//   FloatingTri.txt  the trig table: cos(2*pi*j/1024) on line j + 1 and sin(2*pi*j/1024) on
//                    line 513 + j, for j = 0..511; or a variant of it (--table)
//
// The samples, the table and the text come from the signal designer's own code
// (fft/signaldesign.h), so the program's designer and this command write the same bytes
// for the same settings; the command line is tools/datagen_cmdline.h. Every value is rounded
// to single precision, the precision in which the program reads it, and written with nine
// significant digits, so the file reads back to exactly that value.
//
// The two files are a pair: both are written out completely, to the disk, before either
// replaces the old one, so that a full disk, a table that may not be written or a folder in
// the table's place leaves both old files as they were.
//
// Usage: tavrel-datagen [OPTIONS] [DIRECTORY]   (tavrel-datagen --help lists the options)

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/fileio.h"
#include "framework/core/lang.h"
#include "fft/words.h"
#include "fft/signaldesign.h"
#include "tools/datagen_cmdline.h"

namespace {
constexpr int kExitOk = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

int Fail(const std::string& message)
{
    std::fprintf(stderr, "tavrel-datagen: %s\n", message.c_str());
    return kExitWriteFailed;
}

// The help or version text on standard output; a failure to write it (a full disk, a closed
// pipe) is said and ends the program with the status of a failed write.
int Put(const std::string& text)
{
    errno = 0;
    const bool put = std::fputs(text.c_str(), stdout) >= 0;
    const int putError = errno;
    errno = 0;
    if (!put || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        const int err = errno != 0 ? errno : (putError != 0 ? putError : EIO);
        return Fail(AfxWords("標準出力に書けません: %1", {std::strerror(err)}));
    }
    return kExitOk;
}

// The names of files, joined for a message: "FloatingIn.txt and FloatingTri.txt".
std::string Names(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text = i == 0                  ? names[i]
               : i + 1 == names.size() ? AfxWords("%1 と %2", {text, names[i]})
                                       : AfxWords("%1、%2", {text, names[i]});
    return text;
}

// One file of the set: its name as the messages say it, where it goes, and what it holds.
struct Output {
    std::string name; // as the messages name it: FloatingIn.txt
    std::string path;
    std::string text;
};

// Writes the files as one set, through the framework's writer of sets: every one is written
// and synced beside its target before the first is put in place, and one that cannot be put
// in place gives the ones before it their old files back, so that a failure leaves all the
// old files. The message names what changed, which is nothing unless the system refused to
// take a change back.
int WriteSet(const std::vector<Output>& outputs)
{
    std::vector<AFX_FILE_TO_WRITE> files;
    for (const Output& o : outputs)
        files.push_back({o.path.c_str(), o.text.data(), o.text.size()});
    std::size_t failed = 0;
    int err = 0;
    std::unique_ptr<bool[]> changed{new bool[outputs.size()]()};
    if (AfxWriteFilesTogether(files.data(), files.size(), &failed, &err, changed.get()))
        return kExitOk;
    std::vector<std::string> replaced, kept;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        (changed[i] ? replaced : kept).push_back(outputs[i].name);
    const bool oneReplaced = replaced.size() == 1;
    const bool oneKept = kept.size() == 1;
    const char* form = nullptr;
    if (replaced.empty())
        form = oneKept ? "%2 は元のままです" : "何も置き換えていません: %2 は、いずれも元のままです";
    else if (kept.empty())
        form = oneReplaced ? "%1 は置き換えました" : "%1 は、いずれも置き換えました";
    else if (oneReplaced)
        form = oneKept ? "%1 は置き換えました。%2 は元のままです" : "%1 は置き換えました。%2 は、いずれも元のままです";
    else
        form = oneKept ? "%1 は、いずれも置き換えました。%2 は元のままです"
                       : "%1 は、いずれも置き換えました。%2 は、いずれも元のままです";
    const std::string what = AfxWords(form, {Names(replaced), Names(kept)});
    return Fail(
        AfxWords("%1: %2 (%3)", {outputs[failed < outputs.size() ? failed : 0].path, std::strerror(err), what}));
}
} // namespace

int main(int argc, char** argv)
{
    AfxGuardStandardStreams();
    // The command line's and the designer's texts in the language of the framework's catalog.
    fft::SetTranslation(&AfxTr);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    datagen::Arguments parsed;
    std::string error;
    if (!datagen::ParseArguments(args, parsed, error)) {
        std::fprintf(stderr, "tavrel-datagen: %s\n%s\n", error.c_str(),
                     AfxTr("(オプションの一覧は tavrel-datagen --help で表示されます)"));
        return kExitUsage;
    }
    if (parsed.help)
        return Put(datagen::UsageText());
    if (parsed.version)
        return Put(datagen::VersionText());
    const sigdesign::Settings& s = parsed.settings;
    double input[sigdesign::kSize];
    if (!sigdesign::Synthesize(s, input)) {
        int n = 0;
        while (n + 1 < sigdesign::kSize && std::isfinite(input[n]))
            ++n;
        std::fprintf(stderr, "tavrel-datagen: %s\n",
                     AfxWords("標本 %1 は、Tavrel が読み込む精度である単精度の範囲 (約 3.4e38) を超えています。"
                              "何も書いていません",
                              {std::to_string(n)})
                         .c_str());
        return kExitUsage;
    }

    // The target folder's last part is made when it is missing, as "mkdir" makes it (the folders
    // above it must exist); it is taken away again when the files cannot be written into it.
    const std::string& folder = parsed.folder;
    bool madeFolder = false;
    if (!folder.empty()) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0) {
            if (errno != ENOENT || ::mkdir(folder.c_str(), 0777) != 0)
                return Fail(
                    AfxWords("%1: フォルダーを作れません: %2 (何も書いていません)", {folder, std::strerror(errno)}));
            madeFolder = true;
        } else if (!S_ISDIR(st.st_mode)) {
            return Fail(AfxWords("%1: %2 (何も書いていません)", {folder, std::strerror(ENOTDIR)}));
        }
    }
    const std::string dir = folder.empty() ? std::string() : folder + "/";
    std::vector<Output> outputs;
    outputs.push_back(Output{"FloatingIn.txt", dir + "FloatingIn.txt", sigdesign::FileText(input)});
    if (s.table != sigdesign::Table::keep) {
        double table[sigdesign::kSize];
        sigdesign::MakeTable(s, table);
        outputs.push_back(Output{"FloatingTri.txt", dir + "FloatingTri.txt", sigdesign::FileText(table)});
    }
    const int status = WriteSet(outputs);
    outputs.clear(); // no temporary file stays in a folder that is taken away
    if (status != kExitOk && madeFolder)
        ::rmdir(folder.c_str());
    return status;
}
