// The fixed-point transform and what the renderer computes with it, side by side in one run
// with the double transform whose loops it follows (keeping every step, as both do):
//   - the double transform, the textbook loops with the step hook;
//   - the fixed-point transform in q15 and in q31 (every step kept);
//   - the stage figures (the exact steps in long double and the signal-to-noise ratios);
//   - the table's origin, and what a table made each way would cost the transform.
// Each figure's ratio to the double transform is what to read. The data are the shipped
// 6000 Hz sine and a correctly rounded float table, made here.

#include <cmath>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "fft/fixedpoint.h"
#include "fft/tableorigin.h"
#include "fft/trigcheck.h"

namespace {
constexpr int N = fft::kSize;

struct Data {
    std::vector<double> input = std::vector<double>(N);
    std::vector<double> trig = std::vector<double>(N);
    std::vector<double> stepsRe, stepsIm;
    Data()
    {
        for (int n = 0; n < N; ++n)
            input[static_cast<std::size_t>(n)] =
                static_cast<float>(std::sin(2.0 * std::numbers::pi * 6000.0 * n / 97700.0));
        for (int n = 0; n < N; ++n)
            trig[static_cast<std::size_t>(n)] = static_cast<float>(fft::ExactTrigValue(n, false));
        std::vector<double> re(N), im(N), pw(N);
        fft::ReferenceFft(input.data(), trig.data(), re.data(), im.data(), pw.data(),
                          [&](int, const double* fr, const double* fi) {
                              stepsRe.insert(stepsRe.end(), fr, fr + N);
                              stepsIm.insert(stepsIm.end(), fi, fi + N);
                          });
    }
};
const Data& Shipped()
{
    static const Data d;
    return d;
}

void DoubleTransform(benchmark::State& state)
{
    const Data& d = Shipped();
    std::vector<double> re(N), im(N), pw(N), steps(static_cast<std::size_t>(fft::kStages + 1) * 2 * N);
    for (auto _ : state) {
        fft::ReferenceFft(d.input.data(), d.trig.data(), re.data(), im.data(), pw.data(),
                          [&](int step, const double* fr, const double* fi) {
                              const auto at = static_cast<std::ptrdiff_t>(step) * 2 * N;
                              std::copy(fr, fr + N, steps.begin() + at);
                              std::copy(fi, fi + N, steps.begin() + at + N);
                          });
        benchmark::DoNotOptimize(steps.data());
    }
}

void FixedTransform(benchmark::State& state)
{
    const Data& d = Shipped();
    fft::FixedChoice choice;
    choice.width = state.range(0) == 15 ? fft::FixedWidth::q15 : fft::FixedWidth::q31;
    for (auto _ : state) {
        const fft::FixedTransform t = fft::FixedFft(d.input.data(), d.trig.data(), choice);
        benchmark::DoNotOptimize(t.real.data());
    }
}

void StageFigures(benchmark::State& state)
{
    const Data& d = Shipped();
    const fft::FixedChoice choice;
    const fft::FixedTransform t = fft::FixedFft(d.input.data(), d.trig.data(), choice);
    std::vector<long double> re, im;
    for (auto _ : state) {
        fft::ExactSteps(d.input.data(), false, re, im);
        const fft::FixedStageFigures f =
            fft::MeasureFixedStages(t, choice, d.stepsRe.data(), d.stepsIm.data(), re.data(), im.data());
        benchmark::DoNotOptimize(f.snrExact.data());
    }
}

void TableOrigin(benchmark::State& state)
{
    const Data& d = Shipped();
    for (auto _ : state) {
        const fft::TableOriginReport r = fft::FindTableOrigin(d.trig.data());
        benchmark::DoNotOptimize(r.dSlope);
    }
}

void TableCosts(benchmark::State& state)
{
    const Data& d = Shipped();
    for (auto _ : state) {
        const auto costs = fft::TableCosts(d.input.data(), d.trig.data());
        benchmark::DoNotOptimize(costs.data());
    }
}
} // namespace

BENCHMARK(DoubleTransform)->Unit(benchmark::kMicrosecond);
BENCHMARK(FixedTransform)->Arg(15)->Arg(31)->Unit(benchmark::kMicrosecond);
BENCHMARK(StageFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableOrigin)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableCosts)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
