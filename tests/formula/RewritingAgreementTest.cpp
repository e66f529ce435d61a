// The engine against the plain step-by-step rewriting, on many generated
// texts: typed formulas through preparation, substitution and evaluation, and
// raw texts (stray marks, operators without operands, parentheses in any
// order) straight into the evaluation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "LiteralRewriting.h"
#include "SeparatorSetting.h"
#include "formula/Formula.h"
#include "numeric/Failures.h"

namespace tracelon {
namespace {

// All that a caller can observe of one evaluation. Two engines agree only if the exception class,
// the returned flag and the output left behind are the same.
struct Outcome {
  std::string failure;  // the class that left the call, empty if none
  bool evaluated = false;
  Extended output = 0;

  // NaN is unequal to itself and 0 equals -0, so a plain comparison would report two NaN outputs
  // as different and miss a lost sign of zero. Both cases are therefore settled apart.
  bool operator==(const Outcome& other) const {
    const bool sameOutput =
        (std::isnan(output) && std::isnan(other.output)) ||
        (output == other.output && std::signbit(output) == std::signbit(other.output));
    return failure == other.failure && evaluated == other.evaluated && sameOutput;
  }
};

// The test framework prints an Outcome with this operator when a comparison fails. The number is
// rounded to its text, so outputs that differ only in later digits look alike in the message.
std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  if (!outcome.failure.empty()) out << outcome.failure << " ";
  return out << (outcome.evaluated ? "true " : "false ") << NumberToText(outcome.output);
}

// The output starts at 7, so an engine that leaves it alone differs from one that sets it to 0.
// After an exception the flag stays false and the output holds what the call had written until
// then.
template <typename Evaluate>
Outcome RunEvaluation(Evaluate evaluate, const std::string& text) {
  Outcome outcome;
  outcome.output = 7;
  try {
    outcome.evaluated = evaluate(text, outcome.output);
  } catch (const Exception& failure) {
    outcome.failure = failure.ClassName();
  }
  return outcome;
}

// The list must not be empty, or size() - 1 wraps round to a huge upper bound.
std::string Generate(std::mt19937& random, const std::vector<std::string>& pieces, int maxPieces) {
  std::uniform_int_distribution<int> count(1, maxPieces);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string text;
  for (int n = count(random); n > 0; --n) text += pieces[pick(random)];
  return text;
}

// Repeated entries are drawn more often: x stands three times, the basic operators twice.
// Capitals, blanks, bars, ":" and both separators give the preparation something to normalise.
const std::vector<std::string> TypedPieces = {
    "x",   "x",  "x",  "1",   "2",   "0,5", "3",  "10",  "pi",     "+",      "+",
    "-",   "-",  "*",  "*",   "/",   "/",   "^",  "^",   ":",      "(",      "(",
    ")",   ")",  "|",  " ",   "sin", "cos", "tg", "ctg", "arcsin", "arccos", "arctg",
    "abs", "ln", "lg", "exp", "log", "e",   "X",  "Sin", ",",      ".",      "E"};

// Lone marks and bare digits produce operands with a missing or misplaced mark, which prepared
// formulas do not contain. The values 1E3000 and 1E-11 lead to overflowing products and to
// divisors below the limit of 1e-10.
const std::vector<std::string> RawPieces = {
    "#",     "#",   "#1#", "#2#", "#-0,5#", "#0,5#", "#3#", "#1E3000#", "#1E-11#", "#0#",
    "x",     "1",   "5",   "0",   ",",      "-",     "-",   "+",        "*",       "/",
    "^",     "(",   "(",   ")",   ")",      "sin",   "cos", "tg",       "ctg",     "arcsin",
    "arctg", "abs", "ln",  "lg",  "exp",    "e",     "E",   " ",        "h"};

// Chosen to reach the limits: 1e-11 is too small for a divisor, exp overflows at 20000, and the
// square of 1e3000 exceeds the range.
const std::array<Extended, 10> Points = {0, 1, -1, 0.5L, 2, -4, 1e-11L, 20000, 1e3000L, 3.25L};

class RewritingAgreementTest : public ::testing::TestWithParam<char> {};

TEST_P(RewritingAgreementTest, TypedFormulasAgree) {
  SeparatorScope scope(GetParam());
  // A fixed seed repeats the same texts in every run with the same standard library; the
  // distributions may give other texts with another one.
  std::mt19937 random(2026);
  for (int n = 0; n < 4000; ++n) {
    const std::string typed = InSetting(Generate(random, TypedPieces, 10), GetParam());
    std::string prepared = typed;
    std::string literalPrepared = typed;
    bool raised = false;
    try {
      PrepareFormula(prepared, "x");
    } catch (const EAccessViolation&) {
      raised = true;
    }
    bool literalRaised = false;
    try {
      literal::PrepareFormula(literalPrepared, "x");
    } catch (const EAccessViolation&) {
      literalRaised = true;
    }
    // The stages are compared in turn, and the first difference ends the test, so the message
    // points to the stage where the engines part.
    ASSERT_EQ(raised, literalRaised) << typed;
    ASSERT_EQ(prepared, literalPrepared) << typed;
    // A blank text raised in both, which leaves no formula to evaluate.
    if (raised) continue;
    for (Extended x : Points) {
      const std::string text = SubstituteVariable(prepared, 'x', x);
      ASSERT_EQ(text, literal::SubstituteVariable(prepared, 'x', x)) << prepared;
      ASSERT_EQ(RunEvaluation(EvaluateFormula, text), RunEvaluation(literal::EvaluateFormula, text))
          << text;
    }
  }
}

TEST_P(RewritingAgreementTest, RawTextsAgree) {
  SeparatorScope scope(GetParam());
  std::mt19937 random(1980);
  for (int n = 0; n < 30000; ++n) {
    const std::string text = InSetting(Generate(random, RawPieces, 12), GetParam());
    ASSERT_EQ(RunEvaluation(EvaluateFormula, text), RunEvaluation(literal::EvaluateFormula, text))
        << text;
  }
}

TEST_P(RewritingAgreementTest, AnyBytesAgree) {
  SeparatorScope scope(GetParam());
  std::mt19937 random(7);
  std::uniform_int_distribution<int> length(0, 24);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int n = 0; n < 20000; ++n) {
    // Built with an explicit length, so a zero byte is an ordinary character of the text and does
    // not end it.
    std::string text(static_cast<std::size_t>(length(random)), '\0');
    for (char& c : text) c = static_cast<char>(byte(random));
    std::string prepared = text;
    std::string literalPrepared = text;
    try {
      PrepareFormula(prepared, "x");
      literal::PrepareFormula(literalPrepared, "x");
    } catch (const EAccessViolation&) {
      continue;
    }
    ASSERT_EQ(prepared, literalPrepared);
    // The bytes are evaluated unprepared first, then once more after preparation and with x
    // replaced by 0.5.
    ASSERT_EQ(RunEvaluation(EvaluateFormula, text), RunEvaluation(literal::EvaluateFormula, text));
    const std::string substituted = SubstituteVariable(prepared, 'x', 0.5L);
    ASSERT_EQ(RunEvaluation(EvaluateFormula, substituted),
              RunEvaluation(literal::EvaluateFormula, substituted));
  }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, RewritingAgreementTest, ::testing::Values(',', '.'),
                         [](const auto& info) { return SeparatorName(info.param); });

}  // namespace
}  // namespace tracelon
