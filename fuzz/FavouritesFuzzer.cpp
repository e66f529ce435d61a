// Any bytes as a favourites file: it is read, its items written as a file
// of their own and read again, which must give the same items; no item holds
// a line end or a NUL. The files live in a directory of their own, in memory
// where the system has /dev/shm. A failure of the program's file classes, a
// crash or a sanitizer report is a finding.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "favourites/FavouritesFile.h"
#include "numeric/Failures.h"

namespace {

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Made on first use, removed at exit; kept in a plain array, which outlives
// every exit handler.
char directory[64];

void RemoveDirectory() {
  const std::string dir = directory;
  ::unlink((dir + "/form.sdd").c_str());
  ::unlink((dir + "/form1.sdd").c_str());
  ::rmdir(dir.c_str());
}

std::string Directory() {
  if (directory[0] == '\0') {
    std::snprintf(directory, sizeof directory, "%s/tracelon-fuzz-favourites-XXXXXX",
                  ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    if (::mkdtemp(directory) == nullptr) Finding("cannot make the fuzzing directory");
    std::atexit(RemoveDirectory);
  }
  return directory;
}

void PutBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) Finding("cannot write the input file");
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put <= 0) Finding("cannot write the input file");
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = Directory() + "/form.sdd";
  const std::string output = Directory() + "/form1.sdd";
  PutBytes(input, data, size);
  try {
    const std::vector<std::string> items = tracelon::ReadFavouritesFile(input);
    for (const std::string& item : items) {
      if (item.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        Finding("an item holds a line end or a NUL");
      }
    }
    tracelon::WriteFavouritesFile(output, items);
    if (tracelon::ReadFavouritesFile(output) != items) {
      Finding("the items read back differ from those written");
    }
  } catch (const tracelon::Exception& failure) {
    std::fprintf(stderr, "%s: %s\n", failure.ClassName(), failure.what());
    Finding("a favourites file of these bytes cannot be read or written");
  }
  return 0;
}
