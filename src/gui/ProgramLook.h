// The program's own look for its windows, whatever the desktop's platform
// theme says: the font of every caption, on every control of a window, and
// the style that draws the controls in the colours of the system palette,
// each control visible on a dark palette too.
#pragma once

#include <QFont>
#include <QString>

class QPalette;
class QStyle;
class QWidget;

namespace tracelon {

// The face of every caption: a narrow sans face with Cyrillic letters whose
// widths keep every caption inside its control at the fixed places ("F(x)="
// has 24 pixels before its field), 8 points at 96 dots per inch given in
// pixels, so that the layout follows neither the screen's text size nor the
// theme's font. Every property is set, so that nothing of another font comes
// into it.
QFont ProgramFont();

// Gives `window` and every control in it, its menus too, the program's font.
// A control that was given a font of its own keeps its size (a label made
// smaller to fit its place) and takes the rest from the program's font.
// Called once the window's controls are made.
void UseProgramFont(QWidget& window);

// The colour of a group's frame in a style sheet: the palette's mid colour,
// which a dark window swallows; there the lighter outline the style gives
// the other controls. Taken from the palette the group is made with.
QString GroupFrameColour(const QPalette& palette);

// A new instance of the program's style: Fusion, drawn in the application's
// palette; on a dark palette the outlines of edits, check boxes and framed
// views are drawn light enough to be seen.
QStyle* MakeProgramStyle();

}  // namespace tracelon
