#include "tools/render/outputs.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

#include <sys/stat.h>

#include "framework/core/fileio.h"
#include "framework/core/lang.h"
#include "view/tavrelview.h"

namespace render {

namespace {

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

// A relative output path as seen from the folder the renderer was started in, so that it
// still means the same file once the data folder is the current one.
void AnchorToStartFolder(std::string& path, const std::string& start)
{
    if (!path.empty() && path.front() != '/')
        path = start + "/" + path;
}
} // namespace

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
            std::fprintf(stderr, "%s: %s\n", kName,
                         AfxWords("カレントディレクトリがわかりません: %1", {std::strerror(errno)}).c_str());
            return false;
        }
        start.resize(start.size() * 2);
    }
    for (std::string* path :
         {&options.picture, &options.csv, &options.calls, &options.stagesCsv, &options.stepErrors, &options.compare})
        AnchorToStartFolder(*path, start.data());
    if (::chdir(options.dataFolder.c_str()) != 0) {
        std::fprintf(
            stderr, "%s: %s\n", kName,
            AfxWords("ディレクトリ '%1' に入れません: %2", {options.dataFolder, std::strerror(errno)}).c_str());
        return false;
    }
    return true;
}

bool WriteFailed(const std::string& path, const char* form, int err)
{
    std::fprintf(stderr, "%s: %s%s%s\n", kName, AfxWords(form, {path}).c_str(), err != 0 ? ": " : "",
                 err != 0 ? std::strerror(err) : "");
    return false;
}

// Written as the pictures are: to a temporary file, then in place of the old one, so that a
// write that fails (a full disk) leaves an earlier file as it was.
bool WriteText(const std::string& path, const std::string& text, const char* form)
{
    int err = 0;
    if (!AfxWriteWholeFile(path.c_str(), text.data(), text.size(), &err))
        return WriteFailed(path, form, err);
    return true;
}

bool PutText(const std::string& text, const char* form)
{
    errno = 0;
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
        return WriteFailed(std::string(), form, errno);
    return true;
}

// Every value with 17 significant digits, which always read back as the same double.
std::string BuffersAsCsv(const CTavrelView& view)
{
    std::string out = "index,input,trig,real,imag,power\n";
    char row[160];
    for (int k = 0; k < fft::kSize; ++k) {
        std::snprintf(row, sizeof row, "%d,%.17g,%.17g,%.17g,%.17g,%.17g\n", k, view.m_dInput[k], view.m_dTrig[k],
                      view.m_dReal[k], view.m_dImag[k], view.m_dPower[k]);
        out += row;
    }
    return out;
}

// Every step's two working arrays, with 17 significant digits as the buffers.
std::string StagesAsCsv(const inspect::Stages& stages)
{
    std::string out = "step,index,real,imag\n";
    char row[96];
    for (int step = 0; step < inspect::Stages::kSteps; ++step) {
        const double* re = stages.GetReal(step);
        const double* im = stages.GetImag(step);
        for (int k = 0; k < fft::kSize; ++k) {
            std::snprintf(row, sizeof row, "%d,%d,%.17g,%.17g\n", step, k, re[k], im[k]);
            out += row;
        }
    }
    return out;
}

std::string NetworkAsCsv(const inspect::Network& network)
{
    std::string out = "step,index,real,imag\n";
    char row[96];
    for (int step = 0; step <= network.GetStages(); ++step)
        for (int j = 0; j < network.GetSize(); ++j) {
            std::snprintf(row, sizeof row, "%d,%d,%.17g,%.17g\n", step, j, network.Real(step, j),
                          network.Imag(step, j));
            out += row;
        }
    return out;
}

// The error of every position at every step, with 17 significant digits.
std::string StepErrorsAsCsv(const fft::StepErrors& e)
{
    std::string out = "step,index,abs_whole,abs_rounding\n";
    char row[96];
    for (int step = 0; step < fft::kSteps; ++step)
        for (int k = 0; k < fft::kSize; ++k) {
            const std::size_t i = static_cast<std::size_t>(step) * fft::kSize + static_cast<std::size_t>(k);
            std::snprintf(row, sizeof row, "%d,%d,%.17g,%.17g\n", step, k, e.absWhole[i], e.absRounding[i]);
            out += row;
        }
    return out;
}

// The four accuracy figures, one 'name value' a line, each value reading back exactly; then
// the exponent of the exact DFT they are measured against, whether the table fits it or only
// lies nearer to it than to the other, and the bins left out for not being finite.
std::string AccuracyAsText(const fft::Accuracy& a, const fft::AccuracyCertificate& c)
{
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

} // namespace render
