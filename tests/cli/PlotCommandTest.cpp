// tracelon plot: arguments, the lines on the error stream, the exit status
// and the PNG file.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SeparatorScope.h"
#include "cli/PlotCommand.h"
#include "numeric/NumericText.h"

namespace tracelon {
namespace {

// Gives each test process a picture path of its own, so processes running side by side do not
// overwrite each other's file. The file is removed before a test too, so a picture found
// afterwards was written by that test.
class PlotCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    png = (std::filesystem::temp_directory_path() /
           ("tracelon_plot_test_" + std::to_string(::getpid()) + ".png"))
              .string();
    std::filesystem::remove(png);
  }
  void TearDown() override { std::filesystem::remove(png); }

  // Runs the command (with the separator "," unless the arguments name one);
  // its error stream goes to `errors`.
  int Run(std::vector<std::string> args, bool withPng = true) {
    // The separator goes in front, not at the end: behind a lone --f1 or --png it would be taken
    // as that option's value, and the missing value would go unnoticed.
    if (std::find(args.begin(), args.end(), "--separator") == args.end()) {
      args.insert(args.begin(), {"--separator", ","});
    }
    // Off for tests that name a path of their own or need --png to be missing.
    if (withPng) {
      args.push_back("--png");
      args.push_back(png);
    }
    std::ostringstream captured;
    // The command writes to std::cerr itself, so the stream's buffer is swapped for the call. It
    // has to be put back before captured goes out of scope, or std::cerr would keep a pointer to a
    // destroyed buffer.
    std::streambuf* previous = std::cerr.rdbuf(captured.rdbuf());
    int status = RunPlotCommand(args);
    std::cerr.rdbuf(previous);
    errors = captured.str();
    return status;
  }

  QImage Picture() const { return QImage(QString::fromStdString(png)); }

  int CountRed(const QImage& image) const {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == QColor(255, 0, 0);
    }
    return count;
  }

  SeparatorScope separator_{','};
  std::string png;
  std::string errors;
};

struct RunCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string errors;
};

class PlotRunTest : public PlotCommandTest, public ::testing::WithParamInterface<RunCase> {};

// A picture is expected in each row, also where the status is 1: a failed draw still saves the
// framed 550 by 300 image, and only the status and the error lines tell.
TEST_P(PlotRunTest, ReportsOnTheErrorStreamAndWritesThePicture) {
  const RunCase& c = GetParam();
  EXPECT_EQ(Run(c.args), c.status);
  EXPECT_EQ(errors, c.errors);
  QImage image = Picture();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 550);
  EXPECT_EQ(image.height(), 300);
  EXPECT_EQ(image.pixelColor(0, 50), QColor(0, 0, 0));  // the frame
}

// Number texts follow the separator in use: 1.5 is refused under the comma, 0,001 under the point.
// In the last row e^20000 is about 1E8686, beyond even an 80-bit float; it gives two lines, a
// message and then the passed-on exception.
INSTANTIATE_TEST_SUITE_P(
    Runs, PlotRunTest,
    ::testing::Values(
        // The first formula field starts empty.
        RunCase{"design_fields", {}, 1, "Error: Проверьте правильность ввода исходных данных.\n"},
        RunCase{"identity", {"--f1", "x"}, 0, ""},
        RunCase{"two_formulas", {"--f1", "sin(x)+cos(x)", "--f2", "x*x-2"}, 0, ""},
        RunCase{"empty_formula",
                {"--f1", ""},
                1,
                "Error: Проверьте правильность ввода исходных данных.\n"},
        RunCase{"step_refused",
                {"--f1", "x", "--step", "0"},
                1,
                "Warning: Шаг должен быть положительным и не слишком малым для заданного "
                "промежутка.\n"},
        RunCase{"step_not_a_number",
                {"--f1", "x", "--step", "abc"},
                1,
                "Tracelon: 'abc' is not a valid floating point value.\n"},
        RunCase{"range_not_a_number",
                {"--f1", "x", "--y-to", "1.5"},
                1,
                "Tracelon: '1.5' is not a valid floating point value.\n"},
        RunCase{"point_separator", {"--separator", ".", "--f1", "x", "--y-to", "5.5"}, 0, ""},
        RunCase{"comma_with_point_separator",
                {"--separator", ".", "--step", "0,001"},
                1,
                "Tracelon: '0,001' is not a valid floating point value.\n"},
        RunCase{"failure_passed_on",
                {"--f1", "exp(x)", "--x-from", "20000", "--x-to", "20001"},
                1,
                "Error: Произошла неопознаная ошибка. Код 1021.\n"
                "Tracelon: Floating point overflow.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlotCommandTest, BadArgumentsGiveStatusTwoAndNoPicture) {
  // The last two lists are refused for want of --png alone, which Run leaves out here. A missing
  // formula is no usage error: the design_fields run gives status 1 for it, not 2.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--f1"}, {"--separator", ";"}, {"--png"}, {"--f1", "x"}, {}};
  for (const auto& args : bad) {
    EXPECT_EQ(Run(args, false), 2) << testing::PrintToString(args);
    EXPECT_NE(errors.find("usage: tracelon plot"), std::string::npos) << errors;
    EXPECT_FALSE(std::filesystem::exists(png));
  }
}

TEST_F(PlotCommandTest, UnwritableFileGivesStatusOne) {
  struct Case {
    std::string path;
    std::string reason;
  };
  const std::string folder = std::filesystem::temp_directory_path().string();
  // An empty path is still a given value, so it fails at the save with status 1 and not as a usage
  // error with 2.
  for (const Case& c : {Case{"/nonexistent-directory/plot.png", "файл не удалось создать ("},
                        Case{"", "не указано имя файла."}, Case{folder, "это папка, а не файл."}}) {
    EXPECT_EQ(Run({"--f1", "x", "--png", c.path}, false), 1) << c.path;
    EXPECT_EQ(
        errors.rfind(
            "tracelon plot: Не удалось сохранить график в файл «" + c.path + "»: " + c.reason, 0),
        0U)
        << errors;
    EXPECT_EQ(errors.find("QFile"), std::string::npos) << "no words of Qt's own: " << errors;
  }
}

// The draw command finds what the main window leaves at its start: the
// mapping of the design ranges, which an inverted x range keeps.
TEST_F(PlotCommandTest, InvertedRangeUsesTheStartUpMapping) {
  EXPECT_EQ(Run({"--f1", "x", "--x-from", "-2", "--x-to", "-3", "--step", "1"}), 0);
  QImage image = Picture();
  EXPECT_EQ(CountRed(image), 1);
  EXPECT_EQ(image.pixelColor(252, 180), QColor(255, 0, 0));
}

TEST_F(PlotCommandTest, SegmentsJoinThePoints) {
  // The design y range of -5 to 5 leaves y = x nine whole-number points inside it, -4 to 4.
  // Joined, the line takes about one red pixel in each of the picture's 300 rows.
  EXPECT_EQ(Run({"--f1", "x", "--step", "1"}), 0);
  EXPECT_EQ(CountRed(Picture()), 9);
  EXPECT_EQ(Run({"--f1", "x", "--step", "1", "--segments"}), 0);
  EXPECT_EQ(CountRed(Picture()), 299);
}

}  // namespace
}  // namespace tracelon
