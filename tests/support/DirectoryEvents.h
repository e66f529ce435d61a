// What happens in a folder, in the order it happens, as the system tells it
// (inotify): the files made, written and closed, renamed into it and
// removed. A test reads them after the operation it watches.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tracelon {

class DirectoryEvents {
 public:
  explicit DirectoryEvents(const std::string& folder) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(),
                                        IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~DirectoryEvents() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirectoryEvents(const DirectoryEvents&) = delete;
  DirectoryEvents& operator=(const DirectoryEvents&) = delete;

  bool Watching() const { return fd_ >= 0; }

  // The events since the last call, each "create NAME", "written NAME",
  // "renamed NAME" (a file renamed to NAME) or "removed NAME".
  std::vector<std::string> Take() {
    std::vector<std::string> events;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        const std::string name = event->len > 0 ? event->name : "";
        if (event->mask & IN_CREATE) events.push_back("create " + name);
        if (event->mask & IN_CLOSE_WRITE) events.push_back("written " + name);
        if (event->mask & IN_MOVED_TO) events.push_back("renamed " + name);
        if (event->mask & IN_DELETE) events.push_back("removed " + name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    return events;
  }

 private:
  int fd_ = -1;
};

}  // namespace tracelon
