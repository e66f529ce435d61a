#include "roots/IterationText.h"

#include "numeric/Failures.h"
#include "numeric/Maths.h"

namespace tracelon {

const IterationRow& IterationHeadings() {
  static const IterationRow headings{"k", "a", "b", "c", "F(c)", "b − a"};
  return headings;
}

std::string IterationValue(Extended value, int digits) {
  try {
    return NumberToText(RoundToDigits(ToDouble(value), digits));
  } catch (const EMathError&) {
    return NumberToText(value);
  }
}

std::vector<IterationRow> IterationRows(const MethodTrace& trace, int digits) {
  std::vector<IterationRow> rows;
  rows.reserve(trace.steps.size());
  for (const IterationStep& step : trace.steps) {
    rows.push_back({IntegerToText(step.k), IterationValue(step.a, digits),
                    IterationValue(step.b, digits), IterationValue(step.c, digits),
                    step.fcKnown ? IterationValue(step.fc, digits) : std::string(),
                    IterationValue(step.width, digits)});
  }
  return rows;
}

std::string StopText(MethodStop stop) {
  switch (stop) {
    case MethodStop::Running:
      return "прервано ошибкой";
    case MethodStop::Tolerance:
      return "достигнута точность epsilon";
    case MethodStop::ZeroAtEnd:
      return "F = 0 на конце отрезка";
    case MethodStop::ZeroAtPoint:
      return "F(c) = 0";
    case MethodStop::NoShrink:
      return "отрезок перестал сокращаться";
    case MethodStop::NoMove:
      return "точка c перестала смещаться";
    case MethodStop::StepLimit:
      return "достигнут предел числа шагов";
    case MethodStop::Unevaluable:
      return "F не вычисляется в точке c";
  }
  return {};
}

std::string IterationSummary(const MethodTrace& trace) {
  std::string text = "Итераций: " + IntegerToText(trace.stepCount);
  const auto kept = static_cast<int64_t>(trace.steps.size());
  if (kept < trace.stepCount) text += " (показаны первые " + IntegerToText(kept) + ")";
  return text + ", вычислений F: " + IntegerToText(trace.evaluations) +
         ". Остановка: " + StopText(trace.stop) + ".";
}

std::string FinalBracketText(const MethodTrace& trace, int digits) {
  Extended width = 0;
  try {
    width = Subtract(trace.finalB, trace.finalA);
  } catch (const EMathError&) {
    width = trace.finalB - trace.finalA;
  }
  return "Итоговый отрезок: [" + IterationValue(trace.finalA, digits) + "; " +
         IterationValue(trace.finalB, digits) + "], b − a = " + IterationValue(width, digits);
}

std::string BracketHeading(const BracketTrace& trace, int digits) {
  return "Отрезок " + IntegerToText(trace.row + 1) + ": [" + IterationValue(trace.x1, digits) +
         "; " + IterationValue(trace.x2, digits) + "]";
}

std::string IterationReport(const BracketTrace& trace, int digits) {
  std::string text = BracketHeading(trace, digits) + "\n";
  const auto line = [&text](const IterationRow& row) {
    for (size_t i = 0; i < row.size(); ++i) text += (i > 0 ? "\t" : "") + row[i];
    text += "\n";
  };
  const auto method = [&](const char* name, const MethodTrace& methodTrace) {
    text += std::string(name) + "\n";
    line(IterationHeadings());
    for (const IterationRow& row : IterationRows(methodTrace, digits)) line(row);
    text += FinalBracketText(methodTrace, digits) + "\n";
    text += IterationSummary(methodTrace) + "\n";
  };
  method("Метод деления", trace.bisection);
  method("Метод хорд", trace.chords);
  return text;
}

}  // namespace tracelon
