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
// for the same settings. Every value is rounded to single precision, the precision in which
// the program reads it, and written with nine significant digits, so the file reads back to
// exactly that value. Each file is written in one piece: a failure leaves the old file as
// it was.
//
// Usage: tavrel-datagen [OPTIONS] [DIRECTORY]   (tavrel-datagen --help lists the options)

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/core/fileio.h"
#include "fft/signaldesign.h"
#include "tools/datagen_cmdline.h"

namespace {
bool WriteValues(const std::string& path, const double* values)
{
    const std::string text = sigdesign::FileText(values);
    int err = 0;
    if (!AfxWriteWholeFile(path.c_str(), text.data(), text.size(), &err)) {
        std::fprintf(stderr, "tavrel-datagen: %s: %s (the file is as it was)\n", path.c_str(), std::strerror(err));
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    datagen::Arguments parsed;
    std::string error;
    if (!datagen::ParseArguments(args, parsed, error)) {
        std::fprintf(stderr, "tavrel-datagen: %s\n%s", error.c_str(), datagen::UsageText().c_str());
        return 2;
    }
    if (parsed.help) {
        std::fputs(datagen::UsageText().c_str(), stdout);
        return 0;
    }
    const sigdesign::Settings& s = parsed.settings;
    double input[sigdesign::kSize];
    if (!sigdesign::Synthesize(s, input)) {
        std::fprintf(stderr, "tavrel-datagen: a sample lies beyond single precision (about 3.4e38); nothing written\n");
        return 2;
    }
    const std::string dir = parsed.folder.empty() ? std::string() : parsed.folder + "/";
    if (!WriteValues(dir + "FloatingIn.txt", input))
        return 1;
    if (s.table != sigdesign::Table::keep) {
        double table[sigdesign::kSize];
        sigdesign::MakeTable(s, table);
        if (!WriteValues(dir + "FloatingTri.txt", table))
            return 1;
    }
    return 0;
}
