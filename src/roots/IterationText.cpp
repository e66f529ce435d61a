#include "roots/IterationText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "numeric/Failures.h"
#include "numeric/Maths.h"

namespace tracelon {

namespace {

// SignificantValue writes values from 10^MinFixedExponent up to below
// 10^MaxFixedExponent without an exponent.
constexpr int MinFixedExponent = -3;
constexpr int MaxFixedExponent = 4;

// The mean of the logarithms of neighbouring ratios of the values that
// `take` gives (false where a step has none), as a factor.
template <typename Take>
std::optional<Extended> MeanRatio(const std::vector<IterationStep>& steps, Take take) {
  // Averaging logarithms gives the geometric mean: values 8, 4 and 1 have ratios 0.5 and 0.25, and
  // the result is the square root of 0.125, about 0.3536. Absolute values are taken because F(c)
  // may change sign between steps.
  Extended sum = 0;
  int64_t count = 0;
  std::optional<Extended> previous;
  for (const IterationStep& step : steps) {
    Extended value = 0;
    // `take` has to run first, as it fills `value` for the two checks after it; zero is refused
    // because its logarithm is infinite.
    const bool usable = take(step, value) && std::isfinite(value) && value != 0;
    if (usable && previous) {
      sum += std::log(std::fabs(value)) - std::log(std::fabs(*previous));
      ++count;
    }
    // An unusable step also clears the previous value, so no ratio is formed across the gap.
    previous = usable ? std::optional<Extended>(value) : std::nullopt;
  }
  if (count == 0) return std::nullopt;
  return std::exp(sum / static_cast<Extended>(count));
}

}  // namespace

// The order must match the cells that IterationRows fills, since the report prints headings and
// rows as the same tabbed columns.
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

std::string SignificantValue(Extended value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";

  // Four significant digits, rounded from the exact binary value.
  std::string digits;
  int exponent = 0;
  SignificantDigits(value, 4, digits, exponent);
  const auto count = static_cast<int>(digits.size());

  std::string text = value < 0 ? "-" : "";
  const char separator = DecimalSeparator();
  if (exponent >= MinFixedExponent && exponent < MaxFixedExponent) {
    if (exponent >= 0) {
      for (int i = 0; i <= exponent; ++i) text += i < count ? digits[i] : '0';
      if (count > exponent + 1) text += separator + digits.substr(exponent + 1);
    } else {
      text += '0';
      text += separator;
      text.append(static_cast<std::size_t>(-exponent - 1), '0');
      text += digits;
    }
  } else {
    text += digits[0];
    if (count > 1) text += separator + digits.substr(1);
    text += 'E' + std::to_string(exponent);
  }
  return text;
}

std::vector<IterationRow> IterationRows(const MethodTrace& trace, int digits) {
  std::vector<IterationRow> rows;
  rows.reserve(trace.steps.size());
  for (const IterationStep& step : trace.steps) {
    // A known F(c) can still be NaN where F did not evaluate at c; that cell reads "NAN", while an
    // empty one means F(c) was not recorded.
    rows.push_back({IntegerToText(step.k), IterationValue(step.a, digits),
                    IterationValue(step.b, digits), IterationValue(step.c, digits),
                    step.fcKnown ? SignificantValue(step.fc) : std::string(),
                    SignificantValue(step.width)});
  }
  return rows;
}

std::string StopText(MethodStop stop) {
  switch (stop) {
    // Both methods replace this state when they finish, so it remains where a method was cut
    // short.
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
  // Recording stops at a limit while stepCount goes on counting, so fewer kept steps than counted
  // ones means the rows are incomplete.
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
    // The plain difference does not raise, and SignificantValue can write even an infinite result.
    width = trace.finalB - trace.finalA;
  }
  return "Итоговый отрезок: [" + IterationValue(trace.finalA, digits) + "; " +
         IterationValue(trace.finalB, digits) + "], b − a = " + SignificantValue(width);
}

ObservedRates ObserveRates(const MethodTrace& trace) {
  return {MeanRatio(trace.steps,
                    [](const IterationStep& step, Extended& value) {
                      // The width is stored with every step, so only MeanRatio's own checks can
                      // leave one out.
                      value = step.width;
                      return true;
                    }),
          MeanRatio(trace.steps, [](const IterationStep& step, Extended& value) {
            value = step.fc;
            return step.fcKnown;
          })};
}

std::string RateText(const MethodTrace& trace) {
  const ObservedRates rates = ObserveRates(trace);
  const auto factor = [](const std::optional<Extended>& rate) {
    return rate ? "×" + SignificantValue(*rate) : std::string("—");
  };
  return "В среднем за шаг: b − a " + factor(rates.width) + "; |F(c)| " + factor(rates.residual);
}

std::string BracketHeading(const BracketTrace& trace, int digits) {
  // The stored row counts from 0, the heading from 1.
  return "Отрезок " + IntegerToText(trace.row + 1) + ": [" + IterationValue(trace.x1, digits) +
         "; " + IterationValue(trace.x2, digits) + "]";
}

std::string EquationText(const std::string& f1, const std::string& f2) {
  return f1 + "-" + f2 + "=0";
}

std::string ChartTitle(const std::string& equation, const BracketTrace& trace, int digits) {
  if (equation.empty()) return BracketHeading(trace, digits);
  return equation + ", отрезок " + IntegerToText(trace.row + 1) + ": [" +
         IterationValue(trace.x1, digits) + "; " + IterationValue(trace.x2, digits) + "]";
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
    text += RateText(methodTrace) + "\n";
  };
  method("Метод деления", trace.bisection);
  method("Метод хорд", trace.chords);
  return text;
}

}  // namespace tracelon
