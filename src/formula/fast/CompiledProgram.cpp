#include "formula/fast/CompiledProgram.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "formula/WorkingText.h"
#include "formula/fast/DecimalRounding.h"
#include "numeric/Maths.h"

namespace tracelon {

namespace {

constexpr char Mark = '#';
// Inside a mark of the working text, this character and a slot number stand
// for a value. The preparation never writes it, and texts that hold it are
// not compiled.
constexpr char SlotSign = '\x01';

bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == DecimalSeparator() || c == 'x';
}

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; }

using Node = WorkingText::Node;
using Item = TextItem;

// Runs the rewriting of EvaluateFormula over a working text in which every
// marked number is a slot, emitting an operation wherever the rewriting
// computes one. The text is the rewriting's own linked text, read once from
// left to right with its groups evaluated at their ")", so that each step
// reads as the rewriting does and the whole costs in proportion to the text.
class Compiler {
 public:
  explicit Compiler(CompiledProgram& program) : program_(program) {}

  bool Compile(const std::string& prepared) {
    std::string text;
    if (!ToSlots(prepared, text)) return false;
    WorkingText work(text);
    std::vector<Item> items;
    // The rewriting's recursion would go deeper than the program takes.
    const auto open = [&](std::size_t depth) {
      if (depth < static_cast<std::size_t>(MaxCompiledDepth)) return true;
      unsupported_ = true;
      return false;
    };
    // Each group evaluated at its ")", its slot put in its place; false
    // where the rewriting stops in it.
    const auto close = [&](Node openNode, Node closeNode, std::span<const Item> own) {
      int32_t slot = 0;
      if (!EvaluateGroup(work, openNode, closeNode, own, false, slot)) return false;
      const Node after = work.Next(closeNode);
      work.Remove(openNode, closeNode);
      work.PutResult(after, SlotText(slot));
      return true;
    };
    if (!ReadGroups(text, work, items, open, close)) return !unsupported_;
    int32_t unused = 0;
    EvaluateGroup(work, work.Head(), work.Tail(), items, true, unused);
    return !unsupported_;
  }

 private:
  struct Operand {
    bool read = false;  // false: the text there is not a number, for every x
    int32_t slot = 0;
  };

  // Replaces every marked number by its slot; false for a text whose marks
  // are not those the preparation writes.
  bool ToSlots(const std::string& prepared, std::string& text) {
    program_.initialSlots.assign(1, std::numeric_limits<Extended>::quiet_NaN());
    rounded_.assign(1, true);
    std::size_t i = 0;
    while (i < prepared.size()) {
      const char c = prepared[i];
      if (c == SlotSign) return false;
      if (c != Mark) {
        // An "x" outside a mark is the middle letter of "exp", which the
        // substitution leaves alone.
        if (c == 'x' && !(i > 0 && prepared[i - 1] == 'e' && i + 1 < prepared.size() &&
                          prepared[i + 1] == 'p')) {
          return false;
        }
        text += c;
        ++i;
        continue;
      }
      const std::size_t close = prepared.find(Mark, i + 1);
      if (close == std::string::npos || close == i + 1) return false;
      const std::string content = prepared.substr(i + 1, close - i - 1);
      bool hasVariable = false;
      for (char d : content) {
        if (!IsNumberCharacter(d)) return false;
        hasVariable = hasVariable || d == 'x';
      }
      int32_t slot;
      if (content == "x") {
        slot = CompiledProgram::VariableSlot;
      } else if (!hasVariable) {
        Extended value = 0;
        if (!TryTextToNumber(content, value)) value = std::numeric_limits<Extended>::quiet_NaN();
        slot = NewSlot(value, SameBits(RoundTo15Digits(value), value));
      } else {
        // x written into other digits makes a number of any length.
        slot = NewSlot(std::numeric_limits<Extended>::quiet_NaN(), false);
        program_.patterns.push_back({slot, content});
      }
      text += Mark;
      text += SlotText(slot);
      text += Mark;
      i = close + 1;
    }
    return true;
  }

  int32_t NewSlot(Extended initial, bool rounded) {
    program_.initialSlots.push_back(initial);
    rounded_.push_back(rounded);
    return static_cast<int32_t>(program_.initialSlots.size() - 1);
  }

  // What stands between the marks of a slot.
  static std::string SlotText(int32_t slot) { return SlotSign + std::to_string(slot); }

  // The value of a number text: a slot, or a constant read now.
  Operand Read(std::string_view content) {
    if (!content.empty() && content[0] == SlotSign) {
      int32_t slot = 0;
      for (char c : content.substr(1)) slot = slot * 10 + (c - '0');
      return {true, slot};
    }
    Extended value = 0;
    if (!TryTextToNumber(content, value)) return {false, 0};
    return {true, NewSlot(value, SameBits(RoundTo15Digits(value), value))};
  }

  // The operand right of p (`right`) or left of the operator p, taken; its
  // reading fails where none stands there or it is no number.
  Operand Take(WorkingText& work, Node p, Node bound, bool right) {
    WorkingText::Operand found;
    const bool there =
        right ? work.FindRightOperand(p, bound, found) : work.FindLeftOperand(p, bound, found);
    if (!there) return {false, 0};
    const Operand operand = Read(found.text);
    if (!operand.read) return operand;
    // A reading that ends inside a value's text would read some of its
    // digits, which differ from x to x: never, as no digit stands outside a
    // mark, but such a text would go by the rewriting.
    if (found.splitsResult) unsupported_ = true;
    work.Take(found);
    return operand;
  }

  void Emit(CompiledOpCode code, int32_t a, int32_t b, int32_t result, bool round) {
    program_.ops.push_back({code, round, a, b, result});
  }

  int32_t NewResult(bool rounded) {
    return NewSlot(std::numeric_limits<Extended>::quiet_NaN(), rounded);
  }

  // Emits the failure that ends the program here; returns false.
  bool Fail() {
    Emit(CompiledOpCode::Fail, 0, 0, 0, false);
    return false;
  }

  // The passes of EvaluateFormula after the groups, on the text between
  // begin and end, with the items the reading noted there; false when the
  // rewriting stops in them (a Fail emitted).
  bool EvaluateGroup(WorkingText& work, Node begin, Node end, std::span<const Item> items,
                     bool outermost, int32_t& resultSlot) {
    // Function names: the last name in search order that occurs at all goes
    // first, at its first occurrence; the names go by in search order from
    // the last, and each name's occurrences from the left, skipping those
    // that lost a letter.
    for (std::size_t index = FormulaFunctions.size(); index-- > 0;) {
      const FormulaFunctionName& chosen = FormulaFunctions[index];
      const std::size_t length = chosen.name.size();
      for (const Item& item : items) {
        if (item.kind != index || !work.AllAlive(item.node, length)) continue;
        const Node last = item.node + static_cast<Node>(length) - 1;
        const Operand argument = Take(work, last, end, true);
        if (!argument.read) return Fail();
        const Node after = work.Next(last);
        work.Remove(item.node, last);
        // The absolute value of a rounded value carries no more digits.
        const bool round = !(chosen.function == FormulaFunction::Abs && rounded_[argument.slot]);
        const int32_t result = NewResult(true);
        Emit(OpCodeOf(chosen.function), argument.slot, 0, result, round);
        work.PutResult(after, SlotText(result));
      }
    }
    // Powers, then products and quotients, each from the left.
    for (const uint8_t kind : {uint8_t{Item::Power}, uint8_t{Item::Product}}) {
      for (const Item& item : items) {
        if (item.kind != kind || !work.Alive(item.node)) continue;
        const Operand right = Take(work, item.node, end, true);
        if (!right.read) return Fail();
        const Operand left = Take(work, item.node, begin, false);
        if (!left.read) return Fail();
        CompiledOpCode code = CompiledOpCode::Power;
        if (kind == Item::Product) {
          code =
              work.Character(item.node) == '*' ? CompiledOpCode::Multiply : CompiledOpCode::Divide;
        }
        const Node after = work.Next(item.node);
        work.Remove(item.node);
        const int32_t result = NewResult(true);
        Emit(code, left.slot, right.slot, result, true);
        work.PutResult(after, SlotText(result));
      }
    }
    // The final sum: signs before each marked number, the numbers added up.
    Emit(outermost ? CompiledOpCode::OutputStart : CompiledOpCode::SumStart, 0, 0, 0, false);
    int terms = 0;
    int32_t lastTerm = 0;
    for (;;) {
      bool minus = false;
      for (Node first = work.Next(begin); first != end && !work.IsMark(first);
           first = work.Next(begin)) {
        const char sign = work.Character(first);
        if (sign == '-') {
          minus = !minus;
        } else if (sign != '+') {
          return Fail();
        }
        work.Remove(first);
      }
      const Operand term = Take(work, begin, end, true);
      if (!term.read) return Fail();
      CompiledOpCode code;
      if (outermost) {
        code = minus ? CompiledOpCode::OutputSubtract : CompiledOpCode::OutputAdd;
      } else {
        code = minus ? CompiledOpCode::SumSubtract : CompiledOpCode::SumAdd;
      }
      Emit(code, term.slot, 0, 0, false);
      ++terms;
      lastTerm = term.slot;
      if (work.Next(begin) == end) break;
    }
    if (outermost) {
      Emit(CompiledOpCode::Succeed, 0, 0, 0, false);
    } else {
      // 0 plus or minus one rounded value is exact and rounded already.
      const bool exact = terms == 1 && rounded_[lastTerm];
      resultSlot = NewResult(true);
      Emit(CompiledOpCode::SumEnd, 0, 0, resultSlot, !exact);
    }
    return true;
  }

  CompiledProgram& program_;
  std::vector<bool> rounded_;  // per slot: holds a 15-digit value (or none)
  bool unsupported_ = false;
};

}  // namespace

std::optional<CompiledProgram> CompileFormula(const std::string& prepared) {
  if (prepared.size() > MaxCompiledLength) return std::nullopt;
  CompiledProgram program;
  Compiler compiler(program);
  if (!compiler.Compile(prepared)) return std::nullopt;
  return program;
}

bool ApplyOperation(CompiledOpCode code, Extended a, Extended b, Extended& value) {
  if (IsFunction(code)) return ApplyFormulaFunction(FunctionOf(code), a, value);
  switch (code) {
    case CompiledOpCode::Power:
      if (PowerFails(a, b)) return false;
      value = PowerOf(a, b);
      return true;
    case CompiledOpCode::Multiply:
      value = Multiply(a, b);
      return true;
    case CompiledOpCode::Divide:
      if (QuotientFails(b)) return false;
      value = Divide(a, b);
      return true;
    default:
      return false;
  }
}

}  // namespace tracelon
