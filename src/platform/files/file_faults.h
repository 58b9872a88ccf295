// A test switch of the file layer: the Nth operation of one kind on a file being written (or
// on the printer channel) fails with a chosen errno, returning what the real call returns on
// that failure, so that the program's own error handling runs. The layer calls these instead
// of the raw calls; without a fault they are the raw calls.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/types.h>

enum class FileOp { Open, Write, Flush, Fsync, Rename };

// The operation a word names: "open", "write", "flush", "fsync" or "rename"; false for any
// other word.
bool FileOpNamed(const std::string &word, FileOp &op);
// op: one FileOpNamed takes; any other op or nth 0 fails nothing.
// Every count starts again from zero.
void SetFileFault(const std::string &op, long nth, int err);
// How many operations of a kind were done since the counts started.
long FileOpCount(FileOp op);

// A test's look at the files written: watcher is called with the name of each file that a
// safe rewrite has just put in place (an empty one stops it).
void WatchWrittenFiles(std::function<void(const std::string &path)> watcher);

// open(2) of a file for writing or creating.
int FaultOpen(const char *path, int flags, mode_t mode);
// mkostemp(3), which creates a file: an open.
int FaultMkostemp(char *pattern, int flags);
size_t FaultFwrite(const void *data, size_t n, std::FILE *fp);
ssize_t FaultWrite(int fd, const void *data, size_t n);
int FaultFflush(std::FILE *fp);
int FaultFsync(int fd);
int FaultRename(const char *from, const char *to);
