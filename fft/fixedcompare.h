#pragma once
// A device's fixed-point spectrum (a file of q15 or q31 integers, fft/compare.h) matched bit for
// bit against the fixed-point butterflies (fft/fixedpoint.h) of the same input and table.
//
// The choices searched, in this order, each with the products rounded then truncated and, for
// each, the sums saturating then wrapping (the input at the default scale 2^F):
//   the schedules all (a halving at every stage), none, then the first k stages halving and the
//   last k stages halving for k = 1 ... 9.
// Of those under which every row of the file equals the emulation's output, the first is named;
// when none does, the nearest (the least largest difference, then the fewest rows differing).
// A row's difference is the larger of |file - emulation| of its real and its imaginary part, in
// LSB (units of the format's last bit).
//
// Plain C++ with no drawing and no framework, so that its tests link it alone.

#include <array>
#include <cstdint>
#include <string>

#include "fft/compare.h"
#include "fft/fixedpoint.h"

namespace fft {

struct FixedMatch {
    bool bExact{false};   // every row matches under choice
    FixedChoice choice{}; // the first choice that matches, or the nearest
    int nMatching{0};     // how many of the choices searched match
    int nSearched{0};     // how many were searched
    std::int64_t nLargestLsb{0};
    int nRowsDiffering{0};
    int nRows{kSize};
    std::array<std::int64_t, kSize> lsb{};            // per row of the file
    std::array<std::int64_t, kSize> emuRe{}, emuIm{}; // the emulation's output under choice
};

// The choice in the renderer's words, as --fixed takes it: "q15:all:round:sat", the schedule
// all, none or ten digits.
std::string FixedChoiceWords(const FixedChoice& choice);

// Matches the integer spectrum other (its format q15 or q31) against the fixed-point transform
// of pInput with the table pTrig.
FixedMatch MatchFixed(const double* pInput, const double* pTrig, const SpectrumText& other);

// The file's integers brought back to the transform's units under choice (value v stands for
// v * 2^a / scale, a the halvings of the schedule): a floating-point text that the comparison
// of fft/compare.h takes as it stands.
SpectrumText IntegersInUnits(const SpectrumText& other, const FixedChoice& choice);

} // namespace fft
