// The formula engine on any bytes: the text is prepared, substituted at a few
// x and evaluated, in both decimal separator settings. The engine's own
// failures are expected (EAccessViolation from preparing a blank text, the
// math failures from evaluating); any other exception, a crash, a sanitizer
// report or a hang is a finding. Short texts are also checked against the
// plain step-by-step rewriting of the tests, which must agree in everything a
// caller sees.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LiteralRewriting.h"
#include "formula/Formula.h"
#include "numeric/Failures.h"
#include "numeric/NumericText.h"

namespace {

using tracelon::Extended;

// The plain rewriting is quadratic and recursive: only this short.
constexpr std::size_t LiteralMaxLength = 200;

constexpr Extended Points[] = {0, 0.5L, -2, 1e-5L, 123456789012345678.0L, 1e3000L, 20000};

struct Outcome {
  std::string failure;  // the class of the failure that left the call
  bool evaluated = false;
  Extended output = 7;

  bool operator==(const Outcome& other) const {
    const bool sameOutput =
        (std::isnan(output) && std::isnan(other.output)) ||
        (output == other.output && std::signbit(output) == std::signbit(other.output));
    return failure == other.failure && evaluated == other.evaluated && sameOutput;
  }
};

[[noreturn]] void Finding(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
  std::abort();
}

template <typename Evaluate>
Outcome Run(Evaluate evaluate, const std::string& text) {
  Outcome outcome;
  try {
    outcome.evaluated = evaluate(text, outcome.output);
  } catch (const tracelon::EMathError& failure) {
    outcome.failure = failure.ClassName();
  }
  return outcome;
}

// Prepared text holds no blank, ":", "|", capital letter, "pi" or the other
// separator.
void CheckPrepared(const std::string& prepared, char separator) {
  const char other = separator == '.' ? ',' : '.';
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    const char c = prepared[i];
    if (c == ' ' || c == ':' || c == '|' || c == other || (c >= 'A' && c <= 'Z') ||
        (c == 'p' && i + 1 < prepared.size() && prepared[i + 1] == 'i')) {
      Finding("prepared text keeps what preparation removes", prepared);
    }
  }
}

// After substitution an "x" is left only as the middle letter of "exp".
void CheckSubstituted(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == 'x' &&
        !(i > 0 && text[i - 1] == 'e' && i + 1 < text.size() && text[i + 1] == 'p')) {
      Finding("substitution left the variable", text);
    }
  }
}

void Exercise(const std::string& typed, char separator) {
  tracelon::SetDecimalSeparator(separator);
  const bool literal = typed.size() <= LiteralMaxLength;

  // The raw bytes straight into the evaluation.
  const Outcome raw = Run(tracelon::EvaluateFormula, typed);
  if (literal && !(raw == Run(tracelon::literal::EvaluateFormula, typed))) {
    Finding("evaluation differs from the plain rewriting", typed);
  }

  std::string prepared = typed;
  try {
    tracelon::PrepareFormula(prepared, "x");
  } catch (const tracelon::EAccessViolation&) {
    if (!prepared.empty()) Finding("a refused text is not left empty", typed);
    return;
  }
  CheckPrepared(prepared, separator);
  if (literal) {
    std::string literalPrepared = typed;
    tracelon::literal::PrepareFormula(literalPrepared, "x");
    if (literalPrepared != prepared) Finding("preparation differs from the plain one", typed);
  }

  for (Extended x : Points) {
    const std::string text = tracelon::SubstituteVariable(prepared, 'x', x);
    CheckSubstituted(text);
    const Outcome outcome = Run(tracelon::EvaluateFormula, text);
    if (outcome.evaluated && !outcome.failure.empty()) Finding("success and failure", text);
    if (literal && !(outcome == Run(tracelon::literal::EvaluateFormula, text))) {
      Finding("evaluation differs from the plain rewriting", text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string typed(reinterpret_cast<const char*>(data), size);
  Exercise(typed, ',');
  Exercise(typed, '.');
  return 0;
}
