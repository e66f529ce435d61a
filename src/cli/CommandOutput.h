// The end of a command's standard output: what it printed must have reached
// its destination. A full disk, a closed or broken stream is an error of the
// command, reported on the error stream.
#pragma once

#include <iosfwd>

namespace tracelon {

// Flushes `out`. When it or any write before failed, writes
// "COMMAND: не удалось вывести результат (REASON)." to `err` and returns false.
bool FinishOutput(std::ostream& out, std::ostream& err, const char* command);

}  // namespace tracelon
