// The course of a root search as text: the steps of each method as rows of
// six cells (k, a, b, c, F(c), b - a), the points a, b and c rounded as the
// results table rounds them and F(c) and b - a with four significant digits,
// how many steps and evaluations a method took, why it stopped and how fast
// it closed in. The iteration window and `tracelon roots --steps` show the
// same texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "numeric/NumericText.h"
#include "roots/RootTrace.h"

namespace tracelon {

using IterationRow = std::array<std::string, 6>;

// "k", "a", "b", "c", "F(c)", "b − a".
const IterationRow& IterationHeadings();

// A value as a cell of the results table shows it with the digit argument
// `digits` of RoundToDigits; a value too large for that rounding is shown
// with all its 15 digits.
std::string IterationValue(Extended value, int digits);

// A value with four significant digits, rounded from the exact binary value
// (halves to even), trailing zeros dropped, with the decimal separator in
// use: fixed form when 0,001 <= |rounded| < 10000, otherwise one digit, the
// fraction digits and the exponent: "0,05", "0,03063", "1235", "7,813E-4",
// "-3,052E-5", "1,235E4", "0" (also for -0), "INF", "-INF", "NAN". Small
// values of F(c) and b - a stay readable where r decimals would show 0.
std::string SignificantValue(Extended value);

// One row per step, in the order taken: a, b and c as IterationValue shows
// them, F(c) and b - a as SignificantValue does. F(c) is empty where the
// method has not evaluated it.
std::vector<IterationRow> IterationRows(const MethodTrace& trace, int digits);

// "достигнута точность epsilon" and the like.
std::string StopText(MethodStop stop);

// "Итераций: 6, вычислений F: 12. Остановка: достигнута точность epsilon."
// "Итераций: 10001 (показаны первые 5000), ..." when not every step was kept.
std::string IterationSummary(const MethodTrace& trace);

// "Итоговый отрезок: [a; b], b − a = w" for the bracket the method ended
// with; w as the column b − a shows it.
std::string FinalBracketText(const MethodTrace& trace, int digits);

// How fast a method closed in: the factor by which b - a, and |F(c)|, shrank
// from one step to the next, on average over the steps kept. The average is
// the geometric mean of the ratios of neighbouring steps, so that a steady
// linear rate (bisection's 0,5) comes out exactly and one large jump does
// not outweigh the others. Pairs with a value that is unknown, not finite or
// zero are left out; empty where no pair is left.
struct ObservedRates {
  std::optional<Extended> width;
  std::optional<Extended> residual;
};
ObservedRates ObserveRates(const MethodTrace& trace);

// "В среднем за шаг: b − a ×0,5; |F(c)| ×0,4966", the factors as
// SignificantValue writes them, "—" for one that cannot be given.
std::string RateText(const MethodTrace& trace);

// "Отрезок 1: [-1,45; -1,4]" for the row of the results table.
std::string BracketHeading(const BracketTrace& trace, int digits);

// The equation as the analysis window shows it: "x*x-2=0" for F1 "x*x" and
// F2 "2".
std::string EquationText(const std::string& f1, const std::string& f2);

// The title line of a saved chart: the equation and the bracket,
// "x*x-2=0, отрезок 2: [1,4; 1,45]"; the heading alone without an equation.
std::string ChartTitle(const std::string& equation, const BracketTrace& trace, int digits);

// The whole course of one bracket: its heading, then for each method its
// name, the headings and rows separated by tabs, the final bracket, the
// summary and the rates, one line each.
std::string IterationReport(const BracketTrace& trace, int digits);

}  // namespace tracelon
