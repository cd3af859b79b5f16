// What the check windows compute once per change of the data, side by side in one run with
// the transform itself and with the accuracy figures that the stages window computes on the
// same change:
//   - the transform (the textbook loops, with the step hook the stages window uses);
//   - the accuracy figures (a long double direct DFT and the long double butterflies);
//   - the error at every step (two long double transforms keeping all eleven steps, and the
//     differences of 11 * 1024 positions);
//   - the trig table checked row by row;
//   - another spectrum compared (the program's transform, a long double direct DFT, six forms).
// None of it runs on a paint. Each figure's ratio to the accuracy figures is what to read.
// The data are the shipped 6000 Hz sine and a correctly rounded float table, made here.

#include <cmath>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "fft/accuracy.h"
#include "fft/compare.h"
#include "fft/steperrors.h"
#include "fft/trigcheck.h"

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

void CompareSpectrum(benchmark::State& state)
{
    const Data& d = Shipped();
    fft::SpectrumText other;
    for (int k = 0; k < N; ++k) {
        other.re[static_cast<std::size_t>(k)] = d.re[static_cast<std::size_t>(k)];
        other.im[static_cast<std::size_t>(k)] = -d.im[static_cast<std::size_t>(k)];
        other.line[static_cast<std::size_t>(k)] = k + 1;
    }
    other.bOk = true;
    for (auto _ : state) {
        const fft::Comparison c = fft::CompareSpectrum(d.input.data(), d.trig.data(), other);
        benchmark::DoNotOptimize(c.worst.data());
    }
}
} // namespace

BENCHMARK(Transform)->Unit(benchmark::kMicrosecond);
BENCHMARK(AccuracyFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepErrors)->Unit(benchmark::kMicrosecond);
BENCHMARK(TableCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(CompareSpectrum)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
