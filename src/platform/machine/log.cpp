/*
 * Writes time-stamped lines to one log file and folds consecutive identical reads into a single
 * counted line. A run of reads is held in memory until a different read, another event or the
 * close writes it out, which keeps the lines in order.
 */
#include "platform/machine/log.h"

#include "platform/machine/sound_time.h"

#include <cinttypes>
#include <cstdio>

namespace {

std::FILE *logFile = nullptr;

// The run of identical reads not yet written out.
std::string runEvent;
int64_t runStart = 0;
long runCount = 0;

void WriteLine(int64_t micros, const std::string &event) {
  // 1234567 µs prints as "1234.567".
  std::fprintf(logFile, "%" PRId64 ".%03" PRId64 " %s\n", micros / 1000, micros % 1000,
               event.c_str());
  std::fflush(logFile);
}

void WriteRun() {
  if (runCount == 0) return;
  std::string line = runEvent;
  if (runCount > 1) line += " x" + std::to_string(runCount);
  WriteLine(runStart, line);
  runCount = 0;
}

} // namespace

bool LogActive() {
  return logFile != nullptr;
}

void LogEvent(const std::string &event) {
  if (!logFile) return;
  WriteRun();
  WriteLine(ClockMicros(), event);
}

void LogRead(const std::string &event) {
  if (!logFile) return;
  if (runCount > 0 && event == runEvent) {
    ++runCount;
    return;
  }
  WriteRun();
  runEvent = event;
  // A folded line carries the time of its first read.
  runStart = ClockMicros();
  runCount = 1;
}

bool OpenLog(const std::string &path) {
  CloseLog();
  if (path.empty()) return true;
  logFile = std::fopen(path.c_str(), "w");
  return logFile != nullptr;
}

void CloseLog() {
  if (!logFile) return;
  // The pending run has to go out while the file is still open.
  WriteRun();
  std::fclose(logFile);
  logFile = nullptr;
}
