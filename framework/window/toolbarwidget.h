#pragma once
// The native window of a CToolBar: a toolbar of the main window that, while it floats, is a
// small tool window of its own: a thin caption with the bar's title and a close box, no
// gripper, its buttons in rows that dragging its edges makes narrower or wider. Docked, it
// is the toolkit's toolbar as it is. A double-click on the docked bar's gripper or face
// floats it where it last floated; one on the floating bar's caption docks it where it last
// was docked. Included only by framework sources.

#include <QToolBar>

class QHoverEvent;
class QMouseEvent;

#include <optional>
#include <vector>

namespace afx {
class ToolBarWidget final : public QToolBar {
public:
    explicit ToolBarWidget(QWidget* parent);
    ~ToolBarWidget() override;

    // Gives the floating bar rows at most rowWidth wide and the size that holds them,
    // keeping the corner opposite the given edges where it is.
    void SetRowWidth(int rowWidth, Qt::Edges anchorEdges = Qt::Edges());

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Floats the docked bar with its top-left corner at global pos, or docks the floating
    // bar where it last was docked, as a double-click does.
    void Float(QPoint pos);
    void Dock();
    // Where the floating bar's caption and its close box stand, in the bar's coordinates.
    QRect CaptionRect() const;
    QRect CloseBoxRect() const;

protected:
    // Hands each kind of event to the handler below; what none takes goes to the toolkit.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The handlers of event(): true or false when they took the event (the result), none when
    // the toolkit's own handling is to follow. The prompts (status tips, the mouse leaving),
    // a double-click (float or dock), a move of the floating bar (its place kept), a press, a
    // drag and a release (the close box, an edge's resizing, the gripper's moving), the
    // pointer hovering (the cursor over an edge) and a new layout (the rows placed again).
    std::optional<bool> PromptEvent(QEvent* event);
    std::optional<bool> DoubleClicked(QMouseEvent* me);
    void NoteFloatPosition(bool floating);
    std::optional<bool> Pressed(QMouseEvent* me, bool floating);
    std::optional<bool> Dragged(QMouseEvent* me);
    std::optional<bool> Released(QMouseEvent* me);
    bool Hovered(QHoverEvent* he, bool floating);
    bool Relaid(QEvent* event, bool floating);
    struct Place {
        QWidget* widget;
        QRect rect; // empty: not shown (a separator where the rows break)
    };
    // The buttons and separators in rows at most rowWidth wide (0: one row): where each
    // stands, how many rows there are, the width of the widest, the height of each (without
    // the gaps where a row breaks at a separator) and the size of the bar.
    struct Shape {
        std::vector<Place> places;
        int rows{0};
        int widest{0};
        int rowHeight{0};
        QSize size;
    };
    Shape Rows(int rowWidth) const;
    // The narrowest row width that needs no more than nRows rows (0: one row).
    int RowWidthForRows(int nRows) const;
    // The width of the widest button: no row is narrower.
    int NarrowestRow() const;
    // Whether the bar floats and stands its buttons itself, and the row width it shows.
    bool InRows() const;
    int ShownRowWidth() const;
    void PlaceRows();
    void FloatingChanged(bool floating);
    bool OnGripper(QPoint pos) const;
    Qt::Edges EdgesAt(QPoint pos) const;
    // The message pane goes back to its idle text (the frame decides, as for a docked bar).
    void ClearPrompt();
    // After the bar has moved: the buttons that think the mouse is on them and it is not.
    void ForgetButtonsLeftBehind();

    int CaptionHeight() const;
    // The global top-left corner where the bar floats when a double-click floats it.
    QPoint FloatPosition() const;

    // The widest the floating bar's rows may be, in pixels of buttons and separators; 0 for
    // one row. Set by dragging an edge of the floating bar, and kept when the bar docks, so
    // that it floats again in the same shape.
    int m_rowWidth{0};
    // Where the bar last floated (global), once it has.
    bool m_bHasFloated{false};
    QPoint m_floatPos;
    // The left button went down on the close box, and is still over it.
    bool m_closePressed{false};
    bool m_closeSunken{false};
    // Resizing by an edge: which edges, where the drag began and the bar's geometry then.
    Qt::Edges m_dragEdges;
    // The left button went down on the bar itself: the toolkit may be moving it.
    bool m_moving{false};
    QPoint m_dragStart;
    QRect m_dragGeometry;
};
} // namespace afx
