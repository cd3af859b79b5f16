/*
 * Chooses the one picture the options ask for, writes it to a file and lists its drawing calls as
 * text. ChoosePicture returns a picture the caller owns; WritePicture draws it into a file context
 * sized by the options, and CallsOf draws it into a recording context instead. NetworkChoice turns
 * the options into the value that ChoosePicture takes for a small network.
 */
#include "tools/render/pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/draw/filedc.h"
#include "framework/draw/look.h"
#include "framework/draw/recordingdc.h"
#include "plot/plotbox.h"
#include "tools/render/outputs.h"
#include "view/comparisonpicture.h"
#include "view/screenpicture.h"
#include "view/steppicture.h"
#include "view/tablecheckpicture.h"
#include "view/tavrelview.h"

namespace render {

std::unique_ptr<CPicture> ChoosePicture(const Options& options, CTavrelView& view,
                                        const inspect::InspectionModel& model, const CStageSelection& selection,
                                        const CNetworkChoice& network)
{
    // The order of these tests is the precedence when several options are set. The network comes
    // before the stage because the two combine: NetworkChoice has already turned the stage into
    // the network's progress.
    if (options.networkSize > 0)
        return std::make_unique<CNetworkPicture>(model, network);
    if (!options.compare.empty())
        return std::make_unique<CComparisonPicture>(model, CComparisonPicture::FirstBin(model));
    if (options.tableCheck)
        return std::make_unique<CTableCheckPicture>(model, CTableCheckPicture::FirstRow(model));
    // Step 0 is a valid choice, so only a negative number means that no step was asked for.
    if (options.stage >= 0)
        return std::make_unique<CStepSlidePicture>(model, options.stage, selection);
    return std::make_unique<CScreenPicture>(view);
}

namespace {
constexpr const char* kPictureNotWritten = "'%1' に絵を書けません";
} // namespace

bool WritePicture(const CPicture& picture, CTavrelView& view, const std::string& path, const Options& options)
{
    CFileDC dc;
    const CFileDC::Kind kind = CFileDC::KindOf(path.c_str()) == CFileDC::Kind::unknown && IsDeviceOrPipe(path)
                                   ? CFileDC::Kind::png
                                   : CFileDC::Kind::unknown;
    const int cx = picture.GetWidth();
    const int cy = picture.GetHeight();
    int width = cx;
    int height = cy;
    // A given size wins over the lecture enlargement; only the width is tested, and the height is
    // taken along with it.
    if (options.width > 0) {
        width = options.width;
        height = options.height;
    } else if (options.lecture) {
        width = static_cast<int>(cx * CPictureLook::kLectureMagnify);
        height = static_cast<int>(cy * CPictureLook::kLectureMagnify);
    }
    if (!dc.CreateFitted(path.c_str(), cx, cy, width, height, kind))
        return WriteFailed(path, kPictureNotWritten, dc.GetError());
    view.OnPrepareDC(&dc, nullptr);
    if (options.lecture) {
        // The units a line of kLecturePixels takes at the scale the picture is drawn at.
        const double scale = std::min(static_cast<double>(width) / cx, static_cast<double>(height) / cy);
        // The smaller ratio counts: a 1200 by 650 picture written at 2400 by 975 has ratios 2 and
        // 1.5, so the scale is 1.5.
        CLectureDC lecture(&dc, CPictureLook::LectureUnits(scale), plot::kGridColor);
        picture.Draw(&lecture);
    } else {
        picture.Draw(&dc);
    }
    // Closing can fail too, so success is reported only after it.
    if (!dc.Close())
        return WriteFailed(path, kPictureNotWritten, dc.GetError());
    return true;
}

CNetworkChoice NetworkChoice(const Options& options)
{
    CNetworkChoice c;
    c.size = options.networkSize > 0 ? options.networkSize : 8;
    c.input = options.networkGroup >= 0 ? inspect::Network::Input::group : inspect::Network::Input::own;
    c.group = std::max(0, options.networkGroup);
    // Each step counts for size / 2 units of progress: size 8 at step 3 gives 3 * 8 / 2 = 12.
    // Without a step it is -1, which stays distinct from step 0.
    c.progress = options.stage >= 0 ? options.stage * c.size / 2 : -1;
    return c;
}

std::string CallsOf(const CPicture& picture)
{
    // No size, lecture look or view preparation enters here, so the text holds the calls in the
    // picture's own units.
    CRecordingDC dc;
    picture.Draw(&dc);
    return dc.ToText();
}

} // namespace render
