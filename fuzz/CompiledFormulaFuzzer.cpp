// The compiled evaluation against the rewriting on any bytes. The first byte
// chooses the decimal separator and how x is taken: as the 80 bits that
// follow, or as a number text up to a newline; the rest is the formula as
// typed, up to a formula field's 32 767 characters. Both ways must agree in
// everything a caller sees: the success flag, the output bits (also after a
// failure), the class of a failure; and the evaluation of many points at once
// with them, and with a run of twenty neighbouring points. Texts too long or
// too deep for the compiled path are compared too: it hands them to the
// rewriting, and nothing may change on the way.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FormulaDifferential.h"
#include "numeric/Failures.h"
#include "numeric/NumericText.h"

namespace {

using tracelon::Extended;
using namespace tracelon::differential;

// The longest text a formula field holds.
constexpr std::size_t FieldLength = 32767;

void Compare(const std::string& typed, const std::string& prepared,
             tracelon::CompiledFormula& compiled, Extended x, Extended preset,
             const Observed& expected) {
  const Observed actual = ByCompiled(compiled, x, preset);
  if (expected == actual) return;
  std::fprintf(stderr, "formula '%s' prepared '%s' x=%s\n  rewriting: %s\n  compiled:  %s\n",
               typed.c_str(), prepared.c_str(), tracelon::NumberToText(x).c_str(),
               Describe(expected).c_str(), Describe(actual).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  tracelon::SetDecimalSeparator(mode & 1 ? '.' : ',');
  std::size_t at = 1;
  Extended x = 0.5L;
  if (mode & 2) {
    if (size < at + 10) return 0;
    std::memcpy(&x, data + at, 10);
    at += 10;
  } else {
    std::string text;
    while (at < size && data[at] != '\n') text += static_cast<char>(data[at++]);
    if (at < size) ++at;
    if (!tracelon::TryTextToNumber(text, x)) x = 0.5L;
  }
  if (size - at > FieldLength) return 0;
  const std::string typed(reinterpret_cast<const char*>(data + at), size - at);
  std::string prepared = typed;
  try {
    tracelon::PrepareFormula(prepared, "x");
  } catch (const tracelon::EAccessViolation&) {
    try {
      tracelon::CompiledFormula::Prepare(typed);
    } catch (const tracelon::EAccessViolation&) {
      return 0;
    }
    std::fprintf(stderr, "formula '%s': only the rewriting refused it\n", typed.c_str());
    std::abort();
  }
  auto compiled = tracelon::CompiledFormula::Prepare(typed);
  // A text that is not compiled is evaluated point by point by the rewriting
  // itself, which one point shows; comparing the rewriting with itself at the
  // others would only double the cost of a field-long text, some 100 ms a
  // point in this build. The evaluation of many points at once is checked at
  // every point either way.
  const bool everyPoint = compiled.IsCompiled();
  for (Extended preset : {Extended(0), Extended(7.25L)}) {
    if (everyPoint || preset == 0) {
      Compare(typed, prepared, compiled, x, preset, ByRewriting(prepared, x, preset));
    }
  }
  // Beside x, the values where results turn most; each is rewritten once.
  const Extended points[] = {x, Extended(0), Extended(-1), Extended(1e-5L), Extended(20000)};
  constexpr std::size_t Count = sizeof points / sizeof points[0];
  Observed rewritten[Count];
  for (std::size_t i = 0; i < Count; ++i) {
    rewritten[i] = ByRewriting(prepared, points[i], 3);
    if (everyPoint) Compare(typed, prepared, compiled, points[i], 3, rewritten[i]);
  }
  // All of them at once.
  Extended outputs[Count];
  bool evaluated[Count];
  for (Extended& output : outputs) output = 3;
  compiled.EvaluateMany(points, Count, outputs, evaluated);
  for (std::size_t i = 0; i < Count; ++i) {
    const Observed& expected = rewritten[i];
    const bool wanted = expected.returned && expected.success;
    if (evaluated[i] == wanted && SameBits(outputs[i], wanted ? expected.output : Extended(3))) {
      continue;
    }
    std::fprintf(stderr, "formula '%s' prepared '%s' x=%s\n  rewriting: %s\n  many at once: %s\n",
                 typed.c_str(), prepared.c_str(), tracelon::NumberToText(points[i]).c_str(),
                 Describe(expected).c_str(), evaluated[i] ? "evaluated" : "not evaluated");
    std::abort();
  }
  // A run of neighbouring points, as a curve or a scan gives them: x and the
  // next 19 by repeated addition of a step the input chooses, so that whole
  // vectors of lanes, with their shared table lookups, are compared too. Only
  // for texts the compiled path takes and short enough that the rewriting of
  // twenty points stays quick.
  if (!everyPoint || typed.size() > 4096 || !std::isfinite(x)) return 0;
  constexpr std::size_t Run = 20;
  const Extended step = (mode >> 2) == 0 ? 0.001L : static_cast<Extended>(mode >> 2) / 64;
  Extended run[Run];
  run[0] = x;
  for (std::size_t i = 1; i < Run; ++i) run[i] = run[i - 1] + step;
  Extended runOutputs[Run];
  bool runEvaluated[Run];
  for (Extended& output : runOutputs) output = 3;
  compiled.EvaluateMany(run, Run, runOutputs, runEvaluated);
  for (std::size_t i = 0; i < Run; ++i) {
    if (!std::isfinite(run[i])) return 0;
    const Observed expected = ByRewriting(prepared, run[i], 3);
    const bool wanted = expected.returned && expected.success;
    if (runEvaluated[i] == wanted &&
        SameBits(runOutputs[i], wanted ? expected.output : Extended(3))) {
      continue;
    }
    std::fprintf(stderr,
                 "formula '%s' prepared '%s' x=%s (point %zu of a run)\n  rewriting: %s\n"
                 "  many at once: %s\n",
                 typed.c_str(), prepared.c_str(), tracelon::NumberToText(run[i]).c_str(), i,
                 Describe(expected).c_str(), runEvaluated[i] ? "evaluated" : "not evaluated");
    std::abort();
  }
  return 0;
}
