#pragma once
// The application's style: the toolkit's classic controls, whose menu bar and tool bars each
// make an extension button (the chevron shown only when a bar is too narrow for its items)
// with an icon read from image files. Reading an image file the first time loads every image
// format plug-in the machine has, the SVG one and its library among them; here those icons
// are read only when one is first drawn, and are then the classic style's own, pixel for
// pixel. Included only by framework sources.

#include <QString>

class QStyle;

namespace afx {
// A new application style of the classic controls; null when the toolkit has none.
QStyle* NewClassicStyle();
// The name of the style that the application's style draws with (for QStyleFactory), so
// that a widget can have a style of its own over the same controls.
QString ApplicationStyleName();
} // namespace afx
