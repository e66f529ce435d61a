// Files saved whole or not at all, under the real failures: a full tmpfs, a
// file-size limit, an append-only old file that no rename may replace, and
// what is no regular file (a folder, a pipe, a device, a socket). Every
// failure leaves the old bytes and no temporary file, and says why in the
// system's words; only where a file was there before does it say that the
// file has stayed as it was.
#include "canvas/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FileFailures.h"
#include "SaveFolder.h"

namespace tracelon {
namespace {

namespace fs = std::filesystem;

const std::string Kept = " Прежний файл остался без изменений.";

// Smaller than any buffer a library might hold back until its last flush.
QByteArray SmallBytes() { return QByteArray(5000, 'n'); }

class WholeFileTest : public SaveFolderTest {
 protected:
  static std::string Failure(const std::string& path, const std::string& reason) {
    return "Не удалось сохранить отчёт в файл «" + path + "»: " + reason + ".";
  }
};

// Nothing but a regular file is replaced, and no file is made in its place.
TEST_F(WholeFileTest, RefusesWhatIsNoRegularFile) {
  struct Case {
    const char* name;
    std::string path;
    std::string reason;
    fs::file_type type;
  };
  const std::string fifo = (dir / "pipe.png").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // A device node of its own where the test may make one (the superuser),
  // else the system's null device, which nobody else may replace anyway.
  std::string device = "/dev/null";
  if (::geteuid() == 0) {
    device = (dir / "null").string();
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  }
  const std::string socketPath = (dir / "socket").string();
  const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socket, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  fs::create_directory(dir / "folder");

  const Case cases[] = {
      {"no name", "", "не указано имя файла", fs::file_type::not_found},
      {"a folder", (dir / "folder").string(), "это папка, а не файл", fs::file_type::directory},
      {"a pipe", fifo, "это канал, а не файл", fs::file_type::fifo},
      {"a device", device, "это устройство, а не файл", fs::file_type::character},
      {"a socket", socketPath, "это не обычный файл", fs::file_type::socket},
  };
  const std::vector<std::string> before = Names(dir);
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_FALSE(SaveWholeFile(SmallBytes(), c.path, "отчёт", failure)) << c.name;
    EXPECT_EQ(failure, Failure(c.path, c.reason)) << c.name;
    if (!c.path.empty()) {
      EXPECT_EQ(fs::status(c.path).type(), c.type) << c.name;
    }
  }
  EXPECT_EQ(Names(dir), before);
  ::close(socket);
}

// A file without any write bit is kept, even by the superuser, who could
// replace it.
TEST_F(WholeFileTest, FileWithoutWriteBitsIsKept) {
  ASSERT_EQ(::chmod(old.c_str(), 0444), 0);
  std::string failure;
  EXPECT_FALSE(SaveWholeFile(SmallBytes(), old, "отчёт", failure));
  EXPECT_EQ(failure, Failure(old, "файл только для чтения (права 0444)") + Kept);
  EXPECT_EQ(Bytes(old), OldBytes);
  EXPECT_EQ(fs::status(old).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"old.png"});
}

// Where no file was, nothing is said of one: the folder does not exist.
TEST_F(WholeFileTest, NoPreviousFileIsNotSaidToBeKept) {
  const std::string path = (dir / "gone" / "report.bin").string();
  std::string failure;
  EXPECT_FALSE(SaveWholeFile(SmallBytes(), path, "отчёт", failure));
  EXPECT_EQ(failure, Failure(path, "файл не удалось создать (No such file or directory)"));
}

// Writes that fail on a full disk, with the bytes fewer than any buffer
// holds, so that the failure comes only at the last flush: the old bytes
// stay. Run in a child process, which may be held to a file-size limit (the
// superuser too) and reports by its exit status.
TEST_F(WholeFileTest, WriteThatFailsKeepsTheOldFile) {
  UnderAFileSizeLimit([this] {
    std::string failure;
    const bool saved = SaveWholeFile(SmallBytes(), old, "отчёт", failure);
    const bool said = failure == Failure(old, "файл не удалось записать (File too large)") + Kept;
    return !saved && said && Bytes(old) == OldBytes && Names(dir).size() == 1;
  });

  fs::create_directory(dir / "full");
  SmallTmpfs disk((dir / "full").string());
  if (!disk.Mounted()) GTEST_SKIP() << "the full disk: " << disk.Why();
  const std::string onDisk = (dir / "full" / "old.png").string();
  std::ofstream(onDisk) << OldBytes;
  ASSERT_TRUE(disk.Fill("filler"));
  std::string failure;
  EXPECT_FALSE(SaveWholeFile(SmallBytes(), onDisk, "отчёт", failure));
  EXPECT_EQ(failure, Failure(onDisk, "файл не удалось записать (No space left on device)") + Kept);
  EXPECT_EQ(Bytes(onDisk), OldBytes);
  EXPECT_EQ(Names(dir / "full"), (std::vector<std::string>{"filler", "old.png"}));
}

// The bytes are written, but the new file cannot take the old one's place:
// an append-only file may not be renamed over.
TEST_F(WholeFileTest, RenameThatFailsKeepsTheOldFile) {
  AppendOnlyFile appendOnly(old);
  if (!appendOnly.Set()) GTEST_SKIP() << appendOnly.Why();
  std::string failure;
  EXPECT_FALSE(SaveWholeFile(SmallBytes(), old, "отчёт", failure));
  EXPECT_EQ(failure, Failure(old,
                             "новый файл не удалось поставить на место прежнего (Operation not "
                             "permitted)") +
                         Kept);
  EXPECT_EQ(Bytes(old), OldBytes);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"old.png"});
}

// A replaced file keeps its permissions and its owner; a link stays a link
// to the file, which takes the new bytes.
TEST_F(WholeFileTest, ReplacedFileKeepsItsPermissionsOwnerAndLink) {
  ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(old.c_str(), 65534, 65534), 0);
  }
  const fs::path link = dir / "link.bin";
  fs::create_symlink(old, link);
  std::string failure;
  ASSERT_TRUE(SaveWholeFile(SmallBytes(), link.string(), "отчёт", failure)) << failure;
  EXPECT_TRUE(Bytes(old) == SmallBytes().toStdString());
  EXPECT_TRUE(fs::is_symlink(link));
  struct stat info {};
  ASSERT_EQ(::stat(old.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(info.st_uid, 65534u);
  }
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"link.bin", "old.png"}));

  const std::string made = (dir / "new.bin").string();
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(SaveWholeFile(QByteArray(), made, "отчёт", failure)) << failure;
  ::umask(mask);
  EXPECT_EQ(fs::file_size(made), 0u);
  EXPECT_EQ(fs::status(made).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

}  // namespace
}  // namespace tracelon
