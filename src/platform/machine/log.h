// The event log (--log): one line per tone, port access and printer write, stamped with
// the clock in milliseconds.
#pragma once
#include <string>

bool LogActive();
void LogEvent(const std::string &event);
// Reads are logged through here so that a run of identical reads becomes one line.
void LogRead(const std::string &event);

// path empty: no log. Every line is flushed at once, so that a test can read it mid-run.
bool OpenLog(const std::string &path);
void CloseLog();
