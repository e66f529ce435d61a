// A clock for the work budgets of the tests: every reading returns the time
// and then moves it on by one tick, so that a command reading the clock n
// times has spent n ticks, whatever the machine does.
#pragma once

#include <chrono>
#include <memory>

#include "plot/WorkBudget.h"

namespace tracelon::testing {

class FakeWorkClock {
 public:
  explicit FakeWorkClock(std::chrono::nanoseconds tick = std::chrono::milliseconds(1))
      : state_(std::make_shared<State>()) {
    state_->tick = tick;
  }

  // A limit of `budget` measured by this clock.
  WorkLimit Limit(std::chrono::nanoseconds budget) const {
    return WorkLimit{budget, [state = state_] {
                       const auto now = state->now;
                       state->now += state->tick;
                       ++state->readings;
                       return now;
                     }};
  }

  int Readings() const { return state_->readings; }
  // The time each reading moves on from now.
  void SetTick(std::chrono::nanoseconds tick) { state_->tick = tick; }
  // Moves the time on without a reading.
  void Advance(std::chrono::nanoseconds time) { state_->now += time; }

 private:
  struct State {
    std::chrono::steady_clock::time_point now{};
    std::chrono::nanoseconds tick{};
    int readings = 0;
  };
  std::shared_ptr<State> state_;
};

}  // namespace tracelon::testing
