#include "formula/fast/CompiledProgram.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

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

// Runs the rewriting of EvaluateFormula over a working text in which every
// marked number is a slot, emitting an operation wherever the rewriting
// computes one. The positions of the text follow the rewriting's own (from 1;
// 0 for the start) so that each step reads as the rewriting does.
class Compiler {
 public:
  explicit Compiler(CompiledProgram& program) : program_(program) {}

  bool Compile(const std::string& prepared) {
    std::string text;
    if (!ToSlots(prepared, text)) return false;
    int32_t unused = 0;
    Evaluate(text, true, 0, unused);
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
    std::string patternTexts;
    std::vector<std::string> patterns;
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
      text += Placeholder(slot);
      i = close + 1;
    }
    return true;
  }

  int32_t NewSlot(Extended initial, bool rounded) {
    program_.initialSlots.push_back(initial);
    rounded_.push_back(rounded);
    return static_cast<int32_t>(program_.initialSlots.size() - 1);
  }

  static std::string Placeholder(int32_t slot) {
    std::string text(1, Mark);
    text += SlotSign;
    text += std::to_string(slot);
    text += Mark;
    return text;
  }

  // The value of a number text: a slot, or a constant read now.
  Operand Read(const std::string& content) {
    if (!content.empty() && content[0] == SlotSign) {
      return {true, static_cast<int32_t>(std::stol(content.substr(1)))};
    }
    Extended value = 0;
    if (!TryTextToNumber(content, value)) return {false, 0};
    return {true, NewSlot(value, SameBits(RoundTo15Digits(value), value))};
  }

  // p: the position just before the operand, whose opening mark is taken to be
  // at p + 1; the closing mark is the first "#" from p + 2 on, or the end.
  Operand TakeRightOperand(std::string& text, std::size_t p) {
    const std::size_t from = p + 1;  // index of position p + 2
    std::size_t close = from < text.size() ? text.find(Mark, from) : std::string::npos;
    if (close == std::string::npos) close = text.size();
    const std::string content = from < close ? text.substr(from, close - from) : std::string();
    if (p < text.size()) text.erase(p, close < text.size() ? close - p + 1 : text.size() - p);
    return Read(content);
  }

  // p: the position of an operator; the operand's closing mark is taken to be
  // at p - 1, its opening mark is the nearest "#" at or before p - 2. On
  // success p becomes the position of that opening mark.
  Operand TakeLeftOperand(std::string& text, std::size_t& p) {
    if (p < 3) return {false, 0};
    const std::size_t open = text.rfind(Mark, p - 3);  // index of position p - 2 and before
    if (open == std::string::npos) return {false, 0};
    const std::string content = text.substr(open + 1, (p - 2) - (open + 1));
    text.erase(open, (p - 2) - open + 1);
    p = open + 1;
    return Read(content);
  }

  void PutResult(std::string& text, std::size_t p, int32_t slot) {
    text.insert(p - 1, Placeholder(slot));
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

  // False when the rewriting stops in it (a Fail emitted, or not compiled).
  bool Evaluate(std::string text, bool outermost, int depth, int32_t& resultSlot) {
    if (depth > MaxCompiledDepth) {
      unsupported_ = true;
      return false;
    }
    // Parenthesised groups.
    for (std::size_t open; (open = text.find('(')) != std::string::npos;) {
      std::size_t partner = open + 1;
      for (int count = 1; partner < text.size(); ++partner) {
        if (text[partner] == '(') ++count;
        if (text[partner] == ')' && --count == 0) break;
      }
      if (partner >= text.size()) {
        text += ')';
        partner = text.size() - 1;
      }
      int32_t group = 0;
      if (!Evaluate(text.substr(open + 1, partner - open - 1), false, depth + 1, group)) {
        return false;
      }
      text.erase(open, partner - open + 1);
      PutResult(text, open + 1, group);
    }
    // Function names: the last name of the table that occurs, at its first
    // occurrence.
    for (;;) {
      std::size_t start = std::string::npos;
      const FormulaFunctionName* chosen = nullptr;
      for (const FormulaFunctionName& f : FormulaFunctions) {
        const std::size_t at = text.find(f.name);
        if (at != std::string::npos) {
          start = at;
          chosen = &f;
        }
      }
      if (chosen == nullptr) break;
      const Operand argument = TakeRightOperand(text, start + chosen->name.size());
      if (!argument.read) return Fail();
      text.erase(start, chosen->name.size());
      // The absolute value of a rounded value carries no more digits.
      const bool round = !(chosen->function == FormulaFunction::Abs && rounded_[argument.slot]);
      const int32_t result = NewResult(true);
      Emit(OpCodeOf(chosen->function), argument.slot, 0, result, round);
      PutResult(text, start + 1, result);
    }
    // Powers, from the left.
    for (std::size_t at; (at = text.find('^')) != std::string::npos;) {
      std::size_t p = at + 1;
      const Operand exponent = TakeRightOperand(text, p);
      const Operand base = TakeLeftOperand(text, p);
      if (!exponent.read || !base.read) return Fail();
      text.erase(p - 1, 1);
      const int32_t result = NewResult(true);
      Emit(CompiledOpCode::Power, base.slot, exponent.slot, result, true);
      PutResult(text, p, result);
    }
    // Products and quotients, from the left.
    for (std::size_t at; (at = text.find_first_of("*/")) != std::string::npos;) {
      const CompiledOpCode code =
          text[at] == '*' ? CompiledOpCode::Multiply : CompiledOpCode::Divide;
      std::size_t p = at + 1;
      const Operand right = TakeRightOperand(text, p);
      const Operand left = TakeLeftOperand(text, p);
      if (!right.read || !left.read) return Fail();
      text.erase(p - 1, 1);
      const int32_t result = NewResult(true);
      Emit(code, left.slot, right.slot, result, true);
      PutResult(text, p, result);
    }
    // The final sum.
    Emit(outermost ? CompiledOpCode::OutputStart : CompiledOpCode::SumStart, 0, 0, 0, false);
    int terms = 0;
    int32_t lastTerm = 0;
    for (;;) {
      bool minus = false;
      while (!text.empty() && text[0] != Mark) {
        if (text[0] == '-') {
          minus = !minus;
        } else if (text[0] != '+') {
          return Fail();
        }
        text.erase(0, 1);
      }
      const Operand term = TakeRightOperand(text, 0);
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
      if (text.empty()) break;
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
