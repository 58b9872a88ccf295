// The machine's clock on its own: the virtual clock moves only when time is spent or slept
// and never back, the real one is waited for, and the time guard ends a run once the clock has
// passed its limit, however the clock got there.
#include "platform/machine/clock.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/sound_time.h"
#include "support/support.h"

namespace {
// No machine, so no backend, around the clock.
class ClockTest : public testing::Test {
protected:
  void SetUp() override { StopMachine(); }
  // The clock is shared by the whole process, so each test hands back a virtual one at 0 without a
  // limit.
  void TearDown() override { StartClock(true, 0, 0); }
};

TEST_F(ClockTest, VirtualTimeMovesOnlyWhenSpentOrSleptAndNeverBack) {
  StartClock(true, 0, 0);
  SpendMicros(5);
  StartClock(true, 0, 0);
  EXPECT_EQ(ClockMicros(), 0) << "a clock started again reads 0";
  // The steps build on each other, so their order matters: 250, one more for the poll, then 1000,
  // where a past target changes nothing, and 3 ms more make 4000.
  struct Step {
    const char *what;
    std::function<void()> move;
    int64_t after; // the clock afterwards
  } steps[] = {
      {"spending 250 us", [] { SpendMicros(250); }, 250},
      {"a look at the keyboard", [] { SpendPollTime(); }, 251},
      {"sleeping until 1000 us", [] { SleepUntil(1000); }, 1000},
      {"sleeping until a time gone by", [] { SleepUntil(400); }, 1000},
      {"a delay of 3 ms", [] { Delay(3); }, 4000},
      {"a delay of 0 ms", [] { Delay(0); }, 4000},
  };
  for (const Step &s : steps) {
    s.move();
    EXPECT_EQ(ClockMicros(), s.after) << s.what;
  }
}

TEST_F(ClockTest, VirtualCalendarRunsOnFromItsStartTime) {
  std::time_t start;
  ASSERT_TRUE(ParseStart("2026-12-30 23:59:58", start));
  StartClock(true, start, 0);
  // Two whole seconds carry 23:59:58 over midnight into the 31st. The remaining 345,678 us show as
  // 34 hundredths, cut off and not rounded to 35.
  SpendMicros(2'345'678);
  int micros;
  EXPECT_EQ(CalendarNow(micros), start + 2);
  EXPECT_EQ(micros, 345'678);
  int hour, minute, second, sec100, year, month, day, dayOfWeek;
  GetTime(hour, minute, second, sec100);
  GetDate(year, month, day, dayOfWeek);
  EXPECT_EQ((std::vector<int>{year, month, day, hour, minute, second, sec100}),
            (std::vector<int>{2026, 12, 31, 0, 0, 0, 34}));
  EXPECT_EQ(dayOfWeek, 4) << "31 December 2026 is a Thursday";
}

TEST_F(ClockTest, RealClockIsWaitedFor) {
  StartClock(false, 0, 0);
  int64_t start = ClockMicros();
  SleepUntil(start + 30'000);
  // Only a lower bound holds, as the system may wake the process late.
  EXPECT_GE(ClockMicros(), start + 30'000);
  int64_t before = ClockMicros();
  SpendMicros(2'000);
  EXPECT_GE(ClockMicros() - before, 2'000);
  int micros;
  // The two readings may fall on either side of a second's change, so a difference of 1 is
  // allowed.
  EXPECT_LE(std::abs(CalendarNow(micros) - std::time(nullptr)), 1);
}

TEST_F(ClockTest, GuardEndsTheRunWithCodeFourOnceTheClockPassesItsLimit) {
  struct Way {
    const char *name;
    std::function<void()> move;
  } ways[] = {
      {"spending", [] { SpendMicros(1); }},
      {"a look at the keyboard", [] { SpendPollTime(); }},
      {"sleeping", [] { SleepUntil(ClockMicros() + 1); }},
      {"a delay", [] { Delay(1); }},
  };
  for (const Way &w : ways) {
    // The limit is in seconds, so 2 stands for 2,000,000 us. Reaching it exactly lets the run go
    // on, reported as -1; one microsecond more ends it with 4. Each way starts with a new clock
    // because the one before has already passed its limit.
    StartClock(true, 0, 2);
    EXPECT_EQ(RunUntilHalt([] { SpendMicros(2'000'000); }), -1) << w.name << ": at the limit";
    EXPECT_EQ(RunUntilHalt(w.move), 4) << w.name;
    EXPECT_GT(ClockMicros(), 2'000'000) << w.name;
  }
  // The limit is 20,000 us here, so a sleep until 30,000 must pass it.
  StartClock(false, 0, 0.02);
  EXPECT_EQ(RunUntilHalt([] { SleepUntil(30'000); }), 4) << "the real clock";
  StartClock(true, 0, 0);
  // A limit of 0 means none: 2^40 us is over twelve days. The shift needs a 64-bit operand, as a
  // 32-bit int cannot hold the result.
  EXPECT_EQ(RunUntilHalt([] { SpendMicros(int64_t{1} << 40); }), -1) << "no limit";
}
} // namespace
