#include "plot/WorkBudget.h"

#include <algorithm>

namespace tracelon {

namespace {

// The clock is read about this often; a reading costs some tens of
// nanoseconds, a unit of work from a few nanoseconds to many milliseconds.
constexpr std::chrono::nanoseconds ReadingInterval = std::chrono::milliseconds(1);
constexpr int64_t MaxStride = 1024;

}  // namespace

WorkBudget::WorkBudget(const WorkLimit& limit) : time_(limit.time), clock_(limit.clock) {
  start_ = Now();
  lastReading_ = start_;
}

WorkBudget::TimePoint WorkBudget::Now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

bool WorkBudget::Spent() {
  if (spent_) return true;
  const TimePoint now = Now();
  if (now - start_ >= time_) spent_ = true;
  lastReading_ = now;
  return spent_;
}

bool WorkBudget::Check() {
  const TimePoint before = lastReading_;
  if (Spent()) {
    countdown_ = 1;
    return true;
  }
  // Twice as many calls between readings while they come faster than the
  // interval; once they come slower than twice it, as many as the last ones
  // would have taken in the interval.
  const auto interval = lastReading_ - before;
  if (interval < ReadingInterval) {
    stride_ = std::min(stride_ * 2, MaxStride);
  } else if (interval > 2 * ReadingInterval) {
    const auto scaled = stride_ * ReadingInterval.count() / interval.count();
    stride_ = std::max<int64_t>(scaled, 1);
  }
  countdown_ = stride_;
  return false;
}

}  // namespace tracelon
