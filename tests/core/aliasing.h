#pragma once
// The one table of outputs laid over the inputs' storage, for every test of the transform's
// contract that outputs may share storage with the inputs: each row names which of the real,
// imaginary and power outputs are written into the input or the table instead of an array of
// their own. The results must be those of separate arrays, bit for bit.

#include <vector>

namespace coretest {

struct InputAliasing {
    enum Over { own, input, table };
    const char* name;
    Over re, im, pw;
};

inline constexpr InputAliasing kInputAliasings[] = {
    // clang-format off
    {"RealOverInput",               InputAliasing::input, InputAliasing::own,   InputAliasing::own},
    {"RealOverTable",               InputAliasing::table, InputAliasing::own,   InputAliasing::own},
    {"ImagOverTable",               InputAliasing::own,   InputAliasing::table, InputAliasing::own},
    {"PowerOverTable",              InputAliasing::own,   InputAliasing::own,   InputAliasing::table},
    {"PowerOverInputRealOverTable", InputAliasing::table, InputAliasing::own,   InputAliasing::input},
    {"RealOverInputPowerOverTable", InputAliasing::input, InputAliasing::own,   InputAliasing::table},
    // clang-format on
};

// Where an output goes under an aliasing: its own array, the input or the table.
inline double* OutputOf(InputAliasing::Over over, std::vector<double>& own, std::vector<double>& input,
                        std::vector<double>& table)
{
    switch (over) {
    case InputAliasing::input: return input.data();
    case InputAliasing::table: return table.data();
    case InputAliasing::own: break;
    }
    return own.data();
}

} // namespace coretest
