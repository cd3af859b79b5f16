#include "tools/render/pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/draw/filedc.h"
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
    if (options.networkSize > 0)
        return std::make_unique<CNetworkPicture>(model, network);
    if (!options.compare.empty())
        return std::make_unique<CComparisonPicture>(model, CComparisonPicture::FirstBin(model));
    if (options.tableCheck)
        return std::make_unique<CTableCheckPicture>(model, CTableCheckPicture::FirstRow(model));
    if (options.stage >= 0)
        return std::make_unique<CStepSlidePicture>(model, options.stage, selection);
    return std::make_unique<CScreenPicture>(view);
}

namespace {
// The lecture look's context: it draws on another one, every pen the drawing selects made at
// least nMinWidth units wide (the grid's excepted, which stays fine behind the traces).
class CLectureDC final : public CDC {
public:
    CLectureDC(CDC* pTarget, int nMinWidth) : m_pTarget(pTarget), m_nMinWidth(nMinWidth) { SelectThick(m_pPen); }
    ~CLectureDC() override
    {
        m_pTarget->SelectObject(m_pTargetPen);
        for (std::unique_ptr<CPen>& pen : m_pens)
            pen->DeleteObject();
    }
    CLectureDC(const CLectureDC&) = delete;
    CLectureDC& operator=(const CLectureDC&) = delete;

    BOOL TextOut(int x, int y, const CString& str) override { return m_pTarget->TextOut(x, y, str); }
    CPoint MoveTo(int x, int y) override { return m_pTarget->MoveTo(x, y); }
    BOOL LineTo(int x, int y) override { return m_pTarget->LineTo(x, y); }
    CPen* SelectObject(CPen* pPen) override
    {
        if (pPen == nullptr)
            return nullptr;
        CPen* pOld = m_pPen;
        m_pPen = pPen;
        SelectThick(pPen);
        return pOld;
    }

private:
    void SelectThick(const CPen* pPen)
    {
        const bool grid = pPen->m_crColor == plot::kGridColor;
        auto thick = std::make_unique<CPen>(PS_SOLID, grid ? pPen->m_nWidth : std::max(pPen->m_nWidth, m_nMinWidth),
                                            pPen->m_crColor);
        CPen* pOld = m_pTarget->SelectObject(thick.get());
        if (m_pTargetPen == nullptr)
            m_pTargetPen = pOld;
        // The pens made stay until the end: a drawing may select a pen again that it had before.
        m_pens.push_back(std::move(thick));
    }

    CDC* m_pTarget;
    int m_nMinWidth;
    CPen* m_pTargetPen{nullptr};
    std::vector<std::unique_ptr<CPen>> m_pens;
};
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
    if (options.width > 0) {
        width = options.width;
        height = options.height;
    } else if (options.lecture) {
        width = cx * 3 / 2;
        height = cy * 3 / 2;
    }
    if (!dc.CreateFitted(path.c_str(), cx, cy, width, height, kind))
        return WriteFailed(path, kPictureNotWritten, dc.GetError());
    view.OnPrepareDC(&dc, nullptr);
    if (options.lecture) {
        // The units a line of kLecturePixels takes at the scale the picture is drawn at.
        const double scale = std::min(static_cast<double>(width) / cx, static_cast<double>(height) / cy);
        const int units = std::max(1, static_cast<int>(std::ceil(kLecturePixels / scale)));
        CLectureDC lecture(&dc, units);
        picture.Draw(&lecture);
    } else {
        picture.Draw(&dc);
    }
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
