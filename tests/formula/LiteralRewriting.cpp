/*
 * Computes a formula by rewriting its text until nothing but terms of a sum is left. Preparation
 * puts "#" marks around the numbers, substitution pastes the variable's number text between them,
 * and evaluation replaces groups, functions, powers, then products and quotients by their results
 * before it adds up the rest. Operands are read from the text and results written back into it, so
 * the text is the whole state and an intermediate result keeps only the digits that NumberToText
 * writes.
 */
#include "LiteralRewriting.h"

#include <cmath>
#include <numbers>

#include "formula/FormulaFunctions.h"
#include "numeric/Failures.h"
#include "numeric/Maths.h"

namespace tracelon::literal {

namespace {

// The working text with the three auxiliary operations; position k is s[k - 1].
struct Text {
  std::string s;

  // Signed, so that a position such as p - 2 can fall below 1 and end a loop instead of wrapping
  // round.
  long Length() const { return static_cast<long>(s.size()); }
  char At(long k) const { return s[static_cast<std::size_t>(k - 1)]; }
  std::string Between(long first, long last) const {  // positions first ... last
    if (first > last) return {};
    return s.substr(static_cast<std::size_t>(first - 1),
                    static_cast<std::size_t>(last - first + 1));
  }
  void Erase(long first, long last) {
    if (first > last) return;
    s.erase(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
  }

  // Position p is the last character before the operand, or 0 at the start of the text. The mark
  // at p + 1 is taken for granted; the number runs from p + 2 to the next mark or the end. The
  // operand is erased even if it cannot be read.
  bool TakeRightOperand(long p, Extended& value) {
    long closing = Length() + 1;
    for (long k = p + 2; k <= Length(); ++k) {
      if (At(k) == '#') {
        closing = k;
        break;
      }
    }
    const bool read = TryTextToNumber(Between(p + 2, closing - 1), value);
    Erase(p + 1, std::min(closing, Length()));
    return read;
  }

  // Erasing the operand moves the operator to the left, so p is set to its new place: in "#2#^" it
  // goes from 4 to 1. Without an opening mark the text and p stay as they are.
  bool TakeLeftOperand(long& p, Extended& value) {
    long opening = 0;
    for (long k = p - 2; k >= 1; --k) {
      if (At(k) == '#') {
        opening = k;
        break;
      }
    }
    if (opening == 0) return false;
    bool read = true;
    // Only a conversion error counts as a failed reading; other exceptions leave the evaluation.
    try {
      value = TextToNumber(Between(opening + 1, p - 2));
    } catch (const EConvertError&) {
      read = false;
    }
    Erase(opening, p - 1);
    p = opening;
    return read;
  }

  void PutResult(long p, Extended value) {
    s.insert(static_cast<std::size_t>(p - 1), "#" + NumberToText(value) + "#");
  }
};

}  // namespace

void PrepareFormula(std::string& text, std::string_view extraChars) {
  std::string numberChars = "0123456789";
  numberChars += DecimalSeparator();
  numberChars += extraChars;
  std::string s;
  for (char c : text) {
    if (c != ' ') s += c;
  }
  // The caller's text is emptied before the exception, so a blank text is left empty too.
  if (s.empty()) {
    text.clear();
    throw EAccessViolation();
  }
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  for (char& c : s) {
    if (DecimalSeparator() == '.' && c == ',') c = '.';
    if (DecimalSeparator() != '.' && c == '.') c = ',';
  }
  // The digits put in separate the letters around them, so "ppii" yields one number between p and
  // i and the loop ends.
  for (std::size_t at; (at = s.find("pi")) != std::string::npos;) {
    s.replace(at, 2, NumberToText(std::numbers::pi_v<Extended>));
  }
  for (char& c : s) {
    if (c == ':') c = '/';
  }
  // The search for the partner starts behind the inserted "abs(". A bar without a partner leaves
  // its parenthesis open, which the evaluation closes.
  for (std::size_t at; (at = s.find('|')) != std::string::npos;) {
    s.replace(at, 1, "abs(");
    const std::size_t next = s.find('|', at + 4);
    if (next != std::string::npos) s.replace(next, 1, ")");
  }
  std::string marked;
  std::size_t i = 0;
  while (i < s.size()) {
    // Tested before the number characters, because x may be one of them and would otherwise split
    // the name into "e#x#p".
    if (s.compare(i, 3, "exp") == 0) {
      marked += "exp";
      i += 3;
    } else if (numberChars.find(s[i]) != std::string::npos) {
      marked += '#';
      while (i < s.size() && numberChars.find(s[i]) != std::string::npos &&
             s.compare(i, 3, "exp") != 0) {
        marked += s[i++];
      }
      marked += '#';
    } else {
      marked += s[i++];
    }
  }
  text = marked;
}

std::string SubstituteVariable(const std::string& text, char variable, Extended value) {
  std::string s = text;
  const std::string number = NumberToText(value);
  for (;;) {
    std::size_t at = std::string::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const bool middleOfExp =
          i > 0 && i + 1 < s.size() && s[i - 1] == 'e' && s[i] == 'x' && s[i + 1] == 'p';
      if (s[i] == variable && !middleOfExp) {
        at = i;
        break;
      }
    }
    if (at == std::string::npos) return s;
    s.replace(at, 1, number);
  }
}

// Returns false for a formula that cannot be evaluated, while arithmetic failures may leave as
// exceptions.
bool EvaluateFormula(const std::string& text, Extended& output) {
  Text t{text};

  for (std::size_t first; (first = t.s.find('(')) != std::string::npos;) {
    const long open = static_cast<long>(first) + 1;
    long partner = open + 1;
    int depth = 1;
    for (; partner <= t.Length(); ++partner) {
      if (t.At(partner) == '(') ++depth;
      if (t.At(partner) == ')') --depth;
      if (depth == 0) break;
    }
    // A missing parenthesis is supplied at the end, so "(#3#" counts as "(#3#)".
    if (partner > t.Length()) {
      t.s += ')';
      partner = t.Length();
    }
    Extended value = 0;
    if (!EvaluateFormula(t.Between(open + 1, partner - 1), value)) return false;
    t.Erase(open, partner);
    t.PutResult(open, value);
  }

  for (;;) {
    long found = -1;
    std::size_t name = 0;
    // There is no break: the last name in the table that occurs wins. A name that contains
    // another, as arctg contains tg, must therefore stand after it.
    for (std::size_t index = 0; index < FormulaFunctions.size(); ++index) {
      const std::size_t at = t.s.find(FormulaFunctions[index].name);
      if (at != std::string::npos) {
        found = static_cast<long>(at) + 1;
        name = index;
      }
    }
    if (found < 0) break;
    const long length = static_cast<long>(FormulaFunctions[name].name.size());
    Extended argument = 0;
    if (!t.TakeRightOperand(found + length - 1, argument)) return false;
    t.Erase(found, found + length - 1);
    Extended result = 0;
    if (!ApplyFormulaFunction(FormulaFunctions[name].function, argument, result)) return false;
    t.PutResult(found, result);
  }

  for (std::size_t at; (at = t.s.find('^')) != std::string::npos;) {
    long p = static_cast<long>(at) + 1;
    Extended exponent = 0;
    Extended base = 0;
    if (!t.TakeRightOperand(p, exponent)) return false;
    if (!t.TakeLeftOperand(p, base)) return false;
    // A negative base needs an exponent that is whole to within 1e-10: (-8)^(1/3) fails, (-2)^3
    // gives -8.
    if (base < 0 && std::fabs(Frac(exponent)) > 1e-10L) return false;
    if (std::fabs(base) < 1e-10L && exponent < 0) return false;
    t.Erase(p, p);
    t.PutResult(p, PowerOf(base, exponent));
  }

  // Both operators are searched together, so 8/4*2 is (8/4)*2 = 4 and not 8/(4*2) = 1.
  for (std::size_t at; (at = t.s.find_first_of("*/")) != std::string::npos;) {
    long p = static_cast<long>(at) + 1;
    const char op = t.At(p);
    Extended right = 0;
    Extended left = 0;
    if (!t.TakeRightOperand(p, right)) return false;
    if (!t.TakeLeftOperand(p, left)) return false;
    Extended result = 0;
    if (op == '*') {
      result = Multiply(left, right);
    } else {
      if (std::fabs(right) < 1e-10L) return false;
      result = Divide(left, right);
    }
    t.Erase(p, p);
    t.PutResult(p, result);
  }

  // The first write to the output; any earlier return or exception keeps the caller's value.
  output = 0;
  for (;;) {
    bool minus = false;
    // Signs may pile up before a term, and each minus turns the sign round.
    while (!t.s.empty() && t.s[0] != '#') {
      if (t.s[0] == '-') {
        minus = !minus;
      } else if (t.s[0] != '+') {
        return false;
      }
      t.s.erase(0, 1);
    }
    Extended term = 0;
    if (!t.TakeRightOperand(0, term)) return false;
    output = minus ? Subtract(output, term) : Add(output, term);
    if (t.s.empty()) return true;
  }
}

}  // namespace tracelon::literal
