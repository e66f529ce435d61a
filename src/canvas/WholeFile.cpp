#include "canvas/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "files/FileDescriptor.h"
#include "files/FileSystem.h"

namespace tracelon {

namespace {

std::string WithReason(const char* text, int error) {
  return std::string(text) + " (" + SystemReason(error) + ")";
}

// Why a file system object that is no regular file is not replaced.
const char* NotAFile(mode_t mode) {
  if (S_ISDIR(mode)) return "это папка, а не файл";
  if (S_ISFIFO(mode)) return "это канал, а не файл";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "это устройство, а не файл";
  return "это не обычный файл";
}

// Why a save to `path` is refused before anything is written, or an empty
// text where it may go ahead; `old` and `existed` tell of the file there.
std::string PlaceRefusal(const std::string& path, struct stat& old, bool& existed) {
  existed = false;
  if (path.empty()) return "не указано имя файла";
  if (::stat(path.c_str(), &old) != 0) return NameOf(path).empty() ? "не указано имя файла" : "";
  if (!S_ISREG(old.st_mode)) return NotAFile(old.st_mode);
  existed = true;
  if ((old.st_mode & 0222) == 0)
    return "файл только для чтения (права " + ModeText(old.st_mode) + ")";
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
    return WithReason("файл только для чтения", errno);
  return {};
}

}  // namespace

std::string SaveFailureText(const std::string& what, const std::string& path,
                            const std::string& reason) {
  return "Не удалось сохранить " + what + " в файл «" + path + "»: " + reason + ".";
}

bool SaveRefused(const std::string& path, const std::string& what, std::string& failure) {
  struct stat old {};
  bool existed = false;
  const std::string reason = PlaceRefusal(path, old, existed);
  if (reason.empty()) return false;
  failure = SaveFailureText(what, path, reason);
  if (existed) failure += " Прежний файл остался без изменений.";
  return true;
}

bool SaveWholeFile(const QByteArray& bytes, const std::string& path, const std::string& what,
                   std::string& failure) {
  struct stat old {};
  bool existed = false;
  const auto fail = [&](const std::string& reason) {
    failure = SaveFailureText(what, path, reason);
    if (existed) failure += " Прежний файл остался без изменений.";
    return false;
  };
  if (const std::string reason = PlaceRefusal(path, old, existed); !reason.empty())
    return fail(reason);
  // The file a link points to is replaced; the link stays.
  const std::string target = existed ? ResolvedPath(path) : path;

  int fd = -1;
  int error = 0;
  std::string tried;
  const std::string temp = MakeBeside(
      target, ".tmp",
      [&](const std::string& name) {
        // Readable by nobody else until it has the old file's permissions.
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? 0600 : 0666);
        return fd >= 0 ? 0 : errno;
      },
      error, tried);
  if (temp.empty()) return fail(WithReason("файл не удалось создать", error));

  FileDescriptor out(fd);
  const auto failWriting = [&](int reason) {
    out.Close();
    ::unlink(temp.c_str());
    return fail(WithReason("файл не удалось записать", reason));
  };
  if (existed) {
    // The owner where the system allows it (else the file belongs to whoever
    // writes it); the permissions always.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) errno = 0;
    if (::fchmod(fd, old.st_mode & 07777) != 0) return failWriting(errno);
  }
  if (!WriteAll(fd, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                error))
    return failWriting(error);
  if (::fsync(fd) != 0) return failWriting(errno);
  if (const int closeError = out.Close(); closeError != 0) return failWriting(closeError);

  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temp.c_str());
    return fail(WithReason(existed ? "новый файл не удалось поставить на место прежнего"
                                   : "новый файл не удалось назвать этим именем",
                           renameError));
  }
  SyncDirectory(DirectoryOf(target));
  return true;
}

}  // namespace tracelon
