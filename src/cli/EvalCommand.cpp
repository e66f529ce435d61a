/*
 * Evaluates one formula at a list of points and prints a tab-separated line for each. The option
 * table's callbacks fill an EvalOptions, the separator is put in force, the points are read, and
 * only then is the formula prepared and the loop started. That order keeps standard output empty
 * when a point is refused. The exit status combines what the message sink has shown with whether
 * the output could be finished.
 */
#include "cli/EvalCommand.h"

#include <iostream>
#include <optional>

#include "cli/CommandOptions.h"
#include "cli/CommandOutput.h"
#include "cli/StderrMessageSink.h"
#include "formula/fast/CompiledFormula.h"
#include "numeric/Failures.h"
#include "numeric/NumericText.h"

namespace tracelon {

namespace {

struct EvalOptions {
  std::optional<char> separator;
  std::vector<std::string> operands;  // FORMULA X [X ...]
};

// The callbacks hold a reference to `options`, so the struct must outlive the returned table; it
// is filled only while Read runs.
CommandOptions EvalOptionTable(EvalOptions& options) {
  CommandOptions table(
      "tracelon eval",
      "Prepares FORMULA once and evaluates it at each X, one line per X:\n"
      "\"ok<TAB>VALUE\" when it was evaluated, \"fail<TAB>VALUE\" when it could not be\n"
      "(VALUE is what the output then holds), \"raise<TAB>CLASS\" when a failure left\n"
      "it. An X that is no number is refused before any line is printed. The values\n"
      "take at most 10 seconds: the lines done are printed, then a warning, and the\n"
      "status is 1.\n");
  table.Value(
      "--separator", SeparatorValue,
      "The decimal separator of every X and value, \",\" or \".\"; the user's "
      "locale's unless given.",
      [&options](const std::string& value) { options.separator = SeparatorArgument(value); });
  table.Operands("FORMULA X [X ...]", [&options](std::vector<std::string> operands) {
    options.operands = std::move(operands);
  });
  return table;
}

// The warning of an evaluation whose budget ran out after `done` of `count` values.
std::string WorkSpentText(std::size_t done, std::size_t count) {
  return "Вычисление заняло слишком много времени и остановлено; вычислено значений: " +
         IntegerToText(static_cast<int64_t>(done)) + " из " +
         IntegerToText(static_cast<int64_t>(count)) +
         ". Упростите формулу или задайте меньше значений x.";
}

}  // namespace

std::string EvalCommandUsage() {
  // The scratch options only give the callbacks something to refer to; no arguments are read here.
  EvalOptions scratch;
  return EvalOptionTable(scratch).Usage();
}

int RunEvalCommand(const std::vector<std::string>& args) {
  return RunEvalCommand(args, std::cout, std::cerr);
}

int RunEvalCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const WorkLimit& limit) {
  WorkBudget budget(limit);
  EvalOptions options;
  const CommandOptions table = EvalOptionTable(options);
  if (const auto status = table.Read(args, out, err)) return *status;
  if (options.operands.size() < 2) return table.Refuse("FORMULA and an X are needed", err);
  // Must come before the points are read, because TextToNumber uses the separator in force.
  // Nothing here restores the former one afterwards.
  if (options.separator) SetDecimalSeparator(*options.separator);

  const std::string& formula = options.operands[0];
  std::vector<Extended> points;
  // Starts at 1 because operand 0 is the formula.
  for (std::size_t i = 1; i < options.operands.size(); ++i) {
    try {
      points.push_back(TextToNumber(options.operands[i]));
    } catch (const EConvertError& failure) {
      err << failure.what() << '\n';
      return 2;
    }
  }

  std::optional<CompiledFormula> prepared;
  // A failed preparation does not end the command: its class name is kept and printed once for
  // each point. The pointer is used after the handler ends, so the text must outlive the
  // exception.
  const char* preparationFailure = nullptr;
  try {
    prepared = CompiledFormula::Prepare(formula);
  } catch (const Exception& failure) {
    preparationFailure = failure.ClassName();
  }
  StderrMessageSink messages(err, "Tracelon");
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Asked before the point is worked on, so `i` equals the number of finished lines: a stop at i
    // = 3 with 5 points reports 3 of 5.
    if (budget.Tick()) {
      out.flush();  // the lines done before the warning
      messages.ShowMessageBox(WorkSpentText(i, points.size()), MessageKind::Warning);
      break;
    }
    if (preparationFailure) {
      out << "raise\t" << preparationFailure << '\n';
      continue;
    }
    // Declared anew for each point, so a "fail" line cannot show the value of the point before it.
    Extended output = 0;
    try {
      const bool evaluated = prepared->Evaluate(points[i], output);
      out << (evaluated ? "ok\t" : "fail\t") << NumberToText(output) << '\n';
    } catch (const Exception& failure) {
      out << "raise\t" << failure.ClassName() << '\n';
    }
  }
  // Called on its own line, not inside the condition below, so the output is finished whatever the
  // sink has shown.
  const bool written = FinishOutput(out, err, "tracelon eval");
  // "fail" and "raise" lines do not count here: a run that prints only those still returns 0.
  return written && !messages.AnyShown() ? 0 : 1;
}

}  // namespace tracelon
