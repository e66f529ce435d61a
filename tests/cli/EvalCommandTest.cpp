/*
 * Runs the eval command in-process on argument lists and compares its output, error text and exit
 * status exactly. One test walks a table of formulas and argument mistakes; the other gives the
 * command a work limit driven by a fake clock, so that the stopping point does not depend on the
 * machine's speed. Results of single points, even failed ones, go to the output stream with status
 * 0. Refused arguments give status 2 and leave the output empty, while a spent budget gives status
 * 1 and keeps the values already done.
 */
#include "cli/EvalCommand.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "FakeWorkClock.h"
#include "SeparatorSetting.h"

namespace tracelon {
namespace {

struct CommandCase {
  std::vector<std::string> args;  // after "eval"
  std::string out;
  std::string err;
  int status;
};

const std::string Usage = "usage: tracelon eval [--separator ,|.] FORMULA X [X ...]\n";
// Expected both when the formula stands without an X and when there are no arguments at all.
const std::string NoX = "tracelon eval: FORMULA and an X are needed\n" + Usage;

// A point that fails does not end the run: 1/x at 2, 0 and -4 prints 0,5, a fail line, then -0,25.
// The X values are all read before anything is printed, so "abc" after a good 1 leaves the output
// empty, and it is reported even when the formula is empty. --x is no option and so becomes the
// formula, -(-2) = 2.
const CommandCase CommandCases[] = {
    {{"--separator", ",", "sin(x)+cos(x)", "0,5"}, "ok\t1,35700810049458\n", "", 0},
    {{"--separator", ".", "sin(x)+cos(x)", "0.5"}, "ok\t1.35700810049458\n", "", 0},
    {{"--separator", ",", "1/x", "2", "0", "-4"}, "ok\t0,5\nfail\t0\nok\t-0,25\n", "", 0},
    {{"--separator", ",", "x+", "1"}, "fail\t1\n", "", 0},
    {{"--separator", ",", "log(x)", "1"}, "fail\t0\n", "", 0},
    {{"--separator", ",", "lg(x)", "0", "10"}, "raise\tEZeroDivide\nok\t1\n", "", 0},
    {{"--separator", ",", "exp(x)", "20000"}, "raise\tEOverflow\n", "", 0},
    {{"--separator", ",", "(-2)^x", "1E-11"}, "raise\tEInvalidOp\n", "", 0},
    {{"--separator", ",", "", "1", "2"},
     "raise\tEAccessViolation\nraise\tEAccessViolation\n",
     "",
     0},
    {{"--separator", ",", "   ", "1"}, "raise\tEAccessViolation\n", "", 0},
    {{"--separator", ",", "x", "1", "abc", "2"},
     "",
     "'abc' is not a valid floating point value\n",
     2},
    {{"--separator", ",", "x", "0.5"}, "", "'0.5' is not a valid floating point value\n", 2},
    {{"--separator", ",", "", "abc"}, "", "'abc' is not a valid floating point value\n", 2},
    {{"--separator", ",", "x"}, "", NoX, 2},
    {{"--separator", ";", "x", "1"},
     "",
     "tracelon eval: --separator must be , or ., not ';'\n" + Usage,
     2},
    {{"--separator"}, "", "tracelon eval: --separator needs , or .\n" + Usage, 2},
    {{}, "", NoX, 2},
    {{"--x", "2"}, "ok\t2\n", "", 0},
    // Options come before FORMULA; from it on every argument is FORMULA or an X.
    {{"x", "--separator", ","}, "", "'--separator' is not a valid floating point value\n", 2},
    {{"--separator", ",", "--separator", ".", "x/2", "1"}, "ok\t0.5\n", "", 0},
};

TEST(EvalCommandTest, PrintsOneLinePerPoint) {
  SeparatorScope scope(',');
  for (const CommandCase& example : CommandCases) {
    std::ostringstream out;
    std::ostringstream err;
    std::string shown;
    // The brackets keep empty arguments visible in a failure message, as in
    // "[--separator][,][][1][2]".
    for (const std::string& arg : example.args) shown += "[" + arg + "]";
    EXPECT_EQ(RunEvalCommand(example.args, out, err), example.status) << shown;
    EXPECT_EQ(out.str(), example.out) << shown;
    EXPECT_EQ(err.str(), example.err) << shown;
  }
}

// The values done before the command's budget is spent are printed, then its
// warning; the status is 1. The clock moves 1 ms at each reading: the start,
// then one before each value.
TEST(EvalCommandTest, StopsAfterTheValuesItsBudgetAllows) {
  SeparatorScope scope(',');
  const std::vector<std::string> args = {"x*x", "1", "2", "3", "4", "5"};
  struct Case {
    std::chrono::milliseconds budget;
    std::string out;
    std::string err;
    int status;
  };
  // Work stops once the elapsed time reaches the budget. With 4 ms the checks before the values
  // see 1, 2, 3 and 4 ms, so three values are done; with 1 ms the first check already stops; with
  // 7 ms the fifth check sees only 5 ms and all the values are printed without a warning.
  const Case cases[] = {
      {std::chrono::milliseconds(4), "ok\t1\nok\t4\nok\t9\n",
       "Warning: Вычисление заняло слишком много времени и остановлено; вычислено значений: 3 "
       "из 5. Упростите формулу или задайте меньше значений x.\n",
       1},
      {std::chrono::milliseconds(1), "",
       "Warning: Вычисление заняло слишком много времени и остановлено; вычислено значений: 0 "
       "из 5. Упростите формулу или задайте меньше значений x.\n",
       1},
      {std::chrono::milliseconds(7), "ok\t1\nok\t4\nok\t9\nok\t16\nok\t25\n", "", 0},
  };
  for (const Case& c : cases) {
    const testing::FakeWorkClock clock;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunEvalCommand(args, out, err, clock.Limit(c.budget)), c.status) << c.budget.count();
    EXPECT_EQ(out.str(), c.out) << c.budget.count();
    EXPECT_EQ(err.str(), c.err) << c.budget.count();
  }
}

}  // namespace
}  // namespace tracelon
