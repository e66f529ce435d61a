// What the program's saves ask of the file system, each call checked: the
// place of a file and of the file a link points to, names for temporary
// files beside a file, writes that put every byte or say why not, and the
// flush of a directory's entries.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace tracelon {

// The system's words for `error` (an errno value): "No space left on device".
std::string SystemReason(int error);

// The directory of `path`: "." for a bare name, "/" for a file in the root.
std::string DirectoryOf(const std::string& path);
// The last part of `path`.
std::string NameOf(const std::string& path);
// The file a link at `path` points to, links resolved all the way, or `path`
// itself where that cannot be told (no such file).
std::string ResolvedPath(const std::string& path);

// The name of this process's temporary file number `attempt` beside `target`:
// ".NAME.<pid>-<attempt><suffix>" in the target's directory.
std::string BesideName(const std::string& target, int attempt, const char* suffix);

// A name beside `target` (BesideName) that no file has yet, for which
// `make(name)` succeeds; `make` returns 0 or an errno value. Returns the name
// made, or an empty text with `error` set and `lastTried` the name it failed
// on.
template <typename Make>
std::string MakeBeside(const std::string& target, const char* suffix, Make&& make, int& error,
                       std::string& lastTried) {
  constexpr int Attempts = 100;
  for (int attempt = 0; attempt < Attempts; ++attempt) {
    lastTried = BesideName(target, attempt, suffix);
    error = make(lastTried);
    if (error == 0) return lastTried;
    if (error != EEXIST) break;
  }
  return {};
}

// Writes all of `bytes` to `fd`, again after an interruption; false with
// `error` set when a write fails (a full disk, a file-size limit).
bool WriteAll(int fd, std::string_view bytes, int& error);

// Flushes the directory's entries to disk, so that a rename in it lasts;
// where the system cannot, the files are in place all the same.
void SyncDirectory(const std::string& dir);

// The permission bits of `mode` in octal, "0444".
std::string ModeText(mode_t mode);

}  // namespace tracelon
