#include "gui/favourites/FavouritesLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdlib>

namespace tracelon {

namespace {

std::string LockPath(const std::string& dir) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + FavouritesLock::FileName;
}

}  // namespace

FavouritesLock::FavouritesLock(const std::string& dir)
    : path_(LockPath(dir)), lock_(QString::fromStdString(path_)) {
  // Held for as long as the program runs: never stale by age, only when the
  // process it names is gone.
  lock_.setStaleLockTime(0);
  held_ = lock_.tryLock(0);
  if (!held_ && lock_.error() == QLockFile::LockFailedError && RemoveStale())
    held_ = lock_.tryLock(0);
  if (held_ || lock_.error() != QLockFile::LockFailedError) return;
  if (QFileInfo(QString::fromStdString(path_)).isDir()) {
    folder_ = true;
    return;
  }
  another_ = true;
  qint64 pid = 0;
  QString host;
  QString program;
  if (lock_.getLockInfo(&pid, &host, &program)) otherProcess_ = pid;
}

// What QLockFile does not take over itself: a lock file that names no
// process, once it is older than a program takes to write its process into
// it, and an empty folder.
bool FavouritesLock::IsStale() {
  const QString path = QString::fromStdString(path_);
  const QFileInfo info(path);
  if (!info.exists()) return false;
  if (info.isDir())
    return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                              QDir::System);
  qint64 pid = 0;
  QString host;
  QString program;
  if (lock_.getLockInfo(&pid, &host, &program)) return false;
  const qint64 age = std::llabs(info.lastModified().msecsTo(QDateTime::currentDateTime()));
  return age >= NamelessStaleSeconds * 1000;
}

bool FavouritesLock::RemoveStale() {
  if (!IsStale()) return false;
  // Of two programs starting at once only one removes it, and only while it
  // is still stale: the other may have made its own lock in the meantime.
  QLockFile removing(QString::fromStdString(path_ + ".rmlock"));
  if (!removing.tryLock(0) || !IsStale()) return false;
  const QString path = QString::fromStdString(path_);
  return QFileInfo(path).isDir() ? QDir().rmdir(path) : QFile::remove(path);
}

bool FavouritesLock::Held() const { return held_; }

bool FavouritesLock::HeldByAnother() const { return another_; }

std::int64_t FavouritesLock::OtherProcess() const { return otherProcess_; }

bool FavouritesLock::BlockedByAFolder() const { return folder_; }

const std::string& FavouritesLock::Path() const { return path_; }

}  // namespace tracelon
