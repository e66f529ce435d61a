#include "favourites/FavouritesSave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "favourites/Cp1251Text.h"
#include "favourites/FavouritesJournal.h"
#include "favourites/FavouritesText.h"
#include "files/FileDescriptor.h"
#include "files/FileSystem.h"
#include "numeric/Failures.h"

namespace tracelon {

namespace {

constexpr std::size_t WriteChunk = 1024 * 1024;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::string NotReplaced(const std::string& path, const std::string& why) {
  return "Файл " + Quoted(path) + " не перезаписан: " + why + ".";
}

// Refuses to replace what is not a regular file this program may write: a
// file without any write permission is kept even where the system would let
// this program (the superuser) replace it.
void CheckReplaceable(const std::string& path, const std::string& target, const struct stat& old) {
  if (S_ISDIR(old.st_mode)) throw EWriteError(NotReplaced(path, "на его месте папка"));
  if (!S_ISREG(old.st_mode)) throw EWriteError(NotReplaced(path, "на его месте не обычный файл"));
  if ((old.st_mode & 0222) == 0)
    throw EWriteError(
        NotReplaced(path, "он только для чтения (права " + ModeText(old.st_mode) + ")"));
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    throw EWriteError(NotReplaced(path, "он только для чтения (" + SystemReason(errno) + ")"));
}

}  // namespace

FavouritesSave::FavouritesSave(std::string journal) : journal_(std::move(journal)) {}

FavouritesSave::~FavouritesSave() { Discard(); }

void FavouritesSave::Add(const std::string& path, const FavouritesItems& items) {
  File file;
  file.path = path;
  file.target = ResolvedPath(path);

  struct stat old {};
  file.existed = ::stat(file.target.c_str(), &old) == 0;
  if (file.existed) CheckReplaceable(path, file.target, old);

  int fd = -1;
  int error = 0;
  std::string tried;
  file.temp = MakeBeside(
      file.target, ".tmp",
      [&](const std::string& name) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0 ? 0 : errno;
      },
      error, tried);
  if (fd < 0) {
    throw EFCreateError(NotReplaced(path, "не удалось создать рядом с ним временный файл " +
                                              Quoted(tried) + " (" + SystemReason(error) + ")"));
  }

  FileDescriptor out(fd);
  auto fail = [&](const std::string& what, int reason) {
    out.Close();
    ::unlink(file.temp.c_str());
    return EWriteError(
        NotReplaced(path, what + " " + Quoted(file.temp) + " (" + SystemReason(reason) + ")"));
  };
  if (file.existed) {
    // The owner where the system allows it (else the file belongs to whoever
    // writes it); the permissions always.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
    if (::fchmod(fd, old.st_mode & 07777) != 0)
      throw fail("не удалось дать прежние права временному файлу", errno);
  }
  // A piece of the text at a time, so that the file's text is never held
  // whole beside the items; pieces end between items, where the text's
  // characters end too.
  const std::string writeFailed = "не удалось записать временный файл";
  bool written = true;
  try {
    std::string piece;
    for (std::size_t i = 0; i < items.Size() && written; ++i) {
      AppendFavouritesLine(piece, items.At(i));
      if (piece.size() >= WriteChunk || i + 1 == items.Size()) {
        written = WriteAll(fd, Utf8ToCp1251(piece), error);
        piece.clear();
      }
    }
  } catch (...) {
    // Out of memory: the new file goes, the old one stays.
    out.Close();
    ::unlink(file.temp.c_str());
    throw;
  }
  if (!written) throw fail(writeFailed, error);
  if (::fsync(fd) != 0) throw fail(writeFailed, errno);
  struct stat identity {};
  if (::fstat(fd, &identity) != 0) throw fail(writeFailed, errno);
  file.device = static_cast<std::uint64_t>(identity.st_dev);
  file.inode = static_cast<std::uint64_t>(identity.st_ino);
  if (int closeError = out.Close(); closeError != 0) throw fail(writeFailed, closeError);
  try {
    files_.push_back(file);
  } catch (...) {
    ::unlink(file.temp.c_str());
    throw;
  }
}

void FavouritesSave::Commit() {
  leftReplaced_.clear();
  // Hard links to the old files, to put them back should a later file fail to
  // take its place. Where the system has no hard links, a file is put in place
  // all the same, without a way back.
  for (File& file : files_) {
    if (!file.existed) continue;
    int error = 0;
    std::string tried;
    file.backup = MakeBeside(
        file.target, ".old",
        [&](const std::string& name) {
          return ::link(file.target.c_str(), name.c_str()) == 0 ? 0 : errno;
        },
        error, tried);
  }

  const bool journalled = !journal_.empty() && files_.size() > 1;
  if (journalled) {
    std::vector<JournalEntry> entries;
    for (const File& file : files_)
      entries.push_back(
          {file.target, file.temp, file.backup, file.existed, file.device, file.inode});
    try {
      WriteFavouritesJournal(journal_, entries);
    } catch (...) {
      Discard();
      throw;
    }
  }

  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (::rename(files_[i].temp.c_str(), files_[i].target.c_str()) == 0) {
      files_[i].temp.clear();
      continue;
    }
    const int error = errno;
    std::string message = NotReplaced(files_[i].path, "временный файл " + Quoted(files_[i].temp) +
                                                          " не удалось поставить на его место (" +
                                                          SystemReason(error) + ")");
    for (std::size_t j = 0; j < i; ++j) PutBack(files_[j]);
    for (const std::string& path : leftReplaced_) {
      message += " Файл " + Quoted(path) + " уже заменён новым: вернуть прежний не удалось.";
    }
    if (journalled) ::unlink(journal_.c_str());
    Discard();
    throw EWriteError(message);
  }

  std::vector<std::string> dirs;
  for (const File& file : files_) {
    const std::string dir = DirectoryOf(file.target);
    bool seen = false;
    for (const std::string& other : dirs) seen = seen || other == dir;
    if (!seen) {
      SyncDirectory(dir);
      dirs.push_back(dir);
    }
  }
  // Every file holds its new text for good: the journal goes, then the kept
  // links.
  if (journalled) ::unlink(journal_.c_str());
  Discard();
}

const std::vector<std::string>& FavouritesSave::LeftReplaced() const { return leftReplaced_; }

void FavouritesSave::PutBack(File& file) {
  bool back = false;
  if (!file.backup.empty()) {
    back = ::rename(file.backup.c_str(), file.target.c_str()) == 0;
    if (back) file.backup.clear();
  } else if (!file.existed) {
    back = ::unlink(file.target.c_str()) == 0;
  }
  if (!back) leftReplaced_.push_back(file.path);
}

void FavouritesSave::Discard() {
  for (const File& file : files_) {
    if (!file.temp.empty()) ::unlink(file.temp.c_str());
    if (!file.backup.empty()) ::unlink(file.backup.c_str());
  }
  files_.clear();
}

}  // namespace tracelon
