// The lock of a directory's favourites files while one program holds them: a
// lock file beside them (QLockFile) that names the program's process. A lock
// left by a program that no longer runs is taken over.
#pragma once

#include <QLockFile>
#include <cstdint>
#include <string>

namespace tracelon {

class FavouritesLock {
 public:
  static constexpr const char* FileName = ".favourites.lock";

  // Tries to take the lock of the files in `dir`, without waiting. Released
  // when the object goes.
  explicit FavouritesLock(const std::string& dir);

  // This program holds the files.
  bool Held() const;
  // Another running program holds them; its process, where the lock tells it
  // (else 0). When the lock file cannot be made at all (a directory where no
  // file can be created) neither is true: writing the files then fails and
  // says why.
  bool HeldByAnother() const;
  std::int64_t OtherProcess() const;

 private:
  QLockFile lock_;
  bool held_ = false;
  bool another_ = false;
  std::int64_t otherProcess_ = 0;
};

}  // namespace tracelon
