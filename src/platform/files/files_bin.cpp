// Untyped files, read in bytes.
#include "platform/files/files.h"
#include "platform/internal/files_internal.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

void Open(BinFile &f, int flags, const char *mode) {
  // Closing first keeps a reopened variable from leaking its old stream.
  if (f.fp) Close(f);
  int fd = OpenRegular(ExistingHostPath(f.name), flags);
  if (fd >= 0) f.fp = fdopen(fd, mode);
}

} // namespace

void Assign(BinFile &f, const std::string &dosName) {
  f.name = dosName;
}
void Reset(BinFile &f) {
  Open(f, O_RDONLY, "rb");
}
void Rewrite(BinFile &f) {
  Open(f, O_WRONLY | O_CREAT | O_TRUNC, "wb");
}

void Close(BinFile &f) {
  if (!f.fp) {
    SetIoError(103);
    return;
  }
  // Buffered bytes are written here, so a full disk may show only now; the stream is gone even
  // when fclose fails, so the handle is marked closed either way.
  if (std::fclose(f.fp) != 0) SetIoError(IoCode(errno, 101));
  MarkClosed(f);
}

size_t BlockRead(BinFile &f, void *buf, size_t n) {
  if (!f.fp) {
    SetIoError(103);
    return 0;
  }
  size_t got = std::fread(buf, 1, n, f.fp);
  // A short count at end of file is no error; EBADF means the stream was opened for writing only.
  if (got < n && std::ferror(f.fp)) SetIoError(errno == EBADF ? 104 : 100);
  return got;
}

long FileSize(BinFile &f) {
  struct stat st;
  // The flush lets fstat count bytes still waiting in the stream's buffer.
  if (!f.fp || std::fflush(f.fp) != 0 || fstat(fileno(f.fp), &st) != 0) {
    SetIoError(f.fp ? 100 : 103);
    return 0;
  }
  return static_cast<long>(st.st_size);
}

void GetFTime(BinFile &f, int32_t &time) {
  struct stat st;
  if (!f.fp || fstat(fileno(f.fp), &st) != 0) {
    SetIoError(f.fp ? 100 : 103);
    time = 0;
    return;
  }
  time = DosTime(st.st_mtime);
}
