/*
 * Keeps the program's time in microseconds, either as a counter that moves only when time is spent
 * or slept, or as the distance of the steady clock from its start. StartClock chooses between them
 * and sets time to 0. SpendMicros and SleepUntil then let time pass and finish with CheckGuard,
 * which halts a run that has gone over its limit.
 */
#include "platform/machine/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/internal/backend.h"
#include "platform/internal/core.h"

namespace {
struct Clock {
  bool isVirtual = true;
  int64_t virtualNow = 0; // microseconds
  int64_t realStart = 0;  // RealMicros() at clock 0
  std::time_t wallAtZero = 0;
  double maxSeconds = 0; // 0 = no guard
};

Clock &TheClock() {
  static Clock clock;
  return clock;
}

void CheckGuard() {
  const Clock &c = TheClock();
  if (c.maxSeconds > 0 && ClockMicros() > c.maxSeconds * 1e6) Halt(4);
}

// The coarse part of a real sleep, ms at a time: the window answers its desktop meanwhile;
// without one the process just sleeps.
void SleepSlice(int ms) {
  if (Backend *b = Core().backend.get()) {
    b->Idle(ms);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}
} // namespace

void StartClock(bool isVirtual, std::time_t wallAtZero, double maxSeconds) {
  TheClock() = Clock{isVirtual, 0, RealMicros(), wallAtZero, maxSeconds};
}

bool ClockIsVirtual() {
  return TheClock().isVirtual;
}

int64_t ClockMicros() {
  const Clock &c = TheClock();
  return c.isVirtual ? c.virtualNow : RealMicros() - c.realStart;
}

void SpendMicros(int64_t us) {
  Clock &c = TheClock();
  if (c.isVirtual) {
    c.virtualNow += us;
  } else {
    // Spins instead of sleeping, because a system sleep may last much longer than a few
    // microseconds.
    int64_t until = ClockMicros() + us;
    while (ClockMicros() < until) {
    }
  }
  CheckGuard();
}

// Virtual time stands still unless it is spent, so a loop that polls until a time is reached would
// never end if a poll cost nothing.
void SpendPollTime() {
  if (TheClock().isVirtual) SpendMicros(1);
}

void SleepUntil(int64_t when) {
  Clock &c = TheClock();
  if (when <= ClockMicros()) return;
  if (c.isVirtual) {
    c.virtualNow = when;
    if (Backend *b = Core().backend.get()) b->Pump();
  } else {
    // Sleeps in slices of 1 to 1000 ms and leaves the rest to the spin below, as a sleep can
    // overrun. With 5500 left the slice is 5500 / 1000 - 1 = 4 ms, and about 1500 microseconds are
    // spun.
    for (int64_t left = when - ClockMicros(); left > 2000; left = when - ClockMicros())
      SleepSlice(static_cast<int>(std::min<int64_t>(left / 1000 - 1, 1000)));
    while (ClockMicros() < when) {
    }
  }
  CheckGuard();
}

std::time_t CalendarNow(int &micros) {
  const Clock &c = TheClock();
  if (c.isVirtual) {
    // A virtual time of 2500000 gives 500000 here and adds 2 seconds to the starting wall time.
    micros = static_cast<int>(c.virtualNow % 1000000);
    return c.wallAtZero + c.virtualNow / 1000000;
  }
  auto now = std::chrono::system_clock::now();
  micros = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
      1000000);
  return std::chrono::system_clock::to_time_t(now);
}

int64_t RealMicros() {
  // The first call fixes the zero point, so only differences between two results carry meaning.
  static const auto epoch = std::chrono::steady_clock::now();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               epoch)
      .count();
}
