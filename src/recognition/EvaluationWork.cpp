#include "recognition/EvaluationWork.h"

#include <cstddef>
#include <string>

namespace tracelon {

namespace {

// The rewriting reads and writes the substituted text; every operation,
// parenthesised group and term takes an operand through TryTextToNumber and
// puts its result back through NumberToText.
constexpr double RewritingCharacterWork = 40;
constexpr double RewritingOperationWork = 700;
// The number text of x is at most 21 characters ("-1,23456789012346E-17"):
// every occurrence of the variable adds up to 20 to the text.
constexpr double VariableTextExtra = 20;
// A compiled program costs about as much per character of the prepared text
// as a function of the maths library per operation; a marked number that joins
// the variable with other characters (`#2x#`) is read from its text with x
// written in, at every point.
constexpr double CompiledCharacterWork = 25;

struct TextCounts {
  double outside = 0;        // characters outside marked numbers
  double inside = 0;         // characters of marked numbers, marks included
  double variables = 0;      // occurrences of x in marked numbers
  double patternLength = 0;  // characters of marked numbers that join x with others
  double patternVariables = 0;
};

TextCounts Count(const std::string& text) {
  TextCounts counts;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '#') {
      ++counts.outside;
      ++i;
      continue;
    }
    std::size_t end = text.find('#', i + 1);
    if (end == std::string::npos) end = text.size() - 1;
    double length = static_cast<double>(end - i + 1);
    double variables = 0;
    for (std::size_t j = i + 1; j < end; ++j) variables += text[j] == 'x' ? 1 : 0;
    counts.inside += length;
    counts.variables += variables;
    if (variables > 0 && length > 3) {
      counts.patternLength += length;
      counts.patternVariables += variables;
    }
    i = end + 1;
  }
  return counts;
}

}  // namespace

double PointWork(const CompiledFormula& formula) {
  const TextCounts counts = Count(formula.PreparedText());
  if (formula.IsCompiled()) {
    return CompiledCharacterWork * (counts.outside + counts.inside) +
           RewritingCharacterWork *
               (counts.patternLength + VariableTextExtra * counts.patternVariables);
  }
  const double substituted = counts.outside + counts.inside + VariableTextExtra * counts.variables;
  return RewritingCharacterWork * substituted + RewritingOperationWork * counts.outside;
}

}  // namespace tracelon
