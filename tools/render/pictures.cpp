#include "tools/render/pictures.h"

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
                                        const inspect::InspectionModel& model, const CStageSelection& selection)
{
    if (!options.compare.empty())
        return std::make_unique<CComparisonPicture>(model, CComparisonPicture::FirstBin(model));
    if (options.tableCheck)
        return std::make_unique<CTableCheckPicture>(model, CTableCheckPicture::FirstRow(model));
    if (options.stage >= 0)
        return std::make_unique<CStepSlidePicture>(model, options.stage, selection);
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

std::string CallsOf(const CPicture& picture)
{
    CRecordingDC dc;
    picture.Draw(&dc);
    return dc.ToText();
}

} // namespace render
