// tracelon eval [--separator ,|.] FORMULA X [X ...]
//
// Prepares FORMULA once (the variable x) and evaluates it at each X, one line
// per X on standard output, in order:
//   ok<TAB>VALUE     evaluated; VALUE as NumberToText writes it
//   fail<TAB>VALUE   not evaluable; VALUE is what the output then holds
//   raise<TAB>CLASS  a failure left the evaluation (or the preparation)
// Each X is read with TextToNumber. Without --separator the decimal separator
// is the one in use (the program sets the user's locale's at start-up).
// Like the draw command, the evaluations work for at most the budget of a
// command: once it is spent, the lines done stay printed and a warning
// follows on the error stream.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "plot/WorkBudget.h"

namespace tracelon {

// The usage line of the command, without "usage: ".
std::string EvalCommandUsage();

// args follow "eval". Returns the exit status: 0; 2 for bad arguments (a
// message and the usage on the error stream) or for an X that is not a
// number (its EConvertError text on the error stream, nothing on standard
// output); 1 when the budget ran out (the warning "Warning: Вычисление
// заняло слишком много времени ..." after the lines done) or the output
// could not be written (a full disk, a closed stream). With -h or --help
// before FORMULA it only prints its help (status 0).
int RunEvalCommand(const std::vector<std::string>& args);
int RunEvalCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const WorkLimit& limit = {});

}  // namespace tracelon
