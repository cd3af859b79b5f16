#pragma once
// CPictureWnd: a modeless window of its own beside the main window. It shows a picture that
// the program draws through a device context, and under it a position control, a slider and
// a spin box that hold one position of a range and choose what the picture shows.
//
// The window belongs to its owner's top-level window (it stays above it and goes with it)
// but takes nothing from it: both stay usable. Closing it only hides it; the object keeps
// its state and can show it again. Page Up and Page Down move the position one down or one
// up wherever the focus is in the window. The picture is erased to white and drawn by OnDraw
// in device units from its top-left corner, as a view is; when the window is smaller than
// the picture, the picture scrolls. A save button beside the control, when asked for, lets the
// program write the picture to a file (OnSavePicture).
//
// A pane under the picture, when asked for, is drawn by OnDrawPane in the same way and
// scrolls with it. A press of the left button on the picture or the pane gives it the focus
// and calls OnAreaLButtonDown; keys pressed while one of them has the focus go to
// OnAreaKeyDown (Page Up and Page Down still move the position). A line of text under the
// position control, when asked for, shows what the program says of the point under the
// pointer (OnAreaMouseMove, OnAreaMouseLeave).
//
// The picture and the pane can be arranged anew as the window's size changes: OnViewSize tells
// the room the window has for them, and ArrangeAreas sizes the picture and puts the pane under
// it or at its right. A turn of the mouse wheel over either goes to OnAreaMouseWheel, and
// scrolls the window when the program does not use it.
//
// A picture that changes often in a small part only can be kept (KeepPicture): it is then
// drawn in two layers, the kept one (OnDrawKept), drawn again only after InvalidatePicture,
// and the one over it (OnDrawOver), drawn at every paint over the kept one, which alone
// InvalidateOver asks for. Both are drawn again only where they changed: the window compares
// what they draw with what they drew and paints again the parts that differ, with the pixels
// of a whole paint. OnDraw still draws the whole picture for saving it: the two layers one
// over the other.

#include "framework/draw/dc.h"
#include "framework/draw/look.h"
#include "framework/window/wnd.h"

class CPictureWnd : public CWnd {
    DECLARE_DYNAMIC(CPictureWnd)
public:
    CPictureWnd();
    ~CPictureWnd() override;

    // Makes the window, hidden, owned by pOwner's top-level window (none: a window alone):
    // the caption, a picture of cx by cy units, and the position control labelled
    // lpszPosLabel for the positions nMin to nMax, at nMin; with lpszSaveLabel, a button of
    // that text after it that calls OnSavePicture. FALSE when the window exists already, the
    // picture has no area or the range is empty.
    BOOL CreatePictureWnd(CWnd* pOwner, const char* lpszCaption, int cx, int cy, const char* lpszPosLabel, int nMin,
                          int nMax, const char* lpszSaveLabel = nullptr);

    // Shows the window, raised and active, with the focus on the slider.
    void ShowAndActivate();

    int GetPos() const { return m_nPos; }
    // Moves the control to nPos, limited to the range; OnPosChanged follows when it moved.
    void SetPos(int nPos);
    // Makes the control's range nMin to nMax (nothing for an empty range); the position is kept
    // where it is when it is in the range, else limited to it (OnPosChanged follows then).
    void SetRange(int nMin, int nMax);
    // Lets the person move the control, or not.
    void EnablePosControl(BOOL bEnable);
    // Marks the picture for repainting; the paint follows from the event loop.
    void InvalidatePicture();
    // Paints whatever is marked, now: of a kept picture, what changed, and so of its pane.
    void UpdatePicture();
    // Keeps the picture from now on, in the two layers OnDrawKept and OnDrawOver, and the pane
    // made before, which is then drawn again only where it changed as well.
    void KeepPicture();
    // Marks the layer over the kept picture for repainting: the kept layer stays as it is.
    void InvalidateOver();
    // Marks the whole picture (and a kept pane) for drawing afresh, as at its first paint.
    void InvalidateWholePicture();

    // How the picture and the pane are laid on the window (framework/draw/look.h); as they are
    // until set. Fitted, both are scaled alike to the largest size at which the picture is whole
    // in the window, as it is resized (the pane under it scrolls into sight; without one there
    // are no scroll bars); in the lecture look they are drawn in
    // that look. The mouse's points come to the areas in the picture's units; a saved picture
    // is in the lecture look too, half as large again, as the renderer draws it.
    void SetPictureLook(const CPictureLook& look);
    const CPictureLook& GetPictureLook() const { return m_look; }

    // Asks for the name of a picture file to write, in the toolkit's save dialog over this
    // window: its caption, the filter's text (such as "Images (*.png *.svg *.pdf)") and the
    // name proposed. Empty when the person cancels.
    CString PromptPictureFileName(const char* lpszCaption, const char* lpszFilter, const char* lpszProposed);
    // The same over pOwner's top-level window (none: alone), for a picture of another window.
    static CString PromptSaveFileName(CWnd* pOwner, const char* lpszCaption, const char* lpszFilter,
                                      const char* lpszProposed);
    // Asks for the name of an existing file to read, in the toolkit's open dialog over pOwner's
    // top-level window (none: alone): its caption and the filter's text. Empty when the person
    // cancels. Unlike File > Open it leaves the current folder as it is.
    static CString PromptOpenFileName(CWnd* pOwner, const char* lpszCaption, const char* lpszFilter);
    // Writes the whole picture, as OnDrawSavedPicture draws it, into a PNG, SVG or PDF file
    // (by the name's extension). FALSE when it cannot be written, with the system's error number in
    // *pnError when one is given; nothing is left behind then.
    BOOL SavePicture(const char* lpszPathName, int* pnError = nullptr);

    // The two areas that take the mouse and the keys.
    static constexpr int kPictureArea = 0;
    static constexpr int kPaneArea = 1;
    // Adds the pane of cx by cy units under the picture, and makes the window taller by as
    // much, if the screen has the room. FALSE without a window, with a pane already or
    // without an area.
    BOOL CreatePane(int cx, int cy);
    // Marks the pane for repainting; the paint follows from the event loop.
    void InvalidatePane();
    // Makes the picture cx by cy units and puts the pane at its right (bPaneBeside) or under
    // it; the picture is drawn again. Nothing for a picture without an area.
    void ArrangeAreas(int cx, int cy, BOOL bPaneBeside);
    // The room the window has for the picture and the pane without scrolling, in units.
    CPoint GetViewSize() const;
    // Adds the line of text under the position control, empty. FALSE without a window or
    // with a line already.
    BOOL CreateStatusLine();
    // Sets the line's text, repainting the line alone.
    void SetStatusText(const CString& strText);

    // Draws the whole picture on pDC.
    virtual void OnDraw(CDC* pDC) = 0;
    // What SavePicture writes: by default the picture as OnDraw draws it, cx by cy units; a
    // window with a pane says so to save the pane with it.
    virtual void GetSavedPictureSize(int& cx, int& cy) const;
    virtual void OnDrawSavedPicture(CDC* pDC);
    // The kept picture's two layers: what stays until InvalidatePicture, and what is drawn
    // over it at every paint. Both draw nothing unless the window keeps its picture.
    virtual void OnDrawKept(CDC* pDC);
    virtual void OnDrawOver(CDC* pDC);
    // Called after the position has moved, by the person or by SetPos.
    virtual void OnPosChanged(int nPos);
    // Called when the save button is pressed.
    virtual void OnSavePicture();
    // Draws the whole pane on pDC.
    virtual void OnDrawPane(CDC* pDC);
    // The left button went down at point (in the area's own units) on nArea.
    virtual void OnAreaLButtonDown(int nArea, CPoint point);
    // A key went down (VK_LEFT, VK_RIGHT, VK_HOME, VK_END, a letter or digit as 'A' or '0',
    // VK_ADD or VK_SUBTRACT for + and - however typed, else 0) without modifiers while an area
    // had the focus; TRUE when it was used.
    virtual BOOL OnAreaKeyDown(UINT nChar);
    // The mouse wheel turned over nArea with the pointer at point: nNotches away from the person
    // (a positive count) or towards them, without modifiers or with Shift (MK_SHIFT in nFlags;
    // a wheel turned sideways counts as one turned with Shift, to the left as away); TRUE when
    // it was used, else the window scrolls.
    virtual BOOL OnAreaMouseWheel(int nArea, CPoint point, int nNotches, UINT nFlags);
    // The room for the picture and the pane, cx by cy units, changed (the window was made
    // larger or smaller, or maximised).
    virtual void OnViewSize(int cx, int cy);
    // The pointer moved to point over nArea, with no button held or with some; it left nArea.
    virtual void OnAreaMouseMove(int nArea, CPoint point);
    virtual void OnAreaMouseLeave(int nArea);

    // The framework's: the control moved to nPos.
    void PositionMoved(int nPos);

private:
    int m_nPos{0};
    int m_nMin{0};
    int m_nMax{0};
    int m_cx{0};
    int m_cy{0};
    CPictureLook m_look;
};
