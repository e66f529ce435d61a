/*
 * Evaluates a formula at given values of x, compiling its text once where it can. Prepare keeps
 * the prepared text and, for a plain text that compiles, the program, its initial slots and a tree
 * built from it. Evaluate puts x in its slot, tries the tree and falls back to Run, which steps
 * through the program's operations over the slots; without a program it substitutes x into the
 * text and evaluates that. The slots are scratch space written by const methods, so one object
 * serves one evaluation at a time.
 */
#include "CompiledFormula.h"

#include <cmath>
#include <limits>

#include "Formula.h"
#include "platform/DecimalRounding.h"
#include "platform/Failures.h"
#include "platform/Maths.h"

namespace tracelon {

namespace {

constexpr Extended NearZero = 1e-10L;

// What PutResult writes and the next read takes back.
inline Extended WrittenBack(Extended value) { return RoundTo15Digits(value); }

// A value that is already what its text reads back as stays as it is, except
// among the denormals, where 15 digits are finer than the grid.
inline Extended Kept(Extended value) {
  return std::fabs(value) < std::numeric_limits<Extended>::min() ? RoundTo15Digits(value) : value;
}

}  // namespace

CompiledFormula CompiledFormula::Prepare(std::string text) {
  CompiledFormula formula;
  // A "#" or a control character typed by the user could join the marks the
  // preparation writes; such texts go by the rewriting.
  bool plain = true;
  for (char c : text) plain = plain && c != '#' && c != '\x01';
  PrepareFormula(text, "x");
  formula.prepared_ = std::move(text);
  if (plain) formula.program_ = CompileFormula(formula.prepared_);
  if (formula.program_) {
    formula.slots_ = formula.program_->initialSlots;
    formula.tree_ = CompiledTree::Build(*formula.program_);
  }
  return formula;
}

bool CompiledFormula::Evaluate(Extended x, Extended& output) const {
  if (!program_) return EvaluateFormula(SubstituteVariable(prepared_, 'x', x), output);
  slots_[CompiledProgram::VariableSlot] = RoundTo15Digits(x);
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

void CompiledFormula::LoadPatterns(Extended x) const {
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
    // A pattern that reads as no number becomes NaN instead of failing here; in Run the formula
    // then fails only when an operation takes that slot as an operand.
    slots_[pattern.slot] =
        TryTextToNumber(text, value) ? value : std::numeric_limits<Extended>::quiet_NaN();
  }
}

bool CompiledFormula::Run(Extended& output) const {
  const Extended* slot = slots_.data();
  // One accumulator serves the inner sums, so each run from SumStart to SumEnd must close before
  // the next begins. The final sum builds up in output itself, which a failing run can leave
  // partly filled.
  Extended sum = 0;
  for (const CompiledOp& op : program_->ops) {
    // Read for every operation, even one that takes no operand, so op.a must index a slot there
    // too.
    const Extended a = slot[op.a];
    Extended result = 0;
    switch (op.code) {
      case CompiledOpCode::Sin:
        if (std::isnan(a)) return false;
        result = WrittenBack(Sin(a));
        break;
      case CompiledOpCode::Cos:
        if (std::isnan(a)) return false;
        result = WrittenBack(Cos(a));
        break;
      case CompiledOpCode::Tg: {
        if (std::isnan(a)) return false;
        const Extended c = Cos(a);
        // A cosine below 1e-10 counts as zero: pi/2 rounded to 15 digits gives a tiny cosine, not
        // an exact 0, and the tangent must still fail there.
        if (std::fabs(c) < NearZero) return false;
        result = WrittenBack(Divide(Sin(a), c));
        break;
      }
      case CompiledOpCode::Ctg: {
        if (std::isnan(a)) return false;
        const Extended s = Sin(a);
        if (std::fabs(s) < NearZero) return false;
        result = WrittenBack(Divide(Cos(a), s));
        break;
      }
      case CompiledOpCode::ArcSin:
        if (std::isnan(a) || std::fabs(a) > 1) return false;
        result = WrittenBack(ArcSin(a));
        break;
      case CompiledOpCode::ArcCos:
        if (std::isnan(a) || std::fabs(a) > 1) return false;
        result = WrittenBack(ArcCos(a));
        break;
      case CompiledOpCode::ArcTg:
        if (std::isnan(a)) return false;
        result = WrittenBack(ArcTan(a));
        break;
      case CompiledOpCode::Abs:
        if (std::isnan(a)) return false;
        result = op.round ? WrittenBack(std::fabs(a)) : Kept(std::fabs(a));
        break;
      case CompiledOpCode::Ln:
        if (std::isnan(a) || a < NearZero) return false;
        result = WrittenBack(Ln(a));
        break;
      case CompiledOpCode::Lg:
        if (std::isnan(a) || a < 0) return false;
        result = WrittenBack(DecimalLog(a));
        break;
      case CompiledOpCode::Exp:
        if (std::isnan(a)) return false;
        result = WrittenBack(Exp(a));
        break;
      case CompiledOpCode::Power: {
        const Extended b = slot[op.b];
        if (std::isnan(a) || std::isnan(b)) return false;
        // A negative base needs an exponent that is whole to within 1e-10: (-8)^3 goes on,
        // (-8)^0.5 fails.
        if (a < 0 && std::fabs(Frac(b)) > NearZero) return false;
        // This would divide by zero: 0^-1 fails here, while 0^0 goes on to PowerOf.
        if (std::fabs(a) < NearZero && b < 0) return false;
        result = WrittenBack(PowerOf(a, b));
        break;
      }
      case CompiledOpCode::Multiply: {
        const Extended b = slot[op.b];
        if (std::isnan(a) || std::isnan(b)) return false;
        result = WrittenBack(Multiply(a, b));
        break;
      }
      case CompiledOpCode::Divide: {
        const Extended b = slot[op.b];
        if (std::isnan(a) || std::isnan(b)) return false;
        if (std::fabs(b) < NearZero) return false;
        result = WrittenBack(Divide(a, b));
        break;
      }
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
        // With op.round clear the sum skips the rounding unless it is zero or denormal. A SumEnd
        // straight after SumStart gives 0.
        result = op.round ? WrittenBack(sum) : Kept(sum);
        break;
      case CompiledOpCode::OutputStart:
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
    }
    // Reached only by the cases that break; the summing cases continue instead, since storing
    // their untouched result would overwrite a slot with 0.
    slots_[op.result] = result;
  }
  // A program has to end in Succeed or Fail; running off its end counts as a failure.
  return false;
}

}  // namespace tracelon
