// `tracelon roots`: the analysis command without windows.
//
//   tracelon roots [field options of tracelon plot] [--h TEXT] [--epsilon TEXT]
//                  [--decimals TEXT] [--no-marks] [--steps [--chart FILE]] [--png FILE]
//
// Runs "Вычислить" of the analysis window with those texts (by default the
// window's: h "0,05", epsilon "0,001", 4 decimals, marks on) on a plot that is
// not yet drawn, so the formulas are plotted first. Prints every row of the
// results table as four cells separated by a tab, then the caption of the
// results ("Результат (всего корней N)"). Message boxes go to the error
// stream as `tracelon plot` writes them; --png writes the plot box with its
// marks to FILE. --steps prints after the results, bracket by bracket, every
// step of the bisection and of the chords as the search took it; --chart
// writes the convergence chart of each bracket to FILE numbered before its
// extension ("chart.png": chart-1.png, chart-2.png, ...).
//
// --method LIST and the options of cli/LabOptions.h run the method lab on
// every bracket (or on --bracket A B instead of the scan) and print it after
// the results; under --method, --chart draws the lab's chart of all the
// methods chosen.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tracelon {

// args: the arguments after "roots". Returns the exit status: 0 when no
// message was shown, 1 when one was (or the picture could not be written),
// 2 for arguments that are not understood; with -h or --help it only
// prints its help (status 0).
int RunRootsCommand(const std::vector<std::string>& args);
int RunRootsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage line of the command, without "usage: ".
std::string RootsCommandUsage();

// FILE with a number before its extension: "chart.png" and 2 give
// "chart-2.png", "chart" gives "chart-2"; only the last part of the path
// counts, so that a folder with a dot in its name stays as it is, and a dot
// that begins it starts no extension: ".png" gives ".png-2", in any folder.
std::string NumberedChartPath(const std::string& path, int number);

}  // namespace tracelon
