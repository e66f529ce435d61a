// A formula prepared once for evaluation at many points: the same success,
// the same value to the bit, the same output left on failure and the same
// math failures as substituting x and evaluating the text by rewriting, at a
// fraction of the cost. Formulas the program does not reproduce for certain
// are evaluated by the rewriting itself.
//
// A point goes the cheapest way that decides it: over short decimals
// (CompiledDecimals), then in extended arithmetic (CompiledTree), where every
// operation succeeds; otherwise the program runs in the rewriting's order,
// which decides what fails first.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "formula/fast/CompiledDecimals.h"
#include "formula/fast/CompiledProgram.h"
#include "formula/fast/CompiledTree.h"
#include "formula/fast/DecimalMaths.h"
#include "numeric/NumericText.h"

namespace tracelon {

class CompiledFormula {
 public:
  // Prepares the typed text with PrepareFormula (extra number characters
  // "x"); raises EAccessViolation for a text that holds only blanks.
  static CompiledFormula Prepare(std::string text);

  // As EvaluateFormula(SubstituteVariable(PreparedText(), 'x', x), output).
  // The formula works in slots of its own: a thread evaluates its own copy.
  bool Evaluate(Extended x, Extended& output);

  // Evaluate at each of xs[0 .. count), for callers that take many points:
  // evaluated[i] true with outputs[i] where it returns true; false, with
  // outputs[i] untouched, where it returns false or raises a math failure,
  // which Evaluate at that x tells apart. Much cheaper per point than
  // Evaluate where the points are many.
  void EvaluateMany(const Extended* xs, std::size_t count, Extended* outputs, bool* evaluated);
  // From this many points on, EvaluateMany runs every step in whole groups
  // of lanes: the least cost per point.
  static constexpr std::size_t FullBlock = decimal_maths::Width;

  const std::string& PreparedText() const { return prepared_; }
  bool IsCompiled() const { return program_.has_value(); }

 private:
  // Evaluate for the points the decimals leave.
  bool EvaluateExtended(Extended x, Extended& output);
  // One point of EvaluateMany that the decimals left.
  [[gnu::noinline]] void EvaluateLeft(Extended x, Extended& output, bool& evaluated);
  void LoadPatterns(Extended x);
  bool Run(Extended& output);

  std::string prepared_;
  std::optional<CompiledProgram> program_;
  std::optional<CompiledDecimals> decimals_;
  std::optional<CompiledTree> tree_;
  std::vector<Extended> slots_;  // the values of one evaluation
};

}  // namespace tracelon
