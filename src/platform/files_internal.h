// What the file procedures share: finding host files, the pending I/O error and DOS dates.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// HostPath, and when no file has exactly that name, an entry of its directory whose name
// differs only in case.
std::string ExistingHostPath(const std::string &dosName);
bool EqualNoCase(const std::string &a, const std::string &b);

// Keeps code unless an earlier error is still waiting for IOResult.
void SetIoError(int code);
// The I/O result for an errno: fallback when it has no code of its own.
int IoCode(int err, int fallback);
// Opening or creating path failed with err; a missing directory is "path not found".
int OpenErrorCode(int err, const std::string &path);

int32_t DosTime(time_t t);
