// The rules of the evaluation that the rewriting and its fast path share: the
// function names a formula may use, in the order in which the evaluation
// searches them, what each computes of its argument, and where a function, a
// power or a quotient fails.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numeric/Maths.h"
#include "numeric/NumericText.h"

namespace tracelon {

// The functions, numbered in the order of their names' search.
enum class FormulaFunction : uint8_t { Sin, Cos, Tg, Ctg, ArcSin, ArcCos, ArcTg, Abs, Ln, Lg, Exp };
inline constexpr std::size_t FormulaFunctionCount = 11;

struct FormulaFunctionName {
  std::string_view name;
  FormulaFunction function;
};

// A name that contains another ("arcsin" holds "sin", "arctg" holds "tg" and
// "ctg") comes after it, so that the longer name wins the search.
inline constexpr std::array<FormulaFunctionName, FormulaFunctionCount> FormulaFunctions = {{
    {"sin", FormulaFunction::Sin},
    {"cos", FormulaFunction::Cos},
    {"tg", FormulaFunction::Tg},
    {"ctg", FormulaFunction::Ctg},
    {"arcsin", FormulaFunction::ArcSin},
    {"arccos", FormulaFunction::ArcCos},
    {"arctg", FormulaFunction::ArcTg},
    {"abs", FormulaFunction::Abs},
    {"ln", FormulaFunction::Ln},
    {"lg", FormulaFunction::Lg},
    {"exp", FormulaFunction::Exp},
}};

constexpr bool FunctionsInSearchOrder() {
  for (std::size_t i = 0; i < FormulaFunctions.size(); ++i) {
    if (static_cast<std::size_t>(FormulaFunctions[i].function) != i) return false;
  }
  return true;
}
static_assert(FunctionsInSearchOrder(), "a function's number is its place in the search");

// The near-zero threshold of the evaluation's tests.
inline constexpr Extended NearZero = 1e-10L;

// Applies `function` to v. False when the function's test fails (tg where
// |cos v| < 1e-10, ctg where |sin v| < 1e-10, arcsin and arccos where
// |v| > 1, ln where v < 1e-10, lg where v < 0); the maths routines' failures
// pass through (lg of 0: EZeroDivide, exp beyond the extended range:
// EOverflow).
bool ApplyFormulaFunction(FormulaFunction function, Extended v, Extended& result);

// A power of a negative base to an exponent with a fractional part beyond
// 1e-10, or of a base below 1e-10 in magnitude to a negative exponent. An
// infinite exponent raises EInvalidOp (Frac).
inline bool PowerFails(Extended base, Extended exponent) {
  return (base < 0 && std::fabs(Frac(exponent)) > NearZero) ||
         (std::fabs(base) < NearZero && exponent < 0);
}

// A quotient whose divisor is below 1e-10 in magnitude.
inline bool QuotientFails(Extended divisor) { return std::fabs(divisor) < NearZero; }

}  // namespace tracelon
