// A file variable's lifetime: it closes itself when it goes, and a move hands it on.
#include "platform/files/files.h"
#include "platform/internal/files_internal.h"

#include <unistd.h>
#include <utility>

namespace {

// Sets no I/O result, for nobody is left to read it. The new text of an unfinished safe
// rewrite goes with its unnamed file, or is removed when it had to be named.
void Discard(FileHandle &f) {
  if (!f.fp) return;
  std::fclose(f.fp);
  if (!f.finalPath.empty() && !f.tempPath.empty()) unlink(f.tempPath.c_str());
  MarkClosed(f);
}

} // namespace

void MarkClosed(FileHandle &f) {
  f.fp = nullptr;
  f.output = false;
  f.failed = false;
  f.tempPath.clear();
  f.finalPath.clear();
}

FileHandle::FileHandle(FileHandle &&other) noexcept {
  *this = std::move(other);
}

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept {
  if (this == &other) return *this;
  Discard(*this);
  name = std::move(other.name);
  fp = other.fp;
  output = other.output;
  finalPath = std::move(other.finalPath);
  tempPath = std::move(other.tempPath);
  failed = other.failed;
  MarkClosed(other);
  return *this;
}

FileHandle::~FileHandle() {
  Discard(*this);
}
