// A picture kept in an image and brought up to date only where a new paint differs from the
// kept one (framework/draw/keptdrawing.h) has the pixels of the new paint drawn afresh, every
// one of them: from every step to every other, in the whole and the tenfold view, with the
// fixed-point values and without, and for the pane of one selection after another's.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

#include "app/tavreldoc.h"
#include "framework/core/msgbox.h"
#include "framework/draw/dcnative.h"
#include "framework/draw/keptdrawing.h"
#include "inspect/fixedfigures.h"
#include "tests/graph/spectrum_pixels.h"
#include "view/selectionpane.h"
#include "view/steppicture.h"
#include "view/tavrelview.h"

namespace {

using Draw = std::function<void(CDC*)>;

// The picture kept in an image, as the stages window keeps it.
class Kept {
public:
    Kept(int cx, int cy) : m_image(cx, cy, QImage::Format_RGB32) {}

    // Draws the picture whole.
    void DrawWhole(const Draw& draw)
    {
        m_drawn.Record(&m_image, m_image.size(), draw);
        m_image.fill(Qt::white);
        QPainter painter(&m_image);
        Replay(painter, m_drawn, m_image.rect());
    }
    // Draws again what changed for draw; how much of the picture that was.
    double Update(const Draw& draw)
    {
        afx::KeptDrawing next;
        next.Record(&m_image, m_image.size(), draw);
        const std::vector<QRect> changed = next.DifferencesFrom(m_drawn);
        QPainter painter(&m_image);
        double area = 0;
        for (const QRect& r : changed) {
            painter.setClipRect(r);
            painter.fillRect(r, Qt::white);
            Replay(painter, next, r);
            area += 1.0 * r.width() * r.height();
        }
        m_drawn = std::move(next);
        return area / (m_image.width() * m_image.height());
    }
    // The pixels that differ from draw's drawn afresh, as an image context draws it.
    int DifferFrom(const Draw& draw) const
    {
        QImage afresh(m_image.size(), QImage::Format_RGB32);
        afresh.fill(Qt::white);
        {
            QPainter painter(&afresh);
            CDC dc;
            CDCSurface surface;
            afx::AttachPainter(dc, surface, &painter, afresh.size());
            draw(&dc);
            afx::DetachPainter(dc);
        }
        if (afresh == m_image)
            return 0;
        int differ = 0;
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                differ += afresh.pixel(x, y) != m_image.pixel(x, y) ? 1 : 0;
        return differ;
    }

private:
    static void Replay(QPainter& painter, const afx::KeptDrawing& drawing, const QRect& area)
    {
        CDC dc;
        CDCSurface surface;
        afx::AttachPainter(dc, surface, &painter, drawing.Size());
        drawing.Replay(&dc, area);
        afx::DetachPainter(dc);
    }

    QImage m_image;
    afx::KeptDrawing m_drawn;
};

class KeptDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetMessageSink([](const CString& text, UINT) {
            ADD_FAILURE() << text.GetString();
            return IDOK;
        });
        doc.AddView(&view);
        graphtest::ShowShippedSpectrum(view);
        model.Load(view.m_dInput, view.m_dTrig, view.m_dSamplingRate);
        ASSERT_TRUE(model.IsLoaded());
    }
    void TearDown() override { AfxSetMessageSink({}); }

    CTavrelDoc doc;
    CTavrelView view;
    inspect::InspectionModel model;
};

TEST_F(KeptDrawing, FromEveryStepToEveryOtherThePixelsAreThoseOfTheStepDrawnAfresh)
{
    const CStageSelection none;
    const inspect::FixedFigures fixed = inspect::ComputeFixedFigures(model, fft::FixedChoice{});
    for (const bool tenfold : {false, true})
        for (const inspect::FixedFigures* pFixed : {static_cast<const inspect::FixedFigures*>(nullptr), &fixed}) {
            SCOPED_TRACE(std::string(tenfold ? "tenfold" : "whole") + (pFixed != nullptr ? ", fixed point" : ""));
            model.SetDisplay(tenfold);
            const auto step = [&](int s) -> Draw {
                return [&, s](CDC* pDC) { CStepPicture(model, s, none, pFixed).DrawStep(pDC); };
            };
            Kept kept(CStepPicture::kWidth, CStepPicture::kHeight);
            kept.DrawWhole(step(0));
            ASSERT_EQ(kept.DifferFrom(step(0)), 0);
            // Every step after every other, each once: 0 1 0 2 0 3 ... 1 2 1 3 ... and back.
            for (int a = 0; a < CFftStages::kSteps; ++a)
                for (int b = 0; b < CFftStages::kSteps; ++b) {
                    if (a == b)
                        continue;
                    SCOPED_TRACE(std::to_string(a) + " to " + std::to_string(b));
                    kept.Update(step(a));
                    const double area = kept.Update(step(b));
                    EXPECT_LT(area, 0.75);
                    ASSERT_EQ(kept.DifferFrom(step(b)), 0);
                }
            // The same step again draws nothing.
            kept.Update(step(4));
            EXPECT_EQ(kept.Update(step(4)), 0.0);
        }
}

TEST_F(KeptDrawing, ThePaneOfOneSelectionAfterAnothersIsThePaneDrawnAfresh)
{
    struct Pick {
        int step;
        int index;
    };
    const std::vector<Pick> picks = {{3, 37}, {3, 38}, {3, 1023}, {10, 0}, {10, 511}, {0, 5}, {7, 700}, {1, 1}};
    const auto pane = [&](const Pick& p) -> Draw {
        return [&, p](CDC* pDC) {
            CStageSelection selection;
            selection.Select(p.step, p.index);
            selection.DrawPane(pDC, model);
        };
    };
    Kept kept(CStageSelection::kPaneWidth, CStageSelection::kPaneHeight);
    kept.DrawWhole(pane(picks.front()));
    for (const Pick& p : picks) {
        SCOPED_TRACE(std::to_string(p.step) + ":" + std::to_string(p.index));
        kept.Update(pane(p));
        EXPECT_EQ(kept.DifferFrom(pane(p)), 0);
    }
}

} // namespace
