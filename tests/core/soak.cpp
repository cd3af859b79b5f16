// The soak: many load, run, scale and paint cycles in one process, as a long session at the
// window would run them, with the resident memory watched. Run by `make soak` (never part of
// make test). Fails (status 1) when the resident memory grows by more than 1 MiB between the
// end of the warm-up and the last cycle.
//
//   tavrel-soak DATA_FOLDER [CYCLES]      (10000 cycles unless given)

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/tavreldoc.h"
#include "framework/draw/filedc.h"
#include "framework/draw/headless.h"
#include "framework/core/msgbox.h"
#include "res/resource.h"
#include "view/tavrelview.h"

namespace {
// The process's resident memory in bytes, from the kernel's own count.
long ResidentBytes()
{
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr)
        return -1;
    long pages = 0;
    long resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return n == 2 ? resident * ::sysconf(_SC_PAGESIZE) : -1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || ::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: tavrel-soak DATA_FOLDER [CYCLES]\n");
        return 2;
    }
    const long cycles = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 10000;
    constexpr long kWarmUp = 200;
    constexpr long kAllowed = 1024 * 1024;

    CHeadlessSession session("tavrel-soak");
    int boxes = 0;
    AfxSetMessageSink([&boxes](const CString& text, UINT) {
        std::fprintf(stderr, "tavrel-soak: %s\n", text.GetString());
        ++boxes;
        return IDOK;
    });
    CTavrelDoc doc;
    CTavrelView view;
    doc.AddView(&view);
    CImageDC image;
    if (!image.Create(1200, 500))
        return 1;

    long before = 0;
    for (long i = 0; i < kWarmUp + cycles; ++i) {
        if (i == kWarmUp)
            before = ResidentBytes();
        view.OnCmdMsg(ID_FFT_LOAD_INPUTS, CN_COMMAND, nullptr, nullptr);
        image.Erase();
        view.OnDraw(&image);
        view.OnCmdMsg(ID_FFT_EXECUTE, CN_COMMAND, nullptr, nullptr);
        view.OnCmdMsg(ID_VIEW_SCALE_X10, CN_COMMAND, nullptr, nullptr);
        image.Erase();
        view.OnDraw(&image);
    }
    const long after = ResidentBytes();
    AfxSetMessageSink({});
    std::printf("tavrel-soak: %ld cycles of load, run, scale and paint; resident memory %.1f MiB after the warm-up, "
                "%.1f MiB at the end (%+ld bytes)\n",
                cycles, before / 1048576.0, after / 1048576.0, after - before);
    if (boxes != 0) {
        std::fprintf(stderr, "tavrel-soak: the data files gave warnings\n");
        return 1;
    }
    if (before < 0 || after < 0 || after - before > kAllowed) {
        std::fprintf(stderr, "tavrel-soak: the resident memory grew by more than 1 MiB\n");
        return 1;
    }
    return 0;
}
