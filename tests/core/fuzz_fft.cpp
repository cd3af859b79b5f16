// Feeds every path of the transform engine arbitrary bytes as input samples and trig table,
// repeated to fill both, and requires the very bits of the textbook loops from each path
// the processor can run: NaNs of any payload, infinities, subnormals and signed zeros alike.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fft/fftengine.h"
#include "fft/fftreference.h"

namespace {

constexpr int N = fft::kSize;

struct Buffers {
    double input[N];
    double trig[N];
    double re[N];
    double im[N];
    double pw[N];
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static Buffers want;
    static Buffers got;
    // Input first, table next: 2 * N doubles of bytes, the given ones over and over.
    unsigned char bytes[sizeof want.input + sizeof want.trig];
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = data[i % size];
    std::memcpy(want.input, bytes, sizeof want.input);
    std::memcpy(want.trig, bytes + sizeof want.input, sizeof want.trig);
    fft::ReferenceFft(want.input, want.trig, want.re, want.im, want.pw);

    for (const fft::Path path : fft::AvailablePaths()) {
        std::memcpy(got.input, want.input, sizeof got.input);
        std::memcpy(got.trig, want.trig, sizeof got.trig);
        fft::EngineFft(path, got.input, got.trig, got.re, got.im, got.pw);
        if (std::memcmp(got.re, want.re, sizeof got.re) != 0 || std::memcmp(got.im, want.im, sizeof got.im) != 0 ||
            std::memcmp(got.pw, want.pw, sizeof got.pw) != 0) {
            std::fprintf(stderr, "the %s path differs from the textbook loops\n", fft::PathName(path));
            std::abort();
        }
        if (std::memcmp(got.input, want.input, sizeof got.input) != 0 ||
            std::memcmp(got.trig, want.trig, sizeof got.trig) != 0) {
            std::fprintf(stderr, "the %s path changed its inputs\n", fft::PathName(path));
            std::abort();
        }
    }
    return 0;
}
