#pragma once
// CFixedWnd: the window that FFT > fixed point opens beside the main window. It shows the
// same butterflies in fixed point stage by stage (CFixedPage) for one choice: the slider or
// spin box holds the stages that halve as a ten-bit number (the highest bit stage 1; 1023,
// every stage, at first), and with the picture in focus Q switches q15 and q31, R rounding
// and truncation, W saturation and wrapping. The page can be saved as an image. It reads the
// inspection model, which tells it of every load, and computes its figures once per change
// of the data or of the choice; while it is hidden it computes nothing, and catches up when it
// is opened again.

#include <optional>

#include "framework/window/picturewnd.h"
#include "inspect/fixedfigures.h"
#include "inspect/model.h"

class CFixedWnd : public CPictureWnd, private inspect::ModelObserver {
    DECLARE_DYNAMIC(CFixedWnd)
public:
    static constexpr int kAllStages = (1 << fft::kStages) - 1;

    explicit CFixedWnd(const inspect::InspectionModel& model);
    ~CFixedWnd() override;

    // Makes the window beside pOwner the first time, brings it up to date and shows it.
    void Open(CWnd* pOwner);

    const fft::FixedChoice& GetChoice() const { return m_choice; }
    // The figures shown, or null while nothing is loaded.
    const inspect::FixedFigures* GetFigures() const { return m_figures ? &*m_figures : nullptr; }
    // The schedule of a position of the control: bit 9 (512) for stage 1 ... bit 0 for stage 10.
    static void ScheduleOfPos(int nPos, fft::FixedChoice& choice);

    void OnDraw(CDC* pDC) override;
    void OnPosChanged(int nPos) override;
    void OnSavePicture() override;
    BOOL OnAreaKeyDown(UINT nChar) override;

private:
    void OnModelChanged(inspect::Change change) override;
    void Recompute();

    const inspect::InspectionModel& m_model;
    fft::FixedChoice m_choice;
    std::optional<inspect::FixedFigures> m_figures;
    // The model's generation the figures were computed from (0: none).
    unsigned m_nGeneration{0};
};
