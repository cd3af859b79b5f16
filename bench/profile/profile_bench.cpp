// The profile's text read, changed as a run's end changes it, and written back, for files of
// 128 KiB to 2 MiB of short lines (1 MiB is the largest that is still read). The
// times side by side show how the cost grows with the length: in proportion, not with its
// square.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/docview/profile.h"

namespace {
std::string ProfileOf(std::size_t bytes)
{
    std::string text = "[Recent File List]\nFile1=/one\nFile2=/two\n\n[Settings]\nPreviewPages=1\n\n[Notes]\n";
    for (int i = 0; text.size() < bytes - 16; ++i) {
        text += 'n';
        text += static_cast<char>('0' + i % 10);
        text += '\n';
    }
    return text;
}

void BM_ProfileReadAndWrite(benchmark::State& state)
{
    const std::string bytes = ProfileOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        afx::ProfileText text;
        text.Parse(bytes);
        benchmark::DoNotOptimize(text.Get("Recent File List", "File1"));
        text.Set("Recent File List", "File1", "/new");
        text.Set("Recent File List", "File2", "/one");
        text.Set("Recent File List", "File3", "/two");
        for (int i = 4; i <= 16; ++i)
            text.Remove("Recent File List", "File" + std::to_string(i));
        text.Set("Settings", "PreviewPages", "2");
        benchmark::DoNotOptimize(text.Text());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ProfileReadAndWrite)
    ->Arg(128 << 10)
    ->Arg(256 << 10)
    ->Arg(512 << 10)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
