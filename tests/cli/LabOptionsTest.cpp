/*
 * Runs the roots command in-process with the options that add root-finding methods to its output,
 * and compares its status and both streams with expected text. The local Roots puts the decimal
 * comma's option ahead of a case's arguments, and Has looks for fragments in what was captured.
 * The chart cases clear a folder of their own under the system's temporary directory, let the
 * command draw there, load the pictures back with QImage and delete the folder at the end. The
 * formulas are small, x*x = 2 above all, so the expected numbers can be worked out by hand.
 */
#include "cli/LabOptions.h"

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>
#include <vector>

#include "RootsRun.h"

namespace tracelon {
namespace {

using testing::Outcome;

// The list is taken by value, so the pair put at its front changes this copy and not the caller's
// arguments.
Outcome Roots(std::vector<std::string> args) {
  args.insert(args.begin(), {"--separator", ","});
  return testing::Roots(args);
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// After the results, per bracket of the scan: its heading, F′ and F″, each
// method's table with its status and order lines, and the comparison.
TEST(LabOptions, MethodsOfEveryBracketFollowTheResults) {
  const Outcome outcome =
      Roots({"--f1", "x*x", "--f2", "2", "--method", "newton,textbook-chords", "--compare"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  // rfind with position 0 can match at the very start or nowhere, so 0 means that the output
  // begins with this text and npos that it does not.
  EXPECT_EQ(outcome.out.rfind("-1,45\t-1,4\t-1,4145\t-1,4142\n1,4\t1,45\t1,4145\t1,4142\n"
                              "Результат (всего корней 2)\n\nОтрезок 1: [-1,45; -1,4]\n"
                              "F′(x) = x+x\nF″(x) = 2\n\nКасательные (Ньютон)\n"
                              "k\tx\tF(x)\tF′(x)\tΔx\tверных цифр\n",
                              0),
            0u)
      << outcome.out;
  // Cuts off the first bracket, whose tables have the same shape, so that the lines below can be
  // found only from the second heading on. Were the heading absent, substr would throw on npos and
  // the test would fail here.
  const std::string second = outcome.out.substr(outcome.out.find("Отрезок 2: [1,4; 1,45]"));
  // Newton starts at 1,45: F = 2,1025 − 2 = 0,1025, F′ = 2,9, so Δx = −0,1025 / 2,9 = −0,03534.
  // The correct digits are −lg of the distance to the root: 0,0358 gives 1,4. The comparison's 5
  // evaluations are the 3 of F and the 2 of F′ added. The chord from x₀ = 1,4 to d = 1,45 moves by
  // 0,04 · 0,05 / 0,1425 = 0,01404.
  for (const char* line :
       {"0\t1,45\t0,1025\t2,9\t-0,03534\t1,4\n", "2\t1,4142\t1,95E-7\t\t\t7,2\n",
        "Итераций: 2, вычислений F: 3, F′: 2. Остановка: достигнута точность epsilon (|Δx| ≤ "
        "ε).\np ≈ 1,99 (теория 2)\n",
        "\nХорды (по учебнику)\nk\tx\tF(x)\tΔx\tверных цифр\n0\t1,4\t-0,04\t0,01404\t1,8\n",
        "Неподвижный конец d = 1,45, x₀ = 1,4.\n",
        "Сравнение методов\nМетод\tИтераций\tВычислений\tРезультат\t|F(результата)|\tp\t"
        "Остановка\nКасательные (Ньютон)\t2\t5\t1,4142\t1,95E-7\t1,99\tдостигнута точность "
        "epsilon\n"}) {
    EXPECT_TRUE(Has(second, line)) << line;
  }
  // With one end fixed at d the error shrinks by (d − r) / (d + r) a step for x*x = 2: 0,0358 /
  // 2,8642 ≈ 0,0125, hence order 1 and this C.
  EXPECT_TRUE(Has(second, "p ≈ 1,00 (теория 1), C ≈ 0,012")) << second;
}

// --bracket takes the place of the scan: no results table. The options of
// the start, the stop, the limit and going on past the bracket reach the
// methods; --chart writes the lab's chart of the bracket.
TEST(LabOptions, BracketStartStopAndChart) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tracelon-lab-cli.d";
  // A run that was cut short may have left its pictures here, and they would pass for the ones
  // this run draws.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string chart = (dir / "lab.png").string();
  const Outcome outcome =
      Roots({"--f1", "ln(x)", "--f2", "0", "--method", "newton,bisection", "--bracket", "0,5", "3",
             "--x0", "3", "--continue", "--stop", "residual", "--max-iter", "5", "--chart", chart});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out.rfind("\nОтрезок [0,5; 3]\nF′(x) = 1/x\nF″(x) = -1/x/x\n", 0), 0u)
      << outcome.out;
  EXPECT_FALSE(Has(outcome.out, "Результат"));
  // Newton from x0 = 3 goes to 3 − 3·ln 3 = −0,2958, outside the bracket and where ln has no
  // value. Without --continue the step would not be followed to this row.
  EXPECT_TRUE(Has(outcome.out, "1\t-0,2958\t\t\t\t-0,1\t← F не вычисляется\n")) << outcome.out;
  EXPECT_TRUE(Has(outcome.out, "Итерация вышла за отрезок на шаге 1 и продолжена за ним.\n"));
  // These counts belong to bisection. Its five midpoints 1,75, 1,125, 0,8125, 0,96875 and 1,046875
  // still leave |ln x| near 0,046, so the limit of 5 steps comes before the residual is small
  // enough.
  EXPECT_TRUE(Has(outcome.out, "Итераций: 5, вычислений F: 6. Остановка: достигнут предел шагов."))
      << outcome.out;
  const QImage picture(QString::fromStdString(chart), "png");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(800, 400));
  // With --bracket there is one picture and it keeps the name it was given; the numbering is for
  // the brackets of a scan.
  EXPECT_FALSE(std::filesystem::exists(dir / "lab-1.png"));
  std::filesystem::remove_all(dir);
}

// Under --method, --chart draws one picture a bracket of the scan.
TEST(LabOptions, ChartOfEveryBracket) {
  // A folder name other than the previous test's, so that the two can run at the same time without
  // deleting each other's pictures.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tracelon-lab-cli2.d";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const Outcome outcome =
      Roots({"--f1", "x*x", "--f2", "2", "--method", "all", "--chart", (dir / "c.png").string()});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  for (const char* name : {"c-1.png", "c-2.png"}) {
    EXPECT_FALSE(QImage(QString::fromStdString((dir / name).string()), "png").isNull()) << name;
  }
  // Every method once a bracket.
  for (LabMethod method : LabMethods) {
    // The line ends on both sides make the match a whole line, so a row of a table or a longer
    // name that contains this one does not count.
    const std::string heading = "\n" + std::string(LabMethodName(method)) + "\n";
    const std::size_t first = outcome.out.find(heading);
    ASSERT_NE(first, std::string::npos) << heading;
    const std::size_t second = outcome.out.find(heading, first + 1);
    ASSERT_NE(second, std::string::npos) << heading;
    EXPECT_EQ(outcome.out.find(heading, second + 1), std::string::npos) << heading;
    // Were the second bracket's heading missing, find would give npos, the largest value, and this
    // comparison would fail too.
    EXPECT_GT(second, outcome.out.find("Отрезок 2")) << heading;
  }
  std::filesystem::remove_all(dir);
}

// A bad option, method name, x0 or φ, or an epsilon the methods cannot
// reach, is a usage error with status 2 and nothing printed.
TEST(LabOptions, BadOptionsAreUsageErrors) {
  // Each case holds just the options that follow a valid pair of formulas, so the refusal can come
  // only from them. "newton," ends in an empty name, which is reported as ''. Without --bracket
  // the epsilon is judged on the whole range of the scan, [-10; 10].
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--method", "newtons"}, "unknown method 'newtons'"},
      {{"--method", "newton,"}, "unknown method ''"},
      {{"--method", "newton", "--stop", "never"}, "unknown stop 'never'"},
      {{"--method"}, "--method needs a list of methods"},
      {{"--method", "newton", "--bracket", "1"}, "--bracket needs two numbers"},
      {{"--x0", "a"}, "need --method"},
      {{"--method", "newton", "--x0", "1,5"}, "--x0 NUMBER needs --bracket"},
      {{"--method", "newton", "--bracket", "1", "2", "--steps"}, "no --steps"},
      {{"--method", "newton", "--bracket", "1", "2", "--x0", "3"},
       "Начальное приближение x0 = 3 лежит вне отрезка [1; 2]."},
      {{"--method", "newton", "--bracket", "1", "2", "--x0", "один"},
       "Начальное приближение x0 не является числом: «один»."},
      {{"--method", "iteration", "--bracket", "1", "2", "--phi", "x+"},
       "φ(x) = «x+» не является формулой"},
      {{"--method", "newton", "--bracket", "1", "2", "--max-iter", "0"},
       "Предел шагов должен быть целым числом от 1 до 10000: «0»."},
      {{"--method", "newton", "--epsilon", "1E-14"},
       "Точность epsilon = 1E-14 недостижима на отрезке [-10; 10]"},
      {{"--method", "newton", "--bracket", "2", "1"},
       "Начало отрезка «от» должно быть меньше его конца «до»."},
  };
  for (const auto& known : cases) {
    std::vector<std::string> args = {"--f1", "x*x", "--f2", "2"};
    args.insert(args.end(), known.args.begin(), known.args.end());
    const Outcome outcome = Roots(args);
    EXPECT_EQ(outcome.status, 2) << known.message;
    EXPECT_EQ(outcome.out, "") << known.message;
    EXPECT_TRUE(Has(outcome.err, known.message)) << outcome.err;
    EXPECT_TRUE(Has(outcome.err, "usage: tracelon roots")) << known.message;
  }
  // Called apart from the table because the loop adds --f2 to every case, and here it has to be
  // missing.
  const Outcome alone = Roots({"--f1", "x", "--method", "newton", "--bracket", "1", "2"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_TRUE(Has(alone.err, "--bracket needs --f1 and --f2"));
}

}  // namespace
}  // namespace tracelon
