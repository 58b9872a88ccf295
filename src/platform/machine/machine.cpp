#include "platform/machine/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/file_faults.h"
#include "platform/files/files.h"
#include "platform/graph/graph.h"
#include "platform/headless/headless_backend.h"
#include "platform/internal/backend.h"
#include "platform/internal/core.h"
#include "platform/internal/files_internal.h"
#include "platform/machine/clock.h"
#include "platform/machine/log.h"
#include "platform/machine/port.h"
#include "platform/machine/printer.h"
#include "platform/machine/runtime.h"
#include "platform/machine/sound_time.h"

void Halt(int code) {
  throw HaltProgram{code};
}

// A directory reads as an empty file and a FIFO blocks until a writer comes: only a regular
// file is a script.
static bool ReadRegularFile(const std::string &path, std::string &out) {
  int fd = OpenRegular(path, O_RDONLY);
  if (fd < 0) return false;
  bool ok = true;
  out.clear();
  char buf[4096];
  while (ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

static bool ReadScript(const MachineOptions &opt, std::string &script, std::string &error) {
  if (!opt.keysText.empty() || opt.keys.empty()) {
    script = opt.keysText;
    return true;
  }
  if (opt.keys == "-") {
    std::stringstream text;
    text << std::cin.rdbuf();
    script = text.str();
    return true;
  }
  if (!ReadRegularFile(opt.keys, script)) {
    error = "cannot read the key script " + opt.keys;
    return false;
  }
  return true;
}

// What the program finds when it starts, whatever an earlier run in this process left: no
// pending I/O result, no directory-search error, the first random seed.
static void StartProgramState() {
  IOResult();
  DosError = 0;
  RandSeed = 0;
}

bool OpenMachine(const MachineOptions &opt, std::string &error, WindowFactory window) {
  MachineCore &m = Core();
  if (m.open) CloseMachine();
  m = MachineCore{};
  m.opt = opt;
  bool headless = opt.headless || !opt.keysText.empty();
  std::time_t wallAtZero = std::time(nullptr);
  if (!opt.start.empty()) ParseStart(opt.start, wallAtZero);
  StartClock(opt.clock.empty() ? headless : opt.clock == "virtual", wallAtZero, opt.maxSeconds);

  std::string script;
  if (headless && !ReadScript(opt, script, error)) return false;
  SetSettingsDir(opt.settingsDir);
  if (!OpenLog(opt.log)) {
    error = "cannot write the log " + opt.log;
    return false;
  }
  if (!OpenPort(opt.port, opt.simConversionUs, error, opt.simFault, opt.simFaultFrom)) {
    CloseLog();
    return false;
  }
  OpenPrinter(opt.printer);
  SetFileFault(opt.fileFaultOp, opt.fileFaultNth, opt.fileFaultErrno);
  m.window = !headless;
  if (headless) {
    m.backend = MakeHeadlessBackend(script, opt.snapDir, error);
  } else {
    std::string why = "this build has no window";
    if (window) m.backend = window(opt, why);
    if (!m.backend)
      error =
          "no window can be opened (" + why + "); run it headless: ionvista --headless --keys FILE";
  }
  if (!m.backend) {
    ClosePrinter();
    ClosePort();
    CloseLog();
    return false;
  }
  StartProgramState();
  m.open = true;
  return true;
}

void CloseMachine() {
  MachineCore &m = Core();
  if (!m.open) return;
  if (!m.opt.snapDir.empty()) WritePng(m.opt.snapDir + "/final.png");
  if (m.backend) m.backend->Tone(0);
  m.backend.reset();
  ClosePrinter();
  ClosePort();
  CloseLog();
  m.open = false;
}

void MaybePresent() {
  MachineCore &m = Core();
  // Without a window there is nothing to show and no desktop to answer: the clock is not
  // even read, since this is called at every wait of a scan.
  if (!m.backend || !m.window) return;
  int64_t now = RealMicros();
  if (now - m.lastPresent < kFrameMicros) return;
  m.lastPresent = now;
  m.backend->Pump();
  if (TakeFrameChanged()) m.backend->Present();
}

void PresentNow() {
  MachineCore &m = Core();
  if (!m.backend || !TakeFrameChanged()) return;
  m.lastPresent = RealMicros();
  m.backend->Present();
}
