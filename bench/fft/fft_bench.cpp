// The speed of the analysis core on the shipped data: the transform beside FFTW's 1024-point
// complex transform doing the same job (the conjugate of FFTW's forward transform, which is
// our positive-exponent transform of a real input, and the power), and the data file reader.
// Each path of the transform engine is timed on its own as well, beside the textbook loops,
// after each has been held to the loops bit for bit on the shipped data in this build.
// Run from data/, where the shipped files are; after the runs every transform's time is
// printed beside FFTW's with the ratio, and the reader's time per file beside a plain stream's.

#include <fftw3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/core/msgbox.h"
#include "fft/fftengine.h"
#include "fft/fftreference.h"
#include "view/tavrelview.h"

namespace {

// The view whose buffers hold the shipped data; nothing else of it is used.
std::unique_ptr<CTavrelView> g_view;
int g_boxes = 0;

void BM_ComputeFft(benchmark::State& state)
{
    CTavrelView& v = *g_view;
    for (auto _ : state) {
        v.ComputeFft(v.m_dInput, v.m_dTrig, v.m_dReal, v.m_dImag, v.m_dPower);
        benchmark::DoNotOptimize(v.m_dPower);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeFft);

// One path of the engine, forced. Only the paths this processor can run are registered (in
// main); the summary reports the others as skipped.
void BM_EnginePath(benchmark::State& state, fft::Path path)
{
    CTavrelView& v = *g_view;
    for (auto _ : state) {
        fft::EngineFft(path, v.m_dInput, v.m_dTrig, v.m_dReal, v.m_dImag, v.m_dPower);
        benchmark::DoNotOptimize(v.m_dPower);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The benchmark's name for a path: BM_EnginePath/AVX2 and so on.
std::string EnginePathName(fft::Path path)
{
    std::string name = "BM_EnginePath/";
    for (const char* c = fft::PathName(path); *c != '\0'; ++c)
        if (*c != '-')
            name += *c;
    return name;
}

// The check that the chosen path passes before the program first uses it, once in a
// process: the built-in case by the loops and by the widest path, compared bit for bit.
void BM_SelfCheck(benchmark::State& state)
{
    const fft::Path path = fft::FastestPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(fft::PathPassesSelfCheck(path));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SelfCheck);

// The textbook loops that every path is tested against.
void BM_ReferenceFft(benchmark::State& state)
{
    CTavrelView& v = *g_view;
    for (auto _ : state) {
        fft::ReferenceFft(v.m_dInput, v.m_dTrig, v.m_dReal, v.m_dImag, v.m_dPower);
        benchmark::DoNotOptimize(v.m_dPower);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReferenceFft);

// FFTW's plan and arrays for the same transform.
struct Fftw {
    Fftw()
        : in(fftw_alloc_complex(FFT_SIZE)), out(fftw_alloc_complex(FFT_SIZE)),
          plan(fftw_plan_dft_1d(FFT_SIZE, in, out, FFTW_FORWARD, FFTW_MEASURE))
    {
    }
    ~Fftw()
    {
        fftw_destroy_plan(plan);
        fftw_free(in);
        fftw_free(out);
    }
    Fftw(const Fftw&) = delete;
    Fftw& operator=(const Fftw&) = delete;

    // The whole job of ComputeFft: take the real input, transform, and write the real and
    // imaginary parts of the positive-exponent transform (the conjugate) and the power.
    void Run(const double* x, double* re, double* im, double* pw)
    {
        for (int n = 0; n < FFT_SIZE; ++n) {
            in[n][0] = x[n];
            in[n][1] = 0.0;
        }
        fftw_execute(plan);
        for (int n = 0; n < FFT_SIZE; ++n) {
            re[n] = out[n][0];
            im[n] = -out[n][1];
            pw[n] = re[n] * re[n] + im[n] * im[n];
        }
    }

    fftw_complex* in;
    fftw_complex* out;
    fftw_plan plan;
};

std::unique_ptr<Fftw> g_fftw;

void BM_FftwSameJob(benchmark::State& state)
{
    CTavrelView& v = *g_view;
    for (auto _ : state) {
        g_fftw->Run(v.m_dInput, v.m_dReal, v.m_dImag, v.m_dPower);
        benchmark::DoNotOptimize(v.m_dPower);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FftwSameJob);

void BM_ReadDataFile(benchmark::State& state, const char* name)
{
    std::vector<double> buffer(FFT_SIZE);
    for (auto _ : state) {
        g_view->ReadDataFile(name, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    if (g_boxes != 0)
        state.SkipWithError("the data file could not be read");
    state.SetItemsProcessed(state.iterations() * FFT_SIZE);
}
BENCHMARK_CAPTURE(BM_ReadDataFile, FloatingIn, "FloatingIn.txt");
BENCHMARK_CAPTURE(BM_ReadDataFile, FloatingTri, "FloatingTri.txt");

// The reader's work alone, beside it: the same numbers converted by the C library from a
// plain stream, with no deadline, no reading process and no warnings. The ratio of the two
// is what the reader's guard against a file system that stops answering costs.
void BM_ReadPlainStream(benchmark::State& state, const char* name)
{
    std::vector<double> buffer(FFT_SIZE);
    for (auto _ : state) {
        std::FILE* ifp = std::fopen(name, "r");
        if (ifp == nullptr) {
            state.SkipWithError("the data file could not be opened");
            break;
        }
        float value = 0.0f;
        for (int count = 0; count < FFT_SIZE && std::fscanf(ifp, "%f", &value) == 1; ++count)
            buffer[static_cast<std::size_t>(count)] = value;
        std::fclose(ifp);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * FFT_SIZE);
}
BENCHMARK_CAPTURE(BM_ReadPlainStream, FloatingIn, "FloatingIn.txt");
BENCHMARK_CAPTURE(BM_ReadPlainStream, FloatingTri, "FloatingTri.txt");

// The console's report, keeping each benchmark's real time per iteration for the ratio: the
// median when the runs are repeated (--benchmark_repetitions), else the one run.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own console report does.
    RecordingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration)
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
            else if (run.aggregate_name == "median")
                m_medians[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const
    {
        if (const auto it = m_medians.find(name); it != m_medians.end())
            return it->second;
        const auto it = m_times.find(name);
        return it != m_times.end() ? it->second : 0.0;
    }

private:
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char** argv)
{
    AfxSetMessageSink([](const CString& text, UINT) {
        std::fprintf(stderr, "%s\n", text.GetString());
        ++g_boxes;
        return IDOK;
    });
    g_view = std::make_unique<CTavrelView>();
    // The process's first data file also starts the reader's own reading process.
    const auto firstStart = std::chrono::steady_clock::now();
    g_view->ReadDataFile("FloatingIn.txt", g_view->m_dInput);
    const double firstRead =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - firstStart).count();
    g_view->ReadDataFile("FloatingTri.txt", g_view->m_dTrig);
    if (g_boxes != 0) {
        std::fprintf(stderr, "Run the benchmarks in data/, where the shipped data files are.\n");
        return 1;
    }
    g_fftw = std::make_unique<Fftw>();

    // This build is not the one the tests run on, so first every path is held to the textbook
    // loops, bit for bit, on the shipped data: a path that is fast but wrong is not timed.
    CTavrelView& v = *g_view;
    {
        std::vector<double> want(3 * FFT_SIZE);
        std::vector<double> got(3 * FFT_SIZE);
        fft::ReferenceFft(v.m_dInput, v.m_dTrig, want.data(), want.data() + FFT_SIZE, want.data() + 2 * FFT_SIZE);
        for (const fft::Path path : fft::AvailablePaths()) {
            fft::EngineFft(path, v.m_dInput, v.m_dTrig, got.data(), got.data() + FFT_SIZE, got.data() + 2 * FFT_SIZE);
            if (std::memcmp(got.data(), want.data(), got.size() * sizeof(double)) != 0) {
                std::fprintf(stderr, "The %s path does not give the textbook loops' bits in this build.\n",
                             fft::PathName(path));
                return 1;
            }
        }
    }

    // Both sides must do the same job: compare their results once before timing them.
    v.ComputeFft(v.m_dInput, v.m_dTrig, v.m_dReal, v.m_dImag, v.m_dPower);
    std::vector<double> re(FFT_SIZE);
    std::vector<double> im(FFT_SIZE);
    std::vector<double> pw(FFT_SIZE);
    g_fftw->Run(v.m_dInput, re.data(), im.data(), pw.data());
    double worst = 0.0;
    double worstPower = 0.0;
    for (int k = 0; k < FFT_SIZE; ++k) {
        const auto i = static_cast<std::size_t>(k);
        worst = std::max({worst, std::fabs(re[i] - v.m_dReal[k]), std::fabs(im[i] - v.m_dImag[k])});
        worstPower = std::max(worstPower, std::fabs(pw[i] - v.m_dPower[k]) / (1.0 + pw[i]));
    }
    // The shipped table holds single-precision values, FFTW's twiddles are exact to double.
    std::printf("ComputeFft against FFTW: largest difference %.3g in real and imaginary parts, %.3g relative in "
                "power\n",
                worst, worstPower);

    // The machine may be busy with other work while the runs go: unless told otherwise, each
    // benchmark runs 9 times in a random interleaving with the others, and the summary takes
    // the medians, so that FFTW and each path meet the same conditions.
    std::vector<char*> args(argv, argv + argc);
    const auto given = [&](const char* option) {
        return std::any_of(args.begin(), args.end(),
                           [&](const char* a) { return std::strncmp(a, option, std::strlen(option)) == 0; });
    };
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    if (!given("--benchmark_repetitions")) {
        args.push_back(repetitions.data());
        if (!given("--benchmark_enable_random_interleaving"))
            args.push_back(interleaving.data());
        if (!given("--benchmark_report_aggregates_only"))
            args.push_back(aggregates.data());
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    argc = count;
    benchmark::Initialize(&argc, argv);
    for (const fft::Path path : fft::AvailablePaths())
        benchmark::RegisterBenchmark(EnginePathName(path).c_str(), BM_EnginePath, path);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary: each transform's whole job beside FFTW's, and the reader per file.
    const double fftw = reporter.Time("BM_FftwSameJob");
    std::printf("\nThe whole job (input and table in; real, imaginary and power out), against FFTW:\n");
    std::printf("  %-28s %9.3f us\n", "FFTW (FFTW_MEASURE)", fftw / 1000.0);
    const struct {
        std::string label;
        std::string benchmark;
        bool available;
    } rows[] = {
        {std::string("ComputeFft (") + fft::PathName(fft::FastestPath()) + ")", "BM_ComputeFft", true},
        {"scalar path", EnginePathName(fft::Path::Scalar), fft::PathAvailable(fft::Path::Scalar)},
        {"SSE2 path", EnginePathName(fft::Path::Sse2), fft::PathAvailable(fft::Path::Sse2)},
        {"AVX2 path", EnginePathName(fft::Path::Avx2), fft::PathAvailable(fft::Path::Avx2)},
        {"AVX-512 path", EnginePathName(fft::Path::Avx512), fft::PathAvailable(fft::Path::Avx512)},
        {"textbook loops", "BM_ReferenceFft", true},
    };
    for (const auto& row : rows) {
        const double t = reporter.Time(row.benchmark);
        if (!row.available)
            std::printf("  %-28s   skipped: this processor cannot run it\n", row.label.c_str());
        else if (t > 0 && fftw > 0)
            std::printf("  %-28s %9.3f us  %5.2f x FFTW\n", row.label.c_str(), t / 1000.0, t / fftw);
    }
    if (const double t = reporter.Time("BM_SelfCheck"); t > 0)
        std::printf("The %s path's self-check, once per process: %.3f us\n", fft::PathName(fft::FastestPath()),
                    t / 1000.0);
    std::printf("The data file reader, per file:\n");
    for (const char* file : {"FloatingIn", "FloatingTri"}) {
        const double t = reporter.Time(std::string("BM_ReadDataFile/") + file);
        const double plain = reporter.Time(std::string("BM_ReadPlainStream/") + file);
        if (t > 0 && plain > 0)
            std::printf("  %-28s %9.1f us  %5.2f x a plain stream's %.1f us\n", (std::string(file) + ".txt").c_str(),
                        t / 1000.0, t / plain, plain / 1000.0);
    }
    std::printf("  %-28s %9.1f us (once per process: it starts the reading process)\n", "the first file", firstRead);
    benchmark::Shutdown();
    g_fftw.reset();
    fftw_cleanup();
    return 0;
}
