#pragma once
// The data the transform's tests feed it: the shipped files, the trig table computed in
// double precision, and random buffers of 1024 values. Plain C++ and the transform alone;
// the shipped files as the program's own reader reads them are in shippeddata.h.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fft/fftreference.h"
#include "tests/core/pinnedcases.h"

namespace coretest {

using Buffer = std::vector<double>;

// The three outputs of one transform.
struct Spectrum {
    Buffer re = Buffer(fft::kSize);
    Buffer im = Buffer(fft::kSize);
    Buffer pw = Buffer(fft::kSize);
};

// A shipped data file of data/, as the program reads it (single precision widened to
// double), without the program: for the tests of the transform alone.
inline Buffer ShippedData(const char* name)
{
    const char* dir = std::getenv("TAVREL_SOURCE_DIR");
    const std::string top = dir != nullptr ? dir : TAVREL_SOURCE_DIR;
    Buffer b = pinned::ReadShipped(top + "/data/" + name);
    EXPECT_EQ(b.size(), static_cast<std::size_t>(fft::kSize)) << "data/" << name << " could not be read";
    return b;
}

// The trig table of the data file's layout in double precision: cos in the left half, sign
// times sin in the right (sign -1 gives the table of the usual forward transform).
inline Buffer TrigTable(double sign = 1.0)
{
    Buffer t(fft::kSize);
    for (int j = 0; j < fft::kSize / 2; ++j) {
        const double angle = 2.0 * std::numbers::pi * j / fft::kSize;
        t[static_cast<std::size_t>(j)] = std::cos(angle);
        t[static_cast<std::size_t>(fft::kSize / 2 + j)] = sign * std::sin(angle);
    }
    return t;
}

// Values drawn evenly from [lo, hi), the same for the same seed.
inline Buffer UniformBuffer(unsigned seed, double lo, double hi)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> dist(lo, hi);
    Buffer b(fft::kSize);
    for (double& v : b)
        v = dist(gen);
    return b;
}

// Any 64 bits: every exponent, both signs, now and then a NaN or an infinity.
inline Buffer RandomBits(unsigned seed)
{
    std::mt19937_64 gen(seed);
    Buffer b(fft::kSize);
    for (double& v : b)
        v = std::bit_cast<double>(gen());
    return b;
}

} // namespace coretest
