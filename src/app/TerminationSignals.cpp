#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>

namespace tracelon {

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  received_ = 0;
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    // Without the pipe the signals keep ending the program at once.
    std::perror("tracelon: сигналы завершения не перехвачены");
    pipe_[0] = pipe_[1] = -1;
    return;
  }
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);

  struct sigaction action {};
  action.sa_handler = &TerminationSignals::Handle;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the next signal of the kind has its default effect.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int i = 0; i < Count; ++i) {
    // A signal ignored from the start (nohup tracelon) stays ignored.
    caught_[i] =
        ::sigaction(Signals[i], nullptr, &previous_[i]) == 0 && previous_[i].sa_handler != SIG_IGN;
    installed_[i] = caught_[i] && ::sigaction(Signals[i], &action, nullptr) == 0;
  }
}

TerminationSignals::~TerminationSignals() {
  for (int i = 0; i < Count; ++i) {
    if (installed_[i]) ::sigaction(Signals[i], &previous_[i], nullptr);
  }
  delete notifier_;
  notifier_ = nullptr;
  for (int& fd : pipe_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

int TerminationSignals::Received() const { return received_; }

int TerminationSignals::ExitCode(int code) const { return received_ != 0 ? 128 + received_ : code; }

// Async-signal-safe: a flag, the default handling back for the signals
// caught, and a write; errno kept for the code interrupted.
void TerminationSignals::Handle(int signal) {
  const int savedErrno = errno;
  received_ = signal;
  // Should the orderly end hang, the next signal of any of the three ends
  // the program at once.
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (int i = 0; i < Count; ++i) {
    if (caught_[i]) ::sigaction(Signals[i], &standard, nullptr);
  }
  const char byte = static_cast<char>(signal);
  // A full pipe already holds a byte that wakes the loop.
  [[maybe_unused]] ssize_t written = ::write(pipe_[1], &byte, 1);
  errno = savedErrno;
}

void TerminationSignals::Drain() {
  char bytes[16];
  while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
  }
  QCoreApplication::quit();
}

}  // namespace tracelon
