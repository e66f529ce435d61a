// The formula engine: typed formula text is prepared into marked numbers
// ("#2,5#"), the variable is substituted by the number text of a value, and
// the text is evaluated by rewriting it until one value remains.
#pragma once

#include <string>
#include <string_view>

#include "platform/NumericText.h"

namespace tracelon {

// Prepares the text in place; extraChars join the number characters (the
// callers pass "x"). Raises EAccessViolation for a text that is empty once
// its blanks are removed (the text is then left empty).
void PrepareFormula(std::string& text, std::string_view extraChars);

// A copy of the prepared text with every variable (except the "x" of "exp")
// replaced by NumberToText(value).
std::string SubstituteVariable(const std::string& text, char variable, Extended value);

// True when the text was evaluated completely; output then holds the value.
// False when it cannot be evaluated; output as the rewriting leaves it. Math
// failures (EZeroDivide, EOverflow, EInvalidOp) pass through.
bool EvaluateFormula(const std::string& text, Extended& output);

}  // namespace tracelon
