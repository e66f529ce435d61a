// How long one command of the program may work: the draw command and the
// root search measure their own work by the clock while they run and stop,
// keeping what they have done, once they have spent their budget. Nothing is
// refused up front for what its work might cost.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tracelon {

using WorkClock = std::function<std::chrono::steady_clock::time_point()>;

// The budget of a command and the clock that measures it. The program uses
// DefaultWorkTime and the steady clock; the tests give a small budget and a
// clock of their own.
struct WorkLimit {
  static constexpr std::chrono::nanoseconds DefaultWorkTime = std::chrono::seconds(10);
  std::chrono::nanoseconds time = DefaultWorkTime;
  WorkClock clock;  // empty: std::chrono::steady_clock::now
};

// Leaves a command whose budget is spent; its handler reports how far the
// command got. Not a std::exception, so that no general handler takes it for
// a failure.
struct WorkSpent {};

// The running account of one command's work, from its construction on.
// Tick() is cheap enough to call for every evaluation of a formula: it reads
// the clock only every so many calls, as many as make about a millisecond
// between readings, so that a slow unit of work is followed call by call and
// a fast one costs a counter.
class WorkBudget {
 public:
  explicit WorkBudget(const WorkLimit& limit = {});

  // True once the budget is spent; reads the clock at every call.
  bool Spent();
  // Spent(), read only at every so many calls; false in between.
  bool Tick() {
    if (--countdown_ > 0) return false;
    return Check();
  }
  // Throws WorkSpent when Tick() finds the budget spent.
  void Charge() {
    if (Tick()) throw WorkSpent{};
  }
  // How many calls of Charge() to come would not read the clock, and those
  // calls at once: for work that passes over many units together.
  int64_t QuietCharges() const { return countdown_ - 1; }
  void ChargeQuietly(int64_t count) { countdown_ -= count; }

 private:
  using TimePoint = std::chrono::steady_clock::time_point;
  TimePoint Now() const;
  bool Check();

  std::chrono::nanoseconds time_;
  WorkClock clock_;
  TimePoint start_;
  TimePoint lastReading_;
  int64_t stride_ = 1;
  int64_t countdown_ = 1;
  bool spent_ = false;
};

}  // namespace tracelon
