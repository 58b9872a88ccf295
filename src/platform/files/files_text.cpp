// Text files: lines end in CR LF when written; LF alone is accepted when read.
#include "platform/files/file_faults.h"
#include "platform/files/files.h"
#include "platform/internal/files_internal.h"

#include <cerrno>
#include <fcntl.h>

namespace {

// Implements text files over stdio streams held in a TextFile. Assign only stores the name; Reset
// and Rewrite close a stream still open, then map that name to a host path and open it, and Close,
// Eof, ReadLn, Write and WriteLn work on the stream. Failures go to SetIoError instead of being
// returned: 103 when nothing is open, 104 for reading an output file, 105 for writing an input
// file.
void OpenDescriptor(TextFile &f, const std::string &path, int flags, bool output) {
  int fd = OpenRegular(path, flags);
  if (fd < 0) return;
  f.fp = fdopen(fd, output ? "wb" : "rb");
  f.output = output;
  f.failed = false;
}

void CloseIfOpen(TextFile &f) {
  if (f.fp) Close(f);
}

} // namespace

void Assign(TextFile &f, const std::string &dosName) {
  f.name = dosName;
}

void Reset(TextFile &f) {
  CloseIfOpen(f);
  OpenDescriptor(f, ExistingHostPath(f.name), O_RDONLY, false);
}

void Rewrite(TextFile &f) {
  CloseIfOpen(f);
  OpenDescriptor(f, ExistingHostPath(f.name), O_WRONLY | O_CREAT | O_TRUNC, true);
}

void Close(TextFile &f) {
  if (!f.fp) {
    SetIoError(103);
    return;
  }
  if (!f.finalPath.empty()) {
    FinishSafeRewrite(f);
  } else if (f.output) {
    // Flushed on its own, so that the last text failing to go out is a flush's failure.
    bool ok = FaultFflush(f.fp) == 0;
    // Saved at once, because fclose may overwrite errno; a failed flush thus keeps its own cause.
    int err = errno;
    if (std::fclose(f.fp) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) SetIoError(IoCode(err, 101));
  } else {
    std::fclose(f.fp);
  }
  MarkClosed(f);
}

bool Eof(TextFile &f) {
  if (!f.fp) {
    SetIoError(103);
    return true;
  }
  if (f.output) {
    SetIoError(104);
    return true;
  }
  int c = std::getc(f.fp);
  if (c == EOF) {
    if (std::ferror(f.fp)) SetIoError(100);
    return true;
  }
  std::ungetc(c, f.fp);
  return false;
}

std::string ReadLn(TextFile &f, size_t maxLen) {
  if (!f.fp) {
    SetIoError(103);
    return "";
  }
  if (f.output) {
    SetIoError(104);
    return "";
  }
  std::string line;
  bool cut = false;
  int c;
  while ((c = std::getc(f.fp)) != EOF && c != '\n') {
    // Characters past maxLen are still consumed, so the next call starts on the next line.
    if (line.size() < maxLen)
      line.push_back(static_cast<char>(c));
    else
      cut = true;
  }
  if (c == EOF && std::ferror(f.fp)) SetIoError(100);
  // In a cut line a trailing CR is text, not part of the line end: with maxLen 3, "ab\rX" gives
  // "ab\r".
  if (!cut && !line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void Write(TextFile &f, const std::string &text) {
  if (!f.fp) {
    SetIoError(103);
    return;
  }
  if (!f.output) {
    SetIoError(105);
    return;
  }
  if (FaultFwrite(text.data(), text.size(), f.fp) != text.size()) {
    f.failed = true;
    SetIoError(IoCode(errno, 101));
  }
}

void WriteLn(TextFile &f, const std::string &text) {
  Write(f, text + "\r\n");
}
