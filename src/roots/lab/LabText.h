// The method lab as text: each method's table, its status line and its order
// line, the derivatives, the conditions on the bracket and the comparison of
// the methods, in the forms the lab window, `tracelon roots --method` and a
// report of the analysis show. Points are rounded with the digit argument of
// RoundToDigits as the results table rounds them (IterationValue); values of
// F, F', Δx and widths carry four significant digits (SignificantValue).
#pragma once

#include <string>
#include <vector>

#include "roots/lab/MethodLab.h"

namespace tracelon {

using LabRow = std::vector<std::string>;

// The columns of a method's table; the last is the correct digits −lg e_k:
//   bisection, the search's chords: k, a, b, c, F(c), b − a
//   textbook chords, modified Newton: k, x, F(x), Δx
//   Newton: k, x, F(x), F′(x), Δx
//   secant: k, x(k−1), x(k), F(x(k)), Δx
//   combined: k, хорды, касательные, b − a
//   simple iteration: k, x, φ(x), Δx
LabRow LabHeadings(LabMethod method);
// One row per step, as many cells as LabHeadings; an empty cell where the
// step has no value.
std::vector<LabRow> LabRows(const LabMethodResult& method, int digits);
// What a row adds after its cells: "вне отрезка" for a point outside the
// bracket, "← производная равна нулю" (the outcome) for the row the method
// failed at; empty for the others.
std::string LabRowNote(const LabMethodResult& method, const LabStep& step);

// "достигнута точность epsilon", "производная равна нулю", ...
std::string LabOutcomeText(const LabMethodResult& method);
// The stop rule a method used: "|Δx| ≤ ε", "b − a ≤ 2ε", ...
std::string LabStopRuleText(LabMethod method, LabStop stop);
// "Итераций: 4, вычислений F: 5, F′: 4. Остановка: достигнута точность
// epsilon (|Δx| ≤ ε)." or "Метод не выполнен: ..." for one refused.
std::string LabStatusLine(const LabMethodResult& method);
// "p ≈ 1,99 (теория 2)"; for linear methods "p ≈ 1,00 (теория 1), C ≈
// 0,01244"; "p: —, мало шагов"; "p: —, нет опорного корня".
std::string LabOrderLine(const LabMethodResult& method);
// p with two decimals ("1,99"), "—" where there is none.
std::string LabOrderValue(const LabMethodResult& method);

// "F′(x) = 2*x", "F″(x) = 2"; "F′(x): нет (причина)".
std::string LabDerivativeLine(int order, const WrittenFormula& derivative);
// "F(x) = x*x-2" as the engine reads F.
std::string LabReadingLine(const LabResult& result);

// The conditions on the bracket, one line each: the sign change, the signs
// of F' and F'', the end where F·F'' > 0, bisection's a-priori count beside
// the actual one, simple iteration's φ, q, whether φ maps [a, b] into
// itself and its a-priori count, and the check of the derivatives against
// central differences.
std::vector<std::string> LabConditionLines(const LabResult& result);

// "Метод", "Итераций", "Вычислений", "Результат", "|F(результата)|", "p",
// "Остановка"; one row per method, the result rounded with `digits`.
LabRow LabComparisonHeadings();
std::vector<LabRow> LabComparisonRows(const LabResult& result, int digits);

// One method: its name, the headings and rows separated by tabs (a row's
// note as one more cell), its notes, the status line and the order line.
std::string LabMethodReport(const LabMethodResult& method, int digits);

struct LabReportParts {
  bool derivatives = true;  // the F′ and F″ lines, where a chosen method needs them
  bool conditions = false;
  bool comparison = false;  // the comparison table, headed "Сравнение методов"
};
// The whole lab as `tracelon roots --method` prints it for one bracket.
std::string LabReport(const LabResult& result, int digits, const LabReportParts& parts);

}  // namespace tracelon
