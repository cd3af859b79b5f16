#include "tools/render/pictures.h"

#include <algorithm>

#include "framework/draw/filedc.h"
#include "framework/draw/recordingdc.h"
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
    if (options.networkSize > 0)
        return std::make_unique<CNetworkPicture>(model, network);
    if (!options.compare.empty())
        return std::make_unique<CComparisonPicture>(model, CComparisonPicture::FirstBin(model));
    if (options.tableCheck)
        return std::make_unique<CTableCheckPicture>(model, CTableCheckPicture::FirstRow(model));
    if (options.stage >= 0)
        return std::make_unique<CStepPicture>(model, options.stage, selection);
    return std::make_unique<CScreenPicture>(view);
}

bool WritePicture(const CPicture& picture, CTavrelView& view, const std::string& path)
{
    CFileDC dc;
    const CFileDC::Kind kind = CFileDC::KindOf(path.c_str()) == CFileDC::Kind::unknown && IsDeviceOrPipe(path)
                                   ? CFileDC::Kind::png
                                   : CFileDC::Kind::unknown;
    if (!dc.Create(path.c_str(), picture.GetWidth(), picture.GetHeight(), kind))
        return WriteFailed(path, "the picture", dc.GetError());
    view.OnPrepareDC(&dc, nullptr);
    picture.Draw(&dc);
    if (!dc.Close())
        return WriteFailed(path, "the picture", dc.GetError());
    return true;
}

CNetworkChoice NetworkChoice(const Options& options)
{
    CNetworkChoice c;
    c.size = options.networkSize > 0 ? options.networkSize : 8;
    c.input = options.networkGroup >= 0 ? inspect::Network::Input::group : inspect::Network::Input::own;
    c.group = std::max(0, options.networkGroup);
    c.progress = options.stage >= 0 ? options.stage * c.size / 2 : -1;
    return c;
}

std::string CallsOf(const CPicture& picture)
{
    CRecordingDC dc;
    picture.Draw(&dc);
    return dc.ToText();
}

} // namespace render
