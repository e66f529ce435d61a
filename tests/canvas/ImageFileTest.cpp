// Pictures saved whole or not at all: every way a save can fail leaves the
// old file's bytes and no temporary file; a save that succeeds replaces the
// file and keeps its permission bits.
#include "canvas/ImageFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QImage>
#include <QString>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "canvas/Canvas.h"

namespace tracelon {
namespace {

namespace fs = std::filesystem;

const std::string OldBytes = "the old picture";

class ImageFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tracelon-image-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    old = (dir / "plot.png").string();
    std::ofstream(old) << OldBytes;
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The files of the folder: only those the test made, none left beside them.
  int Files() const { return static_cast<int>(std::distance(fs::directory_iterator(dir), {})); }

  // A picture of noise, which no PNG compresses below some hundred kilobytes.
  static QImage Noise() {
    QImage image(550, 300, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random() & 0xFFFFFF);
    return image;
  }

  fs::path dir;
  std::string old;
};

TEST_F(ImageFileTest, FailuresLeaveTheOldFileAndNoTemporaryFile) {
  struct Case {
    const char* name;
    std::string path;
    std::string message;
  };
  const std::string underAFile = old + "/plot.png";
  const Case cases[] = {
      {"no name", "", "Не удалось сохранить график в файл «»: не указано имя файла."},
      {"a folder", dir.string(),
       "Не удалось сохранить график в файл «" + dir.string() + "»: это папка, а не файл."},
      {"under a file", underAFile,
       "Не удалось сохранить график в файл «" + underAFile + "»: файл не удалось создать ("},
  };
  Canvas canvas;
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_FALSE(canvas.SavePng(c.path, failure)) << c.name;
    EXPECT_EQ(failure.rfind(c.message, 0), 0U) << c.name << ": " << failure;
    EXPECT_EQ(Bytes(old), OldBytes) << c.name;
    EXPECT_EQ(Files(), 1) << c.name;
  }
}

// A write that fails half-way, as on a full disk: the process may write no
// file beyond 4 KB (which holds for root too). Run in a child process of its
// own, which reports by its exit status.
TEST_F(ImageFileTest, WriteThatFailsHalfWayKeepsTheOldFile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto saveUnderALimit = [this] {
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    std::string failure;
    const bool saved = SavePngFile(Noise(), old, "график", failure);
    const std::string expected =
        "Не удалось сохранить график в файл «" + old + "»: файл не удалось записать (";
    const bool reported = failure.rfind(expected, 0) == 0 &&
                          failure.find("Прежний файл остался без изменений.") != std::string::npos;
    std::_Exit(!saved && reported && Bytes(old) == OldBytes && Files() == 1 ? 0 : 1);
  };
  EXPECT_EXIT(saveUnderALimit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ImageFileTest, SavedFileReplacesTheOldOneWithItsPermissions) {
  ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
  std::string failure;
  ASSERT_TRUE(SavePngFile(Noise(), old, "график", failure)) << failure;
  const QImage read(QString::fromStdString(old));
  EXPECT_EQ(read.size(), QSize(550, 300));
  EXPECT_EQ(read.pixel(3, 4), Noise().pixel(3, 4));
  EXPECT_EQ(fs::status(old).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Files(), 1);
}

}  // namespace
}  // namespace tracelon
