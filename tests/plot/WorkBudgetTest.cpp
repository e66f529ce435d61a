// The work budget of a command: spent once its time has passed, read from the
// clock as often as the work between readings asks.
#include "plot/WorkBudget.h"

#include <gtest/gtest.h>

#include <chrono>

#include "FakeWorkClock.h"

namespace tracelon {
namespace {

using namespace std::chrono_literals;
using testing::FakeWorkClock;

TEST(WorkBudgetTest, SpentOnceItsTimeHasPassedAndThenForGood) {
  FakeWorkClock clock(1ms);
  WorkBudget budget(clock.Limit(5ms));  // the start is the reading at 0
  for (int reading = 1; reading < 5; ++reading) EXPECT_FALSE(budget.Spent()) << reading;
  EXPECT_TRUE(budget.Spent());
  EXPECT_TRUE(budget.Spent());
  EXPECT_THROW(budget.Charge(), WorkSpent);
}

TEST(WorkBudgetTest, ReadsTheClockRarelyWhileReadingsComeQuicklyAndAtEveryCallWhenSlow) {
  struct Case {
    std::chrono::nanoseconds tick;
    int calls;
    int maxReadings;
  };
  for (const Case& c : {Case{1us, 100000, 120}, Case{5ms, 50, 51}, Case{1ms, 50, 51}}) {
    FakeWorkClock clock(c.tick);
    WorkBudget budget(clock.Limit(std::chrono::hours(1)));
    for (int i = 0; i < c.calls; ++i) ASSERT_FALSE(budget.Tick());
    EXPECT_LE(clock.Readings(), c.maxReadings) << c.tick.count();
    if (c.tick >= 1ms) {
      EXPECT_EQ(clock.Readings(), c.calls + 1) << "every call reads";
    }
  }
}

TEST(WorkBudgetTest, CallsThatTurnSlowAreFollowedCallByCallSoonAfter) {
  // Readings a microsecond apart make the calls between readings many; once
  // they come 100 ms apart, a few readings bring them back to one.
  FakeWorkClock clock(1us);
  WorkBudget budget(clock.Limit(std::chrono::hours(1)));
  for (int i = 0; i < 100000; ++i) budget.Tick();
  clock.SetTick(100ms);
  for (int i = 0; i < 2000; ++i) budget.Tick();
  const int before = clock.Readings();
  for (int i = 0; i < 5; ++i) budget.Tick();
  EXPECT_EQ(clock.Readings() - before, 5);
}

}  // namespace
}  // namespace tracelon
