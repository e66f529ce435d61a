// `tracelon plot`: the draw command without a window, the plot box written
// to a PNG file.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tracelon {

// tracelon plot [field options] [--segments] [--separator ,|.] --png FILE
//
// Runs the draw command as the main window's draw button would with the
// given field texts (after the window's start-up picture of the design
// ranges) and writes the 550 x 300 plot box to FILE. Every message box goes
// to standard error as "TITLE: TEXT", the default error report as
// "Tracelon: TEXT". Without --separator numbers are read and written with the
// decimal separator of the user's locale. Returns 1 when any box was shown or
// the file could not be written, 2 for bad arguments, else 0; with -h or
// --help only prints the help (status 0).
int RunPlotCommand(const std::vector<std::string>& args);
int RunPlotCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage line of the command, without "usage: ".
std::string PlotCommandUsage();

}  // namespace tracelon
