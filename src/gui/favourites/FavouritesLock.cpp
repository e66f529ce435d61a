#include "gui/favourites/FavouritesLock.h"

#include <QString>

namespace tracelon {

namespace {

QString LockPath(const std::string& dir) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/') path += '/';
  return QString::fromStdString(path + FavouritesLock::FileName);
}

}  // namespace

FavouritesLock::FavouritesLock(const std::string& dir) : lock_(LockPath(dir)) {
  // Held for as long as the program runs: never stale by age, only when the
  // process it names is gone.
  lock_.setStaleLockTime(0);
  held_ = lock_.tryLock(0);
  if (!held_ && lock_.error() == QLockFile::LockFailedError) {
    another_ = true;
    qint64 pid = 0;
    QString host;
    QString program;
    if (lock_.getLockInfo(&pid, &host, &program)) otherProcess_ = pid;
  }
}

bool FavouritesLock::Held() const { return held_; }

bool FavouritesLock::HeldByAnother() const { return another_; }

std::int64_t FavouritesLock::OtherProcess() const { return otherProcess_; }

}  // namespace tracelon
