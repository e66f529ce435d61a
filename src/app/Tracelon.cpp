// Start-up module: the command-line commands, or the program's windows.
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/UserLocale.h"
#include "cli/EvalCommand.h"
#include "cli/PlotCommand.h"
#include "cli/ReportCommand.h"
#include "cli/RootsCommand.h"
#include "numeric/NumericText.h"

namespace {

// A standard stream that the caller closed (`>&-`) is given a descriptor that
// refuses what it is asked to do, so that the next file the program opens
// does not take its number and receive what was meant for the stream: output
// then fails as on a closed stream and is reported.
void KeepStandardStreamsTaken() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    }
  }
}

int PrintUsage() {
  std::fputs("usage: tracelon\n", stderr);
  std::fprintf(stderr, "       %s\n", tracelon::EvalCommandUsage());
  std::fprintf(stderr, "       %s\n", tracelon::PlotCommandUsage());
  std::fprintf(stderr, "       %s\n", tracelon::RootsCommandUsage());
  std::fprintf(stderr, "       %s\n", tracelon::ReportCommandUsage());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  KeepStandardStreamsTaken();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return tracelon::RunProgram(argc, argv);
  // Every command reads and writes numbers with the user's decimal separator
  // unless its --separator names another.
  tracelon::SetDecimalSeparator(tracelon::LocaleDecimalSeparator());
  if (args[0] == "eval") return tracelon::RunEvalCommand({args.begin() + 1, args.end()});
  if (args[0] == "plot") return tracelon::RunPlotCommand({args.begin() + 1, args.end()});
  if (args[0] == "roots") return tracelon::RunRootsCommand({args.begin() + 1, args.end()});
  if (args[0] == "report") return tracelon::RunReportCommand({args.begin() + 1, args.end()});
  return PrintUsage();
}
