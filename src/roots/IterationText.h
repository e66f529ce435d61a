// The course of a root search as text: the steps of each method as rows of
// six cells (k, a, b, c, F(c), b - a) rounded as the results table rounds,
// how many steps and evaluations a method took and why it stopped. The
// iteration window and `tracelon roots --steps` show the same texts.
#pragma once

#include <array>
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

// One row per step, in the order taken. F(c) is empty where the method has
// not evaluated it.
std::vector<IterationRow> IterationRows(const MethodTrace& trace, int digits);

// "достигнута точность epsilon" and the like.
std::string StopText(MethodStop stop);

// "Итераций: 6, вычислений F: 12. Остановка: достигнута точность epsilon."
// "Итераций: 10001 (показаны первые 5000), ..." when not every step was kept.
std::string IterationSummary(const MethodTrace& trace);

// "Итоговый отрезок: [a; b], b − a = w" for the bracket the method ended with.
std::string FinalBracketText(const MethodTrace& trace, int digits);

// "Отрезок 1: [-1,45; -1,4]" for the row of the results table.
std::string BracketHeading(const BracketTrace& trace, int digits);

// The whole course of one bracket: its heading, then for each method its
// name, the headings and rows separated by tabs, the final bracket and the
// summary, one line each.
std::string IterationReport(const BracketTrace& trace, int digits);

}  // namespace tracelon
