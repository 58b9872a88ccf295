/*
 * Sends print bytes to a device or a capture file. The target is opened at the first write, so a
 * run that prints nothing creates no file, and the descriptor is then reused until the close.
 */
#include "platform/machine/printer.h"

#include "platform/files/file_faults.h"
#include "platform/machine/log.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string printerPath;
int printerFd = -1;

bool Exists(const char *path) {
  struct stat st;
  return stat(path, &st) == 0;
}

std::string DefaultPrinter() {
  if (Exists("/dev/usb/lp0")) return "/dev/usb/lp0";
  if (Exists("/dev/lp0")) return "/dev/lp0";
  return "LPT1.PRN";
}

// A device is written as it is; a capture file is appended to, so no print is lost.
bool OpenLazily() {
  if (printerFd >= 0) return true;
  if (printerPath.empty()) printerPath = DefaultPrinter();
  struct stat st;
  // A missing path is not a device, so it is created as a capture file.
  bool device = stat(printerPath.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
  int flags = O_WRONLY | O_CLOEXEC | (device ? 0 : O_CREAT | O_APPEND);
  printerFd = FaultOpen(printerPath.c_str(), flags, 0666);
  // A failed open leaves -1, so the next write tries again.
  return printerFd >= 0;
}

} // namespace

void OpenPrinter(const std::string &path) {
  ClosePrinter();
  printerPath = path;
}

void ClosePrinter() {
  if (printerFd >= 0) close(printerFd);
  printerFd = -1;
  printerPath.clear();
}

int LptWrite(const uint8_t *bytes, size_t n) {
  LogEvent("lpt " + std::to_string(n));
  // 5 reports a failed open, 101 a failed write.
  if (!OpenLazily()) return 5;
  size_t done = 0;
  while (done < n) {
    ssize_t written = FaultWrite(printerFd, bytes + done, n - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return 101;
    // A write may take fewer bytes than asked, so the loop continues with the rest.
    done += static_cast<size_t>(written);
  }
  return 0;
}
