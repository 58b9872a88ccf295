/*
 * Each wrapper first asks Fails, which advances the counter of that kind of operation and compares
 * it with the single armed fault; only when Fails declines does the real call run. The counters,
 * the fault and the watcher are shared by the whole program, so SetFileFault must come before the
 * operations it is to count.
 */
#include "platform/files/file_faults.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kOps = 5;
// In the order of FileOp, because FileOpNamed casts the index found here to the enumerator.
const char *const kOpNames[kOps] = {"open", "write", "flush", "fsync", "rename"};

long counts[kOps] = {};
int faultOp = -1;
long faultNth = 0;
int faultErrno = 0;

// Counts one operation of the kind; true, with errno set, when it is the one that fails.
bool Fails(FileOp op) {
  int k = static_cast<int>(op);
  // Counting comes before comparing: with nth 3 the third call fails and the fourth goes through
  // again, and nth 0 never matches.
  if (++counts[k] != faultNth || k != faultOp) return false;
  errno = faultErrno;
  return true;
}

std::function<void(const std::string &)> writtenWatcher;

} // namespace

bool FileOpNamed(const std::string &word, FileOp &op) {
  for (int k = 0; k < kOps; k++)
    if (word == kOpNames[k]) {
      op = static_cast<FileOp>(k);
      return true;
    }
  return false;
}

void SetFileFault(const std::string &op, long nth, int err) {
  for (long &c : counts) c = 0;
  FileOp named;
  // An unknown word gives -1, which equals no kind, so counting goes on without a failure.
  faultOp = FileOpNamed(op, named) ? static_cast<int>(named) : -1;
  faultNth = nth;
  faultErrno = err;
}

long FileOpCount(FileOp op) {
  return counts[static_cast<int>(op)];
}

int FaultOpen(const char *path, int flags, mode_t mode) {
  return Fails(FileOp::Open) ? -1 : open(path, flags, mode);
}

int FaultMkostemp(char *pattern, int flags) {
  return Fails(FileOp::Open) ? -1 : mkostemp(pattern, flags);
}

// Writing nothing cannot fail, so it is no write.
size_t FaultFwrite(const void *data, size_t n, std::FILE *fp) {
  return n > 0 && Fails(FileOp::Write) ? 0 : std::fwrite(data, 1, n, fp);
}

ssize_t FaultWrite(int fd, const void *data, size_t n) {
  return n > 0 && Fails(FileOp::Write) ? -1 : write(fd, data, n);
}

int FaultFflush(std::FILE *fp) {
  return Fails(FileOp::Flush) ? EOF : std::fflush(fp);
}

int FaultFsync(int fd) {
  return Fails(FileOp::Fsync) ? -1 : fsync(fd);
}

int FaultRename(const char *from, const char *to) {
  if (Fails(FileOp::Rename)) return -1;
  int result = rename(from, to);
  // Calling an empty std::function would throw, hence the second test.
  if (result == 0 && writtenWatcher) writtenWatcher(to);
  return result;
}

void WatchWrittenFiles(std::function<void(const std::string &path)> watcher) {
  writtenWatcher = std::move(watcher);
}
