#pragma once
// CNetworkWnd: the window that FFT > butterfly network opens beside the main window. It draws
// the whole butterfly network of a small transform, 4 to 32 points (view/networkpicture.h):
// one group of the 1024-point transform's inputs or the first samples for a transform of their
// own, chosen on the bar at the top of the picture. The position control computes the network
// one butterfly at a time (→ and ← step forwards and back, Home goes to the bit reversal alone
// and End to the whole network); the butterfly computed last is shown in red with its values.
// A click on a node selects it and the pane under the picture says how it was computed; for a
// group, "途中経過のウィンドウで表示" shows the same value selected in the stages window.
// Values worked by hand can be loaded from a CSV file (step, index, real, imag) and are checked
// against the network's. The picture can be saved as an image.
//
// It reads the inspection model, which tells it of every load; while it is hidden it draws
// nothing, and catches up when it is opened again.

#include <functional>
#include <string>
#include <vector>

#include "framework/window/picturewnd.h"
#include "inspect/model.h"
#include "view/networkpicture.h"

class CNetworkWnd : public CPictureWnd, private inspect::ModelObserver {
    DECLARE_DYNAMIC(CNetworkWnd)
public:
    // Shows position nIndex after step nStep of the 1024-point transform in the stages window.
    using ShowInStages = std::function<void(int nStep, int nIndex)>;
    CNetworkWnd(const inspect::InspectionModel& model, ShowInStages showInStages);
    ~CNetworkWnd() override;

    // Makes the window beside pOwner the first time, brings it up to date and shows it.
    void Open(CWnd* pOwner);

    const CNetworkChoice& GetChoice() const { return m_choice; }
    // The choices of the bar, as a click on them makes them.
    void Choose(CNetworkPicture::Button button);
    // Checks the hand-worked values of the text read from the file named name; false, with the
    // reason said in a box, when the text is not such values.
    bool CheckHandText(const std::string& name, const std::string& text);
    // Keeps the value worked by hand for node j after step s (in place of one given before for
    // that node) and checks every value kept against the network.
    void EnterHandValue(int s, int j, double dRe, double dIm);
    // Selects node j after step s.
    void SelectNode(int s, int j);

    void OnDraw(CDC* pDC) override;
    void OnPosChanged(int nPos) override;
    void OnSavePicture() override;
    void OnDrawPane(CDC* pDC) override;
    void OnAreaLButtonDown(int nArea, CPoint point) override;
    BOOL OnAreaKeyDown(UINT nChar) override;

private:
    void OnModelChanged(inspect::Change change) override;
    void CatchUp();
    void LoadHandValues();
    // Asks for the value of the node selected (nothing while none is).
    void TypeHandValue();
    // Forgets the values worked by hand and their finding.
    void ForgetHandValues();

    const inspect::InspectionModel& m_model;
    ShowInStages m_showInStages;
    CNetworkChoice m_choice;
    // The values worked by hand: those of the file loaded, and those typed since.
    std::vector<inspect::HandValue> m_hand;
};
