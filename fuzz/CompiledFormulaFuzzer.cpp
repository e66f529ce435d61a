// The compiled evaluation against the rewriting on any bytes. The first byte
// chooses the decimal separator and how x is taken: as the 80 bits that
// follow, or as a number text up to a newline; the rest is the formula as
// typed, up to a formula field's 32 767 characters. Both ways must agree in
// everything a caller sees: the success flag, the output bits (also after a
// failure), the class of a failure; and the evaluation of many points at once
// with them, and with a run of twenty neighbouring points. Texts too long or
// too deep for the compiled path are compared too: it hands them to the
// rewriting, and nothing may change on the way. Beside the formula, the
// points of a curve and a scan from x with that step, made many at a time,
// must be the additions one by one, and the lanes' pixels of them and of
// their values those of Round.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <vector>

#include "FormulaDifferential.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"
#include "numeric/NumericText.h"
#include "plot/PointLanes.h"
#include "plot/StepSequence.h"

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

// The points after x with the step, as the draw command (ending after the
// first beyond the bound) and the scan (ending before the first that reaches
// it, each sum checked) make them: StepSequence against adding one by one.
void CompareSteps(Extended x, Extended step) {
  using tracelon::StepSequence;
  constexpr std::size_t Most = 300;
  const Extended bound = x + step * 200;
  for (const bool scan : {false, true}) {
    const auto end = scan ? StepSequence::End::BeforeReaching : StepSequence::End::AfterBeyond;
    std::vector<Extended> added;
    bool failed = false;
    for (Extended point = x; added.size() < Most;) {
      try {
        point = scan ? tracelon::Add(point, step) : point + step;
      } catch (const tracelon::EOverflow&) {
        failed = true;
        break;
      }
      if (!scan) added.push_back(point);
      if (scan ? !(point < bound) : point > bound) break;
      if (scan) added.push_back(point);
    }
    StepSequence sequence(x, step, bound, end, scan);
    Extended made[Most];
    const std::size_t count = sequence.Next(made, Most);
    bool same = count == added.size() && (sequence.Failure() != nullptr) == failed;
    for (std::size_t i = 0; same && i < count; ++i) same = SameBits(made[i], added[i]);
    if (same) continue;
    std::fprintf(stderr, "points from %s by %s (%s): %zu made, %zu added one by one\n",
                 tracelon::NumberToText(x).c_str(), tracelon::NumberToText(step).c_str(),
                 scan ? "scan" : "curve", count, added.size());
    std::abort();
  }
}

// The lanes' pixel positions of values against Round(v * scale) + origin.
void ComparePlaces(const Extended* values, std::size_t count, double scale) {
  for (const bool negate : {false, true}) {
    std::vector<int64_t> positions(count);
    tracelon::point_lanes::Place(values, count, scale, negate, 280, positions.data());
    for (std::size_t i = 0; i < count; ++i) {
      if (positions[i] == tracelon::point_lanes::NotPlaced) continue;
      bool same = false;
      try {
        const Extended product = values[i] * static_cast<Extended>(scale);
        same = tracelon::Round(negate ? -product : product) + 280 == positions[i];
      } catch (const tracelon::EInvalidOp&) {
      }
      if (same) continue;
      std::fprintf(stderr, "the pixel of %s at scale %g%s: %lld\n",
                   tracelon::NumberToText(values[i]).c_str(), scale, negate ? " negated" : "",
                   static_cast<long long>(positions[i]));
      std::abort();
    }
  }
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
  const Extended step = (mode >> 2) == 0 ? 0.001L : static_cast<Extended>(mode >> 2) / 64;
  if (std::isfinite(x)) CompareSteps(x, step);
  if (!everyPoint || typed.size() > 4096 || !std::isfinite(x)) return 0;
  constexpr std::size_t Run = 20;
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
  // Their pixels, at a scale the input chooses, x's and the values'.
  const double scales[] = {28, 30, 1e6, 0x1p52};
  const double scale = scales[(mode >> 2) & 3];
  ComparePlaces(run, Run, scale);
  ComparePlaces(runOutputs, Run, scale);
  return 0;
}
