#include "SeparatorScope.h"
#include "cli/RootsCommand.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/HeadlessGui.h"
#include "numeric/NumericText.h"

namespace tracelon {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Roots(const std::vector<std::string>& args) {
  const SeparatorScope comma(',');
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunRootsCommand(args, out, err);
  return {status, out.str(), err.str()};
}

struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class RootsCommandCases : public ::testing::TestWithParam<CommandCase> {};

TEST_P(RootsCommandCases, PrintsTheTableAndCaption) {
  const CommandCase& c = GetParam();
  const Outcome outcome = Roots(c.args);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Roots, RootsCommandCases,
    ::testing::Values(
        CommandCase{"WorkedExample",
                    {"--separator", ",", "--f1", "x*x", "--f2", "2"},
                    0,
                    "-1,45\t-1,4\t-1,4145\t-1,4142\n1,4\t1,45\t1,4145\t1,4142\n"
                    "Результат (всего корней 2)\n",
                    ""},
        CommandCase{"PointSeparator",
                    {"--separator", ".", "--f1", "x*x", "--f2", "2", "--decimals", "2"},
                    0,
                    "-1.45\t-1.4\t-1.41\t-1.41\n1.4\t1.45\t1.41\t1.41\n"
                    "Результат (всего корней 2)\n",
                    ""},
        CommandCase{"StepAndRange",
                    {"--f1", "x", "--f2", "0", "--h", "0,5", "--x-from", "-2", "--x-to", "2"},
                    0,
                    "-0,5\t0\t0\t0\nРезультат (всего корней 1)\n",
                    ""},
        CommandCase{
            "StepsOfAnExactZero",
            {"--f1", "x", "--f2", "0", "--h", "0,5", "--x-from", "-2", "--x-to", "2", "--steps"},
            0,
            "-0,5\t0\t0\t0\nРезультат (всего корней 1)\n"
            "\n"
            "Отрезок 1: [-0,5; 0]\n"
            "Метод деления\n"
            "k\ta\tb\tc\tF(c)\tb − a\n"
            "Итоговый отрезок: [-0,5; 0], b − a = 0,5\n"
            "Итераций: 0, вычислений F: 0. Остановка: F = 0 на конце отрезка.\n"
            "Метод хорд\n"
            "k\ta\tb\tc\tF(c)\tb − a\n"
            "Итоговый отрезок: [-0,5; 0], b − a = 0,5\n"
            "Итераций: 0, вычислений F: 0. Остановка: F = 0 на конце отрезка.\n",
            ""},
        CommandCase{"MissingFormula",
                    {"--f1", "x"},
                    1,
                    "Результат (всего корней 0)\n",
                    "Warning: Введены не все данные, необходимые для выполнения расчётов.\n"},
        CommandCase{"EpsilonNoNumber",
                    {"--f1", "x*x", "--f2", "2", "--epsilon", "abc"},
                    1,
                    "-1,45\t-1,4\t\t\nРезультат (всего корней 0)\n",
                    "Error: Произошла неопознаная ошибка. Код 1021.\n"},
        CommandCase{"PlottingFailurePassedOn",
                    {"--f1", "x*x", "--f2", "2", "--step", "abc"},
                    1,
                    "Результат\n",
                    "Tracelon: 'abc' is not a valid floating point value.\n"}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST(RootsCommand, StepsFollowTheResultsBracketByBracket) {
  const Outcome outcome = Roots({"--f1", "x*x", "--f2", "2", "--steps"});
  EXPECT_EQ(outcome.status, 0);
  const std::string results =
      "-1,45\t-1,4\t-1,4145\t-1,4142\n1,4\t1,45\t1,4145\t1,4142\nРезультат (всего корней 2)\n";
  ASSERT_EQ(outcome.out.substr(0, results.size()), results);
  const size_t first = outcome.out.find("\nОтрезок 1: [-1,45; -1,4]\nМетод деления\n");
  const size_t second = outcome.out.find("\nОтрезок 2: [1,4; 1,45]\nМетод деления\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_NE(outcome.out.find("1\t1,4\t1,45\t1,425\t0,0306\t0,05\n", second), std::string::npos);
  EXPECT_NE(outcome.out.find("Итераций: 6, вычислений F: 12. Остановка: достигнута точность "
                             "epsilon.\nМетод хорд\n",
                             second),
            std::string::npos);
}

TEST(RootsCommand, RefusesArgumentsItDoesNotKnow) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"--h"}, {"--separator", ";"}, {"--png"}}) {
    const Outcome outcome = Roots(args);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_NE(outcome.err.find("usage: tracelon roots"), std::string::npos);
  }
}

TEST(RootsCommand, WritesThePlotWithItsMarks) {
  HeadlessGui gui;
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string marked = (dir / "tracelon-roots-marked.png").string();
  const std::string plain = (dir / "tracelon-roots-plain.png").string();
  ASSERT_EQ(Roots({"--f1", "x*x", "--f2", "2", "--png", marked}).status, 0);
  ASSERT_EQ(Roots({"--f1", "x*x", "--f2", "2", "--png", plain, "--no-marks"}).status, 0);

  const QImage withMarks(QString::fromStdString(marked));
  const QImage withoutMarks(QString::fromStdString(plain));
  ASSERT_EQ(withMarks.size(), QSize(550, 300));
  ASSERT_EQ(withoutMarks.size(), QSize(550, 300));
  for (int column : {240, 320}) {
    EXPECT_EQ(withMarks.pixelColor(column, 5), QColor(158, 158, 248));
    EXPECT_NE(withoutMarks.pixelColor(column, 5), QColor(158, 158, 248));
  }
  std::filesystem::remove(marked);
  std::filesystem::remove(plain);

  const Outcome unwritable = Roots({"--f1", "x*x", "--f2", "2", "--png", "/nonexistent/dir/a.png"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("/nonexistent/dir/a.png"), std::string::npos);
}

}  // namespace
}  // namespace tracelon
