// A prepared formula as a straight list of operations: the rewriting of
// EvaluateFormula run once over the text with its marked numbers standing for
// values, recording which operation takes which values, in the order the
// rewriting performs them, up to the point where it succeeds or fails for
// every x alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formula/FormulaFunctions.h"
#include "numeric/NumericText.h"

namespace tracelon {

enum class CompiledOpCode : uint8_t {
  // Functions of the value in slot a, numbered as FormulaFunction.
  Sin = static_cast<uint8_t>(FormulaFunction::Sin),
  Cos = static_cast<uint8_t>(FormulaFunction::Cos),
  Tg = static_cast<uint8_t>(FormulaFunction::Tg),
  Ctg = static_cast<uint8_t>(FormulaFunction::Ctg),
  ArcSin = static_cast<uint8_t>(FormulaFunction::ArcSin),
  ArcCos = static_cast<uint8_t>(FormulaFunction::ArcCos),
  ArcTg = static_cast<uint8_t>(FormulaFunction::ArcTg),
  Abs = static_cast<uint8_t>(FormulaFunction::Abs),
  Ln = static_cast<uint8_t>(FormulaFunction::Ln),
  Lg = static_cast<uint8_t>(FormulaFunction::Lg),
  Exp = static_cast<uint8_t>(FormulaFunction::Exp),
  Power,     // base in a, exponent in b
  Multiply,  // a * b
  Divide,    // a / b
  // The final sum of a parenthesised group, written back to its result slot.
  SumStart,
  SumAdd,
  SumSubtract,
  SumEnd,
  // The final sum of the whole formula, kept in the caller's output.
  OutputStart,
  OutputAdd,
  OutputSubtract,
  Succeed,
  Fail,
};

// The functions' codes are the functions' numbers, and nothing else comes
// between them.
static_assert(static_cast<std::size_t>(CompiledOpCode::Power) == FormulaFunctionCount);

constexpr bool IsFunction(CompiledOpCode code) {
  return static_cast<std::size_t>(code) < FormulaFunctionCount;
}
constexpr CompiledOpCode OpCodeOf(FormulaFunction function) {
  return static_cast<CompiledOpCode>(function);
}
constexpr FormulaFunction FunctionOf(CompiledOpCode code) {
  return static_cast<FormulaFunction>(code);
}

struct CompiledOp {
  CompiledOpCode code = CompiledOpCode::Fail;
  // The result is written back as a number text and must be rounded to 15
  // digits; false where it provably carries no more digits already.
  bool round = true;
  int32_t a = 0;
  int32_t b = 0;
  int32_t result = 0;
};

// A marked number whose text joins the variable with other characters
// (`#2x#`, `#xx#`): its value is read from the text with x written in.
struct CompiledPattern {
  int32_t slot = 0;
  std::string text;  // the marked number's text, "x" standing for the variable
};

struct CompiledProgram {
  // Slot 0 holds x as its number text reads back; the slots after it hold the
  // constants, then the patterns, then one slot per result. An unreadable
  // value is a NaN.
  static constexpr int32_t VariableSlot = 0;
  std::vector<Extended> initialSlots;  // the constants in place, x and patterns NaN
  std::vector<CompiledPattern> patterns;
  std::vector<CompiledOp> ops;  // ends in Succeed or Fail
};

// Whether an operation takes two values (a and b).
inline bool IsBinary(CompiledOpCode code) {
  return code == CompiledOpCode::Power || code == CompiledOpCode::Multiply ||
         code == CompiledOpCode::Divide;
}

// One value that a sum adds or subtracts.
struct CompiledTerm {
  int32_t slot = 0;
  bool minus = false;
};

// Goes through the program's operations in order with its sums gathered:
// term(slot) for each value a sum takes as it comes (it may change the slot
// kept for the term), sum(op, terms) at the end of a group's sum,
// operation(op) for each other operation and output(terms) at the end. Each
// returns false to stop there. True once output returned true; false where
// one stopped, or the program fails for every x.
template <typename Term, typename Sum, typename Operation, typename Output>
bool WalkProgram(const CompiledProgram& program, Term term, Sum sum, Operation operation,
                 Output output) {
  std::vector<CompiledTerm> terms;
  for (const CompiledOp& op : program.ops) {
    switch (op.code) {
      case CompiledOpCode::SumStart:
      case CompiledOpCode::OutputStart:
        terms.clear();
        break;
      case CompiledOpCode::SumAdd:
      case CompiledOpCode::SumSubtract:
      case CompiledOpCode::OutputAdd:
      case CompiledOpCode::OutputSubtract: {
        CompiledTerm taken{op.a, op.code == CompiledOpCode::SumSubtract ||
                                     op.code == CompiledOpCode::OutputSubtract};
        if (!term(taken.slot)) return false;
        terms.push_back(taken);
        break;
      }
      case CompiledOpCode::SumEnd:
        if (!sum(op, terms)) return false;
        break;
      case CompiledOpCode::Succeed:
        return output(terms);
      case CompiledOpCode::Fail:
        return false;
      default:
        if (!operation(op)) return false;
        break;
    }
  }
  return false;
}

// The value the rewriting computes for a function of a, or for a power,
// product or quotient of a and b, before it is written back; false where the
// rewriting fails there. Math failures raise as in the rewriting.
bool ApplyOperation(CompiledOpCode code, Extended a, Extended b, Extended& value);

// The program of a prepared formula (variable "x"), or nothing when the text
// holds what the program does not reproduce for certain: a "#" or a control
// character that the preparation did not write, parentheses nested deeper than
// MaxCompiledDepth, or a text longer than MaxCompiledLength.
inline constexpr int MaxCompiledDepth = 64;
inline constexpr std::size_t MaxCompiledLength = 65536;  // a field's 32767 characters, marked
std::optional<CompiledProgram> CompileFormula(const std::string& prepared);

}  // namespace tracelon
