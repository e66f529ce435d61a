// `tracelon report`: the report of an analysis without windows.
//
//   tracelon report [field options of tracelon roots] [--method LIST] [--rows LIST|all]
//                   (--pdf FILE | --html FILE)
//
// Runs the analysis as `tracelon roots` does with the same options, then
// saves its report, as the main window's "Сохранить отчёт…" makes it, to FILE
// as PDF or as one HTML page: the heading, the formulas and parameters, the
// plot box with its marks, the results table, and for each root of --rows
// (numbers from 1 and ranges, "1,3-5"; every row by default) the course of
// each method of --method ("bisection", "chords", or "all", the default).
// Message boxes go to the error stream as `tracelon roots` writes them.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tracelon {

// args: the arguments after "report". Returns the exit status: 0 when the
// report was saved and no message was shown; 1 when a message was shown, a
// row asked for is not in the table, or the file could not be written (its
// name and the reason on the error stream, an old file of that name kept);
// 2 for arguments that are not understood; with -h or --help it only
// prints its help (status 0).
int RunReportCommand(const std::vector<std::string>& args);
int RunReportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage line of the command, without "usage: ".
std::string ReportCommandUsage();

}  // namespace tracelon
