/*
 * Follows the roots command from its arguments to its status, its two streams and the pictures it
 * saves. A table of cases compares the whole output, while the longer tests look for single rows
 * and headings in it. Calls go through testing::Roots, which sets the decimal comma and keeps both
 * streams. The picture tests load the saved PNG files back and judge them by size and by the
 * colour of pixels. One of them also changes the working directory, which the whole process
 * shares, and has to put it back before it ends.
 */
#include "SeparatorScope.h"
#include "cli/RootsCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "RootsRun.h"
#include "canvas/HeadlessGui.h"
#include "numeric/NumericText.h"

namespace tracelon {
namespace {

using testing::Outcome;
using testing::Roots;

// One run of the command and everything it must give back. Both texts are compared whole, so a
// line too many fails as surely as one missing. The name becomes part of the test's name and may
// hold only letters, digits and underscores.
struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

// GoogleTest finds this by the argument's namespace and prints the case by its name; without it a
// failure would show the bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class RootsCommandCases : public ::testing::TestWithParam<CommandCase> {};

// Status, output and errors are checked with EXPECT, so one run reports every difference at once.
TEST_P(RootsCommandCases, PrintsTheTableAndCaption) {
  const CommandCase& c = GetParam();
  const Outcome outcome = Roots(c.args);
  EXPECT_EQ(outcome.status, c.status);
  EXPECT_EQ(outcome.out, c.out);
  EXPECT_EQ(outcome.err, c.err);
}

// A row gives the bracket's two ends, then the root by bisection and by chords. PointSeparator
// passes its own --separator, which wins over the comma that Roots sets, and rounds 1.4145 and
// 1.4142 both to 1.41. In StepAndRange the root 0 is a grid point: it ends the bracket [-0,5; 0]
// and is not counted again in the next one, and its steps are empty because F = 0 at an end needs
// no iteration. EpsilonNoNumber still prints a bracket, with both root cells empty, and a failure
// in plotting leaves a caption without a count.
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
            "В среднем за шаг: b − a —; |F(c)| —\n"
            "Метод хорд\n"
            "k\ta\tb\tc\tF(c)\tb − a\n"
            "Итоговый отрезок: [-0,5; 0], b − a = 0,5\n"
            "Итераций: 0, вычислений F: 0. Остановка: F = 0 на конце отрезка.\n"
            "В среднем за шаг: b − a —; |F(c)| —\n",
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
  // The same text as without --steps: the details are added after the table and the caption and
  // change nothing in them.
  const std::string results =
      "-1,45\t-1,4\t-1,4145\t-1,4142\n1,4\t1,45\t1,4145\t1,4142\nРезультат (всего корней 2)\n";
  ASSERT_EQ(outcome.out.substr(0, results.size()), results);
  // The heading is searched together with the line after it, so bisection must come first within
  // each bracket.
  const size_t first = outcome.out.find("\nОтрезок 1: [-1,45; -1,4]\nМетод деления\n");
  const size_t second = outcome.out.find("\nОтрезок 2: [1,4; 1,45]\nМетод деления\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  // First halving of [1,4; 1,45]: c = 1,425 and F = 2,030625 − 2, shown as 0,03063. Searching from
  // the second heading keeps the mirrored rows of the negative root out.
  EXPECT_NE(outcome.out.find("1\t1,4\t1,45\t1,425\t0,03063\t0,05\n", second), std::string::npos);
  // Before step 6 the width is 0,05 / 32 = 0,0015625, after it 0,05 / 64 = 7,8125E-4. The last row
  // shows the bracket the step began with and the closing line the one it left, so the two widths
  // differ by half.
  EXPECT_NE(outcome.out.find("6\t1,4141\t1,4156\t1,4148\t0,001783\t0,001562\n"
                             "Итоговый отрезок: [1,4141; 1,4148], b − a = 7,812E-4\n"
                             "Итераций: 6, вычислений F: 12. Остановка: достигнута точность "
                             "epsilon.\nВ среднем за шаг: b − a ×0,5; |F(c)| ×",
                             second),
            std::string::npos);
  // The chords' F(c) falls to 1E-14 in four significant digits.
  EXPECT_NE(outcome.out.find("\n2\t1,414\t1,45\t1,4142\t-6,308E-6\t0,03596\n", second),
            std::string::npos);
  EXPECT_NE(outcome.out.find("\nВ среднем за шаг: b − a ×0,02267; |F(c)| ×0,04593\n", second),
            std::string::npos);
}

// One PNG for each bracket, numbered before the extension, or after the name
// where it has none (a dot in a folder's name is no extension); whole
// pictures of the chart, nothing else left in the folder.
TEST(RootsCommand, ChartsEveryBracketIntoNumberedPictures) {
  HeadlessGui gui;
  // The folder's own name ends in ".d" on purpose: numbering at the last dot of the whole path
  // would give "tracelon-roots-charts-1.d/plain" in place of "plain-1".
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / "tracelon-roots-charts.d";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  struct Case {
    std::string path;
    std::vector<std::string> written;
  };
  const Case cases[] = {{(dir / "chart.png").string(), {"chart-1.png", "chart-2.png"}},
                        {(dir / "plain").string(), {"plain-1", "plain-2"}}};
  for (const Case& c : cases) {
    const Outcome outcome = Roots({"--f1", "x*x", "--f2", "2", "--steps", "--chart", c.path});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_NE(outcome.out.find("Отрезок 2: [1,4; 1,45]"), std::string::npos);
    for (const std::string& name : c.written) {
      // The format is stated outright, so the missing extension of "plain-1" plays no part in the
      // loading.
      const QImage chart(QString::fromStdString((dir / name).string()), "png");
      ASSERT_FALSE(chart.isNull()) << name;
      EXPECT_EQ(chart.size(), QSize(800, 400)) << name;
      // Counts pixels of exactly the two line colours. Blended pixels at smoothed edges do not
      // count, so the bound of 100 asks for a line that is plainly there and not for an exact
      // drawing.
      int blue = 0;
      int orange = 0;
      for (int y = 0; y < chart.height(); ++y) {
        for (int x = 0; x < chart.width(); ++x) {
          const QColor pixel = chart.pixelColor(x, y);
          blue += pixel == QColor(0x1f, 0x3a, 0x93) ? 1 : 0;
          orange += pixel == QColor(0xe6, 0x61, 0x00) ? 1 : 0;
        }
      }
      EXPECT_GT(blue, 100) << name << ": the bisection's line and markers";
      EXPECT_GT(orange, 100) << name << ": the chords' line and markers";
    }
  }
  // The whole folder is listed, so a temporary file left behind would show up as an extra name.
  // Directory order is unspecified, hence the sort.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"chart-1.png", "chart-2.png", "plain-1", "plain-2"}));
  std::filesystem::remove_all(dir);

  // A range without a bracket writes none.
  const std::string none = (std::filesystem::temp_directory_path() / "tracelon-none.png").string();
  // x*x = −1 has no root and so no bracket; that is a valid result with status 0, not a failure to
  // draw.
  EXPECT_EQ(Roots({"--f1", "x*x", "--f2", "-1", "--steps", "--chart", none}).status, 0);
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::temp_directory_path() / "tracelon-none-1.png"));
}

// A name that begins with a dot is numbered after its whole last part, in a
// folder or in the working directory alike; a name without a file to number
// (none, a folder, one that ends in "/") is refused as --png refuses it,
// after the results, with status 1, whether a bracket was found or not, and
// nothing is written.
TEST(RootsCommand, ChartNamesAreNumberedAfterTheirLastPartOrRefused) {
  HeadlessGui gui;
  // The process id keeps runs at the same time apart, which matters here since the folder is
  // deleted and made again after each case.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("tracelon-roots-chart-names-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "sub");
  // Kept to go back to later: the cases hold relative names such as ".png" and "missing/", which
  // are resolved against the working directory.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  struct Case {
    std::string chart;
    std::vector<std::string> written;  // in dir, after the folder "sub"
    std::string refusal;               // the end of the message when refused
  };
  const std::string folder = (dir / "sub").string();
  // A dot at the start of the last part begins a name, not an extension: ".png" has nothing before
  // its dot and becomes ".png-1", while ".chart.png" splits at its second dot into ".chart-1.png".
  // The expected names are in sorted order and include the folder "sub", which has to survive each
  // case.
  const Case cases[] = {
      {".png", {".png-1", ".png-2", "sub"}, ""},
      {"sub/.png", {"sub", "sub/.png-1", "sub/.png-2"}, ""},
      {".chart.png", {".chart-1.png", ".chart-2.png", "sub"}, ""},
      {"", {"sub"}, "«»: не указано имя файла.\n"},
      {folder, {"sub"}, "«" + folder + "»: это папка, а не файл.\n"},
      {folder + "/", {"sub"}, "«" + folder + "/»: это папка, а не файл.\n"},
      {"missing/", {"sub"}, "«missing/»: не указано имя файла.\n"},
  };
  for (const Case& c : cases) {
    for (const char* f2 : {"2", "-1"}) {  // two brackets, none
      // An accepted name writes nothing when there is no bracket, so the pictures listed for the
      // case apply to the run with two brackets alone.
      if (c.refusal.empty() && std::string(f2) == "-1") continue;
      const Outcome outcome = Roots({"--f1", "x*x", "--f2", f2, "--steps", "--chart", c.chart});
      // The results have to be there in refused cases as well: a bad chart name costs the picture,
      // not the table.
      EXPECT_NE(outcome.out.find("Результат (всего корней"), std::string::npos) << c.chart;
      if (c.refusal.empty()) {
        EXPECT_EQ(outcome.status, 0) << c.chart << ": " << outcome.err;
        EXPECT_EQ(outcome.err, "");
      } else {
        EXPECT_EQ(outcome.status, 1) << c.chart;
        EXPECT_EQ(outcome.err, "tracelon roots: Не удалось сохранить диаграмму в файл " + c.refusal)
            << c.chart;
      }
    }
    std::vector<std::string> names;
    // The walk goes into "sub" too, since one case writes its pictures there and a refused one
    // might have left something in it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
      names.push_back(std::filesystem::relative(entry.path(), dir).string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.written) << c.chart;
    // Steps out of the folder before deleting it, then makes it anew and enters it again.
    // Otherwise the working directory would be a deleted folder, and the next case's relative
    // names could not be created.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "sub");
    std::filesystem::current_path(dir);
  }
  // The working directory belongs to the whole process, so tests that run later in it would
  // otherwise start in a deleted folder.
  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
}

TEST(RootsCommand, ChartThatCannotBeWrittenGivesStatusOneAndItsMessage) {
  HeadlessGui gui;
  const Outcome outcome =
      Roots({"--f1", "x*x", "--f2", "2", "--steps", "--chart", "/nonexistent/dir/c.png"});
  EXPECT_EQ(outcome.status, 1);
  // The table is complete before the first chart is tried, so it is printed although the command
  // ends with status 1.
  EXPECT_NE(outcome.out.find("Результат (всего корней 2)\n"), std::string::npos);
  // The message names the numbered file that was being written, c-1.png, and not the c.png of the
  // command line.
  EXPECT_NE(outcome.err.find("tracelon roots: Не удалось сохранить диаграмму в файл "
                             "«/nonexistent/dir/c-1.png»: файл не удалось создать"),
            std::string::npos)
      << outcome.err;
  // The first failure ends the charts: the second is not tried.
  EXPECT_EQ(outcome.err.find("c-2.png"), std::string::npos);
}

TEST(RootsCommand, RefusesArgumentsItDoesNotKnow) {
  // An unknown option, options without their value, a separator other than comma or point, and a
  // chart asked for without any steps to draw.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"},
                                               {"--h"},
                                               {"--separator", ";"},
                                               {"--png"},
                                               {"--steps", "--chart"},
                                               {"--f1", "x", "--chart", "c.png"}}) {
    const Outcome outcome = Roots(args);
    EXPECT_EQ(outcome.status, 2);
    // No results either: the arguments are refused as a whole before anything is calculated.
    EXPECT_TRUE(outcome.out.empty());
    EXPECT_NE(outcome.err.find("usage: tracelon roots"), std::string::npos);
  }
}

TEST(RootsCommand, WritesThePlotWithItsMarks) {
  HeadlessGui gui;
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string marked = (dir / "tracelon-roots-marked.png").string();
  const std::string plain = (dir / "tracelon-roots-plain.png").string();
  // The same plot twice, so the two pictures differ in the marks and in nothing else that was
  // asked for.
  ASSERT_EQ(Roots({"--f1", "x*x", "--f2", "2", "--png", marked}).status, 0);
  ASSERT_EQ(Roots({"--f1", "x*x", "--f2", "2", "--png", plain, "--no-marks"}).status, 0);

  const QImage withMarks(QString::fromStdString(marked));
  const QImage withoutMarks(QString::fromStdString(plain));
  ASSERT_EQ(withMarks.size(), QSize(550, 300));
  ASSERT_EQ(withoutMarks.size(), QSize(550, 300));
  // The same two points near the top edge are read in both pictures. Finding the mark's colour in
  // one and not in the other shows that --no-marks removed the marks, and that the colour is not
  // part of the plot itself.
  for (int column : {240, 320}) {
    EXPECT_EQ(withMarks.pixelColor(column, 5), QColor(158, 158, 248));
    EXPECT_NE(withoutMarks.pixelColor(column, 5), QColor(158, 158, 248));
  }
  std::filesystem::remove(marked);
  std::filesystem::remove(plain);

  // As with the charts, a picture that cannot be written gives status 1 and a message with its
  // path, not a usage error.
  const Outcome unwritable = Roots({"--f1", "x*x", "--f2", "2", "--png", "/nonexistent/dir/a.png"});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("/nonexistent/dir/a.png"), std::string::npos);
}

}  // namespace
}  // namespace tracelon
