#pragma once
// The renderer's outputs beside its pictures: the folder the data are read from, files
// written in one piece, standard output, and the texts it writes (the buffers, the steps and
// the step errors as CSV, the accuracy figures), every value with 17 significant digits, which
// always read back as the same double.

#include <string>

#include "fft/accuracy.h"
#include "fft/steperrors.h"
#include "inspect/network.h"
#include "inspect/stages.h"
#include "tools/render/options.h"

class CTavrelView;

namespace render {

// Whether two names mean the same file: the same file once links are followed (also to a
// file that is not there yet), or the same file on disk.
bool SameFile(const std::string& a, const std::string& b);
// Whether name is a device or a pipe (such as /dev/null or /dev/stdout): its name tells no
// kind of picture, and a PNG is written to it.
bool IsDeviceOrPipe(const std::string& name);

// Makes the data folder the current one, the output paths kept where they were; false, with
// the reason said, when the folder cannot be entered.
bool EnterDataFolder(Options& options);

// Says that something could not be written, in the words of form (a text of the catalog, '%1'
// the path), with the reason of err when not 0; false.
bool WriteFailed(const std::string& path, const char* form, int err);
// Writes text to path in one piece (a write that fails leaves an earlier file as it was); a
// failure is said in the words of form.
bool WriteText(const std::string& path, const std::string& text, const char* form);
// Writes text on standard output; false, with the reason said in the words of form, when it
// cannot.
bool PutText(const std::string& text, const char* form);

std::string BuffersAsCsv(const CTavrelView& view);
std::string StagesAsCsv(const inspect::Stages& stages);
// A small network's values at every step, with the same header as the stages.
std::string NetworkAsCsv(const inspect::Network& network);
std::string StepErrorsAsCsv(const fft::StepErrors& e);
// The accuracy figures and, after them, the accuracy certificate of the same data.
std::string AccuracyAsText(const fft::Accuracy& a, const fft::AccuracyCertificate& c);

} // namespace render
