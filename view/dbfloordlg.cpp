/*
 * Lets the person pick one of the floors from PowerDbFloors beside a live preview of the axis.
 * m_dFloorDb ties the parts together: OnInitForm sets it to a listed floor, OnFieldChanged
 * replaces it and OnDrawPicture builds the scale from it. The caller's value is written only after
 * OK.
 */
#include "view/dbfloordlg.h"

#include <cstdio>
#include <vector>

#include "framework/core/ids.h"
#include "framework/window/formdlg.h"
#include "plot/plotbox.h"
#include "plot/verticalaxis.h"
#include "view/powergraph.h"

namespace {
// The picture: a box's left edge 160 units high with the labels of the floor chosen.
constexpr int kPictureWidth = 240;
// Centred at 100, the axis of 160 units runs from 20 to 180, leaving 20 units above and below it.
constexpr int kPictureHeight = 200;
constexpr int kAxisX = 120;
constexpr int kAxisMidY = 100;

class CDbFloorDlg final : public CFormDialog {
public:
    explicit CDbFloorDlg(double dFloorDb) : m_floors(PowerDbFloors()), m_dFloorDb(dFloorDb) {}

    double GetFloor() const { return m_dFloorDb; }

    void OnInitForm() override
    {
        std::vector<CString> items;
        // The last floor is selected when none equals the value passed in.
        int sel = static_cast<int>(m_floors.size()) - 1;
        for (std::size_t i = 0; i < m_floors.size(); ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "%.0f dB", m_floors[i]);
            items.emplace_back(text);
            if (m_floors[i] == m_dFloorDb)
                sel = static_cast<int>(i);
        }
        // Takes the value from the list, so that the preview and an immediate OK agree with the
        // selected row even when the starting floor was not listed. The list must hold at least
        // one floor.
        m_dFloorDb = m_floors[static_cast<std::size_t>(sel)];
        AddGroup("デシベル表示の下限");
        AddRow("下限");
        m_nChoice = AddChoice(items, sel);
        m_nOk = AddBottomButton("OK", TRUE);
        m_nCancel = AddBottomButton("キャンセル", FALSE);
        SetFirstFocus(m_nChoice);
    }

    void OnFieldChanged(int nField) override
    {
        if (nField != m_nChoice)
            return;
        const int sel = GetChoice(m_nChoice);
        // An index outside the list, such as -1, leaves the previous floor in place.
        if (sel >= 0 && sel < static_cast<int>(m_floors.size()))
            m_dFloorDb = m_floors[static_cast<std::size_t>(sel)];
        InvalidatePicture();
    }

    void OnButton(int nField) override { EndDialog(nField == m_nOk ? IDOK : IDCANCEL); }

    void OnDrawPicture(CDC* pDC) override
    {
        const plot::VerticalAxis axis = plot::VerticalAxis::Decibels(m_dFloorDb);
        for (const plot::VerticalAxis::Label& label : axis.Labels())
            pDC->TextOut(kAxisX + label.dx, kAxisMidY + label.dy, label.text);
        CPen pen(PS_SOLID, 1, plot::kNyquistColor);
        CPen* pOld = pDC->SelectObject(&pen);
        pDC->MoveTo(kAxisX, kAxisMidY - plot::VerticalAxis::kHalfHeight);
        pDC->LineTo(kAxisX, kAxisMidY + plot::VerticalAxis::kHalfHeight);
        for (const int offset : axis.Ticks()) {
            pDC->MoveTo(kAxisX, kAxisMidY + offset);
            pDC->LineTo(kAxisX + 8, kAxisMidY + offset);
        }
        // The old pen goes back first, because a pen must not be deleted while it is selected.
        pDC->SelectObject(pOld);
        pen.DeleteObject();
    }

private:
    std::vector<double> m_floors;
    double m_dFloorDb;
    int m_nChoice{-1};
    int m_nOk{-1};
    int m_nCancel{-1};
};
} // namespace

BOOL ChoosePowerDbFloor(CWnd* pOwner, double& dFloorDb)
{
    CDbFloorDlg dlg(dFloorDb);
    if (dlg.DoModal(pOwner, "デシベル表示の下限 - Tavrel", kPictureWidth, kPictureHeight) != IDOK)
        return FALSE;
    dFloorDb = dlg.GetFloor();
    return TRUE;
}
