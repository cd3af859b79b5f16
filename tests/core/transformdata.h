#pragma once
// The data the transform's tests feed it: the shipped files as the reader reads them, the
// trig table computed in double precision, and random buffers of 1024 values.

#include <bit>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/core/coretest.h"
#include "view/tavrelview.h"

namespace coretest {

using Buffer = std::vector<double>;

// The three outputs of one transform.
struct Spectrum {
    Buffer re = Buffer(FFT_SIZE);
    Buffer im = Buffer(FFT_SIZE);
    Buffer pw = Buffer(FFT_SIZE);
};

// A shipped data file of data/, read by the view's reader (which must show no box).
inline Buffer ShippedFile(const char* name)
{
    Buffer b(FFT_SIZE);
    const BoxRecorder recorder;
    CTavrelView view;
    view.ReadDataFile((SourceDir() / "data" / name).string().c_str(), b.data());
    EXPECT_TRUE(recorder.boxes().empty()) << "data/" << name << " could not be read";
    return b;
}

// The trig table of the data file's layout in double precision: cos in the left half, sign
// times sin in the right (sign -1 gives the table of the usual forward transform).
inline Buffer TrigTable(double sign = 1.0)
{
    Buffer t(FFT_SIZE);
    for (int j = 0; j < FFT_SIZE / 2; ++j) {
        const double angle = 2.0 * std::numbers::pi * j / FFT_SIZE;
        t[static_cast<std::size_t>(j)] = std::cos(angle);
        t[static_cast<std::size_t>(FFT_SIZE / 2 + j)] = sign * std::sin(angle);
    }
    return t;
}

// Values drawn evenly from [lo, hi), the same for the same seed.
inline Buffer UniformBuffer(unsigned seed, double lo, double hi)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> dist(lo, hi);
    Buffer b(FFT_SIZE);
    for (double& v : b)
        v = dist(gen);
    return b;
}

// Any 64 bits: every exponent, both signs, now and then a NaN or an infinity.
inline Buffer RandomBits(unsigned seed)
{
    std::mt19937_64 gen(seed);
    Buffer b(FFT_SIZE);
    for (double& v : b)
        v = std::bit_cast<double>(gen());
    return b;
}

} // namespace coretest
