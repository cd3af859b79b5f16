// tavrel-datagen: writes the two data files that Tavrel ships in data/.
//
//   FloatingIn.txt   the input waveform: a 6000 Hz sine of amplitude 1 sampled at 97700 Hz,
//                    1024 samples, sample n on line n + 1
//   FloatingTri.txt  the trig table: cos(2*pi*j/1024) on line j + 1 and sin(2*pi*j/1024) on
//                    line 513 + j, for j = 0..511
//
// Every value is rounded to single precision, the precision in which the program reads it,
// and written with nine significant digits, so the file reads back to exactly that value.
// The table's values at multiples of a quarter turn come out exactly 0 and 1.
//
// Usage: tavrel-datagen [DIRECTORY]   (default: the current directory)

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

namespace {
constexpr int kSize = 1024;
constexpr double kSamplingRate = 97700.0;
constexpr double kFrequency = 6000.0;

// cos and sin of the angle 2*pi*j/1024, reduced to the first quadrant so that the quarter
// turns are exact and the four quadrants mirror each other bit for bit.
void TurnCosSin(int j, double& c, double& s)
{
    const int quadrant = (j / 256) % 4;
    const double a = 2.0 * std::numbers::pi * (j % 256) / kSize;
    const double ca = std::cos(a);
    const double sa = std::sin(a);
    switch (quadrant) {
    case 0: c = ca; s = sa; break;
    case 1: c = -sa; s = ca; break;
    case 2: c = -ca; s = -sa; break;
    default: c = sa; s = -ca; break;
    }
    c += 0.0;  // no negative zeros in the file
    s += 0.0;
}

bool WriteValues(const std::string& path, const double* values)
{
    std::FILE* fp = std::fopen(path.c_str(), "w");
    if (fp == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    for (int n = 0; n < kSize; ++n)
        std::fprintf(fp, "%.9g\n", static_cast<double>(static_cast<float>(values[n] + 0.0)) + 0.0);
    if (std::fclose(fp) != 0) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
        std::fprintf(argc > 2 ? stderr : stdout, "Usage: tavrel-datagen [DIRECTORY]\n"
                                                 "Writes FloatingIn.txt and FloatingTri.txt into DIRECTORY "
                                                 "(default: the current directory).\n");
        return argc > 2 ? 2 : 0;
    }
    const std::string dir = argc == 2 ? std::string(argv[1]) + "/" : std::string();

    double input[kSize];
    for (int n = 0; n < kSize; ++n)
        input[n] = std::sin(2.0 * std::numbers::pi * kFrequency * n / kSamplingRate);

    double table[kSize];
    for (int j = 0; j < kSize / 2; ++j)
        TurnCosSin(j, table[j], table[kSize / 2 + j]);

    const bool ok = WriteValues(dir + "FloatingIn.txt", input) && WriteValues(dir + "FloatingTri.txt", table);
    return ok ? 0 : 1;
}
