// tracelon report called directly: the arguments it refuses, the report it
// saves in each format, the rows it is asked for that the table lacks, a
// warning of the search, and a file it cannot write.
#include "cli/ReportCommand.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "HtmlElements.h"
#include "SeparatorScope.h"

namespace tracelon {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Gives each test a new, empty directory and a decimal comma, and runs the command on streams held
// in memory. Report makes the call; Page and Texts turn a saved HTML report into elements and then
// into one searchable text.
class ReportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, so the string has to be writable, and after the call it
    // holds the name of the directory that was made.
    std::string pattern = (fs::temp_directory_path() / "tracelon-report-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Status and streams come straight from RunReportCommand, so a test sees the same text as a user
  // would, without starting a process.
  Outcome Report(std::vector<std::string> args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunReportCommand(args, out, err);
    return {status, out.str(), err.str()};
  }

  // The report's HTML page, read back; fails the test where it is no
  // well-formed page standing on its own.
  std::vector<testing::HtmlElement> Page(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // EXPECT and not ASSERT: the fatal form returns without a value and so cannot stand in a
    // function that returns the elements.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString error;
    std::vector<testing::HtmlElement> elements = testing::HtmlElements(file.readAll(), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(testing::OutsideReferences(elements), QStringList());
    return elements;
  }

  // Each element's text ends with a line break, so a phrase cannot be found by chance across the
  // border of two elements.
  static QString Texts(const std::vector<testing::HtmlElement>& elements) {
    QString texts;
    for (const testing::HtmlElement& element : elements) texts += element.text + "\n";
    return texts;
  }

  // Held as a member, it lasts for the whole test, through each call of Report; the expected
  // numbers are written with a comma.
  SeparatorScope separator_{','};
  fs::path dir;
};

TEST_F(ReportCommandTest, RefusesArgumentsItDoesNotUnderstand) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const std::string pdf = (dir / "r.pdf").string();
  // The --rows cases are refused for their form alone, before there is a table: an empty part as
  // in "1,,2", a reversed range, or a number above 100000. A well-formed row that the result lacks
  // is another matter and gives status 1, as RowsAndMethodsChooseTheDetails shows. Most cases also
  // give a valid --pdf, so that the missing file name is not what gets refused.
  const Case cases[] = {
      {{"--f1", "x"}, "give the file of the report with --pdf or with --html, once"},
      {{"--pdf", pdf, "--html", pdf}, "give the file of the report with --pdf or with --html"},
      {{"--pdf"}, "--pdf needs a file name"},
      {{"--rows", "0", "--pdf", pdf}, "--rows takes row numbers from 1"},
      {{"--rows", "x", "--pdf", pdf}, "--rows takes row numbers from 1"},
      {{"--rows", "1,,2", "--pdf", pdf}, "--rows takes row numbers from 1"},
      {{"--rows", "3-1", "--pdf", pdf}, "--rows: the range '3-1' ends before it begins"},
      {{"--rows", "1-999999999", "--pdf", pdf},
       "--rows: no table has a row 999999999 (at most 100000)"},
      {{"--method", "newton,nuton", "--pdf", pdf},
       "--method: unknown method 'nuton' (bisection, chords, textbook-chords, newton, "
       "modified-newton, secant, combined, iteration, all)"},
      {{"--method", "", "--pdf", pdf}, "--method: unknown method ''"},
      {{"--png", pdf, "--pdf", pdf}, "unknown argument '--png'"},
      {{"--separator", ";", "--pdf", pdf}, "--separator must be , or ."},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Report(c.args);
    EXPECT_EQ(outcome.status, 2) << c.says;
    // The case's text has to follow the command's prefix directly, so the message must begin with
    // it.
    EXPECT_NE(outcome.err.find("tracelon report: " + c.says), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("\nusage: tracelon report "), std::string::npos) << c.says;
    EXPECT_TRUE(outcome.out.empty());
  }
  EXPECT_TRUE(fs::is_empty(dir)) << "no file for arguments refused";
}

TEST_F(ReportCommandTest, SavesTheWorkedExampleInEitherFormat) {
  // The Cyrillic names check that the path reaches the disk unchanged, since the file is opened
  // below by the same name.
  const std::string pdf = (dir / "отчёт.pdf").string();
  const std::string html = (dir / "отчёт.html").string();
  // One run for each format, because giving both options at once is refused.
  for (const std::string option : {"--pdf", "--html"}) {
    const Outcome outcome =
        Report({"--f1", "x*x", "--f2", "2", option, option == "--pdf" ? pdf : html});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, "");
  }
  QFile file(QString::fromStdString(pdf));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The PDF is checked by its signature alone; what the report says is checked in the HTML page.
  EXPECT_TRUE(file.readAll().startsWith("%PDF-"));

  const std::vector<testing::HtmlElement> page = Page(html);
  const QString texts = Texts(page);
  // Bisection halves the width 0,05 six times, to 0,00078, and counts two evaluations of F a step,
  // which makes 12.
  for (const char* text :
       {"F1(x) = x*x", "Результат (всего корней 2)", "-1,4145", "1,4142",
        "Отрезок 1: [-1,45; -1,4]", "Отрезок 2: [1,4; 1,45]", "Метод деления", "Метод хорд",
        "Итераций: 6, вычислений F: 12", "Итераций: 9, вычислений F: 43"}) {
    EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
  }
  // The plot box and for each root the lab's charts of convergence and of
  // order, at their sizes.
  std::vector<QSize> sizes;
  for (const testing::HtmlElement& element : page) {
    if (element.name == "img") sizes.push_back(testing::DataPicture(element).size());
  }
  // The order is that of the page: the plot first, then a pair of charts for each of the two
  // roots, five pictures in all.
  EXPECT_EQ(sizes,
            (std::vector<QSize>{{550, 300}, {800, 400}, {800, 600}, {800, 400}, {800, 600}}));
}

TEST_F(ReportCommandTest, RowsAndMethodsChooseTheDetails) {
  const std::string html = (dir / "r.html").string();
  // Rows the table lacks are named; the others are given.
  Outcome outcome = Report({"--f1", "x*x", "--f2", "2", "--rows", "2,5,7", "--html", html});
  // Status 1 although the report is saved: row 2 exists and is given, while 5 and 7 are named in
  // one message.
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err,
            "tracelon report: строк 5, 7 нет в таблице результатов (строк в ней: 2).\n");
  QString texts = Texts(Page(html));
  EXPECT_FALSE(texts.contains("Отрезок 1:"));
  EXPECT_TRUE(texts.contains("Отрезок 2: [1,4; 1,45]"));

  // "1-1" is a range of one row. The same file is written again on each run, so the absence of
  // bracket 2 also shows that the earlier report was replaced.
  outcome =
      Report({"--f1", "x*x", "--f2", "2", "--rows", "1-1", "--method", "chords", "--html", html});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  texts = Texts(Page(html));
  EXPECT_TRUE(texts.contains("Отрезок 1:"));
  EXPECT_FALSE(texts.contains("Отрезок 2:"));
  EXPECT_TRUE(texts.contains("Метод хорд"));
  EXPECT_FALSE(texts.contains("Метод деления"));

  // With a single missing row the message takes the singular, "строки 3", where several take
  // "строк".
  outcome = Report({"--f1", "x*x", "--f2", "2", "--rows", "3", "--html", html});
  EXPECT_EQ(outcome.err, "tracelon report: строки 3 нет в таблице результатов (строк в ней: 2).\n");

  // Each row once, in the order first named, however often the ranges name
  // it; the rows missing named as ranges.
  std::string many = "2";
  // Written out, these ranges would name a hundred million rows, so repeats have to be dropped
  // without a list of that length. The leading "2" puts row 2 ahead of row 1, and the closing ",5"
  // lies within the ranges and adds nothing.
  for (int i = 0; i < 1000; ++i) many += ",1-100000";
  outcome = Report({"--f1", "x*x", "--f2", "2", "--rows", many + ",5", "--html", html});
  EXPECT_EQ(outcome.err,
            "tracelon report: строк 3-100000 нет в таблице результатов (строк в ней: 2).\n");
  texts = Texts(Page(html));
  EXPECT_NE(texts.indexOf("Отрезок 1:"), -1);
  // Row 2 was named first, so its details stand before those of row 1.
  EXPECT_LT(texts.indexOf("Отрезок 2:"), texts.indexOf("Отрезок 1:"));
}

TEST_F(ReportCommandTest, AMessageOfTheSearchStillGivesTheReport) {
  const std::string html = (dir / "r.html").string();
  // Without --f2 the search gives its warning and no roots. That is no usage error: the status is
  // 1, not 2, and the page is still written.
  const Outcome outcome = Report({"--f1", "x*x", "--html", html});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "Warning: Введены не все данные, необходимые для выполнения расчётов.\n");
  const QString texts = Texts(Page(html));
  EXPECT_TRUE(texts.contains("Результат (всего корней 0)"));
  EXPECT_TRUE(texts.contains("Корни не найдены."));
}

TEST_F(ReportCommandTest, AFileThatCannotBeWrittenIsNamed) {
  // The parent folder does not exist, and the command is expected to report that instead of making
  // it.
  const std::string path = (dir / "нет такой папки" / "r.pdf").string();
  const Outcome outcome = Report({"--f1", "x*x", "--f2", "2", "--pdf", path});
  EXPECT_EQ(outcome.status, 1);
  // Only the beginning is compared: what follows the bracket is the reason for the failure, whose
  // wording is left open here.
  EXPECT_EQ(outcome.err.rfind("tracelon report: Не удалось сохранить отчёт в файл «" + path +
                                  "»: файл не удалось создать (",
                              0),
            0u)
      << outcome.err;
}

}  // namespace
}  // namespace tracelon
