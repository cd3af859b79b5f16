#pragma once
// The inputs whose spectra by the textbook loops are pinned in pinnedspectra.h: the shipped
// data and four hard cases, made from the shipped files and a fixed sequence of integers
// alone (no sine, cosine or other library function whose last bit may vary), so that the
// generator (pinnedspectra_gen.cpp) and the tests make the same bits on any machine.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pinned {

inline constexpr int kSize = 1024;
using Buffer = std::vector<double>;

// A data file as the program reads it: white-space-separated numbers in single precision,
// widened to double; an empty buffer if the file cannot be read whole.
inline Buffer ReadShipped(const std::string& path)
{
    Buffer b(kSize);
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        return {};
    for (double& v : b) {
        float x = 0.0F;
        if (std::fscanf(f, "%f", &x) != 1) {
            std::fclose(f);
            return {};
        }
        v = x;
    }
    std::fclose(f);
    return b;
}

// splitmix64 from a seed.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // In [-1, 1) with 53 significant bits.
    double Unit() { return static_cast<double>(static_cast<std::int64_t>(Next() >> 10) - (1LL << 53)) * 0x1p-53; }

private:
    std::uint64_t m_state;
};

inline double Nan(std::uint64_t payload, bool negative)
{
    return std::bit_cast<double>((negative ? 0xfff0000000000000ULL : 0x7ff0000000000000ULL) | payload);
}

struct Case {
    const char* name;
    Buffer input;
    Buffer table;
};

// The five cases, from the shipped files (input, table) as read.
inline std::vector<Case> Cases(const Buffer& shippedIn, const Buffer& shippedTri)
{
    std::vector<Case> cases;
    cases.push_back({"ShippedData", shippedIn, shippedTri});
    {
        // Any 64 bits in input and table: every exponent, NaNs and infinities.
        Sequence s(1);
        Buffer x(kSize);
        Buffer t(kSize);
        for (double& v : x)
            v = std::bit_cast<double>(s.Next());
        for (double& v : t)
            v = std::bit_cast<double>(s.Next());
        cases.push_back({"AnyBits", x, t});
    }
    {
        // Subnormal samples with the shipped table: every product and sum rounds to the
        // subnormal grid.
        Sequence s(2);
        Buffer x(kSize);
        for (double& v : x)
            v = s.Unit() * 0x1p-1040;
        cases.push_back({"Subnormals", x, shippedTri});
    }
    {
        // Zeros of both signs in input and table: which zero comes out depends on every
        // operation's operands and order.
        Buffer x(kSize);
        Buffer t(kSize);
        for (int n = 0; n < kSize; ++n) {
            x[static_cast<std::size_t>(n)] = (n * 7) % 3 == 0 ? -0.0 : 0.0;
            t[static_cast<std::size_t>(n)] = n % 5 == 0 ? 0.0 : -0.0;
        }
        cases.push_back({"SignedZeros", x, t});
    }
    {
        // The shipped input with NaNs of several payloads and signs (one signalling) and
        // infinities, and NaNs in the table where stages read it at different times.
        Buffer x = shippedIn;
        Buffer t = shippedTri;
        x[1] = Nan(0x8000000000011, false);
        x[513] = Nan(0x8000000000012, true);
        x[100] = Nan(0x0000000000005, false);
        x[3] = std::bit_cast<double>(0x7ff0000000000000ULL);
        t[1] = Nan(0x8000000000013, false);
        t[513] = Nan(0x8000000000014, true);
        t[256] = std::bit_cast<double>(0xfff0000000000000ULL);
        cases.push_back({"NanPayloads", x, t});
    }
    return cases;
}

// FNV-1a over the bit patterns of 1024 doubles.
inline std::uint64_t Fingerprint(const double* a)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (int n = 0; n < kSize; ++n) {
        const auto bits = std::bit_cast<std::uint64_t>(a[n]);
        for (int b = 0; b < 64; b += 8) {
            h ^= (bits >> b) & 0xff;
            h *= 0x100000001b3ULL;
        }
    }
    return h;
}

// The outputs whose bit patterns are pinned one by one, beside the fingerprints of all.
inline constexpr int kSampled[] = {0, 1, 3, 8, 63, 100, 511, 512, 513, 961, 1023};

} // namespace pinned
