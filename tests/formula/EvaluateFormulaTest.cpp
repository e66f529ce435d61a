/*
 * Checks the way from a typed formula to its value: a row is prepared, has its variable replaced
 * by a number text, and is then evaluated. What counts is the returned flag, the class of an
 * exception that leaves the call, and the output left behind. The first table runs under both
 * decimal separators; further tests give the evaluation hand-marked texts and very long formulas
 * under the comma. The separator has to be in force before a formula is prepared or a number is
 * read, so a SeparatorScope comes first in the tests that do so.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>

#include "SeparatorSetting.h"
#include "formula/Formula.h"
#include "numeric/Failures.h"

namespace tracelon {
namespace {

// What the caller had in the output before the call.
constexpr Extended CallersValue = 42.5L;

// Ok and Fail stand for a returned true and false, Raise for an exception that leaves the call.
// The output is checked in all three cases.
enum class Result { Ok, Fail, Raise };

// The texts are written with the comma and pass through InSetting before use, so one row serves
// both separators. The value of x is a text as well and is read with TextToNumber.
struct EvaluateCase {
  const char* typed;
  const char* x;
  Result result;
  // The output afterwards: "kept" for the caller's value, otherwise the terms
  // of the final sum as their marked numbers read, added up in order.
  const char* output;
  // Read for Raise rows alone; the other rows leave it empty.
  const char* failure = "";  // the class that leaves the evaluation
};

// Intermediate results go back into the text with at most fifteen digits: (1/3)*3 multiplies
// 0,333333333333333 by 3 and gives 0,999999999999999. A variable is pasted as text, so 2x at 0,5
// becomes 20,5 and not 1. Terms need no operator between them, so 2sin(x) is a sum. The output of
// a failing row tells how far the evaluation came: a failure before the final sum keeps the
// caller's value, one inside it leaves the terms added so far, as x-2+ at 1 leaves 1 - 2 = -1.
const EvaluateCase EvaluateCases[] = {
    {"sin(x)+cos(x)", "0,5", Result::Ok, "0,479425538604203 0,877582561890373"},
    {"sin x+cos x", "0,5", Result::Ok, "0,479425538604203 0,877582561890373"},
    {"sin(x)+2,5*x^2", "0,5", Result::Ok, "0,479425538604203 0,625"},
    {"-x^2", "3", Result::Ok, "-9"},
    {"2^3^2", "0", Result::Ok, "64"},
    {"8/2/2", "0", Result::Ok, "2"},
    {"2*3/4", "0", Result::Ok, "1,5"},
    // Products and quotients from the left, whichever comes first.
    {"8/4*2", "0", Result::Ok, "4"},
    {"8*4/2", "0", Result::Ok, "16"},
    {"2:4*2", "0", Result::Ok, "1"},
    {"x/2*3/4*8", "2", Result::Ok, "6"},
    {"(-2)^3", "0", Result::Ok, "-8"},
    {"(-8)^2", "0", Result::Ok, "64"},
    {"x^x", "0", Result::Ok, "1"},
    {"1/3", "0", Result::Ok, "0,333333333333333"},
    {"1/3+1/3", "0", Result::Ok, "0,333333333333333 0,333333333333333"},
    {"(1/3)*3", "0", Result::Ok, "0,999999999999999"},
    {"2sin(x)", "0,5", Result::Ok, "2 0,479425538604203"},
    {"--x", "2", Result::Ok, "2"},
    {"+x", "2", Result::Ok, "2"},
    {"-(-x)", "2", Result::Ok, "2"},
    {"2*(-x)", "1", Result::Ok, "-2"},
    {"2^(-1)", "0", Result::Ok, "0,5"},
    {"x*x-2", "1,5", Result::Ok, "2,25 -2"},
    {"|x|", "-2", Result::Ok, "2"},
    // A bar right after an operator opens an absolute value and the next
    // bar closes it.
    {"2*|x-1|", "3", Result::Ok, "4"},
    {"1-|x|", "-3", Result::Ok, "1 -3"},
    {"|x|*|x-4|", "1", Result::Ok, "3"},
    {"2^|x|", "-3", Result::Ok, "8"},
    {"sin |x|", "-1", Result::Ok, "0,841470984807897"},
    {"exp(x)", "1", Result::Ok, "2,71828182845905"},
    {"arccos(x)", "-1", Result::Ok, "3,14159265358979"},
    {"arctg(x)", "1", Result::Ok, "0,785398163397448"},
    {"arcsin(x)", "0,5", Result::Ok, "0,523598775598299"},
    {"tg(x)", "1", Result::Ok, "1,5574077246549"},
    {"ctg(x)", "1", Result::Ok, "0,642092615934331"},
    {"lg(x)", "100", Result::Ok, "2"},
    {"ln(x)", "1E-10", Result::Ok, "-23,0258509299405"},
    {"1/x", "1E-10", Result::Ok, "10000000000"},
    {"sin cos x", "1", Result::Ok, "0,514395258523549"},
    {"sin x^2", "2", Result::Ok, "0,826821810431807"},
    {"(x+1", "2", Result::Ok, "3"},
    {"2*(3*(x+1", "1", Result::Ok, "12"},
    {"((x))", "7", Result::Ok, "7"},
    {"2x", "0,5", Result::Ok, "20,5"},
    {"x2", "0,5", Result::Ok, "0,52"},
    {"3:4", "0", Result::Ok, "0,75"},
    {"2pi", "0", Result::Ok, "23,14159265358979"},

    {"1/x", "0", Result::Fail, "kept"},
    {"1/x", "9E-11", Result::Fail, "kept"},
    {"ln(x)", "0", Result::Fail, "kept"},
    {"ln(x)", "9E-11", Result::Fail, "kept"},
    {"x^0,5", "-4", Result::Fail, "kept"},
    {"(-8)^(1/3)", "0", Result::Fail, "kept"},
    {"0^(-1)", "0", Result::Fail, "kept"},
    {"x^(-1)", "1E-11", Result::Fail, "kept"},
    {"tg(x)", "1,5707963267949", Result::Fail, "kept"},
    {"ctg(x)", "0", Result::Fail, "kept"},
    {"arcsin(x)", "1,0000001", Result::Fail, "kept"},
    {"arccos(x)", "-1,0000001", Result::Fail, "kept"},
    {"lg(x)", "-1", Result::Fail, "kept"},
    {"2*-x", "1", Result::Fail, "kept"},
    {"2^-1", "0", Result::Fail, "kept"},
    {"cos sin x", "1", Result::Fail, "kept"},
    {"sinh(x)", "1", Result::Fail, "kept"},
    {"()", "0", Result::Fail, "kept"},
    {"sin()", "0", Result::Fail, "kept"},
    {"||x||", "1", Result::Fail, "kept"},
    // Bars pair in order: the second bar closes what the first opened, also
    // right after an operator, so the group (1-) fails.
    {"|1-|x||", "3", Result::Fail, "kept"},
    // Groups go before functions: the quotient fails before lg meets 0.
    {"lg(x)+(1/x)", "0", Result::Fail, "kept"},

    {"x+", "1", Result::Fail, "1"},
    {"log(x)", "1", Result::Fail, "0"},
    {"xx", "0,5", Result::Fail, "0"},
    {"1,2,3", "0", Result::Fail, "0"},
    {"1e5", "0", Result::Fail, "1"},
    {"x)", "1", Result::Fail, "1"},
    {"x+y", "1", Result::Fail, "1"},
    {"x-2+", "1", Result::Fail, "1 -2"},

    {"lg(x)", "0", Result::Raise, "kept", "EZeroDivide"},
    {"exp(x)", "20000", Result::Raise, "kept", "EOverflow"},
    // "lg" is searched after "ln" and so applied first.
    {"ln x+lg x", "0", Result::Raise, "kept", "EZeroDivide"},
    // Functions go before quotients.
    {"lg x+1/x", "0", Result::Raise, "kept", "EZeroDivide"},
    {"x+x", "1E4932", Result::Raise, "1E4932", "EOverflow"},
    {"x-(-x)", "1E4932", Result::Raise, "1E4932", "EOverflow"},
    {"x*x", "1E3000", Result::Raise, "kept", "EOverflow"},
    {"x/0,001", "1E4932", Result::Raise, "kept", "EOverflow"},
    {"x^2", "1E3000", Result::Raise, "kept", "EOverflow"},
    {"(-2)^x", "1E-11", Result::Raise, "kept", "EInvalidOp"},
    {"(-2)^x", "3000000000", Result::Raise, "kept", "EInvalidOp"},
};

// Adds the terms from 0 and from left to right, as the final sum does, because the result is
// compared for exact equality and another order could round differently. A subtracted term is
// written with its sign: "1 -2" gives 0 + 1 + (-2) = -1.
Extended ExpectedOutput(const EvaluateCase& example, char separator) {
  if (std::string(example.output) == "kept") return CallersValue;
  std::istringstream terms(InSetting(example.output, separator));
  Extended sum = 0;
  for (std::string term; terms >> term;) sum += TextToNumber(term);
  return sum;
}

class EvaluateFormulaTest : public ::testing::TestWithParam<std::tuple<EvaluateCase, char>> {};

TEST_P(EvaluateFormulaTest, RewritesToTheValue) {
  const auto& [example, separator] = GetParam();
  // Must precede the preparation and the reading of x below, which depend on the decimal separator
  // in force.
  SeparatorScope scope(separator);
  std::string formula = InSetting(example.typed, separator);
  PrepareFormula(formula, "x");
  const Extended x = TextToNumber(InSetting(example.x, separator));
  // From here on the text holds x only as its written number, so the evaluation sees no more
  // digits of x than that text has.
  const std::string text = SubstituteVariable(formula, 'x', x);
  SCOPED_TRACE(text);

  // Starts from a value that tells an untouched output from one that the evaluation set to 0.
  Extended output = CallersValue;
  switch (example.result) {
    case Result::Ok:
      EXPECT_TRUE(EvaluateFormula(text, output));
      break;
    case Result::Fail:
      EXPECT_FALSE(EvaluateFormula(text, output));
      break;
    case Result::Raise:
      // An exception of another type than Exception is not caught here and fails the test through
      // the framework.
      try {
        EvaluateFormula(text, output);
        ADD_FAILURE() << "no failure raised";
      } catch (const Exception& failure) {
        EXPECT_STREQ(failure.ClassName(), example.failure);
      }
      break;
  }
  // Also reached after an exception: x+x at 1E4932 must leave the first term in the output
  // although the second addition overflows.
  EXPECT_EQ(output, ExpectedOutput(example, separator));
}

INSTANTIATE_TEST_SUITE_P(Examples, EvaluateFormulaTest,
                         ::testing::Combine(::testing::ValuesIn(EvaluateCases),
                                            ::testing::Values(',', '.')),
                         [](const auto& info) {
                           // Combine varies its last list fastest, so indices 2k and 2k + 1 are
                           // row k under the two separators: index 5 is row 2 with the point. The
                           // divisor must equal the number of separators, or the names no longer
                           // give the row.
                           return std::to_string(info.index / 2) + "_" +
                                  SeparatorName(std::get<1>(info.param));
                         });

// The empty text has no group, function or operator that could fail, so the final sum is reached:
// it sets the output to 0 and then finds no operand.
TEST(EvaluateFormulaTextTest, EmptyTextFailsWithZero) {
  Extended output = CallersValue;
  EXPECT_FALSE(EvaluateFormula("", output));
  EXPECT_EQ(output, 0);
}

// The two results enter the sum as 0,479425538604203 and 0,877582561890373. Their sum
// 1,357008100494576 has sixteen digits, and writing it with fifteen rounds the end 576 to 58.
TEST(EvaluateFormulaTextTest, TheExampleSumReadsAsItsFifteenDigits) {
  SeparatorScope scope(',');
  Extended output = 0;
  ASSERT_TRUE(EvaluateFormula("sin(#0,5#)+cos(#0,5#)", output));
  EXPECT_EQ(NumberToText(output), "1,35700810049458");
}

// Texts that no preparation writes, read exactly as the rewriting reads them:
// the opening mark after an operator is not checked, an operand's reading may
// end inside a result written back before, and a stray "#" is a mark.
struct RawCase {
  const char* text;
  bool evaluated;
  Extended output;
};

// In "#2#*x3#" the character after the operator is skipped as if it were the mark, so 2 * 3 = 6.
// In "(#4#)5#*#2#" the group becomes "#4#", whose closing mark then opens the 5; the product 10 is
// put back as "#4#10#", the sum takes 4 and stops at the bare 10. "#1##2#" adds two terms without
// an operator, while "#1#2#" fails after the 1.
const RawCase RawCases[] = {
    {"#2#*x3#", true, 6},      {"#2#*x3", true, 6},       {"#2#^^3#", true, 8},
    {"#2#*x3(#4#)", false, 6}, {"(#4#)5#*#2#", false, 4}, {"#1", true, 1},
    {"#1##2#", true, 3},       {"#1#2#", false, 1},       {"##", false, 0},
    {"#5#-", false, 5},        {"sin#0#cos#0#", true, 1}, {"abs#-3#abs#-4#", true, 7},
    {"#3#)", false, 3},
};

TEST(EvaluateFormulaTextTest, RawTextsFollowTheRewriting) {
  SeparatorScope scope(',');
  for (const RawCase& example : RawCases) {
    Extended output = CallersValue;
    EXPECT_EQ(EvaluateFormula(example.text, output), example.evaluated) << example.text;
    EXPECT_EQ(output, example.output) << example.text;
  }
}

std::string Repeat(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// The typed text is an owned string because Repeat builds it at run time. The output can be a
// plain number here, since the expected values are whole and exact.
struct LongCase {
  std::string typed;
  const char* x;
  bool evaluated;
  Extended output;
};

// Formulas as long as a field holds; they must simply complete.
TEST(EvaluateFormulaLongTest, LongFormulasComplete) {
  SeparatorScope scope(',');
  // The counts decide the values: 16383 subtractions of 1 from 1 give -16382, and 32766 minus
  // signs are an even number and cancel out. Missing closing parentheses are supplied, so 32766
  // opening ones before x still give 3. Leading closing parentheses fail in the final sum, hence
  // 0, whereas an empty group or a quotient with unreadable operands fails earlier and keeps the
  // caller's value. A row of x alone becomes one number of 32767 digits, which cannot be read.
  const LongCase cases[] = {
      {Repeat("(", 16383) + "x" + Repeat(")", 16383), "3", true, 3},
      {Repeat("(", 32766) + "x", "3", true, 3},
      {Repeat("(", 32767), "3", false, CallersValue},
      {Repeat(")", 32766) + "x", "3", false, 0},
      {Repeat("(x+1)*", 5000) + "1", "0", true, 1},
      {Repeat("x+", 16383) + "x", "1", true, 16384},
      {Repeat("x-", 16383) + "x", "1", true, -16382},
      {Repeat("x*", 16383) + "x", "1", true, 1},
      {Repeat("x/", 16383) + "x", "1", true, 1},
      {"2" + Repeat("*1", 16383), "0", true, 2},
      {Repeat("x^", 16383) + "x", "1", true, 1},
      {Repeat("-", 32766) + "x", "1", true, 1},
      {Repeat("sin x+", 5000) + "0", "0", true, 0},
      {Repeat("abs(x)+", 4000) + "0", "-1", true, 4000},
      {Repeat("|x|", 10000), "-1", true, 10000},
      {Repeat("x", 32767), "1", false, 0},
      {Repeat("sin", 10922) + "x", "1", false, CallersValue},
      {"1" + Repeat("0", 32766), "0", false, 0},
      {"x+" + Repeat("2", 5000) + "/" + Repeat("2", 5000), "1", false, CallersValue},
  };
  for (const LongCase& example : cases) {
    std::string formula = example.typed;
    PrepareFormula(formula, "x");
    const std::string text = SubstituteVariable(formula, 'x', TextToNumber(example.x));
    // Set anew for each row, so that a kept output is not mistaken for the result of the row
    // before.
    Extended output = CallersValue;
    // The message shows the first 40 characters only, as the texts run to 32767.
    EXPECT_EQ(EvaluateFormula(text, output), example.evaluated) << example.typed.substr(0, 40);
    EXPECT_EQ(output, example.output) << example.typed.substr(0, 40);
  }
}

}  // namespace
}  // namespace tracelon
