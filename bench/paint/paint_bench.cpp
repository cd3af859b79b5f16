// The speed of a full repaint: the window's erase to white and the view's OnDraw of a whole
// screen, into a 1200 by 500 image through the framework's image context, at normal and at
// tenfold scale. A repaint must stay well inside a 60 Hz frame (16.7 ms); the goal is 2 ms.
// Also timed: the same paint on the recording context, which is the plotter's own share; and
// the paint side by side with the same calls made in plain Qt (one call per segment, each text
// measured), alternating in one run, with the ratio of the two (goal: 0.8 or less).
// Run from data/, where the load command finds the shipped files.

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/tavreldoc.h"
#include "framework/draw/filedc.h"
#include "framework/draw/headless.h"
#include "framework/core/msgbox.h"
#include "framework/draw/recordingdc.h"
#include "res/resource.h"
#include "tests/support/plainqt.h"
#include "view/tavrelview.h"

namespace {
std::unique_ptr<CTavrelDoc> g_doc;
std::unique_ptr<CTavrelView> g_view;

// The spectrum screen (transformed) or the input screen, at the scale of the argument.
void SetScreen(const benchmark::State& state, BOOL bTransformed)
{
    g_view->m_bTransformed = bTransformed;
    g_view->m_bScaleX10 = state.range(0) != 0 ? TRUE : FALSE;
}

void Repaint(benchmark::State& state, BOOL bTransformed)
{
    SetScreen(state, bTransformed);
    CImageDC dc;
    if (!dc.Create(1200, 500)) {
        state.SkipWithError("no image");
        return;
    }
    for (auto _ : state) {
        dc.Erase();
        g_view->OnDraw(&dc);
        benchmark::DoNotOptimize(dc.GetPixel(143, 330));
    }
    state.SetLabel(state.range(0) != 0 ? "scale x10" : "normal scale");
}

void BM_RepaintSpectrumScreen(benchmark::State& state) { Repaint(state, TRUE); }
BENCHMARK(BM_RepaintSpectrumScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RepaintInputScreen(benchmark::State& state) { Repaint(state, FALSE); }
BENCHMARK(BM_RepaintInputScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RecordSpectrumScreen(benchmark::State& state)
{
    SetScreen(state, TRUE);
    for (auto _ : state) {
        CRecordingDC dc;
        g_view->OnDraw(&dc);
        benchmark::DoNotOptimize(dc.GetRecords().data());
    }
    state.SetLabel(state.range(0) != 0 ? "scale x10" : "normal scale");
}
BENCHMARK(BM_RecordSpectrumScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// Each iteration paints once through the context and once in plain Qt, in turn; the counters
// are the medians of each, in microseconds, and their ratio.
void BM_RepaintAgainstPlainQt(benchmark::State& state)
{
    SetScreen(state, TRUE);
    CRecordingDC recording;
    g_view->OnDraw(&recording);
    CImageDC dc;
    if (!dc.Create(1200, 500)) {
        state.SkipWithError("no image");
        return;
    }
    QImage plain(1200, 500, QImage::Format_RGB32);
    std::vector<double> ours;
    std::vector<double> theirs;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        dc.Erase();
        g_view->OnDraw(&dc);
        benchmark::DoNotOptimize(dc.GetPixel(143, 330));
        const auto t1 = Clock::now();
        plain.fill(Qt::white);
        plainqt::Replay(recording.GetRecords(), plain);
        benchmark::DoNotOptimize(plain.pixel(143, 330));
        const auto t2 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        theirs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (ours.empty())
        return;
    const double a = median(ours);
    const double b = median(theirs);
    state.counters["tavrel_us"] = a;
    state.counters["plain_qt_us"] = b;
    state.counters["ratio"] = a / b;
    state.SetLabel(state.range(0) != 0 ? "spectrum, scale x10" : "spectrum, normal scale");
}
BENCHMARK(BM_RepaintAgainstPlainQt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    CHeadlessSession session("bench_paint");
    int boxes = 0;
    AfxSetMessageSink([&boxes](const CString& text, UINT) {
        std::fprintf(stderr, "bench_paint: %s\n", text.GetString());
        ++boxes;
        return IDOK;
    });
    g_doc = std::make_unique<CTavrelDoc>();
    g_view = std::make_unique<CTavrelView>();
    g_doc->AddView(g_view.get());
    g_view->OnCmdMsg(ID_FFT_LOAD_INPUTS, CN_COMMAND, nullptr, nullptr);
    g_view->OnCmdMsg(ID_FFT_EXECUTE, CN_COMMAND, nullptr, nullptr);
    if (boxes != 0) {
        std::fprintf(stderr, "bench_paint: run it from data/, where the data files are\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_view.reset();
    g_doc.reset();
    AfxSetMessageSink({});
    return 0;
}
