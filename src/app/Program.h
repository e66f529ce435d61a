// The program with its windows: the look of the application, the windows in
// their order of creation, and the run from start to end.
#pragma once

namespace tracelon {

// What every window of the program shares; needs the QApplication: the
// decimal separator of the user's locale, Qt's own texts in the locale's
// language, the style, the font and the icon.
void PrepareApplication();

// Creates the windows in their fixed order (main first, Fav last), under
// their names in tracelon::windows. Only creates: nothing is shown.
void CreateWindows();
// Destroys every window, the last created first; the favourites window
// writes its files on the way.
void DestroyWindows();

// `tracelon` without arguments: the application, the windows, the message
// loop until the main window closes, and the way out. Returns the exit code.
int RunProgram(int argc, char** argv);

}  // namespace tracelon
