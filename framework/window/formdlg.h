#pragma once
// CFormDialog: a modal dialog that the program lays out in code rather than from a template:
// framed groups of rows, each row a label and then fields (number boxes with up and down
// arrows, drop-down lists, check boxes, buttons, notes), and a picture above them that the
// program draws through a device context, as a view draws, and repaints whenever it likes.
// It suits a dialog whose picture follows its fields live.
//
// The program builds the fields in OnInitForm (between CreateForm and the box's showing) and
// hears of the person's changes in OnFieldChanged and of the buttons in OnButton; changes
// made with the Set functions are not reported back. Every field has the id that its Add
// function returned. Esc and the close box end the dialog with IDCANCEL.
//
// AfxChooseFolder asks for a folder and gives its absolute name; it changes no folder, so
// that the caller can make the folder chosen the current one once it has used it.

#include <functional>
#include <vector>

#include "framework/draw/dc.h"
#include "framework/window/wnd.h"

class CFormDialog : public CWnd {
    DECLARE_DYNAMIC(CFormDialog)
public:
    CFormDialog();
    ~CFormDialog() override;

    // Makes the dialog, hidden, owned by pOwner's window (else the main window), with the
    // caption and a picture of cx by cy units; then calls OnInitForm. FALSE when it exists
    // already or there is no screen to show it on.
    BOOL CreateForm(CWnd* pOwner, const char* lpszCaption, int cx, int cy);
    // Creates the dialog when it does not exist, shows it modal and returns the result that
    // EndDialog gave (IDCANCEL for Esc or the close box; -1 when it could not be made). The
    // window is gone afterwards.
    int DoModal(CWnd* pOwner, const char* lpszCaption, int cx, int cy);
    void EndDialog(int nResult);
    // Takes the window down without a result, for a dialog that was created but not shown.
    void DestroyForm();

    // Building, in OnInitForm. A group starts a frame with its title, in the left (0) or the
    // right (1) column of groups under the picture; a row starts a new line
    // in the current group with the label in its first column; the fields follow in the row's
    // next columns, each with an optional short label before it. In a group that is not
    // bAligned the fields of a row follow one another instead of standing in columns shared
    // with the other rows, which keeps a group of unlike rows narrow.
    void AddGroup(const char* lpszTitle, int nColumn = 0, BOOL bAligned = TRUE);
    void AddRow(const char* lpszLabel);
    int AddNumber(double dMin, double dMax, int nDecimals, double dValue, const char* lpszLabel = nullptr,
                  const char* lpszSuffix = nullptr);
    int AddChoice(const std::vector<CString>& items, int nSel, const char* lpszLabel = nullptr);
    int AddCheck(const char* lpszText, BOOL bChecked);
    // A line of text that the program may change; bWide lets it take the rest of the row.
    int AddNote(const char* lpszText, BOOL bWide = FALSE);
    // The buttons along the bottom edge: nResult ends the dialog only through OnButton.
    int AddBottomButton(const char* lpszText, BOOL bDefault);

    double GetNumber(int nField) const;
    void SetNumber(int nField, double dValue);
    // Makes a number box as wide as nChars digits (with its suffix) instead of the longest
    // number of its range; a longer number scrolls within it.
    void SetNumberWidth(int nField, int nChars);
    // How far one press of an arrow moves a number box (1 at first).
    void SetNumberStep(int nField, double dStep);
    int GetChoice(int nField) const;
    void SetChoice(int nField, int nSel);
    BOOL GetCheck(int nField) const;
    void SetCheck(int nField, BOOL bChecked);
    void SetNote(int nField, const char* lpszText);
    void EnableField(int nField, BOOL bEnable);
    // The field that has the keyboard focus when the dialog shows.
    void SetFirstFocus(int nField) { m_nFirstFocus = nField; }

    // Lets the picture be drawn smaller than its size, down to dLeast of it, where the screen
    // has no room for the whole dialog, and larger when the person enlarges the dialog; always
    // in its proportions, across the dialog's width. At first the picture is drawn at its
    // size, one unit a pixel.
    void SetPictureScaling(double dLeast);
    // Sizes the dialog to show every field and the picture whole, within the screen's free
    // area with the window's frame (the picture shrinking where it may); DoModal does it.
    void FitToScreen();

    // Marks the picture for repainting; the paint follows from the event loop.
    void InvalidatePicture();

    // Called once the window exists, to add the fields.
    virtual void OnInitForm();
    // The person changed a field.
    virtual void OnFieldChanged(int nField);
    // A button was pressed.
    virtual void OnButton(int nField);
    // Draws the picture, erased to white before.
    virtual void OnDrawPicture(CDC* pDC);
    // The pointer moved over the picture, to point in the picture's units; and left it.
    virtual void OnPictureMouseMove(CPoint point);
    virtual void OnPictureMouseLeave();

    // The framework's: a field's widget reports a change or a press.
    void FieldChanged(int nField);
    void ButtonPressed(int nField);

private:
    int m_nResult{-1};
    int m_nFields{0};
    int m_nFirstFocus{-1};
    BOOL m_bQuiet{FALSE}; // set while the program itself sets a field
};

// Asks for a folder with the toolkit's folder dialog over the main window, starting in
// lpszStart; the absolute name of the folder chosen, which may be one that cannot be entered.
// Empty when the person cancels.
CString AfxChooseFolder(const char* lpszCaption, const char* lpszStart);
// Receives the folder question instead of the screen (tests): returns the folder chosen, or
// an empty string for a cancel. An empty sink restores the dialog; the old sink comes back.
using AfxFolderSink = std::function<CString(const char* lpszCaption)>;
AfxFolderSink AfxSetFolderSink(AfxFolderSink sink);
