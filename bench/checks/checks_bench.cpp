// What the check windows compute once per change of the data, side by side in one run with
// the transform itself and with the accuracy figures that the stages window computes on the
// same change:
//   - the transform (the textbook loops, with the step hook the stages window uses);
//   - the accuracy figures (two passes of the butterflies in 128 bits), beside the long double
//     references they replace (a direct DFT and the butterflies in long double);
//   - the error at every step (two 128-bit transforms keeping all eleven steps, and the
//     differences of 11 * 1024 positions);
//   - the trig table checked row by row;
//   - another spectrum compared (the program's transform, a 128-bit exact DFT, the forms
//     fitted), for a file that fits at once and for one that fits none, which tries every
//     circular shift as well;
//   - everything a change of the data computes with every window open, the worst case: each
//     window by itself (its own transform and its own 128-bit passes), and through the
//     inspection model, which finds the table's sign once and computes the two 128-bit
//     references once for all of them.
// None of it runs on a paint. Each figure's ratio to the accuracy figures is what to read.
// The data are the shipped 6000 Hz sine and a correctly rounded float table, made here.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "fft/accuracy.h"
#include "fft/compare.h"
#include "fft/steperrors.h"
#include "fft/trigcheck.h"
#include "inspect/model.h"

namespace {
constexpr int N = fft::kSize;

struct Data {
    std::vector<double> input = std::vector<double>(N);
    std::vector<double> trig = std::vector<double>(N);
    std::vector<double> re = std::vector<double>(N), im = std::vector<double>(N), pw = std::vector<double>(N);
    Data()
    {
        for (int n = 0; n < N; ++n)
            input[static_cast<std::size_t>(n)] =
                static_cast<float>(std::sin(2.0 * std::numbers::pi * 6000.0 * n / 97700.0));
        for (int n = 0; n < N; ++n)
            trig[static_cast<std::size_t>(n)] = static_cast<float>(fft::ExactTrigValue(n, false));
        fft::ReferenceFft(input.data(), trig.data(), re.data(), im.data(), pw.data());
    }
};
const Data& Shipped()
{
    static const Data d;
    return d;
}

void Transform(benchmark::State& state)
{
    const Data& d = Shipped();
    std::vector<double> re(N), im(N), pw(N), steps(static_cast<std::size_t>(fft::kSteps) * N);
    for (auto _ : state) {
        fft::ReferenceFft(d.input.data(), d.trig.data(), re.data(), im.data(), pw.data(),
                          [&](int step, const double* fr, const double*) {
                              std::copy(fr, fr + N, steps.begin() + static_cast<std::ptrdiff_t>(step) * N);
                          });
        benchmark::DoNotOptimize(steps.data());
    }
}

void AccuracyFigures(benchmark::State& state)
{
    const Data& d = Shipped();
    for (auto _ : state)
        benchmark::DoNotOptimize(fft::MeasureAccuracy(d.input.data(), d.trig.data(), d.re.data(), d.im.data()));
}

void LongDoubleReferences(benchmark::State& state)
{
    const Data& d = Shipped();
    std::vector<long double> re(N), im(N);
    for (auto _ : state) {
        fft::DirectDftLongDouble(d.input.data(), re.data(), im.data());
        fft::ButterfliesLongDouble(d.input.data(), d.trig.data(), re.data(), im.data());
        benchmark::DoNotOptimize(re.data());
    }
}

void StepErrors(benchmark::State& state)
{
    const Data& d = Shipped();
    for (auto _ : state) {
        const fft::StepErrors e = fft::MeasureStepErrors(d.input.data(), d.trig.data());
        benchmark::DoNotOptimize(e.absWhole.data());
    }
}

void TableCheck(benchmark::State& state)
{
    const Data& d = Shipped();
    for (auto _ : state) {
        const fft::TrigCheck c = fft::CheckTrigTable(d.trig.data());
        benchmark::DoNotOptimize(c.worst.data());
    }
}

// The program's spectrum conjugated, as numpy gives it, times factor (3: a file of no form).
fft::SpectrumText Other(double factor)
{
    const Data& d = Shipped();
    fft::SpectrumText other;
    for (int k = 0; k < N; ++k) {
        other.re[static_cast<std::size_t>(k)] = factor * d.re[static_cast<std::size_t>(k)];
        other.im[static_cast<std::size_t>(k)] = -factor * d.im[static_cast<std::size_t>(k)];
        other.line[static_cast<std::size_t>(k)] = k + 1;
    }
    other.nRows = N;
    other.bOk = true;
    return other;
}

void CompareSpectrum(benchmark::State& state)
{
    const Data& d = Shipped();
    const fft::SpectrumText other = Other(state.range(0) == 0 ? 1.0 : 3.0);
    for (auto _ : state) {
        const fft::Comparison c = fft::CompareSpectrum(d.input.data(), d.trig.data(), other);
        benchmark::DoNotOptimize(c.worst.data());
    }
}
// A change of the data with the stages, step errors, table check and comparison windows all
// open, the comparison's file fitting no form: what must stay within a frame of 16 ms.
void DataChangeWithEveryWindowOpen(benchmark::State& state)
{
    const Data& d = Shipped();
    const fft::SpectrumText other = Other(3.0);
    std::vector<double> re(N), im(N), pw(N), steps(static_cast<std::size_t>(fft::kSteps) * N);
    for (auto _ : state) {
        fft::ReferenceFft(d.input.data(), d.trig.data(), re.data(), im.data(), pw.data(),
                          [&](int step, const double* fr, const double*) {
                              std::copy(fr, fr + N, steps.begin() + static_cast<std::ptrdiff_t>(step) * N);
                          });
        benchmark::DoNotOptimize(fft::MeasureAccuracy(d.input.data(), d.trig.data(), re.data(), im.data()));
        const fft::StepErrors e = fft::MeasureStepErrors(d.input.data(), d.trig.data());
        benchmark::DoNotOptimize(e.absWhole.data());
        const fft::TrigCheck t = fft::CheckTrigTable(d.trig.data());
        benchmark::DoNotOptimize(t.worst.data());
        const fft::Comparison c = fft::CompareSpectrum(d.input.data(), d.trig.data(), other);
        benchmark::DoNotOptimize(c.worst.data());
    }
}

// The same change through the inspection model, as the program makes it: a load of new data,
// then what each open window reads when it paints.
void DataChangeWithEveryWindowOpenThroughTheModel(benchmark::State& state)
{
    const Data& d = Shipped();
    std::vector<double> input = d.input;
    inspect::InspectionModel model;
    model.Load(input.data(), d.trig.data(), 97700.0);
    std::string error;
    if (!model.KeepComparison("other.txt", Other(3.0), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int before = model.GetReferenceComputations();
    int i = 0;
    for (auto _ : state) {
        input[0] = (++i % 2) != 0 ? 0.5 : 0.25; // new data every time
        model.Load(input.data(), d.trig.data(), 97700.0);
        benchmark::DoNotOptimize(model.GetAccuracy());
        benchmark::DoNotOptimize(model.GetStepErrors().relWhole.data());
        benchmark::DoNotOptimize(model.GetTableCheck().check.worst.data());
        benchmark::DoNotOptimize(model.GetComparison()->comparison.worst.data());
    }
    state.counters["references_per_change"] =
        benchmark::Counter(model.GetReferenceComputations() - before, benchmark::Counter::kAvgIterations);
}
} // namespace

BENCHMARK(Transform)->Unit(benchmark::kMicrosecond);
BENCHMARK(AccuracyFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK(LongDoubleReferences)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepErrors)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompareSpectrum)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DataChangeWithEveryWindowOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(DataChangeWithEveryWindowOpenThroughTheModel)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
