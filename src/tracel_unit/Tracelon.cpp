// Start-up module: the command-line commands, or the program's windows.
#include <cstdio>
#include <string>
#include <vector>

#include "coord/RootsCommand.h"
#include "platform/NumericText.h"
#include "tracel_unit/EvalCommand.h"
#include "tracel_unit/PlotCommand.h"
#include "tracel_unit/Program.h"
#include "tracel_unit/UserLocale.h"

namespace {

int PrintUsage() {
  std::fputs("usage: tracelon\n", stderr);
  std::fprintf(stderr, "       %s\n", tracelon::EvalCommandUsage());
  std::fprintf(stderr, "       %s\n", tracelon::PlotCommandUsage());
  std::fprintf(stderr, "       %s\n", tracelon::RootsCommandUsage());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return tracelon::RunProgram(argc, argv);
  // Every command reads and writes numbers with the user's decimal separator
  // unless its --separator names another.
  tracelon::SetDecimalSeparator(tracelon::LocaleDecimalSeparator());
  if (args[0] == "eval") return tracelon::RunEvalCommand({args.begin() + 1, args.end()});
  if (args[0] == "plot") return tracelon::RunPlotCommand({args.begin() + 1, args.end()});
  if (args[0] == "roots") return tracelon::RunRootsCommand({args.begin() + 1, args.end()});
  return PrintUsage();
}
