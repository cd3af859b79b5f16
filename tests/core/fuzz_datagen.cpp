// Feeds the data generator's command line arbitrary words (the input split at each newline,
// so that an empty line is an empty word). Whatever they are, reading them must return: a
// refusal says why; settings that are accepted are valid, their samples are made, finite in
// single precision when the synthesis says they fit, and the options written for them read
// back to the same settings and the same bytes.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fft/signaldesign.h"
#include "tools/datagen_cmdline.h"

namespace {
std::vector<std::string> Lines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    return words;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    datagen::Arguments parsed;
    std::string error;
    if (!datagen::ParseArguments(Lines(data, size), parsed, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (!error.empty())
        std::abort();
    if (parsed.help || parsed.version)
        return 0;
    const sigdesign::Settings& s = parsed.settings;
    if (!sigdesign::Check(s).empty())
        std::abort();

    double samples[sigdesign::kSize];
    const bool fits = sigdesign::Synthesize(s, samples);
    for (const double v : samples)
        if (fits && (!std::isfinite(v) || static_cast<double>(static_cast<float>(v)) != v))
            std::abort();
    double table[sigdesign::kSize];
    sigdesign::MakeTable(s, table);
    for (const double v : table)
        if (!std::isfinite(v))
            std::abort();

    // The line the designer would show for these settings makes the same files: the same
    // settings, but for the seed of a noise of RMS 0, which the line leaves out.
    datagen::Arguments again;
    if (!datagen::ParseArguments(Words(datagen::CommandOptions(s)), again, error))
        std::abort();
    sigdesign::Settings want = s;
    if (want.noiseRms == 0.0 && want.moreNoise.empty())
        want.noiseSeed = again.settings.noiseSeed;
    if (!(again.settings == want))
        std::abort();
    double samplesAgain[sigdesign::kSize];
    double tableAgain[sigdesign::kSize];
    if (sigdesign::Synthesize(again.settings, samplesAgain) != fits)
        std::abort();
    sigdesign::MakeTable(again.settings, tableAgain);
    if (std::memcmp(samples, samplesAgain, sizeof samples) != 0 || std::memcmp(table, tableAgain, sizeof table) != 0)
        std::abort();
    return 0;
}
