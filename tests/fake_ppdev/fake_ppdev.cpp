// The kernel's parallel-port driver for one device path, preloaded into the program under
// test: open, ioctl and close of that path are answered from the simulated board's model,
// everything else goes on to the C library. It is steered by the environment:
//   IONVISTA_FAKE_PORT            the device path (default /dev/ionvista-test-port)
//   IONVISTA_FAKE_PORT_RECORD     a file that gets one line per call (a run of identical
//                                 lines as one, ending in xCOUNT)
//   IONVISTA_FAKE_PORT_CONVERSION the board's conversion time in microseconds (100)
//   IONVISTA_FAKE_PORT_MODE       how the port behaves: empty for a sound board, no-answer
//                                 (nothing on the port), open-eacces, claim-ebusy, or eio:N
//                                 (every ioctl fails with EIO from conversion N on)
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/ioctl.h>
#include <linux/ppdev.h>
#include <string>
#include <unistd.h>

#include "platform/machine/sim_board.h"

namespace {

template <typename F> F Real(const char *name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char *, int, ...);
using IoctlFn = int (*)(int, unsigned long, ...);
using CloseFn = int (*)(int);

struct Port {
  bool configured = false;
  std::string path = "/dev/ionvista-test-port";
  std::string mode;
  long eioFrom = 0; // 0: no EIO
  int conversionUs = 100;
  std::FILE *record = nullptr;
  std::string run; // the record's line not yet written, and how often it came
  long runCount = 0;
  int fd = -1;
  bool claimed = false;
};
Port port;

const char *Env(const char *name) {
  const char *value = std::getenv(name);
  return value ? value : "";
}

void Configure() {
  if (port.configured) return;
  port.configured = true;
  if (*Env("IONVISTA_FAKE_PORT")) port.path = Env("IONVISTA_FAKE_PORT");
  port.mode = Env("IONVISTA_FAKE_PORT_MODE");
  if (port.mode.starts_with("eio:")) port.eioFrom = std::atol(port.mode.c_str() + 4);
  if (*Env("IONVISTA_FAKE_PORT_CONVERSION"))
    port.conversionUs = std::atoi(Env("IONVISTA_FAKE_PORT_CONVERSION"));
  if (*Env("IONVISTA_FAKE_PORT_RECORD"))
    port.record = std::fopen(Env("IONVISTA_FAKE_PORT_RECORD"), "we");
}

void WriteRun() {
  if (!port.record || port.runCount == 0) return;
  if (port.runCount > 1)
    std::fprintf(port.record, "%s x%ld\n", port.run.c_str(), port.runCount);
  else
    std::fprintf(port.record, "%s\n", port.run.c_str());
  std::fflush(port.record);
  port.runCount = 0;
}

void Record(const std::string &line) {
  if (port.runCount > 0 && line == port.run) {
    ++port.runCount;
    return;
  }
  WriteRun();
  port.run = line;
  port.runCount = 1;
}

// Writes what is still held back when the program ends without closing the port.
struct FlushAtExit {
  ~FlushAtExit() { WriteRun(); }
} flushAtExit;

std::string Hex(unsigned byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", byte);
  return text;
}

int Fail(const std::string &call, int err) {
  Record(call + " " + strerrorname_np(err));
  errno = err;
  return -1;
}

SimFault BoardFault() {
  return port.mode == "no-answer" ? SimFault::NoAnswer : SimFault::None;
}

int OpenPort(int flags) {
  if (port.mode == "open-eacces") return Fail("open " + port.path, EACCES);
  if (port.fd >= 0) return Fail("open " + port.path, EBUSY);
  // A descriptor of its own, so that close and the descriptor's number behave as a real one.
  port.fd = Real<OpenFn>("open")("/dev/null", O_RDWR | (flags & O_CLOEXEC));
  if (port.fd < 0) return Fail("open " + port.path, errno);
  port.claimed = false;
  // No board: nothing answers from the open on, before any conversion too.
  SimBoardReset(port.conversionUs, BoardFault(), 0);
  Record("open " + port.path);
  return port.fd;
}

int PortIoctl(unsigned long request, unsigned char *byte) {
  const char *name = request == PPCLAIM      ? "PPCLAIM"
                     : request == PPRELEASE  ? "PPRELEASE"
                     : request == PPWDATA    ? "PPWDATA"
                     : request == PPWCONTROL ? "PPWCONTROL"
                     : request == PPRSTATUS  ? "PPRSTATUS"
                                             : nullptr;
  if (!name) return Fail("ioctl " + Hex(static_cast<unsigned>(request)), ENOTTY);
  if (port.eioFrom > 0 && SimBoardConversions() >= port.eioFrom) return Fail(name, EIO);
  if (request == PPCLAIM) {
    if (port.mode == "claim-ebusy") return Fail(name, EBUSY);
    port.claimed = true;
    Record(name);
    return 0;
  }
  if (!port.claimed) return Fail(name, EINVAL);
  if (request == PPRELEASE) {
    port.claimed = false;
    Record(name);
    return 0;
  }
  if (!byte) return Fail(name, EFAULT);
  if (request == PPWDATA) SimBoardWriteData(*byte);
  if (request == PPWCONTROL) SimBoardWriteControl(*byte);
  if (request == PPRSTATUS) *byte = SimBoardStatus();
  Record(std::string(name) + " " + Hex(*byte));
  return 0;
}

int OpenAny(const char *name, const char *path, int flags, va_list args) {
  mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
  Configure();
  if (path && port.path == path) return OpenPort(flags);
  return Real<OpenFn>(name)(path, flags, mode);
}

} // namespace

// The board's model keeps its time by the program's own clock, which the program exports.
int64_t ClockMicros() {
  static auto clock = reinterpret_cast<int64_t (*)()>(dlsym(RTLD_DEFAULT, "_Z11ClockMicrosv"));
  if (!clock) {
    std::fputs("fake_ppdev: the program exports no ClockMicros()\n", stderr);
    std::abort();
  }
  return clock();
}

extern "C" {

__attribute__((visibility("default"))) int open(const char *path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  int fd = OpenAny("open", path, flags, args);
  va_end(args);
  return fd;
}

__attribute__((visibility("default"))) int open64(const char *path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  int fd = OpenAny("open64", path, flags, args);
  va_end(args);
  return fd;
}

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void *arg = va_arg(args, void *);
  va_end(args);
  if (fd >= 0 && fd == port.fd) return PortIoctl(request, static_cast<unsigned char *>(arg));
  return Real<IoctlFn>("ioctl")(fd, request, arg);
}

__attribute__((visibility("default"))) int close(int fd) {
  if (fd >= 0 && fd == port.fd) {
    Record("close");
    WriteRun();
    port.fd = -1;
    port.claimed = false;
  }
  return Real<CloseFn>("close")(fd);
}
}
