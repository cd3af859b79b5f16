#pragma once

// Saving a picture as the person asks: the save dialog with the name proposed, PNG for a name
// without one of the three kinds (asking first when that name is another file that is there),
// and a box that says why when the file cannot be written. For the windows beside the view
// (the stages, the table check, the comparison) it is what the window shows; for View > save
// the screen, the main window's screen as the renderer writes it. In the lecture look of the
// window or the view the picture is saved in that look, as the renderer's --lecture writes it.

class CPicture;
class CPictureWnd;
class CTavrelView;

// With pPicture, that picture is written at its own size in place of the window's whole picture.
void SavePictureAsAsked(CPictureWnd& wnd, const char* lpszProposed, const CPicture* pPicture = nullptr);

// Writes picture into a PNG, SVG or PDF file (by the name's extension); false when it cannot be
// written, with the system's error number in *pnError when one is given.
bool SavePictureFile(const CPicture& picture, const char* lpszPathName, int* pnError = nullptr);
void SaveScreenAsAsked(CTavrelView& view, const char* lpszProposed);
