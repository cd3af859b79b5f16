// Writes pinnedspectra.h: the textbook loops' spectra of the cases of pinnedcases.h, as bit
// patterns. Not part of the build: it was run once, by hand, with the loops compiled without
// optimisation, and its output checked in, so that the tests hold the loops of every build to
// bits that no build flag of theirs made:
//
//   g++ -std=c++20 -O0 -ffp-contract=off -I. tests/core/pinnedspectra_gen.cpp \
//       fft/fftreference.cpp -o pinnedspectra_gen
//   ./pinnedspectra_gen data > tests/core/pinnedspectra.h
//
// (clang++ -O0 gives the same file.)

#include <cinttypes>
#include <cstdio>
#include <string>

#include "tests/core/pinnedcases.h"
#include "fft/fftreference.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pinnedspectra_gen DATA-FOLDER\n");
        return 2;
    }
    const std::string data = argv[1];
    const pinned::Buffer in = pinned::ReadShipped(data + "/FloatingIn.txt");
    const pinned::Buffer tri = pinned::ReadShipped(data + "/FloatingTri.txt");
    if (in.empty() || tri.empty()) {
        std::fprintf(stderr, "pinnedspectra_gen: cannot read the data files in %s\n", data.c_str());
        return 1;
    }
    std::printf("#pragma once\n"
                "// Written by pinnedspectra_gen.cpp (see there): the textbook loops' spectra of the cases\n"
                "// of pinnedcases.h, compiled without optimisation. Do not edit.\n\n"
                "#include <cstdint>\n\n"
                "namespace pinned {\n\n"
                "// clang-format off\n"
                "struct PinnedSpectrum {\n"
                "    const char* name;\n"
                "    std::uint64_t fingerprint[3];   // real, imaginary, power (Fingerprint)\n"
                "    std::uint64_t sampled[3][%zu]; // the bits at kSampled\n"
                "};\n\n"
                "inline constexpr PinnedSpectrum kPinned[] = {\n",
                sizeof pinned::kSampled / sizeof pinned::kSampled[0]);
    for (const pinned::Case& c : pinned::Cases(in, tri)) {
        pinned::Buffer out[3] = {pinned::Buffer(pinned::kSize), pinned::Buffer(pinned::kSize),
                                 pinned::Buffer(pinned::kSize)};
        fft::ReferenceFft(c.input.data(), c.table.data(), out[0].data(), out[1].data(), out[2].data());
        std::printf("    {\"%s\",\n     {0x%016" PRIx64 "ULL, 0x%016" PRIx64 "ULL, 0x%016" PRIx64 "ULL},\n     {",
                    c.name, pinned::Fingerprint(out[0].data()), pinned::Fingerprint(out[1].data()),
                    pinned::Fingerprint(out[2].data()));
        for (int part = 0; part < 3; ++part) {
            std::printf(part == 0 ? "{" : ",\n      {");
            bool first = true;
            for (const int k : pinned::kSampled) {
                std::printf("%s0x%016" PRIx64 "ULL", first ? "" : ", ",
                            std::bit_cast<std::uint64_t>(out[part][static_cast<std::size_t>(k)]));
                first = false;
            }
            std::printf("}");
        }
        std::printf("}},\n");
    }
    std::printf("};\n// clang-format on\n\n} // namespace pinned\n");
    return 0;
}
