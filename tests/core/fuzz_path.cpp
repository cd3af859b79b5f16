// Feeds arbitrary bytes through the whole path a user takes: the two data files are written
// from the input (the input file up to the first NUL byte, the trig table after it; without
// a NUL the shipped table), then the view loads them, draws the input screen, runs the FFT,
// draws the spectrum screen at both scales, and its buffers are written as CSV and read back.
// Whatever the files hold, nothing may crash, leak or go undefined; each file shows at most
// two boxes; every CSV value reads back as the same double.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/tavreldoc.h"
#include "framework/draw/filedc.h"
#include "framework/draw/headless.h"
#include "framework/draw/recordingdc.h"
#include "framework/core/msgbox.h"
#include "res/resource.h"
#include "tests/core/coretest.h"
#include "view/tavrelview.h"

namespace {
int g_boxes = 0;

const std::string& ShippedTable()
{
    static const std::string table = [] {
        std::ifstream in(TAVREL_SOURCE_DIR "/data/FloatingTri.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return table;
}

void Write(const std::string& path, const char* data, std::size_t size)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);
}

// The CSV row of one index, as the renderer writes it, read back value by value.
void CheckCsvRow(const CTavrelView& view, int k)
{
    const double values[] = {view.m_dInput[k], view.m_dTrig[k], view.m_dReal[k], view.m_dImag[k], view.m_dPower[k]};
    char row[160];
    std::snprintf(row, sizeof row, "%d,%.17g,%.17g,%.17g,%.17g,%.17g\n", k, values[0], values[1], values[2], values[3],
                  values[4]);
    const char* p = std::strchr(row, ',');
    for (const double v : values) {
        if (p == nullptr || *p != ',')
            std::abort();
        char* end = nullptr;
        const double back = std::strtod(p + 1, &end);
        if (std::isnan(v) ? !std::isnan(back) : std::memcmp(&back, &v, sizeof v) != 0)
            std::abort();
        p = end;
    }
}
} // namespace

// The target works in a folder of its own, so the folders and files named on the command line
// (the corpus folders, where the fuzzer writes what it finds, and its artifacts) are made
// absolute first: named relative to the folder the fuzzer was started in, as the user meant.
// Without an artifact prefix the artifacts go there too, not into the target's folder.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<std::string> words;
    static std::vector<char*> pointers;
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr)
        return 0;
    const std::string start = cwd;
    std::free(cwd);
    const auto absolute = [&start](const std::string& path) {
        return path.empty() || path[0] == '/' ? path : start + "/" + path;
    };
    bool prefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string word = (*argv)[i];
        if (i > 0 && !word.empty() && word[0] != '-') {
            word = absolute(word);
        } else {
            for (const char* flag :
                 {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=", "-features_dir="}) {
                const std::size_t n = std::strlen(flag);
                if (word.compare(0, n, flag) == 0) {
                    word = flag + absolute(word.substr(n));
                    prefix = prefix || std::strcmp(flag, "-artifact_prefix=") == 0;
                }
            }
        }
        words.push_back(word);
    }
    if (!prefix)
        words.insert(words.begin() + 1, "-artifact_prefix=" + start + "/");
    for (std::string& w : words)
        pointers.push_back(w.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(words.size());
    *argv = pointers.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CHeadlessSession session("fuzz_path");
    static const coretest::TempDir dir;
    static const bool ready = [] {
        AfxSetMessageSink([](const CString&, UINT) {
            ++g_boxes;
            return IDOK;
        });
        if (::chdir(dir.path().c_str()) != 0)
            std::abort();
        return true;
    }();
    (void)ready;

    const char* bytes = reinterpret_cast<const char*>(data);
    const void* nul = size != 0 ? std::memchr(bytes, '\0', size) : nullptr;
    const std::size_t inSize = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : size;
    Write("FloatingIn.txt", bytes, inSize);
    if (nul != nullptr)
        Write("FloatingTri.txt", bytes + inSize + 1, size - inSize - 1);
    else
        Write("FloatingTri.txt", ShippedTable().data(), ShippedTable().size());

    static CTavrelDoc doc;
    static CTavrelView view;
    static const bool added = [] {
        doc.AddView(&view);
        return true;
    }();
    (void)added;
    static CImageDC image;
    static const bool created = image.Create(1200, 500);
    if (!created)
        std::abort();

    g_boxes = 0;
    view.OnCmdMsg(ID_FFT_LOAD_INPUTS, CN_COMMAND, nullptr, nullptr);
    if (g_boxes > 4)
        std::abort();
    image.Erase();
    view.OnDraw(&image);
    view.OnCmdMsg(ID_FFT_EXECUTE, CN_COMMAND, nullptr, nullptr);
    for (int scale = 0; scale < 2; ++scale) {
        image.Erase();
        view.OnDraw(&image);
        CRecordingDC calls;
        view.OnDraw(&calls);
        if (calls.ToText().empty())
            std::abort();
        view.OnCmdMsg(ID_VIEW_SCALE_X10, CN_COMMAND, nullptr, nullptr);
    }
    for (int k = 0; k < FFT_SIZE; ++k)
        CheckCsvRow(view, k);
    return 0;
}
