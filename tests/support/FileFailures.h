// Real failures of the file system for the tests of the saves, made by the
// test itself: a small tmpfs filled to the last byte (a full disk) and an
// append-only file (which no rename may replace). Both need the superuser;
// elsewhere they say why they cannot be made, and the test skips that step.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace tracelon {

// A tmpfs of 64 KB mounted on an empty folder for the life of the object.
class SmallTmpfs {
 public:
  explicit SmallTmpfs(std::string folder) : folder_(std::move(folder)) {
    if (::geteuid() != 0) {
      why_ = "not running as root: no tmpfs can be mounted";
    } else if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      why_ = std::string("mounting a tmpfs failed: ") + std::strerror(errno);
    } else {
      mounted_ = true;
    }
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  // Why it is not mounted.
  const std::string& Why() const { return why_; }

  // Fills what is left with the file `name` until a write fails for want of
  // room; true when it did.
  bool Fill(const std::string& name) const {
    const int fd = ::open((folder_ + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char block[512] = {};
    int error = 0;
    for (;;) {
      if (::write(fd, block, sizeof block) < 0) {
        error = errno;
        break;
      }
    }
    // The last bytes a block did not fit.
    while (::write(fd, block, 1) == 1) {
    }
    ::close(fd);
    return error == ENOSPC;
  }

 private:
  std::string folder_;
  std::string why_;
  bool mounted_ = false;
};

// Makes the file at `path` append-only (chattr +a) for the life of the
// object: it may grow, but it cannot be renamed over, removed or cut.
class AppendOnlyFile {
 public:
  explicit AppendOnlyFile(std::string path) : path_(std::move(path)) {
    if (::geteuid() != 0) {
      why_ = "not running as root: no file can be made append-only";
    } else if (!SetAppendOnly(true)) {
      why_ = std::string("chattr +a failed: ") + std::strerror(errno);
    } else {
      set_ = true;
    }
  }
  ~AppendOnlyFile() {
    if (set_) SetAppendOnly(false);
  }
  AppendOnlyFile(const AppendOnlyFile&) = delete;
  AppendOnlyFile& operator=(const AppendOnlyFile&) = delete;

  bool Set() const { return set_; }
  const std::string& Why() const { return why_; }

 private:
  bool SetAppendOnly(bool on) const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return done;
  }

  std::string path_;
  std::string why_;
  bool set_ = false;
};

}  // namespace tracelon
