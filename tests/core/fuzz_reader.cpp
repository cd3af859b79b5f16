// Feeds the data file reader arbitrary bytes as a file's contents. Whatever the file holds,
// the reader must return, write only a leading run of positions, store only single-precision
// values, and show at most two boxes (the first value that is no finite number, and why the
// reading stopped early).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/core/msgbox.h"
#include "tests/core/coretest.h"
#include "view/tavrelview.h"

namespace {

// Not a single-precision value, so the reader can never store it.
constexpr double kUntouched = 0.1;

// The file that each input is written to, in a folder of its own that goes at exit.
const std::string& FuzzFile()
{
    static const coretest::TempDir dir;
    static const std::string path = dir / "FloatingIn.txt";
    return path;
}

int g_boxes = 0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool sinkInstalled = [] {
        AfxSetMessageSink([](const CString&, UINT) {
            ++g_boxes;
            return IDOK;
        });
        return true;
    }();
    (void)sinkInstalled;

    const std::string& path = FuzzFile();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, out) != size)
        std::abort();
    std::fclose(out);

    static CTavrelView view;
    double* buffer = view.m_dInput;
    for (int i = 0; i < FFT_SIZE; ++i)
        buffer[i] = kUntouched;
    g_boxes = 0;
    view.ReadDataFile(path.c_str(), buffer);

    if (g_boxes > 2)
        std::abort();
    int written = 0;
    while (written < FFT_SIZE && buffer[written] != kUntouched)
        ++written;
    for (int i = 0; i < FFT_SIZE; ++i) {
        const double v = buffer[i];
        if (i >= written && v != kUntouched)
            std::abort(); // a gap: a later position written, an earlier one not
        if (i < written && !std::isnan(v) && static_cast<double>(static_cast<float>(v)) != v)
            std::abort(); // more than single precision
    }
    return 0;
}
