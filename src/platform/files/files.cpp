#include "platform/files/files.h"

#include "platform/files/file_faults.h"
#include "platform/internal/files_internal.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int ioError = 0;

// The user's home is HOME, or the password database's entry when HOME is unset (a service, a
// cron job); only without either do the settings go under the working directory.
std::string DefaultSettingsDir() {
  const char *home = std::getenv("HOME");
  if (!home || !*home) {
    const passwd *pw = getpwuid(getuid());
    home = pw && pw->pw_dir && *pw->pw_dir ? pw->pw_dir : ".";
  }
  return std::string(home) + "/.config/ionvista";
}

std::string &SettingsDirValue() {
  static std::string dir = DefaultSettingsDir();
  return dir;
}

bool &SettingsDirNew() {
  static bool isNew = false;
  return isNew;
}

bool &SettingsDirDefault() {
  static bool isDefault = true;
  return isDefault;
}

bool IsDirectory(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Of several names that differ only in case the first in byte order wins, so that the
// choice does not depend on the directory's order.
std::string FindNoCase(const std::string &path) {
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) == 0) return path;
  size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR *dir = base.empty() ? nullptr : opendir(ParentDir(path).c_str());
  if (!dir) return path;
  std::string found;
  while (const dirent *entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (EqualNoCase(name, base) && (found.empty() || name < found)) found = name;
  }
  closedir(dir);
  if (found.empty()) return path;
  return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

// Regular files only, so that a FIFO cannot block and a device cannot feed bytes without end.
bool MayOpen(const struct stat &st, bool writing) {
  return S_ISREG(st.st_mode) && !(writing && IsReadOnly(st));
}

} // namespace

std::string ParentDir(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsReadOnly(const struct stat &st) {
  return (st.st_mode & 0222) == 0;
}

// Checked before opening, so that a device is not even opened, and again on the descriptor,
// in case the name changed in between; O_NONBLOCK keeps that open from waiting on a FIFO.
int OpenRegular(const std::string &path, int flags) {
  bool writing = (flags & O_ACCMODE) != O_RDONLY;
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !MayOpen(st, writing)) {
    SetIoError(5);
    return -1;
  }
  int how = (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC;
  int fd = writing ? FaultOpen(path.c_str(), how, 0666) : open(path.c_str(), how, 0666);
  if (fd < 0) {
    SetIoError(OpenErrorCode(errno, path));
    return -1;
  }
  if (fstat(fd, &st) != 0 || !MayOpen(st, writing)) {
    close(fd);
    SetIoError(5);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if ((flags & O_TRUNC) && ftruncate(fd, 0) != 0) {
    SetIoError(IoCode(errno, 5));
    close(fd);
    return -1;
  }
  return fd;
}

bool EqualNoCase(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x < 128 && y < 128 ? std::tolower(x) != std::tolower(y) : x != y) return false;
  }
  return true;
}

// DOS separates directories with backslashes.
static std::string UnixSlashes(std::string name) {
  for (char &c : name)
    if (c == '\\') c = '/';
  return name;
}

std::string HostPath(const std::string &dosName) {
  const std::string name = UnixSlashes(dosName), prefix = UnixSlashes(SettingsDirName);
  if (name.size() >= prefix.size() && EqualNoCase(name.substr(0, prefix.size()), prefix))
    return SettingsDir() + "/" + name.substr(prefix.size());
  return name;
}

bool IsLocalName(const std::string &dosName) {
  return !dosName.empty() && dosName != "." && dosName != ".." &&
         dosName.find_first_of("/\\") == std::string::npos;
}

std::string ExistingHostPath(const std::string &dosName) {
  return FindNoCase(HostPath(dosName));
}

void SetSettingsDir(const std::string &dir) {
  std::string value = dir.empty() ? DefaultSettingsDir() : dir;
  while (value.size() > 1 && value.back() == '/') value.pop_back();
  SettingsDirValue() = value;
  struct stat st;
  SettingsDirDefault() = dir.empty();
  SettingsDirNew() = dir.empty() && lstat(value.c_str(), &st) != 0;
}

bool SettingsDirIsDefault() {
  return SettingsDirDefault();
}

bool SettingsDirIsNew() {
  return SettingsDirNew();
}

// A home that does not exist is one a service user has on purpose (Debian's /nonexistent):
// it stays so.
int MakeSettingsDir() {
  const std::string &dir = SettingsDir();
  const std::string config = ParentDir(dir);
  struct stat home;
  if (stat(ParentDir(config).c_str(), &home) != 0) return errno;
  if (!S_ISDIR(home.st_mode)) return ENOTDIR;
  for (const std::string &step : {config, dir})
    if (!IsDirectory(step) && ::mkdir(step.c_str(), 0755) != 0 && errno != EEXIST) return errno;
  return IsDirectory(dir) ? 0 : ENOTDIR;
}

// Where the build puts the shipped files: relative to the installed program, in the source
// tree (so that a build finds its own before an older installed copy), and installed.
#ifndef IONVISTA_DATA_FROM_BIN
#define IONVISTA_DATA_FROM_BIN "../share/ionvista"
#endif
#ifndef IONVISTA_DATADIR
#define IONVISTA_DATADIR ""
#endif
#ifndef IONVISTA_SOURCE_DATA
#define IONVISTA_SOURCE_DATA ""
#endif

std::string ShippedDataDir() {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  const std::string beside =
      n > 0 ? ParentDir(std::string(exe, size_t(n))) + "/" IONVISTA_DATA_FROM_BIN : "";
  for (const std::string &dir :
       {beside, std::string(IONVISTA_SOURCE_DATA), std::string(IONVISTA_DATADIR)}) {
    struct stat st;
    if (!dir.empty() && stat((dir + "/tipofday.ini").c_str(), &st) == 0 && S_ISREG(st.st_mode))
      return dir;
  }
  return "";
}

const std::string &SettingsDir() {
  return SettingsDirValue();
}

int IOResult() {
  int code = ioError;
  ioError = 0;
  return code;
}

void SetIoError(int code) {
  if (ioError == 0) ioError = code;
}

int IoCode(int err, int fallback) {
  switch (err) {
  case ENOENT: return 2;
  case ENOTDIR: return 3;
  case EACCES:
  case EPERM:
  case EISDIR:
  case EROFS: return 5;
  case ENOSPC:
  case EFBIG:
  case EDQUOT: return 101;
  default: return fallback;
  }
}

int OpenErrorCode(int err, const std::string &path) {
  if (err == ENOENT && !IsDirectory(ParentDir(path))) return 3;
  return IoCode(err, 5);
}

int32_t DosTime(time_t t) {
  tm local{};
  localtime_r(&t, &local);
  DateTime dt{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
              local.tm_hour,        local.tm_min,     local.tm_sec};
  if (dt.Year < 1980) dt = {1980, 1, 1, 0, 0, 0};
  if (dt.Year > 2107) dt = {2107, 12, 31, 23, 59, 58};
  return PackTime(dt);
}

int32_t PackTime(const DateTime &dt) {
  uint32_t packed = uint32_t(dt.Year - 1980) << 25 | uint32_t(dt.Month & 0x0F) << 21 |
                    uint32_t(dt.Day & 0x1F) << 16 | uint32_t(dt.Hour & 0x1F) << 11 |
                    uint32_t(dt.Min & 0x3F) << 5 | uint32_t(dt.Sec / 2 & 0x1F);
  return static_cast<int32_t>(packed);
}

void UnpackTime(int32_t time, DateTime &dt) {
  uint32_t t = static_cast<uint32_t>(time);
  dt.Year = 1980 + int(t >> 25);
  dt.Month = int(t >> 21 & 0x0F);
  dt.Day = int(t >> 16 & 0x1F);
  dt.Hour = int(t >> 11 & 0x1F);
  dt.Min = int(t >> 5 & 0x3F);
  dt.Sec = int(t & 0x1F) * 2;
}

void GetFTime(TextFile &f, int32_t &time) {
  struct stat st;
  bool ok = f.fp ? fstat(fileno(f.fp), &st) == 0 : stat(ExistingHostPath(f.name).c_str(), &st) == 0;
  if (!ok) {
    SetIoError(f.fp ? 100 : IoCode(errno, 2));
    time = 0;
    return;
  }
  time = DosTime(st.st_mtime);
}

bool Erase(const std::string &dosName) {
  std::string path = ExistingHostPath(dosName);
  struct stat st;
  bool readOnly = lstat(path.c_str(), &st) == 0 && IsReadOnly(st);
  if (IsDirectory(path) || readOnly) {
    SetIoError(5);
    return false;
  }
  if (unlink(path.c_str()) != 0) {
    SetIoError(OpenErrorCode(errno, path));
    return false;
  }
  return true;
}

bool FileExists(const std::string &dosName) {
  std::string path = ExistingHostPath(dosName);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}
