/*
 * Compares the normal form that PrepareFormula gives to a typed formula, and the text after
 * SubstituteVariable has put a value in, with expected texts character by character. Both tables
 * are written with the comma and run under both decimal separators by converting input and
 * expectation alike. Separate tests cover blank input, the caller's extra characters, a very long
 * text, and a variable that occurs in its own value's text.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "SeparatorSetting.h"
#include "formula/Formula.h"
#include "numeric/Failures.h"

namespace tracelon {
namespace {

struct PrepareCase {
  const char* typed;
  const char* prepared;  // with "," as the decimal separator
};

// Digits, separators and x form one run between marks, so 2x stays together, and 2pi turns into
// 23,14159265358979 because pi is replaced before the marks are set. Bars pair from the left: in
// "||x||" the first two give "abs()", the last two again, and x stays outside. The x inside exp is
// not marked, also when blanks separated the letters.
const PrepareCase PrepareCases[] = {
    {"sin(x)+cos(x)", "sin(#x#)+cos(#x#)"},
    {"Sin X + Cos X", "sin#x#+cos#x#"},
    {"sin(x)+2.5*x^2", "sin(#x#)+#2,5#*#x#^#2#"},
    {"sin(x)+2,5*x^2", "sin(#x#)+#2,5#*#x#^#2#"},
    {"2x", "#2x#"},
    {"x2", "#x2#"},
    {"xx", "#xx#"},
    {"2pi", "#23,14159265358979#"},
    {"PI/2", "#3,14159265358979#/#2#"},
    {"pipi", "#3,141592653589793,14159265358979#"},
    {"ppii", "p#3,14159265358979#i"},
    {"3:4", "#3#/#4#"},
    {"|x-1|", "abs(#x#-#1#)"},
    {"|x", "abs(#x#"},
    {"||x||", "abs()#x#abs()"},
    {"|a|+|b|", "abs(a)+abs(b)"},
    {"sin |x|", "sinabs(#x#)"},
    {"exp(x)", "exp(#x#)"},
    {"EXP X", "exp#x#"},
    {"xexpx", "#x#exp#x#"},
    {"e x p", "exp"},
    {"eexp", "eexp"},
    {"1e5", "#1#e#5#"},
    {"1.2.3", "#1,2,3#"},
    {"1,2.3", "#1,2,3#"},
    {"x*x-2", "#x#*#x#-#2#"},
    {"-x^2", "-#x#^#2#"},
    {"log(x)", "log(#x#)"},
    {"2*(x+1", "#2#*(#x#+#1#"},
    {"\tx", "\t#x#"},
    {"\xE9x\xFF", "\xE9#x#\xFF"},
    {"#x#", "##x##"},
    {"x", "#x#"},
};

class PrepareFormulaTest : public ::testing::TestWithParam<std::tuple<PrepareCase, char>> {};

TEST_P(PrepareFormulaTest, GivesTheNormalForm) {
  const auto& [example, separator] = GetParam();
  SeparatorScope scope(separator);
  // Converting the typed text as well lets rows with both "," and "." check that either one ends
  // up as the separator in force.
  std::string text = InSetting(example.typed, separator);
  PrepareFormula(text, "x");
  EXPECT_EQ(text, InSetting(example.prepared, separator)) << "typed: " << example.typed;
}

INSTANTIATE_TEST_SUITE_P(Examples, PrepareFormulaTest,
                         ::testing::Combine(::testing::ValuesIn(PrepareCases),
                                            ::testing::Values(',', '.')),
                         [](const auto& info) {
                           // Two consecutive indices belong to one row, so half the index is its
                           // place in the table.
                           return std::to_string(info.index / 2) + "_" +
                                  SeparatorName(std::get<1>(info.param));
                         });

TEST(PrepareFormulaBlankTest, EmptyOrBlankTextRaisesAndIsLeftEmpty) {
  for (const char* typed : {"", " ", "     "}) {
    std::string text = typed;
    EXPECT_THROW(PrepareFormula(text, "x"), EAccessViolation) << '"' << typed << '"';
    EXPECT_EQ(text, "");
  }
}

// Only the space character is removed, so a tab is left over, does not count as blank text and
// passes through unmarked.
TEST(PrepareFormulaBlankTest, OtherWhiteSpaceIsNotABlank) {
  std::string text = "\t";
  PrepareFormula(text, "x");
  EXPECT_EQ(text, "\t");
}

// Without y among the extra characters the run ends after the 2. The x is unmarked in both
// results, since the caller did not name it.
TEST(PrepareFormulaExtraCharsTest, TheCallersCharactersJoinTheNumberCharacters) {
  SeparatorScope scope(',');
  std::string withY = "2y+x";
  PrepareFormula(withY, "y");
  EXPECT_EQ(withY, "#2y#+x");
  std::string none = "2y+x";
  PrepareFormula(none, "");
  EXPECT_EQ(none, "#2#y+x");
}

TEST(PrepareFormulaLongTextTest, ThirtyTwoThousandBarsPair) {
  // 32766 bars make 16383 pairs "abs()"; the last text has no bar left.
  std::string text(32766, '|');
  // Needs no SeparatorScope, as neither the text nor its result holds a number.
  PrepareFormula(text, "x");
  std::string expected;
  for (int i = 0; i < 16383; ++i) expected += "abs()";
  EXPECT_EQ(text, expected);
}

struct SubstituteCase {
  const char* prepared;  // with "," as the decimal separator
  Extended value;
  const char* substituted;
};

// The value is pasted as text without regard to its neighbours: "#x2#" with 0,5 reads 0,52 and
// "#xx#" reads 0,50,5, which is no number. An x is spared only with e before and p after it, so
// "xp" and "ex" are both replaced. Very large and small values come in exponent form, with at most
// fifteen digits.
const SubstituteCase SubstituteCases[] = {
    {"sin(#x#)+cos(#x#)", 0.5L, "sin(#0,5#)+cos(#0,5#)"},
    {"#2x#", 0.5L, "#20,5#"},
    {"#x2#", 0.5L, "#0,52#"},
    {"#xx#", 0.5L, "#0,50,5#"},
    {"exp(#x#)", 1, "exp(#1#)"},
    {"#x#exp#x#", 2, "#2#exp#2#"},
    {"#x#", 0, "#0#"},
    {"#x#", -0.5L, "#-0,5#"},
    {"#x#", 0.00001L, "#1E-5#"},
    {"#x#", 123456789012345678.0L, "#1,23456789012346E17#"},
    {"#x#", 1e-3000L, "#1E-3000#"},
    {"sin#2#", 7, "sin#2#"},
    {"xp", 3, "3p"},
    {"ex", 3, "e3"},
};

class SubstituteVariableTest : public ::testing::TestWithParam<std::tuple<SubstituteCase, char>> {};

// The value is handed over as a number, so the separator in the result comes from the setting in
// force and not from the table.
TEST_P(SubstituteVariableTest, WritesTheValueForEveryVariable) {
  const auto& [example, separator] = GetParam();
  SeparatorScope scope(separator);
  const std::string prepared = InSetting(example.prepared, separator);
  EXPECT_EQ(SubstituteVariable(prepared, 'x', example.value),
            InSetting(example.substituted, separator));
}

INSTANTIATE_TEST_SUITE_P(Examples, SubstituteVariableTest,
                         ::testing::Combine(::testing::ValuesIn(SubstituteCases),
                                            ::testing::Values(',', '.')),
                         [](const auto& info) {
                           return std::to_string(info.index / 2) + "_" +
                                  SeparatorName(std::get<1>(info.param));
                         });

TEST(SubstituteVariableCharacterTest, AVariableInTheValuesOwnTextIsReplacedOncePerOccurrence) {
  SeparatorScope scope(',');
  // The value's text holds the variable character itself; each occurrence of
  // the given text is replaced once and the replacement ends.
  EXPECT_EQ(SubstituteVariable("#1#+1", '1', 1), "#1#+1");
  EXPECT_EQ(SubstituteVariable("#E#", 'E', 1e-5L), "#1E-5#");
  EXPECT_EQ(SubstituteVariable("#,#", ',', 2.5L), "#2,5#");
  EXPECT_EQ(SubstituteVariable("#y#exp", 'y', 4), "#4#exp");
}

}  // namespace
}  // namespace tracelon
