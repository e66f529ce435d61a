// tracelon eval [--separator ,|.] FORMULA X [X ...]
//
// Prepares FORMULA once (the variable x) and evaluates it at each X, one line
// per X on standard output, in order:
//   ok<TAB>VALUE     evaluated; VALUE as NumberToText writes it
//   fail<TAB>VALUE   not evaluable; VALUE is what the output then holds
//   raise<TAB>CLASS  a failure left the evaluation (or the preparation)
// Each X is read with TextToNumber. Without --separator the decimal separator
// is the user's locale's.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tracelon {

const char* EvalCommandUsage();

// args follow "eval". Returns the exit status: 0; 2 for bad arguments (the
// usage on the error stream) or for an X that is not a number (its
// EConvertError text on the error stream, nothing on standard output).
int RunEvalCommand(const std::vector<std::string>& args);
int RunEvalCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The decimal separator of the user's locale as Qt's system locale reads it
// (LC_ALL, LC_NUMERIC, LANG): '.' where its decimal point is ".", else ','.
char LocaleDecimalSeparator();

}  // namespace tracelon
