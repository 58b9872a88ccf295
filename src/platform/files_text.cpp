// Text files: lines end in CR LF when written; LF alone is accepted when read.
#include "platform/files.h"
#include "platform/files_internal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Implements text files over stdio streams, with a plain and a safe way to write. Reset, Rewrite
// and Append open the named file itself, while RewriteSafe writes to a temporary file beside it
// that Close moves over the target once the text is on disk. The temporary and final paths in the
// TextFile carry that choice from RewriteSafe to Close. Errors are handed to SetIoError, so
// callers learn of them from the pending result and not from a return value.
bool OpenDescriptor(TextFile &f, const std::string &path, int flags, bool output) {
  int fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) {
    SetIoError(OpenErrorCode(errno, path));
    return false;
  }
  struct stat st;
  // Opening a directory read-only succeeds on POSIX systems, so it has to be turned away here.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    SetIoError(5);
    return false;
  }
  f.fp = fdopen(fd, output ? "wb" : "rb");
  f.output = output;
  f.failed = false;
  return true;
}

void CloseIfOpen(TextFile &f) {
  if (f.fp) Close(f);
}

mode_t NewFileMode() {
  // The mask can only be read by setting it, hence the second call to put it back. A mask of 022
  // gives 0644.
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A symbolic link stays in place: the file it points to is the one replaced.
std::string LinkTarget(const std::string &path) {
  char *real = realpath(path.c_str(), nullptr);
  // A path that does not resolve, such as that of a file yet to be created, is used as it stands.
  if (!real) return path;
  std::string target = real;
  std::free(real);
  return target;
}

// The temporary file is removed whenever the new text did not all reach the disk.
void FinishSafeRewrite(TextFile &f) {
  // The order matters: fflush moves the text from the stdio buffer to the descriptor, and only
  // then can fsync force it to disk. An earlier failed write skips both.
  bool ok = !f.failed && std::fflush(f.fp) == 0 && fsync(fileno(f.fp)) == 0;
  int err = errno;
  if (std::fclose(f.fp) != 0 && ok) {
    ok = false;
    err = errno;
  }
  // Renaming replaces the target in one step, so the old text stays whole until the new one is
  // complete.
  if (ok && rename(f.tempPath.c_str(), f.finalPath.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(f.tempPath.c_str());
    // After a failed Write, errno no longer belongs to that failure, so the general write code is
    // used.
    SetIoError(f.failed ? 101 : IoCode(err, 101));
  }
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

void Append(TextFile &f) {
  CloseIfOpen(f);
  // Without O_CREAT a missing file is an error, not a new empty file.
  OpenDescriptor(f, ExistingHostPath(f.name), O_WRONLY | O_APPEND, true);
}

void RewriteSafe(TextFile &f) {
  CloseIfOpen(f);
  std::string path = LinkTarget(ExistingHostPath(f.name));
  struct stat old;
  bool exists = stat(path.c_str(), &old) == 0;
  // Renaming needs write permission on the directory only, so a read-only target must be refused
  // explicitly.
  if (exists && (S_ISDIR(old.st_mode) || access(path.c_str(), W_OK) != 0)) {
    SetIoError(5);
    return;
  }
  size_t slash = path.rfind('/');
  // The temporary file shares the target's directory because rename cannot cross file systems:
  // "a/b.txt" gives "a/.b.txt." plus six generated characters.
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string temp = dir + "." + path.substr(dir.size()) + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    SetIoError(OpenErrorCode(errno, path));
    return;
  }
  // mkstemp creates the file for its owner alone; it takes over the old file's permissions, or
  // those a newly created file would get.
  fchmod(fd, exists ? old.st_mode & 07777 : NewFileMode());
  f.fp = fdopen(fd, "wb");
  f.output = true;
  f.failed = false;
  f.tempPath = name.data();
  f.finalPath = path;
}

void Close(TextFile &f) {
  if (!f.fp) {
    SetIoError(103);
    return;
  }
  if (!f.tempPath.empty()) {
    FinishSafeRewrite(f);
  } else if (std::fclose(f.fp) != 0 && f.output) {
    SetIoError(IoCode(errno, 101));
  }
  f.fp = nullptr;
  f.output = false;
  f.failed = false;
  // Left set, these paths would make the next Close treat an ordinary file as a safe rewrite.
  f.tempPath.clear();
  f.finalPath.clear();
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
  // The character is pushed back, so testing for the end takes nothing from the next ReadLn.
  std::ungetc(c, f.fp);
  return false;
}

std::string ReadLn(TextFile &f) {
  if (!f.fp) {
    SetIoError(103);
    return "";
  }
  if (f.output) {
    SetIoError(104);
    return "";
  }
  std::string line;
  int c;
  while ((c = std::getc(f.fp)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
  if (c == EOF && std::ferror(f.fp)) SetIoError(100);
  if (!line.empty() && line.back() == '\r') line.pop_back();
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
  if (std::fwrite(text.data(), 1, text.size(), f.fp) != text.size()) {
    f.failed = true;
    SetIoError(IoCode(errno, 101));
  }
}

void WriteLn(TextFile &f, const std::string &text) {
  Write(f, text + "\r\n");
}
