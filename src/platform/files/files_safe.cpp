// The safe rewrite: the new text is written where no name shows it, and takes the old
// file's place in one rename only when all of it is on the disk.
#include "platform/files/file_faults.h"
#include "platform/files/files.h"
#include "platform/internal/files_internal.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/sendfile.h>
#include <unistd.h>
#include <vector>

namespace {

const char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t kRandomChars = 6; // as many as mkstemp puts in place of its XXXXXX

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// A symbolic link stays in place: the file it points to is the one replaced.
std::string LinkTarget(const std::string &path) {
  char *real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string target = real;
  std::free(real);
  return target;
}

std::string BaseName(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".NAME." in the directory of path: what every temporary of a save of path begins with.
std::string TempPrefix(const std::string &path) {
  size_t slash = path.rfind('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, base) + "." + path.substr(base) + ".";
}

bool IsNameChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

// Whether entry is named as a temporary of a save, ".NAME.XXXXXX", and then NAME in base.
bool IsTemporary(const std::string &entry, std::string &base) {
  if (entry.size() < kRandomChars + 3 || entry[0] != '.') return false;
  const size_t dot = entry.size() - kRandomChars - 1;
  if (entry[dot] != '.') return false;
  for (size_t i = dot + 1; i < entry.size(); i++)
    if (!IsNameChar(entry[i])) return false;
  base = entry.substr(1, dot - 1);
  return true;
}

// Removes the regular files of directory dir that are named as temporaries of a save of a
// file whose name passes ofFile.
void RemoveTemporaries(const std::string &dir,
                       const std::function<bool(const std::string &)> &ofFile) {
  DIR *d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  std::string base;
  struct stat st;
  while (const dirent *entry = readdir(d))
    if (IsTemporary(entry->d_name, base) && ofFile(base) &&
        fstatat(dirfd(d), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      unlinkat(dirfd(d), entry->d_name, 0);
  closedir(d);
}

// A save that was killed leaves its named temporary; the next save of that file removes it.
void RemoveLeftovers(const std::string &path) {
  const std::string own = BaseName(path);
  RemoveTemporaries(ParentDir(path), [&](const std::string &base) { return base == own; });
}

// A file system that cannot sync a directory says EINVAL: the rename then stands as it is.
int SyncDir(const std::string &path) {
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int result = FaultFsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  return result;
}

int NamedTemporary(const std::string &path, std::string &temp) {
  std::string pattern = TempPrefix(path) + std::string(kRandomChars, 'X');
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = FaultMkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) temp = name.data();
  return fd;
}

// Without /proc the unnamed file cannot be linked: its bytes go to a named temporary.
bool CopyToNamed(int from, const std::string &path, std::string &temp, int &err) {
  struct stat st;
  int to = fstat(from, &st) == 0 ? NamedTemporary(path, temp) : -1;
  if (to < 0) {
    err = errno;
    return false;
  }
  off_t offset = 0;
  ssize_t sent;
  while ((sent = sendfile(to, from, &offset, 1 << 20)) > 0) {
  }
  bool ok = sent == 0 && fchmod(to, st.st_mode & 07777) == 0 && FaultFsync(to) == 0;
  if (!ok) err = errno;
  if (close(to) != 0 && ok) {
    ok = false;
    err = errno;
  }
  return ok;
}

// Gives the unnamed file a temporary name beside its target.
bool NameUnnamed(int fd, const std::string &path, std::string &temp, int &err) {
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  // Not the program's Random: a save must not change the sequence a measurement draws.
  std::minstd_rand random(static_cast<unsigned>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^ getpid()));
  for (int attempt = 0; attempt < 100; attempt++) {
    std::string name = TempPrefix(path);
    for (size_t i = 0; i < kRandomChars; i++)
      name += kNameChars[random() % (sizeof kNameChars - 1)];
    if (linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temp = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  return CopyToNamed(fd, path, temp, err);
}

} // namespace

void RewriteSafe(TextFile &f) {
  if (f.fp) Close(f);
  std::string path = LinkTarget(ExistingHostPath(f.name));
  struct stat old;
  bool exists = stat(path.c_str(), &old) == 0;
  if (exists && (!S_ISREG(old.st_mode) || IsReadOnly(old) || access(path.c_str(), W_OK) != 0)) {
    SetIoError(5);
    return;
  }
  mode_t mode = exists ? old.st_mode & 07777 : NewFileMode();
  std::string temp;
  int fd = FaultOpen(ParentDir(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
    fd = NamedTemporary(path, temp);
  if (fd < 0) {
    SetIoError(OpenErrorCode(errno, path));
    return;
  }
  fchmod(fd, mode);
  f.fp = fdopen(fd, "wb");
  f.output = true;
  f.failed = false;
  f.tempPath = temp;
  f.finalPath = path;
}

// The temporary is removed whenever the new text did not all reach the disk.
void FinishSafeRewrite(TextFile &f) {
  bool ok = !f.failed && FaultFflush(f.fp) == 0 && FaultFsync(fileno(f.fp)) == 0;
  int err = errno;
  if (ok && f.tempPath.empty()) ok = NameUnnamed(fileno(f.fp), f.finalPath, f.tempPath, err);
  if (std::fclose(f.fp) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && FaultRename(f.tempPath.c_str(), f.finalPath.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    if (!f.tempPath.empty()) unlink(f.tempPath.c_str());
    SetIoError(f.failed ? 101 : IoCode(err, 101));
    return;
  }
  // Without the directory's sync a power cut could still take the rename back.
  if (int failed = SyncDir(ParentDir(f.finalPath))) SetIoError(IoCode(failed, 101));
  RemoveLeftovers(f.finalPath);
}

void RemoveKilledSaves(const std::string &pattern) {
  const size_t slash = pattern.find_last_of("\\/");
  const std::string dirPart = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  const std::string namePart = pattern.substr(dirPart.size());
  RemoveTemporaries(HostPath(dirPart),
                    [&](const std::string &base) { return DosMatch(base, namePart); });
}
