#pragma once
// CTrigCheckWnd: the window that FFT > table check opens beside the main window. It shows the
// trig table checked row by row (CTrigCheckPage); the slider or spin box chooses the row
// described and marked on the plots, and starts at the worst row each time the table changes.
// The page can be saved as an image. It reads the inspection model, which tells it of every
// load; while it is hidden it draws nothing, and catches up when it is opened again.

#include "framework/window/picturewnd.h"
#include "inspect/model.h"
#include "view/trigcheckpage.h"

class CTrigCheckWnd : public CPictureWnd, private inspect::ModelObserver {
    DECLARE_DYNAMIC(CTrigCheckWnd)
public:
    // The window of the model's table check; it observes the model until it goes.
    explicit CTrigCheckWnd(const inspect::InspectionModel& model);
    ~CTrigCheckWnd() override;

    // Makes the window beside pOwner the first time, brings it up to date and shows it.
    void Open(CWnd* pOwner);

    const inspect::InspectionModel& GetModel() const { return m_model; }

    void OnDraw(CDC* pDC) override;
    void OnPosChanged(int nPos) override;
    void OnSavePicture() override;

private:
    void OnModelChanged(inspect::Change change) override;
    void CatchUp();

    const inspect::InspectionModel& m_model;
    // The model's generation of the table shown (0: none): a new table starts at its worst row.
    unsigned m_nShownGeneration{0};
};
