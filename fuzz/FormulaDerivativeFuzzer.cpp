// The engine's reading written back and the derivative on any bytes. The
// first byte chooses the decimal separator; the rest is the formula as typed.
// The reading, where written, must evaluate as the formula to the bit at
// every point where the formula succeeds; the derivative, where written,
// must be a formula text the engine reads in turn (unless it is too long or
// too deep to write again); neither may grow past its limit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FormulaDifferential.h"
#include "formula/FormulaDerivative.h"
#include "numeric/Failures.h"

namespace {

using tracelon::Extended;
using namespace tracelon::differential;

[[noreturn]] void Fault(const std::string& typed, const std::string& what) {
  std::fprintf(stderr, "formula '%s': %s\n", typed.c_str(), what.c_str());
  std::abort();
}

bool Prepared(std::string& text) {
  try {
    tracelon::PrepareFormula(text, "x");
    return true;
  } catch (const tracelon::EAccessViolation&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  tracelon::SetDecimalSeparator(data[0] & 1 ? '.' : ',');
  const std::string typed(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string prepared = typed;
  if (!Prepared(prepared)) return 0;

  const tracelon::WrittenFormula reading = tracelon::ReadingOf(prepared);
  if (reading.ok) {
    if (reading.text.size() > tracelon::MaxWrittenLength) Fault(typed, "the reading is too long");
    auto formula = tracelon::CompiledFormula::Prepare(typed);
    auto written = tracelon::CompiledFormula::Prepare(reading.text);
    for (Extended x :
         {Extended(0.5L), Extended(-1), Extended(2), Extended(1e-5L), Extended(123.25L)}) {
      const Observed original = ByCompiled(formula, x, 0);
      if (!original.returned || !original.success) continue;
      const Observed again = ByCompiled(written, x, 0);
      if (!(again == original)) {
        Fault(typed, "read as '" + reading.text + "' at " + tracelon::NumberToText(x) + ": " +
                         Describe(again) + " for " + Describe(original));
      }
    }
  }

  const tracelon::WrittenFormula derivative = tracelon::DerivativeOf(prepared);
  if (!derivative.ok) return 0;
  if (derivative.text.size() > tracelon::MaxWrittenLength) Fault(typed, "F' is too long");
  std::string again = derivative.text;
  if (!Prepared(again)) Fault(typed, "F' '" + derivative.text + "' is empty");
  const tracelon::WrittenFormula read = tracelon::ReadingOf(again);
  if (!read.ok && read.failure.find("32767") == std::string::npos &&
      read.failure.find("сложна") == std::string::npos) {
    Fault(typed, "F' '" + derivative.text + "' does not read: " + read.failure);
  }
  return 0;
}
