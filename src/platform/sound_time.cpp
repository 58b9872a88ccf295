/*
 * Gives the program its time, waits, tones and random numbers on either a virtual or a real clock.
 * ClockMicros is the common time source; SpendMicros and Delay advance virtualNow or really wait,
 * then both check the time limit. Random numbers all step the shared RandSeed, so the same seed
 * repeats the same sequence.
 */
#include "platform/sound_time.h"

#include <ctime>

#include "platform/core.h"
#include "platform/log.h"

uint32_t RandSeed = 0;

int64_t ClockMicros() {
  MachineCore &m = Core();
  if (m.virtualClock) return m.virtualNow;
  // The steady clock does not jump when the system time is set.
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               m.realStart)
      .count();
}

bool VirtualClock() {
  return Core().virtualClock;
}

void CheckTimeGuard() {
  const MachineCore &m = Core();
  // A limit of 0 or less means no limit.
  if (m.opt.maxSeconds > 0 && ClockMicros() > m.opt.maxSeconds * 1e6) Halt(4);
}

void SpendMicros(int64_t us) {
  MachineCore &m = Core();
  if (m.virtualClock) {
    m.virtualNow += us;
  } else {
    auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
    while (std::chrono::steady_clock::now() < until) {
    }
  }
  CheckTimeGuard();
}

void Delay(int ms) {
  if (ms <= 0) return;
  MachineCore &m = Core();
  MaybePresent();
  if (m.virtualClock) {
    // Widened before multiplying, since an int would overflow above 2147483 ms.
    m.virtualNow += int64_t(ms) * 1000;
    if (m.backend) m.backend->Pump();
  } else if (m.backend) {
    m.backend->Sleep(int64_t(ms) * 1000);
  }
  CheckTimeGuard();
}

void Sound(int hz) {
  if (Core().backend) Core().backend->Tone(hz);
  if (LogActive()) LogEvent("tone " + std::to_string(hz));
}

void NoSound() {
  if (Core().backend) Core().backend->Tone(0);
  if (LogActive()) LogEvent("silence");
}

// The calendar time now, with the microseconds of the current second.
static std::tm Now(int &micros) {
  MachineCore &m = Core();
  std::time_t t;
  if (m.virtualClock) {
    int64_t us = m.virtualNow;
    // At virtualNow 2500000 this is startWall + 2 seconds with 500000 micros, so GetTime gives 50
    // hundredths.
    t = m.startWall + us / 1000000;
    micros = static_cast<int>(us % 1000000);
  } else {
    auto now = std::chrono::system_clock::now();
    t = std::chrono::system_clock::to_time_t(now);
    micros = static_cast<int>(
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
        1000000);
  }
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

void GetTime(int &hour, int &minute, int &second, int &sec100) {
  int micros;
  std::tm tm = Now(micros);
  hour = tm.tm_hour;
  minute = tm.tm_min;
  second = tm.tm_sec;
  sec100 = micros / 10000;
}

void GetDate(int &year, int &month, int &day, int &dayOfWeek) {
  int micros;
  std::tm tm = Now(micros);
  year = tm.tm_year + 1900;
  month = tm.tm_mon + 1;
  day = tm.tm_mday;
  dayOfWeek = tm.tm_wday;
}

static void NextSeed() {
  // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
  RandSeed = RandSeed * 134775813u + 1u;
}

int Random(int n) {
  NextSeed();
  // The seed has already stepped, so a call with n <= 0 still moves the sequence on.
  if (n <= 0) return 0;
  // Scales the seed as a fraction of 2^32: seed 0x80000000 with n = 6 gives 3.
  return static_cast<int>((uint64_t(RandSeed) * uint32_t(n)) >> 32);
}

double Random() {
  NextSeed();
  return RandSeed / 4294967296.0;
}

void Randomize() {
  int h, m, s, s100;
  GetTime(h, m, s, s100);
  int micros;
  Now(micros);
  // The shift binds tighter than the xor; micros stays below 2^20, so shifting by 12 loses no
  // bits.
  RandSeed = uint32_t(((h * 60 + m) * 60 + s) * 100 + s100) ^ uint32_t(micros) << 12;
}
