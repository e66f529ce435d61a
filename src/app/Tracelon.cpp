// Start-up module: the command-line commands, or the program's windows.
#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/UserLocale.h"
#include "cli/CommandLine.h"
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

}  // namespace

int main(int argc, char** argv) {
  KeepStandardStreamsTaken();
  // Under a limit on the size of files (ulimit -f) a write beyond it fails and
  // is reported, the old file kept, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return tracelon::RunProgram(argc, argv);
  // Every command reads and writes numbers with the user's decimal separator
  // unless its --separator names another.
  tracelon::SetDecimalSeparator(tracelon::LocaleDecimalSeparator());
  return tracelon::RunCommandLine(args);
}
