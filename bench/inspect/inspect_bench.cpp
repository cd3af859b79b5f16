// What one change of the data costs with every window beside the view open (the stages with
// the error at every step, the table check and a comparison with another transform's file),
// side by side in one run:
//   - each window by itself, as they computed before the inspection model: the stages their
//     steps and the accuracy figures (with two 128-bit passes of their own), the step errors
//     the transform's steps again and two more 128-bit passes, and the comparison the
//     transform and another 128-bit exact DFT;
//   - the inspection model: the steps, the table's sign and the two 128-bit references once,
//     shared by all of them.
// The ratio of the two is the figure to read; the input differs at every iteration, as after a
// load of a new input file, and the table stays (so neither checks it again). The file
// compared is the program's own spectrum scaled by 1/N.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fft/accuracy.h"
#include "fft/compare.h"
#include "fft/steperrors.h"
#include "inspect/model.h"

namespace {
constexpr int N = fft::kSize;

struct Data {
    std::vector<double> input = std::vector<double>(N);
    std::vector<double> trig = std::vector<double>(N);
    fft::SpectrumText other;
};

Data MakeData()
{
    Data d;
    for (int n = 0; n < N; ++n)
        d.input[static_cast<std::size_t>(n)] =
            static_cast<float>(std::sin(2.0 * std::numbers::pi * 6000.0 * n / 97700.0));
    for (int j = 0; j < N / 2; ++j) {
        d.trig[static_cast<std::size_t>(j)] = static_cast<float>(std::cos(2.0 * std::numbers::pi * j / N));
        d.trig[static_cast<std::size_t>(j + N / 2)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * j / N));
    }
    std::vector<double> re(N), im(N), pw(N);
    fft::ReferenceFft(d.input.data(), d.trig.data(), re.data(), im.data(), pw.data());
    std::string text;
    char line[96];
    for (int k = 0; k < N; ++k) {
        std::snprintf(line, sizeof line, "%d %.17g %.17g\n", k, re[static_cast<std::size_t>(k)] / N,
                      im[static_cast<std::size_t>(k)] / N);
        text += line;
    }
    d.other = fft::ParseSpectrum(text);
    return d;
}

void BM_ChangeEachWindowByItself(benchmark::State& state)
{
    Data d = MakeData();
    std::vector<double> stepsRe(static_cast<std::size_t>(fft::kSteps) * N), stepsIm(stepsRe.size());
    std::vector<double> re(N), im(N), pw(N);
    int i = 0;
    for (auto _ : state) {
        d.input[0] = (++i % 2) != 0 ? 0.5 : 0.25; // new data every time
        // The stages window: the steps, then the accuracy against its own references.
        fft::ReferenceFft(d.input.data(), d.trig.data(), re.data(), im.data(), pw.data(),
                          [&](int step, const double* fr, const double* fi) {
                              std::copy(fr, fr + N, stepsRe.begin() + static_cast<std::ptrdiff_t>(step) * N);
                              std::copy(fi, fi + N, stepsIm.begin() + static_cast<std::ptrdiff_t>(step) * N);
                          });
        benchmark::DoNotOptimize(fft::MeasureAccuracy(d.input.data(), d.trig.data(), re.data(), im.data()));
        // Its error at every step, from the transform's steps taken again.
        benchmark::DoNotOptimize(fft::MeasureStepErrors(d.input.data(), d.trig.data()).relWhole.data());
        // The comparison, by itself (the table check saw the same table and kept its rows).
        benchmark::DoNotOptimize(fft::CompareSpectrum(d.input.data(), d.trig.data(), d.other).worst.data());
    }
}
BENCHMARK(BM_ChangeEachWindowByItself)->Unit(benchmark::kMillisecond);

void BM_ChangeThroughTheModel(benchmark::State& state)
{
    Data d = MakeData();
    inspect::InspectionModel model;
    model.Load(d.input.data(), d.trig.data(), 97700.0);
    std::string error;
    if (!model.KeepComparison("other.txt", d.other, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int i = 0;
    for (auto _ : state) {
        d.input[0] = (++i % 2) != 0 ? 0.5 : 0.25;
        model.Load(d.input.data(), d.trig.data(), 97700.0);
        // What the open windows read when they paint.
        benchmark::DoNotOptimize(model.GetAccuracy());
        benchmark::DoNotOptimize(model.GetStepErrors().relWhole.data());
        benchmark::DoNotOptimize(model.GetTableCheck().check.worst.data());
        benchmark::DoNotOptimize(model.GetComparison()->comparison.worst.data());
    }
    state.counters["references_per_change"] =
        benchmark::Counter(model.GetReferenceComputations() - 1, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChangeThroughTheModel)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
