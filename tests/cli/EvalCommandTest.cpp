/*
 * Runs each argument list of a table through RunEvalCommand, with string streams in place of
 * standard output and error, and compares the status and both texts exactly. A formula that fails
 * or raises is reported in its point's own line and leaves the status 0; bad arguments or point
 * texts give status 2 and print nothing on the output.
 */
#include "cli/EvalCommand.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SeparatorSetting.h"

namespace tracelon {
namespace {

struct CommandCase {
  std::vector<std::string> args;  // after "eval"
  const char* out;
  const char* err;
  int status;
};

const char* const Usage = "usage: tracelon eval [--separator ,|.] FORMULA X [X ...]\n";

// Point texts are all checked before anything is printed: 1, abc, 2 gives no line even for the 1.
// A leading -- does not make an argument an option: --x is read as a formula, so with 2 it yields
// -(-2) = 2.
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
    {{"--separator", ",", "x"}, "", Usage, 2},
    {{"--separator", ";", "x", "1"}, "", Usage, 2},
    {{"--separator"}, "", Usage, 2},
    {{}, "", Usage, 2},
    {{"--x", "2"}, "ok\t2\n", "", 0},
};

TEST(EvalCommandTest, PrintsOneLinePerPoint) {
  SeparatorScope scope(',');
  for (const CommandCase& example : CommandCases) {
    std::ostringstream out;
    std::ostringstream err;
    std::string shown;
    // Brackets keep empty arguments visible in a failure message: an empty formula shows as [].
    for (const std::string& arg : example.args) shown += "[" + arg + "]";
    EXPECT_EQ(RunEvalCommand(example.args, out, err), example.status) << shown;
    EXPECT_EQ(out.str(), example.out) << shown;
    EXPECT_EQ(err.str(), example.err) << shown;
  }
}

}  // namespace
}  // namespace tracelon
