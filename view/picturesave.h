#pragma once

// Saving the picture of one of the windows beside the view (the stages, the table check, the
// comparison) as the person asks: the save dialog with the name proposed, PNG for a name
// without one of the three kinds (asking first when that name is another file that is
// there), and a box that says why when the file cannot be written.

class CPictureWnd;

void SavePictureAsAsked(CPictureWnd& wnd, const char* lpszProposed);
