// SIGTERM (a logout or shutdown), SIGHUP (the terminal went away) and SIGINT
// (Ctrl+C in the terminal) end the program as "Выход" does: the event loop
// ends, and the windows are destroyed in order, the favourites window writing
// its files on the way. The signal handler only writes a byte into a pipe;
// a QSocketNotifier on the pipe's other end ends the event loop. The handler
// serves one signal: it gives all three their default handling back, so that
// a second one, of any of the three kinds, ends the program at once should
// the orderly end hang (or no event loop run). A signal that the program was
// started with ignored (nohup) stays ignored.
#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace tracelon {

class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  // Needs the application object. One at a time.
  explicit TerminationSignals(QObject* parent = nullptr);
  // Gives the three signals back the handling they had before.
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // The signal that ended the event loop, or 0.
  int Received() const;
  // The program's exit status: `code` when no signal ended the run, else 128
  // plus the signal's number, as the shell reports a program ended by it.
  int ExitCode(int code) const;

 private:
  static constexpr int Count = 3;
  static void Handle(int signal);
  void Drain();

  static inline int pipe_[2] = {-1, -1};
  static inline volatile std::sig_atomic_t received_ = 0;
  // The signals this program handles: not those ignored when it started.
  static inline bool caught_[Count] = {};

  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[Count] {};
  bool installed_[Count]{};
};

}  // namespace tracelon
