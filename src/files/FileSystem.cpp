/*
 * Splits and resolves paths, builds temporary names from the parts, and wraps system calls so that
 * a failed write reaches the caller while a failed directory flush does not.
 */
#include "files/FileSystem.h"

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/FileDescriptor.h"

namespace tracelon {

std::string SystemReason(int error) { return std::strerror(error); }

std::string DirectoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // Cutting at slash 0 would leave an empty text for "/a".
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ResolvedPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  // A missing file or a dangling link comes back unresolved.
  if (real == nullptr) return path;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

std::string BesideName(const std::string& target, int attempt, const char* suffix) {
  // The same directory keeps a later rename within one file system: "/d/a.txt", process 42,
  // attempt 0 and ".tmp" give "/d/.a.txt.42-0.tmp".
  return DirectoryOf(target) + "/." + NameOf(target) + "." + std::to_string(::getpid()) + "-" +
         std::to_string(attempt) + suffix;
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    // A write may take only part: 4 of 10 bytes put leaves 6 for the next round.
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

void SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  FileDescriptor directory(fd);
  ::fsync(fd);
}

std::string ModeText(mode_t mode) {
  // The mask leaves at most four octal digits, so 0100644 gives "0644".
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace tracelon
