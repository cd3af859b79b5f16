// The cost of the look's options to a paint of the view's own window: the spectrum screen
// painted as the window paints it (erased, then OnDraw), in the window of the view in a main
// window on a projector's 1024x768 (about 1004 by 650), as it is and in each look: fitted
// (the picture at about 0.84), the lecture look (half as large again, thick pens) and both.
// Each iteration paints once as it is and once in the look, in turn; the counters are the
// medians of each, in microseconds, and their ratio.
// Run from data/, where the load command finds the shipped files.

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/tavreldoc.h"
#include "framework/core/msgbox.h"
#include "framework/window/wndnative.h"
#include "plot/plotbox.h"
#include "res/resource.h"
#include "view/screenpicture.h"
#include "view/tavrelview.h"

namespace {
std::unique_ptr<CTavrelDoc> g_doc;
std::unique_ptr<CTavrelView> g_view;

void BM_RepaintTheWindowInEachLook(benchmark::State& state)
{
    CPictureLook look;
    look.m_bFit = (state.range(0) & 1) != 0 ? TRUE : FALSE;
    look.m_bLecture = (state.range(0) & 2) != 0 ? TRUE : FALSE;
    look.m_crFine = plot::kGridColor;
    QWidget* w = afx::WidgetOf(g_view.get());
    std::vector<double> plain;
    std::vector<double> looked;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        g_view->SetPictureLook(CPictureLook{}, CScreenPicture::kWidth, CScreenPicture::kHeight);
        const auto t0 = Clock::now();
        w->repaint();
        const auto t1 = Clock::now();
        g_view->SetPictureLook(look, CScreenPicture::kWidth, CScreenPicture::kHeight);
        const auto t2 = Clock::now();
        w->repaint();
        const auto t3 = Clock::now();
        plain.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        looked.push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (plain.empty())
        return;
    const double a = median(plain);
    const double b = median(looked);
    state.counters["plain_us"] = a;
    state.counters["look_us"] = b;
    state.counters["ratio"] = b / a;
    static const char* const names[] = {"as it is", "fitted", "lecture look", "fitted, lecture look"};
    state.SetLabel(names[state.range(0) & 3]);
}
BENCHMARK(BM_RepaintTheWindowInEachLook)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    char name[] = "bench_look";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    int boxes = 0;
    AfxSetMessageSink([&boxes](const CString& text, UINT) {
        std::fprintf(stderr, "bench_look: %s\n", text.GetString());
        ++boxes;
        return IDOK;
    });
    g_doc = std::make_unique<CTavrelDoc>();
    g_view = std::make_unique<CTavrelView>();
    g_doc->AddView(g_view.get());
    if (!g_view->Create(nullptr)) {
        std::fprintf(stderr, "bench_look: no window for the view\n");
        return 1;
    }
    g_view->OnCmdMsg(ID_FFT_LOAD_INPUTS, CN_COMMAND, nullptr, nullptr);
    g_view->OnCmdMsg(ID_FFT_EXECUTE, CN_COMMAND, nullptr, nullptr);
    if (boxes != 0) {
        std::fprintf(stderr, "bench_look: run it from data/, where the data files are\n");
        return 1;
    }
    QWidget* w = afx::WidgetOf(g_view.get());
    w->resize(1004, 650);
    w->show();
    QApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_view->DestroyWindow();
    g_view.reset();
    g_doc.reset();
    AfxSetMessageSink({});
    return 0;
}
