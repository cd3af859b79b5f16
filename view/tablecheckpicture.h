#pragma once
// CTableCheckPicture: the trig table checked row by row (CTrigCheckPage) with one row chosen,
// as the table check window shows and saves it and the renderer writes it.

#include "inspect/model.h"
#include "view/picture.h"
#include "view/trigcheckpage.h"

class CTableCheckPicture final : public CPicture {
public:
    CTableCheckPicture(const inspect::InspectionModel& model, int nRow) : m_model(model), m_nRow(nRow) {}
    // The row a new table is first shown at: its worst.
    static int FirstRow(const inspect::InspectionModel& model) { return model.GetTableCheck().check.worst[0]; }

    int GetWidth() const override { return CTrigCheckPage::kPictureWidth; }
    int GetHeight() const override { return CTrigCheckPage::kPictureHeight; }
    void Draw(CDC* pDC) const override { CTrigCheckPage::Draw(pDC, m_model, m_nRow); }

private:
    const inspect::InspectionModel& m_model;
    int m_nRow;
};
