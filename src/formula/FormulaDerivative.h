// The derivative of a formula as the engine reads it, written back as formula
// text that the engine evaluates. The reading is the engine's own, not a
// textbook's: a number glued to x (`2x`) is one number once x is written in,
// a number before a function is a term of the sum (`2sin(x)` is 2 + sin x),
// functions bind before powers (`sin x^2` is (sin x)^2), `^` groups from the
// left, and the groups, products and sums are those the rewriting forms.
//
// The texts have an explicit `*` for every product and parentheses wherever
// the engine would otherwise read them otherwise: `cos(x)`, `2*x`,
// `(x+1)^2`, `x^(-0,5)`. Constants are written out in full digits without an
// exponent (the preparation would split "1E-5"), with the decimal separator
// in use. |u|' is u'*u/abs(u), which the engine cannot evaluate where u = 0.
#pragma once

#include <cstddef>
#include <string>

namespace tracelon {

struct WrittenFormula {
  bool ok = false;
  std::string text;     // the formula text, when ok
  std::string failure;  // why there is none, in Russian, when not ok
};

// Longer texts are not written.
inline constexpr std::size_t MaxWrittenLength = 32767;

// The derivative by x of a prepared formula (PrepareFormula with "x"). None
// for a text the engine cannot evaluate at any x ("abc", "sin"), for a number
// glued to x other than digits followed by x (`x2`, `2,5x`, `xx`: their value
// jumps with every digit of x), for a text the compiled evaluation does not
// take (a "#" typed, groups nested deeper than 64), for one nested deeper
// than 1000 operations and for a text longer than MaxWrittenLength. The time
// grows with the length of the text written.
WrittenFormula DerivativeOf(const std::string& prepared);

// The engine's reading of a prepared formula written back in the same form:
// `2sin(x)` gives "2+sin(x)", `sin x^2` "sin(x)^2". Evaluated, it gives what
// the formula gives, to the bit, wherever the formula succeeds. None where
// DerivativeOf has none for the text itself.
WrittenFormula ReadingOf(const std::string& prepared);

// Whether the engine can evaluate the prepared text at some x at all: false
// for a text that fails whatever x is ("abc", "sin", "2*"), and for one the
// compiled evaluation does not take.
bool EvaluatesAnywhere(const std::string& prepared);

}  // namespace tracelon
