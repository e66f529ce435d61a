// Pictures saved whole or not at all: every way a save can fail leaves the
// old file's bytes and no temporary file; a save that succeeds replaces the
// file and keeps its permission bits.
#include "canvas/ImageFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <random>
#include <string>

#include "SaveFolder.h"
#include "canvas/Canvas.h"

namespace tracelon {
namespace {

namespace fs = std::filesystem;

class ImageFileTest : public SaveFolderTest {
 protected:
  // The files of the folder: only those the test made, none left beside them.
  int Files() const { return static_cast<int>(Names(dir).size()); }

  // A picture of noise, which no PNG compresses below some hundred kilobytes.
  static QImage Noise() {
    QImage image(550, 300, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random() & 0xFFFFFF);
    return image;
  }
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

// A write that fails half-way, as on a full disk.
TEST_F(ImageFileTest, WriteThatFailsHalfWayKeepsTheOldFile) {
  UnderAFileSizeLimit([this] {
    std::string failure;
    const bool saved = SavePngFile(Noise(), old, "график", failure);
    const std::string expected =
        "Не удалось сохранить график в файл «" + old + "»: файл не удалось записать (";
    const bool reported = failure.rfind(expected, 0) == 0 &&
                          failure.find("Прежний файл остался без изменений.") != std::string::npos;
    return !saved && reported && Bytes(old) == OldBytes && Files() == 1;
  });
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
