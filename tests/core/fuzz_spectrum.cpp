// Feeds the reader of another transform's spectrum arbitrary bytes as a file's text, and
// compares what it accepts with the program's spectrum of the shipped data. Whatever the text
// holds, the reader must return, either accept 1024 bins (or 513) or say what is wrong naming a line,
// and a comparison must return with a form and every bin listed once.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fft/compare.h"

namespace {
constexpr int N = fft::kSize;

// A sine at a bin and a table of the data file's layout, made once.
struct Data {
    std::array<double, N> input{};
    std::array<double, N> trig{};
    Data()
    {
        for (int n = 0; n < N; ++n)
            input[static_cast<std::size_t>(n)] = (n % 16) - 7.5;
        for (int j = 0; j < N / 2; ++j) {
            trig[static_cast<std::size_t>(j)] = std::cos(2 * 3.14159265358979323846 * j / N);
            trig[static_cast<std::size_t>(N / 2 + j)] = std::sin(2 * 3.14159265358979323846 * j / N);
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Data d;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const fft::SpectrumText parsed = fft::ParseSpectrum(text);
    if (!parsed.bOk) {
        if (parsed.strError.empty())
            std::abort();
        return 0;
    }
    // Every bin of the file's rows (1024, or 513 for a half spectrum) names its line.
    if (parsed.nRows != N && parsed.nRows != N / 2 + 1)
        std::abort();
    for (int k = 0; k < parsed.nRows; ++k)
        if (parsed.line[static_cast<std::size_t>(k)] < 1)
            std::abort();
    const fft::Comparison c = fft::CompareSpectrum(d.input.data(), d.trig.data(), parsed);
    if (c.bOk) {
        std::array<bool, N> seen{};
        for (int k : c.worst) {
            if (k < 0 || k >= N || seen[static_cast<std::size_t>(k)])
                std::abort();
            seen[static_cast<std::size_t>(k)] = true;
        }
    } else if (c.strError.empty()) {
        std::abort();
    }
    return 0;
}
