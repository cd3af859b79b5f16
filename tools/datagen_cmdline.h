#pragma once
// The data generator's command line (tavrel-datagen): the words after the program's name
// read into the signal designer's settings and the target folder, the options that make the
// generator write the files of given settings (the line the program's designer shows), and
// the help and version texts. Plain C++ over the signal designer's numbers
// (fft/signaldesign.h) alone, so that the generator, the designer, the tests and the fuzzer
// all read the same line. Its texts are Japanese, the program's own language, and come in the
// program's language through the transform's translation (fft/words.h), which the generator
// sets to the framework's catalog.

#include <string>
#include <vector>

#include "fft/signaldesign.h"

namespace datagen {

// The command line, word by word after the program's name. Parsing fills settings and folder
// (empty: the current one), or sets help or version; FALSE with the reason in error.
//
// Options that add to the signal add when repeated (--tone, --cos-tone, --offset, --noise,
// --impulse); those that choose one thing (--window, --table, the folder) are given once.
// A word "--" ends the options: the next word is the folder, whatever it starts with.
struct Arguments {
    sigdesign::Settings settings;
    std::string folder;
    bool help{false};
    bool version{false};
};
bool ParseArguments(const std::vector<std::string>& args, Arguments& out, std::string& error);
// The options that make the generator write the files of these settings, as one line
// ("--tone 6000 --table shipped"); its numbers read back to the same doubles.
std::string CommandOptions(const sigdesign::Settings& s);
// The generator's help text, in the program's language.
std::string UsageText();
// Its version, in the form the program's other commands print it.
std::string VersionText();

} // namespace datagen
