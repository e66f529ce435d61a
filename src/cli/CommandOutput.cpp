/*
 * Judges a command's whole output by the stream's state after a last flush.
 */
#include "cli/CommandOutput.h"

#include <cerrno>
#include <cstring>
#include <ostream>

namespace tracelon {

bool FinishOutput(std::ostream& out, std::ostream& err, const char* command) {
  // Zeroed so that no stale code is given as the reason; when none is set afterwards, the
  // parentheses are left out.
  errno = 0;
  out.flush();
  if (out) return true;
  const int code = errno;
  err << command << ": не удалось вывести результат";
  if (code != 0) err << " (" << std::strerror(code) << ")";
  err << ".\n" << std::flush;
  return false;
}

}  // namespace tracelon
