// The program with its windows: the look of the application, the windows in
// their order of creation, and the run from start to end.
#pragma once

namespace tracelon {

// What every window of the program shares; needs the QApplication: the
// decimal separator of the user's locale, Qt's own texts in the locale's
// language, the style, the font and the icon.
void PrepareApplication();

struct ProgramWindows;

// Creates the windows in their fixed order (main first, Fav last) and wires
// them (ConnectWindows). Only creates: nothing is shown.
const ProgramWindows& CreateWindows();
// Connects what the main window tells and asks to the windows of the set
// that exist: the analysis window's labels, showing the analysis, favourites,
// information and wait windows.
void ConnectWindows(const ProgramWindows& windows);
// Destroys every window, the last created first; the favourites window
// writes its files on the way.
void DestroyWindows();

// `tracelon` without arguments: the application, the windows, the message
// loop until the main window closes, and the way out. Returns the exit code.
int RunProgram(int argc, char** argv);

}  // namespace tracelon
