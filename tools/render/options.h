#pragma once
// The renderer's command line: the options as a table, read into Options, and the checks
// that a command line must pass before anything is done (each output named once and to a
// file of its own, what each option needs).

#include <string>
#include <vector>

#include "fft/fixedpoint.h"
#include "framework/core/cstring.h"

namespace render {

inline constexpr const char* kName = "tavrel-render";

inline constexpr int kExitOk = 0;
inline constexpr int kExitWarning = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitWriteFailed = 3;

struct Options {
    std::vector<UINT> commands;
    std::string picture;
    std::string csv;
    std::string calls;
    int stage{-1}; // the step to draw, or -1 for the view's screen
    std::string stagesCsv;
    std::string stepErrors;
    bool accuracy{false};
    bool tableReport{false};
    bool tableCheck{false};    // -o and --calls draw the table check
    std::string compare;       // the other transform's spectrum file
    std::string compareFormat; // --compare-format: its numbers' format (q15, q31, float), or empty
    int select{-1};            // the position to mark on the step drawn, or -1
    int explainStep{-1};       // the value to explain, or -1
    int explainIndex{-1};
    std::string dataFolder;
    int networkSize{0};   // --small-n N: the small network of N points, or 0
    int networkGroup{-1}; // --group G: its group of the 1024-point transform, or -1 for its own
    bool networkGroupGiven{false};
    std::string check; // --check FILE: hand-worked values of the network to check
    bool fixed{false}; // --fixed: the fixed-point transform's stage figures
    fft::FixedChoice fixedChoice;
    std::string fixedCsv; // its working arrays as integers
    bool fixedScaleGiven{false};
    int width{0}; // --size WxH: the picture fitted to that many pixels, or 0 for its own size
    int height{0};
    bool lecture{false}; // --lecture: 1.5 times as large, traces at least 3 pixels wide
};

// Reads the command line into options; returns -1 to go on, else the exit status (the help
// and the version are written here, a wrong command line is said on standard error).
int ParseArguments(int argc, char** argv, Options& options);

// Says on standard error what is wrong with the command line; returns kExitUsage.
int UsageError(const std::string& message);

} // namespace render
