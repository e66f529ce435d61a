/*
 * Turns the finished results of the method lab into Russian text without computing any iteration
 * itself. A method's column list drives both its headings and its cells, so the two stay aligned,
 * and the rows are then joined with tabs and followed by the status and order lines. Missing
 * optional values become empty cells in the step tables and dashes or short explanations
 * elsewhere. LabReport puts the pieces together in a fixed order, and the smaller functions can
 * also be called on their own.
 */
#include "roots/lab/LabText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "roots/IterationText.h"

namespace tracelon {

namespace {

// The quantities a table can show. A new one needs a branch in both Heading and Cell, since either
// returns an empty string for a column it does not handle.
enum class Column {
  K,
  A,
  B,
  C,
  X,
  Previous,
  F,
  Derivative,
  Phi,
  Step,
  Width,
  Chord,
  Tangent,
  Digits
};

// The one place that sets which columns a method has and in what order. LabHeadings and LabRows
// both read it, so a change here moves heading and cell together.
std::vector<Column> ColumnsOf(LabMethod method) {
  switch (method) {
    case LabMethod::Bisection:
    case LabMethod::Chords:
      return {Column::K, Column::A, Column::B, Column::C, Column::F, Column::Width, Column::Digits};
    case LabMethod::TextbookChords:
    case LabMethod::ModifiedNewton:
      return {Column::K, Column::X, Column::F, Column::Step, Column::Digits};
    case LabMethod::Newton:
      return {Column::K, Column::X, Column::F, Column::Derivative, Column::Step, Column::Digits};
    case LabMethod::Secant:
      return {Column::K, Column::Previous, Column::X, Column::F, Column::Step, Column::Digits};
    case LabMethod::Combined:
      return {Column::K, Column::Chord, Column::Tangent, Column::Width, Column::Digits};
    case LabMethod::Iteration:
      return {Column::K, Column::X, Column::Phi, Column::Step, Column::Digits};
  }
  return {};
}

// The method matters only for X and F. The secant method has two points in a row and so needs
// indices, and the bracketing tables call their point c, which makes the value F(c).
std::string Heading(LabMethod method, Column column) {
  switch (column) {
    case Column::K:
      return "k";
    case Column::A:
      return "a";
    case Column::B:
      return "b";
    case Column::C:
      return "c";
    case Column::X:
      return method == LabMethod::Secant ? "x(k)" : "x";
    case Column::Previous:
      return "x(k−1)";
    case Column::F:
      if (method == LabMethod::Bisection || method == LabMethod::Chords) return "F(c)";
      return method == LabMethod::Secant ? "F(x(k))" : "F(x)";
    case Column::Derivative:
      return "F′(x)";
    case Column::Phi:
      return "φ(x)";
    case Column::Step:
      return "Δx";
    case Column::Width:
      return "b − a";
    case Column::Chord:
      return "хорды";
    case Column::Tangent:
      return "касательные";
    case Column::Digits:
      return "верных цифр";
  }
  return {};
}

// For points on the x axis, which follow the caller's rounding; function values and widths go
// through Significant, which does not depend on `digits`.
std::string Point(const std::optional<Extended>& value, int digits) {
  return value ? IterationValue(*value, digits) : std::string();
}

std::string Significant(const std::optional<Extended>& value) {
  return value ? SignificantValue(*value) : std::string();
}

// A number with `decimals` decimals and the separator in use.
std::string Fixed(Extended value, int decimals) {
  char buffer[64];
  // The L in the format fits long double only, so the format and the type of Extended have to
  // change together.
  std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
  std::string text = buffer;
  for (char& c : text) {
    // The C library writes the separator of the current locale, so both the point and the comma
    // are replaced.
    if (c == '.' || c == ',') c = DecimalSeparator();
  }
  // A small negative value can round to zero and keep its sign: -0.004 with two decimals prints as
  // -0.00 and loses the minus here. The comparison has to come after the separators are replaced,
  // because it is built with the one in use.
  if (text == "-0" + std::string(1, DecimalSeparator()) + std::string(decimals, '0')) {
    text.erase(0, 1);
  }
  return text;
}

// −lg e with one decimal; "∞" where the point is the reference root itself.
std::string Digits(const std::optional<Extended>& error) {
  // No error was recorded when no reference root was found, and then the cell stays empty.
  if (!error) return {};
  if (*error == 0) return "∞";
  // An error of 0.00125 gives 2.9 with the separator in use. Errors above 1 give a negative
  // number, so 10 gives -1.0.
  return Fixed(-std::log10(*error), 1);
}

// Several columns share a field of LabStep: C and X both read x, while Chord and Tangent reuse the
// bracket ends a and b. An empty optional gives an empty cell, so the row keeps its length.
std::string Cell(LabMethod method, Column column, const LabStep& step, int digits) {
  switch (column) {
    case Column::K:
      return IntegerToText(step.k);
    case Column::A:
    case Column::Chord:
      return Point(step.a, digits);
    case Column::B:
    case Column::Tangent:
      return Point(step.b, digits);
    case Column::C:
    case Column::X:
      return IterationValue(step.x, digits);
    case Column::Previous:
      return Point(step.previous, digits);
    case Column::F:
      return Significant(step.f);
    case Column::Derivative:
      return Significant(step.derivative);
    case Column::Phi:
      return Point(step.phi, digits);
    case Column::Step:
    case Column::Width:
      // One field serves both columns: for the methods with a Width column it holds b − a, for the
      // others Δx. OrderErrors relies on the same meaning when it halves the value for bisection.
      return Significant(step.step);
    case Column::Digits:
      return Digits(step.error);
  }
  (void)method;
  return {};
}

// The Changes text also mentions zero, because SignOf reports a single zero among the samples as
// Changes.
std::string SignText(SignOnBracket sign) {
  switch (sign) {
    case SignOnBracket::Positive:
      return "> 0 на всём отрезке";
    case SignOnBracket::Negative:
      return "< 0 на всём отрезке";
    case SignOnBracket::Changes:
      return "меняет знак (или равна 0) на отрезке";
    case SignOnBracket::Unevaluable:
      return "вычисляется не во всех точках отрезка";
    case SignOnBracket::Unknown:
      return "нет формулы";
  }
  return {};
}

// The pointer refers into result.methods and lasts only as long as that vector is left unchanged.
// A null means the method was not chosen, and LabConditionLines then leaves out its line.
const LabMethodResult* Find(const LabResult& result, LabMethod method) {
  for (const LabMethodResult& candidate : result.methods) {
    if (candidate.method == method) return &candidate;
  }
  return nullptr;
}

// Puts tabs between cells only, with no tab or line break at the end. Empty cells still get their
// tab, so later columns keep their places.
std::string Tabbed(const LabRow& row) {
  std::string text;
  for (std::size_t i = 0; i < row.size(); ++i) text += (i > 0 ? "\t" : "") + row[i];
  return text;
}

std::string Name(LabMethod method) { return std::string(LabMethodName(method)); }

// Methods with no run to show: their table, order line and step counts are left out. WorkSpent is
// not among them, so a method stopped half way still shows the steps it made.
bool Refused(const LabMethodResult& method) {
  return method.outcome == LabOutcome::NoSignChange || method.outcome == LabOutcome::NoDerivative ||
         method.outcome == LabOutcome::NotRun;
}

}  // namespace

LabRow LabHeadings(LabMethod method) {
  LabRow headings;
  for (Column column : ColumnsOf(method)) headings.push_back(Heading(method, column));
  return headings;
}

// Gives exactly one row per step in the order of the steps; LabMethodReport depends on this when
// it pairs rows[i] with method.steps[i].
std::vector<LabRow> LabRows(const LabMethodResult& method, int digits) {
  const std::vector<Column> columns = ColumnsOf(method.method);
  std::vector<LabRow> rows;
  rows.reserve(method.steps.size());
  for (const LabStep& step : method.steps) {
    LabRow row;
    for (Column column : columns) row.push_back(Cell(method.method, column, step, digits));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string LabRowNote(const LabMethodResult& method, const LabStep& step) {
  // The mark wins over the outside note, so a row that is both shows only the outcome.
  if (step.marked) return "← " + LabOutcomeText(method);
  if (step.outside) return "вне отрезка";
  return {};
}

std::string LabOutcomeText(const LabMethodResult& method) {
  switch (method.outcome) {
    case LabOutcome::NotRun:
      return "время расчёта исчерпано";
    case LabOutcome::Converged:
      return "достигнута точность epsilon";
    case LabOutcome::ExactRoot:
      return "F = 0 в найденной точке";
    case LabOutcome::ZeroDerivative:
      return "производная равна нулю";
    case LabOutcome::LeftBracket:
      return "итерация вышла за отрезок";
    case LabOutcome::Unevaluable:
      return "F не вычисляется";
    case LabOutcome::DerivativeUnevaluable:
      return "F′ не вычисляется";
    case LabOutcome::PhiUnevaluable:
      return "φ не вычисляется";
    case LabOutcome::Cycle:
      return "зацикливание";
    case LabOutcome::Diverges:
      return "расходится";
    case LabOutcome::StepLimit:
      return "достигнут предел шагов";
    case LabOutcome::Stagnation:
      return "застой";
    case LabOutcome::NoSignChange:
      return "F не меняет знак на отрезке";
    case LabOutcome::NoDerivative:
      return "нет производной";
    case LabOutcome::WorkSpent:
      return "расчёт занял слишком много времени";
    case LabOutcome::MathFailure:
      return "математическая ошибка";
    case LabOutcome::SearchStop:
      // The search has its own stop reasons, so their wording is left to StopText.
      return StopText(method.searchStop);
  }
  return {};
}

// Expects the rule EffectiveStop settled on, as stored in LabMethodResult::stop, not the one the
// user asked for. With the raw choice the text could name a rule the method does not use: Textbook
// for bisection, for instance, becomes Interval.
std::string LabStopRuleText(LabMethod method, LabStop stop) {
  switch (method) {
    case LabMethod::Bisection:
      if (stop == LabStop::Step) return "(b − a)/2 ≤ ε";
      if (stop == LabStop::Residual) return "|F(c)| ≤ ε";
      return "b − a ≤ ε";
    case LabMethod::Chords:
      return "|b − a| ≤ ε";
    case LabMethod::Combined:
      return stop == LabStop::Interval ? "b − a ≤ ε" : "b − a ≤ 2ε";
    case LabMethod::Iteration:
      return "|Δx| ≤ (1 − q)/q · ε";
    // Covers textbook chords, Newton, modified Newton and the secant method, which stop on the
    // step unless the residual rule is in force.
    default:
      return stop == LabStop::Residual ? "|F(x)| ≤ ε" : "|Δx| ≤ ε";
  }
}

std::string LabStatusLine(const LabMethodResult& method) {
  if (Refused(method)) return "Метод не выполнен: " + LabOutcomeText(method) + ".";
  std::string text = "Итераций: " + IntegerToText(method.iterations) +
                     ", вычислений F: " + IntegerToText(method.evaluations);
  // The counts of F′ and φ appear only when there were such calls, so a method that needs neither
  // has a shorter line.
  if (method.derivativeEvaluations > 0) {
    text += ", F′: " + IntegerToText(method.derivativeEvaluations);
  }
  if (method.phiEvaluations > 0) text += ", φ: " + IntegerToText(method.phiEvaluations);
  text += ". Остановка: " + LabOutcomeText(method);
  // The rule is added only where it was met; any other outcome already gives its own reason for
  // stopping.
  if (method.outcome == LabOutcome::Converged) {
    text += " (" + LabStopRuleText(method.method, method.stop) + ")";
  }
  return text + ".";
}

std::string LabOrderValue(const LabMethodResult& method) {
  return method.order.p ? Fixed(*method.order.p, 2) : "—";
}

std::string LabOrderLine(const LabMethodResult& method) {
  const LabOrder& order = method.order;
  // Checked before p, because without a reference root p is missing as well and the other message
  // would give the wrong reason.
  if (!order.reference) return "p: —, нет опорного корня";
  if (!order.p) return "p: —, мало шагов";
  // Comparing with 2 exactly works because TheoryOf returns that literal. Only the secant order
  // reaches Fixed, where 1.618 becomes 1.62.
  const std::string theory = order.linear ? "1" : order.theory == 2 ? "2" : Fixed(order.theory, 2);
  std::string text = "p ≈ " + Fixed(*order.p, 2) + " (теория " + theory + ")";
  if (order.linear && order.rate) text += ", C ≈ " + SignificantValue(*order.rate);
  return text;
}

// An order other than 1 is labelled as the second derivative. When the formula could not be
// formed, the failure text stands in its place.
std::string LabDerivativeLine(int order, const WrittenFormula& derivative) {
  const std::string name = order == 1 ? "F′(x)" : "F″(x)";
  if (derivative.ok) return name + " = " + derivative.text;
  return name + ": нет (" + derivative.failure + ")";
}

std::string LabReadingLine(const LabResult& result) {
  if (result.reading.ok) return "F(x) = " + result.reading.text;
  return "F(x): " + result.reading.failure;
}

std::vector<std::string> LabConditionLines(const LabResult& result) {
  const LabSettings& settings = result.settings;
  const LabConditions& conditions = result.conditions;
  std::vector<std::string> lines;
  const auto value = [](const std::optional<Extended>& v) {
    return v ? NumberToText(*v) : std::string("не вычисляется");
  };
  // signChange is also false when F has no value at one of the ends, so the second wording then
  // stands beside a value reported as not computable.
  lines.push_back(
      "F(a) = " + value(conditions.fa) + ", F(b) = " + value(conditions.fb) + ": " +
      (conditions.signChange ? "F меняет знак на отрезке." : "F не меняет знак на отрезке."));
  for (const auto& [name, sign] :
       {std::pair{"F′", conditions.first}, std::pair{"F″", conditions.second}}) {
    // Unknown reads as a remark after a colon, while the other signs continue the name, as in "F′
    // > 0 на всём отрезке.".
    lines.push_back(std::string(name) + (sign == SignOnBracket::Unknown ? ": " : " ") +
                    SignText(sign) + ".");
  }
  // The ends where F and F″ have the same sign. With exactly one such end the line names it with
  // its coordinate.
  if (conditions.fixedAtA && conditions.fixedAtB) {
    lines.push_back("F·F″ > 0 на обоих концах.");
  } else if (conditions.fixedAtA || conditions.fixedAtB) {
    lines.push_back("F·F″ > 0 на конце " + std::string(conditions.fixedAtA ? "a = " : "b = ") +
                    NumberToText(conditions.fixedAtA ? settings.a : settings.b) + ".");
  } else {
    lines.push_back("F·F″ > 0 ни на одном конце.");
  }
  if (const LabMethodResult* bisection = Find(result, LabMethod::Bisection)) {
    // Stopping on half the width saves one halving. A bracket of width 1 with ε = 1e-6 needs 20
    // steps for b − a ≤ ε and 19 for (b − a)/2 ≤ ε; the max keeps a count of 0 from becoming -1.
    const int apriori = bisection->stop == LabStop::Step
                            ? std::max(0, conditions.bisectionSteps - 1)
                            : conditions.bisectionSteps;
    std::string line = "Деление пополам: оценка ⌈log₂((b − a)/ε)⌉";
    if (bisection->stop == LabStop::Step) line += " − 1";
    line += " = " + IntegerToText(apriori) + " шагов";
    if (!Refused(*bisection)) line += ", сделано " + IntegerToText(bisection->iterations);
    lines.push_back(line + ".");
  }
  if (const LabMethodResult* iteration = Find(result, LabMethod::Iteration)) {
    // φ is empty when none was typed and no λ could be found; the whole line is then left out.
    if (!conditions.phi.empty()) {
      std::string line = "Простая итерация: φ(x) = " + conditions.phi;
      if (conditions.q) {
        line += "; q = max|φ′| = " + SignificantValue(*conditions.q);
        if (conditions.qByDifferences) line += " (по разностям)";
      } else {
        line += "; q не определено";
      }
      // An optional bool: the outer test asks whether the samples were taken, the inner one what
      // they showed.
      if (conditions.mapsIntoItself) {
        line += *conditions.mapsIntoItself ? "; φ отображает отрезок в себя"
                                           : "; φ не отображает отрезок в себя";
      }
      // The estimate exists only for 0 < q < 1, so for other values of q the line ends without a
      // count.
      if (conditions.iterationSteps) {
        line += "; оценка числа шагов " + IntegerToText(*conditions.iterationSteps);
        if (!Refused(*iteration)) line += ", сделано " + IntegerToText(iteration->iterations);
      }
      lines.push_back(line + ".");
    }
  }
  // Each order is tallied on its own. A point that disagrees gets its own line, and the summary
  // line appears only when every checked point agreed.
  for (int order = 1; order <= 2; ++order) {
    const std::string name = order == 1 ? "F′" : "F″";
    int agreed = 0;
    int checked = 0;
    for (const DerivativeCheck& check : conditions.checks) {
      if (check.order != order) continue;
      ++checked;
      if (check.agrees) {
        ++agreed;
        continue;
      }
      const std::string at = " в x = " + NumberToText(check.x);
      // Points where both values are missing count as agreeing and were skipped above. One of the
      // two is therefore present here, which makes the dereference in this branch and the next
      // valid.
      if (!check.symbolic) {
        lines.push_back(name + at + " не вычисляется, а разностная производная равна " +
                        SignificantValue(*check.difference) + " (излом или точка вне области).");
      } else if (!check.difference) {
        lines.push_back(name + at + " = " + SignificantValue(*check.symbolic) +
                        ", а разностная производная не вычисляется (точка у края области).");
      } else {
        lines.push_back(name + at + " = " + SignificantValue(*check.symbolic) +
                        " не совпадает с разностной производной " +
                        SignificantValue(*check.difference) + " (излом или разрыв).");
      }
    }
    // Without the test for zero, an order that has no formula would match 0 against 0 and claim
    // agreement.
    if (checked > 0 && agreed == checked) {
      lines.push_back(name + " совпадает с центральными разностями в " + IntegerToText(checked) +
                      " точках отрезка.");
    }
  }
  return lines;
}

LabRow LabComparisonHeadings() {
  return {"Метод", "Итераций", "Вычислений", "Результат", "|F(результата)|", "p", "Остановка"};
}

// The cells must follow the order of LabComparisonHeadings, as nothing else ties the two together.
// The evaluations column adds up the calls of F, the derivatives and φ.
std::vector<LabRow> LabComparisonRows(const LabResult& result, int digits) {
  std::vector<LabRow> rows;
  for (const LabMethodResult& method : result.methods) {
    const bool refused = Refused(method);
    const int64_t evaluations =
        method.evaluations + method.derivativeEvaluations + method.phiEvaluations;
    // Refused methods show dashes for their counts, since a 0 would look like a run without steps.
    // Result and residual depend on their own optionals instead.
    rows.push_back({Name(method.method), refused ? "—" : IntegerToText(method.iterations),
                    refused ? "—" : IntegerToText(evaluations),
                    method.result ? IterationValue(*method.result, digits) : "—",
                    method.residual ? SignificantValue(*method.residual) : "—",
                    LabOrderValue(method), LabOutcomeText(method)});
  }
  return rows;
}

std::string LabMethodReport(const LabMethodResult& method, int digits) {
  std::string text = Name(method.method) + "\n";
  if (!Refused(method)) {
    text += Tabbed(LabHeadings(method.method)) + "\n";
    const std::vector<LabRow> rows = LabRows(method, digits);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      LabRow row = rows[i];
      // The note becomes one extra cell after the last column, so only rows that have one are
      // longer than the headings.
      const std::string note = LabRowNote(method, method.steps[i]);
      if (!note.empty()) row.push_back(note);
      text += Tabbed(row) + "\n";
    }
  }
  // Notes are written for refused methods too.
  for (const std::string& note : method.notes) text += note + "\n";
  text += LabStatusLine(method) + "\n";
  if (!Refused(method)) text += LabOrderLine(method) + "\n";
  return text;
}

std::string LabReport(const LabResult& result, int digits, const LabReportParts& parts) {
  std::string text;
  if (parts.derivatives) {
    // Takes one of the Needs... predicates as a plain function pointer and asks whether it holds
    // for at least one method in the result.
    const auto needs = [&result](bool (*needed)(LabMethod)) {
      return std::any_of(result.methods.begin(), result.methods.end(),
                         [needed](const LabMethodResult& method) { return needed(method.method); });
    };
    // F′ is shown even when only F″ is needed, because RunMethodLab obtains F″ by differentiating
    // F′. The secant method alone therefore brings both lines.
    if (needs(NeedsFirstDerivative) || needs(NeedsSecondDerivative)) {
      text += LabDerivativeLine(1, result.first) + "\n";
    }
    if (needs(NeedsSecondDerivative)) text += LabDerivativeLine(2, result.second) + "\n";
  }
  if (parts.conditions) {
    for (const std::string& line : LabConditionLines(result)) text += line + "\n";
  }
  for (const LabMethodResult& method : result.methods) {
    // Each method starts with an empty line, which sets it apart from the conditions or from the
    // method before it.
    text += "\n" + LabMethodReport(method, digits);
  }
  if (parts.comparison) {
    text += "\nСравнение методов\n" + Tabbed(LabComparisonHeadings()) + "\n";
    for (const LabRow& row : LabComparisonRows(result, digits)) text += Tabbed(row) + "\n";
  }
  if (result.workSpent) {
    text += "\nРасчёт занял слишком много времени и остановлен; не выполненные методы отмечены.\n";
  }
  return text;
}

}  // namespace tracelon
