#include "favourites/FavouritesFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "favourites/Cp1251Text.h"
#include "favourites/FavouritesSave.h"
#include "files/FileDescriptor.h"
#include "files/FileSystem.h"
#include "numeric/Failures.h"

namespace tracelon {

namespace {

constexpr std::size_t ReadChunk = 64 * 1024;

std::string FileMessage(const char* what, const std::string& path, const std::string& reason) {
  return std::string(what) + " \"" + path + "\". " + reason;
}

EFOpenError OpenError(const std::string& path, const std::string& reason) {
  return EFOpenError(FileMessage("Cannot open file", path, reason));
}

int OpenForReading(const std::string& path) {
  // Not blocking: a pipe of that name must not hold the program up.
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

// Refuses anything but a regular file: a directory, a device or a pipe of
// that name.
void CheckRegular(int fd, const std::string& path) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw OpenError(path, SystemReason(errno));
  if (S_ISDIR(info.st_mode)) throw OpenError(path, SystemReason(EISDIR));
  if (!S_ISREG(info.st_mode)) throw OpenError(path, "Not a regular file");
}

// Reads the open file from its start, handing its text up to the first NUL
// to `take` a piece at a time; EFOpenError beyond MaxFavouritesBytes.
template <typename Take>
void ReadPieces(int fd, const std::string& path, Take&& take) {
  if (::lseek(fd, 0, SEEK_SET) < 0) throw OpenError(path, SystemReason(errno));
  char buffer[ReadChunk];
  std::size_t total = 0;
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw OpenError(path, SystemReason(errno));
    }
    if (got == 0) return;
    auto size = static_cast<std::size_t>(got);
    const void* nul = std::memchr(buffer, '\0', size);
    if (nul != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(nul) - buffer);
    if (total + size > MaxFavouritesBytes) throw EFOpenError(FavouritesTooLargeText(path));
    total += size;
    take(std::string_view(buffer, size));
    if (nul != nullptr) return;
  }
}

// The lines of a text handed over a piece at a time. CR LF ends one line; a
// lone CR or LF ends one too; a last line without a line end counts.
class LineCount {
 public:
  void Take(std::string_view piece) {
    for (char c : piece) {
      if (c == '\r' || (c == '\n' && last_ != '\r')) ++ends_;
      last_ = c;
    }
  }
  std::size_t Lines() const { return ends_ + (last_ != '\r' && last_ != '\n' ? 1 : 0); }

 private:
  std::size_t ends_ = 0;
  char last_ = '\n';  // before any text: as after a line end
};

// The items of the open file. The file is read twice: first to count its
// lines and the size of its text in UTF-8 (and to refuse it when it is too
// large, before anything is held), then to decode it straight into the
// items' text, which is made once at its full size: the file's bytes are
// never held whole beside it.
FavouritesItems ReadItems(int fd, const std::string& path) {
  CheckRegular(fd, path);
  LineCount count;
  std::size_t utf8Size = 0;
  ReadPieces(fd, path, [&](std::string_view piece) {
    count.Take(piece);
    if (count.Lines() > MaxFavouritesItems) throw EFOpenError(FavouritesTooLargeText(path));
    utf8Size += Cp1251Utf8Size(piece);
  });

  std::string utf8;
  utf8.reserve(utf8Size);
  ReadPieces(fd, path, [&](std::string_view piece) { AppendCp1251AsUtf8(utf8, piece); });
  FavouritesItems items = FavouritesItems::FromLines(std::move(utf8), count.Lines());
  // Grown in between, by another program.
  if (items.Size() > MaxFavouritesItems) throw EFOpenError(FavouritesTooLargeText(path));
  return items;
}

}  // namespace

std::string FavouritesTooLargeText(const std::string& path) {
  return "Файл избранного \"" + path + "\" слишком велик (больше 64 МБ или 1 000 000 строк): " +
         "он не прочитан и при выходе из программы не будет перезаписан.";
}

bool FitsAfterAppend(const FavouritesItems& items, std::string_view item) {
  if (items.Size() + 1 > MaxFavouritesItems) return false;
  // Every item and its CR LF; a character takes one byte in the file and at
  // least one in the list's UTF-8, so the list's size bounds the file's.
  constexpr std::size_t LineEnd = 2;
  const std::size_t lines = (items.Size() + 1) * LineEnd;
  if (items.TextSize() + item.size() + lines <= MaxFavouritesBytes) return true;
  std::size_t bytes = lines + Utf8Cp1251Size(item);
  for (std::size_t i = 0; i < items.Size() && bytes <= MaxFavouritesBytes; ++i)
    bytes += Utf8Cp1251Size(items.At(i));
  return bytes <= MaxFavouritesBytes;
}

std::string FavouritesAddRefusedText(const std::string& path) {
  return "Запись не добавлена: файл избранного \"" + path +
         "\" стал бы больше 64 МБ или 1 000 000 строк, и при следующем запуске программа не смогла "
         "бы его прочитать. Удалите ненужные записи, чтобы добавить новые.";
}

FavouritesItems ReadFavouritesItems(const std::string& path) {
  int fd = OpenForReading(path);
  if (fd < 0 && errno == ENOENT) {
    // Never truncates: a file made in the meantime (by another copy of the
    // program) is read instead.
    int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created >= 0) {
      FileDescriptor file(created);
      if (int error = file.Close(); error != 0)
        throw EFCreateError(FileMessage("Cannot create file", path, SystemReason(error)));
      return {};
    }
    if (errno != EEXIST)
      throw EFCreateError(FileMessage("Cannot create file", path, SystemReason(errno)));
    fd = OpenForReading(path);
  }
  if (fd < 0) throw OpenError(path, SystemReason(errno));
  FileDescriptor file(fd);
  return ReadItems(fd, path);
}

std::vector<std::string> ReadFavouritesFile(const std::string& path) {
  return ReadFavouritesItems(path).ToVector();
}

void WriteFavouritesItems(const std::string& path, const FavouritesItems& items) {
  FavouritesSave save;
  save.Add(path, items);
  save.Commit();
}

void WriteFavouritesFile(const std::string& path, const std::vector<std::string>& items) {
  FavouritesItems list;
  for (const std::string& item : items) list.Append(item);
  WriteFavouritesItems(path, list);
}

}  // namespace tracelon
