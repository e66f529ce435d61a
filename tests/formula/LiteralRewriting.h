// A second, deliberately naive formula engine for the tests: it rewrites a
// std::string exactly step by step (positions from 1, every search from the
// start of the text, a recursive call per parenthesised group), so that the
// engine's bookkeeping can be checked against the plain rewriting on many
// texts. Quadratic and recursive: only for short texts.
#pragma once

#include <string>
#include <string_view>

#include "numeric/NumericText.h"

namespace tracelon::literal {

void PrepareFormula(std::string& text, std::string_view extraChars);
std::string SubstituteVariable(const std::string& text, char variable, Extended value);
bool EvaluateFormula(const std::string& text, Extended& output);

}  // namespace tracelon::literal
