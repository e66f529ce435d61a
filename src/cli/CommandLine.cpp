/*
 * Dispatches on the program's first argument: a name in the command table runs that command with
 * the remaining arguments, and otherwise the help and version options are tried before the
 * unknown-command message. The usage and the help are built from the same table, so one entry
 * there makes a command both runnable and listed.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cstring>
#include <iostream>

#include "cli/CommandOptions.h"
#include "cli/CommandOutput.h"
#include "cli/EvalCommand.h"
#include "cli/PlotCommand.h"
#include "cli/ReportCommand.h"
#include "cli/RootsCommand.h"

namespace tracelon {

namespace {

// The commands, in the order the help lists them. A new command is one
// entry: its name, a line for the program's help, its usage line and the
// function that runs it (which prints its own help for --help).
struct Command {
  const char* name;
  const char* summary;
  std::string (*usage)();
  int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

const Command Commands[] = {
    {"eval", "evaluates a formula at given values of x", EvalCommandUsage,
     [](const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
       return RunEvalCommand(args, out, err);
     }},
    {"plot", "draws the plot box into a PNG picture", PlotCommandUsage, RunPlotCommand},
    {"roots", "finds the roots of F1(x) - F2(x) = 0 by bisection and by chords", RootsCommandUsage,
     RunRootsCommand},
    {"report", "saves the report of an analysis as PDF or HTML", ReportCommandUsage,
     RunReportCommand},
};

// The usage of the program and of every command.
std::string Usage() {
  std::string usage = UsageLines("usage: ", "tracelon");
  // Seven spaces, as wide as "usage: ", so that the commands' lines stand under the first one.
  for (const Command& command : Commands) usage += UsageLines("       ", command.usage());
  usage += "       tracelon COMMAND --help\n";
  usage += "       tracelon --help | --version\n";
  return usage;
}

std::string Help() {
  std::string help = Usage() +
                     "\nWithout arguments Tracelon opens its main window, which needs a display."
                     "\nThe commands do the windows' work without windows or a display:\n";
  // The longest name sets the column of the summaries. With "report" (6) the longest, "eval" is
  // followed by 6 + 3 - 4 = 5 spaces and "report" by 3, so both summaries start in the same
  // column.
  std::size_t width = 0;
  for (const Command& command : Commands) width = std::max(width, std::strlen(command.name));
  for (const Command& command : Commands) {
    help += "  " + std::string(command.name) +
            std::string(width + 3 - std::strlen(command.name), ' ') + command.summary + '\n';
  }
  help +=
      "\ntracelon COMMAND --help (or -h) prints the options of a command; man tracelon\n"
      "tells more.\n";
  return help;
}

int Print(const std::string& text, std::ostream& out, std::ostream& err) {
  out << text;
  // The status comes from FinishOutput, so text that could not be written ends in 1.
  return FinishOutput(out, err, "tracelon") ? 0 : 1;
}

}  // namespace

std::string VersionText() { return std::string("tracelon ") + TRACELON_VERSION; }

int RunCommandLine(const std::vector<std::string>& args) {
  return RunCommandLine(args, std::cout, std::cerr);
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // An empty list raises std::out_of_range here, before anything is printed.
  const std::string& first = args.at(0);
  for (const Command& command : Commands) {
    // Only the first argument is compared, and the command receives the rest without its own name.
    // In `tracelon roots --help` the option therefore reaches the roots command, not the program's
    // help.
    if (first == command.name) return command.run({args.begin() + 1, args.end()}, out, err);
  }
  if (IsHelpOption(first)) return Print(Help(), out, err);
  if (first == "--version") return Print(VersionText() + '\n', out, err);
  err << "tracelon: unknown command '" << first << "'\n" << Usage() << std::flush;
  return 2;
}

}  // namespace tracelon
