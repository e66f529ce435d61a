// The lock of a directory's favourites files while one program holds them: a
// lock file beside them (QLockFile) that names the program's process. A lock
// that no running program holds is stale and taken over: one that names a
// process that has ended (QLockFile's own test), one that names none (empty
// or unreadable) and is older than a few seconds, and an empty folder in its
// place.
#pragma once

#include <QLockFile>
#include <cstdint>
#include <string>

namespace tracelon {

class FavouritesLock {
 public:
  static constexpr const char* FileName = ".favourites.lock";
  // A lock file that names no process is stale once this old: a program
  // that makes its lock file writes its process into it at once.
  static constexpr int NamelessStaleSeconds = 5;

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
  // A folder with files in it stands where the lock file belongs: no lock can
  // be taken, and the folder is the user's to remove.
  bool BlockedByAFolder() const;
  // The lock file.
  const std::string& Path() const;

 private:
  bool IsStale();
  bool RemoveStale();

  std::string path_;
  QLockFile lock_;
  bool held_ = false;
  bool another_ = false;
  bool folder_ = false;
  std::int64_t otherProcess_ = 0;
};

}  // namespace tracelon
