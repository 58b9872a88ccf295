#include "platform/machine/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/graph/graph.h"
#include "platform/machine/clock.h"

namespace {
// More shots than this within one second mean something is wrong with the directory.
constexpr int kMaxShotsPerSecond = 1000;

std::string Failed(const std::string &name, int err) {
  std::fprintf(stderr, "ionvista: cannot save the screen as %s%s%s\n", name.c_str(),
               err ? ": " : "", err ? std::strerror(err) : "");
  return "";
}

// The screen as PNG bytes, made in memory: the file is then written by us alone, so that a
// full disk is one error of ours, reported once, and never a message of the PNG library.
bool PngBytes(std::string &bytes) {
  int mem = memfd_create("ionvista-screen", MFD_CLOEXEC);
  if (mem < 0) return false;
  bool ok = WritePng("/proc/self/fd/" + std::to_string(mem)) && lseek(mem, 0, SEEK_SET) == 0;
  char buf[65536];
  for (ssize_t n; ok && (n = read(mem, buf, sizeof buf)) != 0;) {
    if (n < 0)
      ok = false;
    else
      bytes.append(buf, size_t(n));
  }
  close(mem);
  return ok;
}

bool WriteAll(int fd, const std::string &bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}
} // namespace

std::string ScreenshotName(std::time_t t, int n) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string name = std::string("ionvista-") + stamp;
  if (n > 1) name += "-" + std::to_string(n);
  return name + ".png";
}

std::string SaveScreenshot() {
  int micros;
  std::time_t t = CalendarNow(micros);
  std::string bytes;
  if (!PngBytes(bytes)) return Failed(ScreenshotName(t, 1), errno);
  for (int n = 1; n <= kMaxShotsPerSecond; n++) {
    std::string name = ScreenshotName(t, n);
    // O_EXCL: an earlier shot of this second, or any other file, is never overwritten.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return Failed(name, errno);
    bool ok = WriteAll(fd, bytes);
    int err = errno;
    if (close(fd) != 0 && ok) ok = false, err = errno;
    if (ok) return name;
    unlink(name.c_str());
    return Failed(name, err);
  }
  return Failed(ScreenshotName(t, kMaxShotsPerSecond + 1), EEXIST);
}
