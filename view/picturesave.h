#pragma once

// Saving a picture as the person asks: the save dialog with the name proposed, PNG for a name
// without one of the three kinds (asking first when that name is another file that is there),
// and a box that says why when the file cannot be written. For the windows beside the view
// (the stages, the table check, the comparison) it is what the window shows; for View > save
// the screen, the main window's screen as the renderer writes it.

class CPictureWnd;
class CTavrelView;

void SavePictureAsAsked(CPictureWnd& wnd, const char* lpszProposed);
void SaveScreenAsAsked(CTavrelView& view, const char* lpszProposed);
