/*
 * Evaluates a prepared formula at one point or at many, falling back from the cheaper ways to the
 * dearer ones. Prepare builds the program and from it the decimals and the tree, which may each be
 * absent; without a program, every point goes by the rewriting. EvaluateExtended must fill the
 * slots for x before the tree or Run reads them, and the next evaluation overwrites them. Run
 * comes last, and its result or failure stands.
 */
#include "formula/fast/CompiledFormula.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "formula/Formula.h"
#include "formula/fast/DecimalRounding.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"

namespace tracelon {

namespace {

// What PutResult writes and the next read takes back.
inline Extended WrittenBack(Extended value) { return RoundTo15Digits(value); }

}  // namespace

CompiledFormula CompiledFormula::Prepare(std::string text) {
  CompiledFormula formula;
  // A "#" or a control character typed by the user could join the marks the
  // preparation writes; such texts go by the rewriting.
  bool plain = true;
  // Tested before PrepareFormula changes the text, since afterwards typed marks could not be told
  // from its own.
  for (char c : text) plain = plain && c != '#' && c != '\x01';
  PrepareFormula(text, "x");
  formula.prepared_ = std::move(text);
  if (plain) formula.program_ = CompileFormula(formula.prepared_);
  if (formula.program_) {
    formula.slots_ = formula.program_->initialSlots;
    formula.decimals_ = CompiledDecimals::Build(*formula.program_);
    formula.tree_ = CompiledTree::Build(*formula.program_);
  }
  return formula;
}

bool CompiledFormula::Evaluate(Extended x, Extended& output) {
  if (!program_) return EvaluateFormula(SubstituteVariable(prepared_, 'x', x), output);
  if (decimals_) {
    bool decided = false;
    try {
      // A math failure here is not final: it only counts as undecided, and the later ways raise it
      // again if the formula really fails.
      decided = decimals_->EvaluateOne(x, output);
    } catch (const Exception&) {
      decided = false;
    }
    if (decided) return true;
  }
  return EvaluateExtended(x, output);
}

void CompiledFormula::EvaluateMany(const Extended* xs, std::size_t count, Extended* outputs,
                                   bool* evaluated) {
  // Blocks of at most 64 points, one mask bit each: 150 points go as 64, 64 and 22.
  for (std::size_t start = 0; start < count; start += CompiledDecimals::Lanes) {
    const int lanes = static_cast<int>(
        std::min<std::size_t>(count - start, static_cast<std::size_t>(CompiledDecimals::Lanes)));
    bool* decided = evaluated + start;
    uint64_t taken = 0;
    if (!decimals_) {
      std::fill_n(decided, lanes, false);
    } else {
      try {
        taken = decimals_->Evaluate(xs + start, lanes, outputs + start, decided);
      } catch (const Exception&) {
        // The throw came before taken was assigned, so it is still 0 and the whole block is
        // evaluated point by point below.
        std::fill_n(decided, lanes, false);
      }
    }
    // Mostly none is left: a scan that keeps nothing in memory between
    // points.
    const uint64_t all = lanes == 64 ? ~uint64_t{0} : (uint64_t{1} << lanes) - 1;
    // Each turn clears the lowest set bit: 1010 gives point 1, then 1000 gives point 3. A full
    // block has its own mask because shifting a 64-bit value by 64 is undefined.
    for (uint64_t left = all & ~taken; left != 0; left &= left - 1) {
      const int i = std::countr_zero(left);
      EvaluateLeft(xs[start + i], outputs[start + i], decided[i]);
    }
  }
}

void CompiledFormula::EvaluateLeft(Extended x, Extended& output, bool& evaluated) {
  // Run adds up directly in its output argument, so a local keeps a partial sum out of the
  // caller's array on failure.
  Extended value = 0;
  try {
    evaluated = program_ ? EvaluateExtended(x, value) : Evaluate(x, value);
  } catch (const Exception&) {
    evaluated = false;
  }
  if (evaluated) output = value;
}

bool CompiledFormula::EvaluateExtended(Extended x, Extended& output) {
  slots_[CompiledProgram::VariableSlot] = RoundTo15Digits(x);
  // Patterns take the text of x as passed, not the rounded value in its slot.
  if (!program_->patterns.empty()) LoadPatterns(x);
  if (tree_) {
    // Where every operation succeeds the tree has the value; otherwise the
    // program, in the rewriting's order, decides what fails first.
    try {
      if (tree_->Evaluate(slots_.data(), output)) return true;
    } catch (const Exception&) {
    }
  }
  return Run(output);
}

void CompiledFormula::LoadPatterns(Extended x) {
  const std::string xText = NumberToText(x);
  for (const CompiledPattern& pattern : program_->patterns) {
    std::string text;
    for (char c : pattern.text) {
      if (c == 'x') {
        text += xText;
      } else {
        text += c;
      }
    }
    Extended value = 0;
    // NaN marks text that is no number. It fails only when an operation reads it, so earlier
    // operations can still fail first.
    slots_[pattern.slot] =
        TryTextToNumber(text, value) ? value : std::numeric_limits<Extended>::quiet_NaN();
  }
}

bool CompiledFormula::Run(Extended& output) {
  const Extended* slot = slots_.data();
  // One accumulator serves every inner sum, so a sum must end before the next starts.
  Extended sum = 0;
  for (const CompiledOp& op : program_->ops) {
    const Extended a = slot[op.a];
    Extended result = 0;
    switch (op.code) {
      case CompiledOpCode::SumStart:
        sum = 0;
        continue;
      case CompiledOpCode::SumAdd:
        if (std::isnan(a)) return false;
        sum = Add(sum, a);
        continue;
      case CompiledOpCode::SumSubtract:
        if (std::isnan(a)) return false;
        sum = Subtract(sum, a);
        continue;
      case CompiledOpCode::SumEnd:
        result = op.round ? WrittenBack(sum) : Kept(sum);
        break;
      case CompiledOpCode::OutputStart:
        // The final sum builds up in output itself: if its third term is NaN after 2 and 3, false
        // is returned with output at 5.
        output = 0;
        continue;
      case CompiledOpCode::OutputAdd:
        if (std::isnan(a)) return false;
        output = Add(output, a);
        continue;
      case CompiledOpCode::OutputSubtract:
        if (std::isnan(a)) return false;
        output = Subtract(output, a);
        continue;
      case CompiledOpCode::Succeed:
        return true;
      case CompiledOpCode::Fail:
        return false;
      default: {
        const Extended b = IsBinary(op.code) ? slot[op.b] : 0;
        if (std::isnan(a) || std::isnan(b)) return false;
        if (!ApplyOperation(op.code, a, b, result)) return false;
        result = op.round ? WrittenBack(result) : Kept(result);
        break;
      }
    }
    slots_[op.result] = result;
  }
  // Running out of operations without Succeed counts as failure.
  return false;
}

}  // namespace tracelon
