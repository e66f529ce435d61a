// The report saved as a file: the format by the name's extension, the bytes
// of each format, and a failure that names the file and keeps the old one.
#include "roots/report/ReportFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tracelon {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReportFileTest, FormatFollowsTheExtension) {
  struct Case {
    const char* path;
    ReportFormat format;
  };
  for (const Case& c : {Case{"отчёт.pdf", ReportFormat::Pdf}, Case{"a.html", ReportFormat::Html},
                        Case{"a.HTM", ReportFormat::Html}, Case{"a.Html", ReportFormat::Html},
                        Case{"a", ReportFormat::Pdf}, Case{"a.txt", ReportFormat::Pdf},
                        Case{"reports.html/a", ReportFormat::Pdf}}) {
    EXPECT_EQ(ReportFormatOf(c.path), c.format) << c.path;
  }
}

TEST(ReportFileTest, SavesEachFormatAndReportsAFailureWithTheFileName) {
  std::string pattern = (fs::temp_directory_path() / "tracelon-report-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  ReportDocument document;
  document.AddTitle("Отчёт");
  document.AddText("F1(x) = x*x");

  std::string failure;
  ASSERT_TRUE(SaveReport(document, ReportFormat::Pdf, (dir / "r.pdf").string(), failure))
      << failure;
  EXPECT_EQ(Bytes(dir / "r.pdf").rfind("%PDF-", 0), 0u);
  ASSERT_TRUE(SaveReport(document, ReportFormat::Html, (dir / "r.htm").string(), failure))
      << failure;
  EXPECT_EQ(Bytes(dir / "r.htm").rfind("<!DOCTYPE html>", 0), 0u);

  // A folder of the name: the message names the file; the folder stays.
  const fs::path folder = dir / "folder.pdf";
  fs::create_directory(folder);
  EXPECT_FALSE(SaveReport(document, ReportFormat::Pdf, folder.string(), failure));
  EXPECT_EQ(failure,
            "Не удалось сохранить отчёт в файл «" + folder.string() + "»: это папка, а не файл.");
  EXPECT_TRUE(fs::is_directory(folder));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tracelon
