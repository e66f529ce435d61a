// The compiled evaluation against the rewriting on any bytes. The first byte
// chooses the decimal separator and how x is taken: as the 80 bits that
// follow, or as a number text up to a newline; the rest is the formula as
// typed. Both ways must agree in everything a caller sees: the success flag,
// the output bits (also after a failure), the class of a failure; and the
// evaluation of many points at once with them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FormulaDifferential.h"
#include "platform/Failures.h"
#include "platform/NumericText.h"

namespace {

using tracelon::Extended;
using namespace tracelon::differential;

void Compare(const std::string& typed, const std::string& prepared,
             const tracelon::CompiledFormula& compiled, Extended x, Extended preset) {
  const Observed expected = ByRewriting(prepared, x, preset);
  const Observed actual = ByCompiled(compiled, x, preset);
  if (expected == actual) return;
  std::fprintf(stderr, "formula '%s' prepared '%s' x=%s\n  rewriting: %s\n  compiled:  %s\n",
               typed.c_str(), prepared.c_str(), tracelon::NumberToText(x).c_str(),
               Describe(expected).c_str(), Describe(actual).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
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
  const auto compiled = tracelon::CompiledFormula::Prepare(typed);
  for (Extended preset : {Extended(0), Extended(7.25L)}) {
    Compare(typed, prepared, compiled, x, preset);
  }
  // Beside x, the values where results turn most.
  const Extended points[] = {x, Extended(0), Extended(-1), Extended(1e-5L), Extended(20000)};
  for (Extended other : points) Compare(typed, prepared, compiled, other, 3);
  // All of them at once.
  constexpr std::size_t Count = sizeof points / sizeof points[0];
  Extended outputs[Count];
  bool evaluated[Count];
  for (Extended& output : outputs) output = 3;
  compiled.EvaluateMany(points, Count, outputs, evaluated);
  for (std::size_t i = 0; i < Count; ++i) {
    const Observed expected = ByRewriting(prepared, points[i], 3);
    const bool wanted = expected.returned && expected.success;
    if (evaluated[i] == wanted && SameBits(outputs[i], wanted ? expected.output : Extended(3))) {
      continue;
    }
    std::fprintf(stderr, "formula '%s' prepared '%s' x=%s\n  rewriting: %s\n  many at once: %s\n",
                 typed.c_str(), prepared.c_str(), tracelon::NumberToText(points[i]).c_str(),
                 Describe(expected).c_str(), evaluated[i] ? "evaluated" : "not evaluated");
    std::abort();
  }
  return 0;
}
