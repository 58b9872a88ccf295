// What the file procedures share: finding host files, the pending I/O error and DOS dates.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/stat.h>

#include "platform/files/files.h"

// HostPath, and when no file has exactly that name, an entry of its directory whose name
// differs only in case.
std::string ExistingHostPath(const std::string &dosName);
bool EqualNoCase(const std::string &a, const std::string &b);
// Whether a name matches a DOS pattern (* and ?) without regard to case.
bool DosMatch(const std::string &name, const std::string &pattern);
std::string ParentDir(const std::string &path);

// No write permission bit at all: read-only, as the DOS attribute, whoever asks.
bool IsReadOnly(const struct stat &st);
// A descriptor for path, opened with open(2) flags, or -1 with the I/O error set: only a
// regular file (or a new one, with O_CREAT) and, for writing, not a read-only one. Nothing
// is truncated before those checks pass.
int OpenRegular(const std::string &path, int flags);
// Close's part of RewriteSafe: the complete new text takes the old file's place.
void FinishSafeRewrite(TextFile &f);
// The handle holds no file any more (its name stays assigned).
void MarkClosed(FileHandle &f);

// Keeps code unless an earlier error is still waiting for IOResult.
void SetIoError(int code);
// The I/O result for an errno: fallback when it has no code of its own.
int IoCode(int err, int fallback);
// Opening or creating path failed with err; a missing directory is "path not found".
int OpenErrorCode(int err, const std::string &path);

int32_t DosTime(time_t t);
