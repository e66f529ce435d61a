// The program's command line: `tracelon COMMAND ...` runs one of the
// commands, `tracelon --help` (or -h) prints what the program and its
// commands take, `tracelon --version` its version. Each command prints its
// own help for `tracelon COMMAND --help`.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tracelon {

// "tracelon 1.8": the program's name and the version it is built as.
std::string VersionText();

// args: the arguments after the program's name, at least one. Returns the
// exit status: the command's; 0 after the help or the version (1 when it
// could not be written); 2 with a message and the usage on `err` for a
// command that is not known.
int RunCommandLine(const std::vector<std::string>& args);
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tracelon
