#pragma once
// CCompareWnd: the window that FFT > compare opens beside the main window, once a spectrum
// file has been read: another transform's output compared bin by bin (CComparePage). The
// slider or spin box chooses the bin described and marked, starting at the bin of the largest
// difference from the exact DFT. The inspection model keeps the file and compares it again
// after every load, and tells the window, which then starts at the new largest difference.
// The page can be saved as an image.

#include "framework/window/picturewnd.h"
#include "inspect/model.h"
#include "view/comparepage.h"

class CCompareWnd : public CPictureWnd, private inspect::ModelObserver {
    DECLARE_DYNAMIC(CCompareWnd)
public:
    // The window of the model's kept comparison. It is the one window that changes the model:
    // it has it keep the file chosen. It observes the model until it goes.
    explicit CCompareWnd(inspect::InspectionModel& model);
    ~CCompareWnd() override;

    // Asks for a spectrum file over pOwner, reads it and compares it with the model's data;
    // then shows the window. A file that cannot be read or compared is reported in a box,
    // and the window keeps what it showed.
    void ChooseAndCompare(CWnd* pOwner);
    // Compares the file lpszPathName without asking (what the dialog's choice leads to).
    BOOL CompareFile(CWnd* pOwner, const char* lpszPathName);

    const inspect::InspectionModel& GetModel() const { return m_model; }

    void OnDraw(CDC* pDC) override;
    void OnPosChanged(int nPos) override;
    void OnSavePicture() override;

private:
    void OnModelChanged(inspect::Change change) override;

    inspect::InspectionModel& m_model;
};
