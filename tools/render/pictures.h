#pragma once
// The renderer's pictures: what -o and --calls draw, through the same composer as the window
// that shows it (view/picture.h), so that the file is the picture that window saves.

#include <memory>
#include <string>

#include "framework/draw/look.h"
#include "inspect/model.h"
#include "tools/render/options.h"
#include "view/networkpicture.h"
#include "view/picture.h"
#include "view/selectionpane.h"

class CTavrelView;

namespace render {

// The picture the options ask for: the comparison at the bin of the largest difference (with
// --compare), the table check at its worst row (with --table-check), step N as the stages
// window shows and saves it, with the marks of selection and the pane of its explanation and
// tree under it (with --stage N), else the main window's screen.
std::unique_ptr<CPicture> ChoosePicture(const Options& options, CTavrelView& view,
                                        const inspect::InspectionModel& model, const CStageSelection& selection,
                                        const CNetworkChoice& network);

// The network that --small-n, --group and --stage choose.
CNetworkChoice NetworkChoice(const Options& options);

// Writes picture to path as PNG, SVG or PDF by its name's extension (PNG to a device or a
// pipe): at its own size, fitted to --size, and in the lecture look with --lecture (half as
// large again unless --size says the size; every line but the grid's at least
// kLecturePixels wide). False, with the reason said, when it cannot be written.
inline constexpr int kLecturePixels = CPictureLook::kLecturePixels;
bool WritePicture(const CPicture& picture, CTavrelView& view, const std::string& path, const Options& options);

// The picture's drawing calls, one a line.
std::string CallsOf(const CPicture& picture);

} // namespace render
