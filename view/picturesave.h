#pragma once

// Saving the picture of one of the windows beside the view (the stages, the table check, the
// comparison) as the person asks: the save dialog with the name proposed, PNG for a name
// without one of the three kinds (asking first when that name is another file that is
// there), and a box that says why when the file cannot be written.

class CPicture;
class CPictureWnd;

// With pPicture, that picture is written at its own size in place of the window's whole picture.
void SavePictureAsAsked(CPictureWnd& wnd, const char* lpszProposed, const CPicture* pPicture = nullptr);

// Writes picture into a PNG, SVG or PDF file (by the name's extension); false when it cannot be
// written, with the system's error number in *pnError when one is given.
bool SavePictureFile(const CPicture& picture, const char* lpszPathName, int* pnError = nullptr);
