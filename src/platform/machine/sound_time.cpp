/*
 * Drives the speaker, waits, reads the calendar and makes pseudo-random numbers. Both forms of
 * Random step the shared RandSeed, so setting it to a known value replays the same sequence.
 */
#include "platform/machine/sound_time.h"

#include <ctime>

#include "platform/internal/core.h"
#include "platform/machine/log.h"

uint32_t RandSeed = 0;

void Delay(int ms) {
  if (ms <= 0) return;
  MaybePresent();
  SleepUntil(ClockMicros() + int64_t(ms) * 1000);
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
  std::time_t t = CalendarNow(micros);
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
  RandSeed = RandSeed * 134775813u + 1u;
}

int Random(int n) {
  NextSeed();
  if (n <= 0) return 0;
  // The high half of the 64-bit product scales the seed to the range: 0x80000000 with n = 10 gives
  // 5.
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
  // micros stays below 2^20, so the shift by 12 just fits 32 bits and stirs the upper ones.
  RandSeed = uint32_t(((h * 60 + m) * 60 + s) * 100 + s100) ^ uint32_t(micros) << 12;
}
