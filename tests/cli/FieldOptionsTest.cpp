// The field options of the command-line commands.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "SeparatorScope.h"
#include "cli/FieldOptions.h"
#include "numeric/NumericText.h"

namespace tracelon {
namespace {

// GoogleTest builds a new fixture for each test, so each starts with the comma in force whatever a
// test before it applied.
class FieldOptionsTest : public ::testing::Test {
 protected:
  SeparatorScope separator_{','};
};

TEST_F(FieldOptionsTest, FieldsWithoutOptionsKeepTheirDesignTexts) {
  FieldOptions options;
  EXPECT_EQ(options.Text(Field::xme), "-10");
  EXPECT_EQ(options.Text(Field::xmae), "10");
  EXPECT_EQ(options.Text(Field::yme), "-5");
  EXPECT_EQ(options.Text(Field::ymae), "5");
  EXPECT_EQ(options.Text(Field::stepe), "0,001");
  EXPECT_EQ(options.Text(Field::fni), "");
  EXPECT_EQ(options.Text(Field::fni1), "");
}

TEST_F(FieldOptionsTest, StepIsWrittenWithTheSeparatorInUse) {
  FieldOptions options;
  {
    // The options were made under the comma, yet the step reads 0.001 here: its text is formed
    // when asked for, not fixed at construction.
    const SeparatorScope point('.');
    EXPECT_EQ(options.Text(Field::stepe), "0.001");
  }
  options.SetSeparator('.');  // as --separator . gives it, before it is applied
  EXPECT_EQ(options.Text(Field::stepe), "0.001");
  options.ApplySeparator();
  EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(FieldOptionsTest, TakesEachOptionWithItsTextAsTyped) {
  const std::vector<std::string> args = {"--x-from", "-1,5", "--x-to",      " 2 ",
                                         "--y-from", "-0.5", "--y-to",      "--f1",  // a text may
                                         "--step",   "",     "--f1",        "sin |x|",
                                         "--f2",     "-x",   "--separator", "."};  // look odd
  FieldOptions options;
  // Take moves the index past an option and its value, so the sixteen arguments are used up in
  // eight calls, at 0, 2 and so on to 14. The value is not looked at: --y-to gets --f1 as its
  // text, and the next option starts after it.
  std::size_t index = 0;
  while (index < args.size()) ASSERT_TRUE(options.Take(args, index)) << index;
  EXPECT_EQ(index, args.size());
  EXPECT_EQ(options.Text(Field::xme), "-1,5");
  EXPECT_EQ(options.Text(Field::xmae), " 2 ");
  EXPECT_EQ(options.Text(Field::yme), "-0.5");
  EXPECT_EQ(options.Text(Field::ymae), "--f1");
  EXPECT_EQ(options.Text(Field::stepe), "");
  EXPECT_EQ(options.Text(Field::fni), "sin |x|");
  EXPECT_EQ(options.Text(Field::fni1), "-x");
  EXPECT_EQ(options.Separator(), '.');
  EXPECT_EQ(DecimalSeparator(), ',');  // only ApplySeparator changes it
}

TEST_F(FieldOptionsTest, OtherArgumentsAreLeftToTheCommand) {
  const std::vector<std::string> args = {"--png", "out.png", "--segments", "x-from"};
  FieldOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A refusal must leave the index where it was, so that the command can read the same argument
    // itself; x-from without its dashes is no option.
    std::size_t index = i;
    EXPECT_FALSE(options.Take(args, index)) << args[i];
    EXPECT_EQ(index, i);
  }
}

TEST_F(FieldOptionsTest, MissingValueOrBadSeparatorIsRefused) {
  // An option that ends the list has no value to take, and a separator is a single character, so
  // ,, fails as ; does.
  const std::vector<std::vector<std::string>> bad = {
      {"--x-from"}, {"--f2"}, {"--separator"}, {"--separator", ";"}, {"--separator", ",,"}};
  for (const auto& args : bad) {
    FieldOptions options;
    std::size_t index = 0;
    EXPECT_THROW(options.Take(args, index), std::invalid_argument) << args[0];
  }
}

}  // namespace
}  // namespace tracelon
