#pragma once
// CComparisonPicture: the kept comparison with another transform's spectrum (CComparePage)
// with one bin chosen, as the comparison window shows and saves it and the renderer writes it.

#include "inspect/model.h"
#include "view/comparepage.h"
#include "view/picture.h"

class CComparisonPicture final : public CPicture {
public:
    CComparisonPicture(const inspect::InspectionModel& model, int nBin) : m_model(model), m_nBin(nBin) {}
    // The bin a new comparison is first shown at: that of the largest difference from the
    // exact DFT (0 while nothing compares).
    static int FirstBin(const inspect::InspectionModel& model)
    {
        const inspect::KeptComparison* pKept = model.GetComparison();
        return pKept != nullptr && pKept->error.empty() ? pKept->comparison.worst[0] : 0;
    }

    int GetWidth() const override { return CComparePage::kPictureWidth; }
    int GetHeight() const override { return CComparePage::kPictureHeight; }
    void Draw(CDC* pDC) const override { CComparePage::Draw(pDC, m_model, m_nBin); }

private:
    const inspect::InspectionModel& m_model;
    int m_nBin;
};
