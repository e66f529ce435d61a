/*
 * Works in stages: the option, then every X, then the formula, so bad arguments or a bad number
 * end the command before anything is printed. The formula is prepared once and evaluated at each
 * point; its failures become result lines and do not change the exit status.
 */
#include "cli/EvalCommand.h"

#include <iostream>
#include <optional>

#include "cli/CommandOutput.h"
#include "formula/fast/CompiledFormula.h"
#include "numeric/Failures.h"
#include "numeric/NumericText.h"

namespace tracelon {

const char* EvalCommandUsage() { return "tracelon eval [--separator ,|.] FORMULA X [X ...]"; }

int RunEvalCommand(const std::vector<std::string>& args) {
  return RunEvalCommand(args, std::cout, std::cerr);
}

int RunEvalCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  auto usage = [&err] {
    err << "usage: " << EvalCommandUsage() << '\n';
    return 2;
  };
  std::size_t next = 0;
  std::optional<char> separator;
  if (next < args.size() && args[next] == "--separator") {
    if (next + 1 >= args.size() || (args[next + 1] != "," && args[next + 1] != ".")) {
      return usage();
    }
    separator = args[next + 1][0];
    next += 2;
  }
  // The formula and at least one X must remain: for "--separator , x 1" next is 2 and the size 4,
  // which just passes.
  if (args.size() < next + 2) return usage();
  // Has to come before the points are read, since TextToNumber depends on the separator in use.
  if (separator) SetDecimalSeparator(*separator);

  const std::string& formula = args[next];
  std::vector<Extended> points;
  for (std::size_t i = next + 1; i < args.size(); ++i) {
    try {
      points.push_back(TextToNumber(args[i]));
    } catch (const EConvertError& failure) {
      err << failure.what() << '\n';
      return 2;
    }
  }

  std::optional<CompiledFormula> prepared;
  // Kept instead of printed at once, because each X still gets its own raise line.
  const char* preparationFailure = nullptr;
  try {
    prepared = CompiledFormula::Prepare(formula);
  } catch (const Exception& failure) {
    preparationFailure = failure.ClassName();
  }
  for (Extended x : points) {
    if (preparationFailure) {
      out << "raise\t" << preparationFailure << '\n';
      continue;
    }
    Extended output = 0;
    try {
      const bool evaluated = prepared->Evaluate(x, output);
      out << (evaluated ? "ok\t" : "fail\t") << NumberToText(output) << '\n';
    } catch (const Exception& failure) {
      out << "raise\t" << failure.ClassName() << '\n';
    }
  }
  return FinishOutput(out, err, "tracelon eval") ? 0 : 1;
}

}  // namespace tracelon
