// The formula engine: typed formula text is prepared into marked numbers
// ("#2,5#"), the variable is substituted by the number text of a value, and
// the text is evaluated by rewriting it until one value remains.
#pragma once

#include <string>
#include <string_view>

#include "numeric/NumericText.h"

namespace tracelon {

// Prepares the text in place; extraChars join the number characters (the
// callers pass "x"). Raises EAccessViolation for a text that is empty once
// its blanks are removed (the text is then left empty).
void PrepareFormula(std::string& text, std::string_view extraChars);

// A copy of the prepared text with every variable (except the "x" of "exp")
// replaced by NumberToText(value). Each occurrence in the given text is
// replaced once, also where the value's text holds the variable character.
std::string SubstituteVariable(const std::string& text, char variable, Extended value);

// True when the text was evaluated completely; output then holds the value.
// False when it cannot be evaluated; output as the rewriting leaves it: the
// caller's value when the evaluation stops before the final sum, else the sum
// of the terms read so far. Math failures (EZeroDivide, EOverflow, EInvalidOp)
// pass through. Any bytes are accepted; the time grows about linearly with
// the text, and no depth of parentheses exhausts the stack. A text beyond
// 2^26 characters raises std::length_error.
bool EvaluateFormula(const std::string& text, Extended& output);

}  // namespace tracelon
