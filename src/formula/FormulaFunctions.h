// The function names a formula may use, in the order in which the evaluation
// searches them, and what each computes of its argument.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "numeric/NumericText.h"

namespace tracelon {

inline constexpr std::array<std::string_view, 11> FormulaFunctionNames = {
    "sin", "cos", "tg", "ctg", "arcsin", "arccos", "arctg", "abs", "ln", "lg", "exp"};

// The near-zero threshold of the evaluation's tests.
inline constexpr Extended NearZero = 1e-10L;

// Applies function `index` of FormulaFunctionNames to v. False when the
// function's test fails (tg where |cos v| < 1e-10, ctg where |sin v| < 1e-10,
// arcsin and arccos where |v| > 1, ln where v < 1e-10, lg where v < 0); the
// maths routines' failures pass through (lg of 0: EZeroDivide, exp beyond the
// extended range: EOverflow).
bool ApplyFormulaFunction(std::size_t index, Extended v, Extended& result);

}  // namespace tracelon
