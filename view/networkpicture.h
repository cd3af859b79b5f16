#pragma once
// CNetworkPicture: the whole butterfly network of a small transform (inspect/network.h) as the
// network window shows and saves it and the renderer writes it. A bar of choices at the top
// (the size, the input, the group, loading hand-worked values); the input in its own order at
// the left with its index in binary, wired by the bit reversal to the nodes of step 0 (their
// index in binary too); then every stage's butterflies with their crossing lines, the twiddle
// factor of each on the edge from its bottom node (W_N^k and the table's row p), and every node
// with its value in short form. Computed one butterfly at a time, the butterflies not yet
// computed leave their nodes empty, and the one computed last is drawn in red with its four
// values and its twiddle factor said above the network.
//
// CNetworkChoice holds what is shown; the numbers come from the inspection model each time.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/cstring.h"
#include "framework/draw/dc.h"
#include "inspect/model.h"
#include "inspect/network.h"
#include "inspect/networkcheck.h"
#include "view/picture.h"

// What the network window shows: the network, how far it is computed, the node selected and
// the finding of the hand-worked values checked.
struct CNetworkChoice {
    int size{8};
    inspect::Network::Input input{inspect::Network::Input::group};
    int group{0};
    // Butterflies computed, 0 (the bit reversal alone) to the whole network (Total()).
    int progress{-1}; // -1: the whole network, with no butterfly being computed
    bool selected{false};
    int selStep{0};
    int selNode{0};
    std::optional<inspect::HandFinding> finding;
    std::string handFile; // the name of the file the values came from

    int Stages() const;
    // The butterflies of the whole network: log2 N stages of N/2.
    int Total() const { return Stages() * size / 2; }
    int Progress() const { return progress < 0 ? Total() : std::min(progress, Total()); }
    // The network of the model's data.
    inspect::Network Make(const inspect::InspectionModel& model) const;
};

class CNetworkPicture final : public CPicture {
public:
    // The rows and columns of the network, in device units.
    static constexpr int kBarY = 8;
    static constexpr int kHeadY = 44;
    static constexpr int kLinePitch = 22;
    static constexpr int kColumnHeadY = 120;
    static constexpr int kFirstRowY = 150;
    static constexpr int kRowPitch = 34;
    static constexpr int kInputX = 20;
    static constexpr int kWireLeft = 150;
    static constexpr int kWireRight = 260;
    static constexpr int kFirstColumnX = 280;
    static constexpr int kValueWidth = 176;
    static constexpr int kColumnPitch = 316;
    static constexpr int kGlyph = 8;
    static constexpr int kTextHeight = 16;
    // The colours: the butterfly computed last, the node selected, the wrong hand-worked value.
    static constexpr COLORREF kComputingColor = RGB(220, 0, 0);
    static constexpr COLORREF kSelectedColor = RGB(0, 0, 255);
    static constexpr COLORREF kWrongColor = RGB(200, 0, 200);
    static constexpr COLORREF kEdgeColor = RGB(96, 96, 96);
    // The pane under the picture: the selected node explained and the hand check's finding.
    static constexpr int kPaneWidth = 1200;
    static constexpr int kPaneHeight = 300;

    CNetworkPicture(const inspect::InspectionModel& model, CNetworkChoice choice)
        : m_model(model), m_choice(std::move(choice))
    {
    }
    // The picture's size for a network of nSize points.
    static int WidthFor(int nSize);
    static int HeightFor(int nSize);
    // Large enough for every size, as the window makes its picture.
    static constexpr int kMaxWidth = kFirstColumnX + 5 * kColumnPitch + kValueWidth + 20;
    static constexpr int kMaxHeight = kFirstRowY + 32 * kRowPitch + 10;

    int GetWidth() const override { return WidthFor(m_choice.size); }
    int GetHeight() const override { return HeightFor(m_choice.size); }
    void Draw(CDC* pDC) const override;

    // Where a node's value is written (its top-left corner) at step s, node j.
    static CPoint NodeAt(int s, int j);
    // The node under point: true with its step and index.
    static bool NodeUnder(const CNetworkChoice& choice, CPoint point, int& nStep, int& nNode);

    // The choices of the bar at the top, and the one under a point.
    enum class Button { none, size4, size8, size16, size32, group, own, groupDown, groupUp, enter, load, stages };
    struct BarItem {
        Button button;
        int x;
        CString text;
    };
    static std::vector<BarItem> Bar(const CNetworkChoice& choice);
    static Button ButtonAt(const CNetworkChoice& choice, CPoint point);

    // The pane: the selected node explained, then the finding of the hand check.
    static void DrawPane(CDC* pDC, const inspect::InspectionModel& model, const CNetworkChoice& choice);
    // The lines above the network: what it is and the butterfly computed last.
    static std::vector<std::string> HeadLines(const inspect::Network& net, const CNetworkChoice& choice);

private:
    const inspect::InspectionModel& m_model;
    CNetworkChoice m_choice;
};

// Reads a small text file of hand-worked values (64 KiB at most); false, with the reason (the
// file's name first), when it cannot be read or is too large.
bool ReadHandFile(const char* lpszPathName, std::string& text, CString& strError);
