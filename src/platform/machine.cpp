/*
 * Brings the machine up, shows its frames while it runs and takes it down again. OpenMachine
 * starts from a fresh MachineCore, reads the script of a headless run, then opens the log, the
 * port, the printer and the backend in that order, closing the earlier ones when a later one
 * fails. The open flag is set only at the end, and CloseMachine relies on it to know whether there
 * is anything to close.
 */
#include "platform/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/core.h"
#include "platform/files.h"
#include "platform/files_internal.h"
#include "platform/graph.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/port.h"
#include "platform/printer.h"
#include "platform/runtime.h"

MachineCore &Core() {
  static MachineCore core;
  return core;
}

const MachineOptions &RunOptions() {
  return Core().opt;
}

void Halt(int code) {
  throw HaltProgram{code};
}

// A directory reads as an empty file and a FIFO blocks until a writer comes: only a regular
// file is a script. The I/O result it leaves is cleared, so that the program starts with none.
static bool ReadRegularFile(const std::string &path, std::string &out) {
  int fd = OpenRegular(path, O_RDONLY);
  IOResult();
  if (fd < 0) return false;
  bool ok = true;
  out.clear();
  char buf[4096];
  while (ok) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A read interrupted by a signal has delivered nothing and is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero is the end of the file and so success; a negative count is an error, and out may then
      // hold part of the text.
      ok = n == 0;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

static bool ReadScript(const MachineOptions &opt, std::string &script, std::string &error) {
  // Text given directly wins over a file; with neither, the script is empty.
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

static std::string DefaultSettingsDir() {
  const char *home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/ionvista";
}

static void MakeDirs(const std::string &dir) {
  // Creates each leading part in turn: "/a/b" makes "/a" at p = 2 and "/a/b" at p = 4. Starting at
  // 1 passes over the root slash. The result of mkdir is ignored, since it also fails for a
  // directory that exists.
  for (size_t p = 1; p <= dir.size(); p++)
    if (p == dir.size() || dir[p] == '/') ::mkdir(dir.substr(0, p).c_str(), 0755);
}

bool OpenMachine(const MachineOptions &opt, std::string &error, WindowFactory window) {
  MachineCore &m = Core();
  // The assignment below would drop a running machine without its final picture and with its
  // channels still open.
  if (m.open) CloseMachine();
  m = MachineCore{};
  m.opt = opt;
  bool headless = opt.headless || !opt.keysText.empty();
  // Without a clock option a headless run gets virtual time and a window real time.
  m.virtualClock = opt.clock.empty() ? headless : opt.clock == "virtual";
  m.realStart = std::chrono::steady_clock::now();
  m.startWall = std::time(nullptr);
  if (!opt.start.empty()) ParseStart(opt.start, m.startWall);
  ResetKeyboard();

  std::string script;
  // Read before any channel is opened, so a failure here has nothing to undo.
  if (headless && !ReadScript(opt, script, error)) return false;
  std::string settings = opt.settingsDir.empty() ? DefaultSettingsDir() : opt.settingsDir;
  MakeDirs(settings);
  SetSettingsDir(settings);
  if (!OpenLog(opt.log)) {
    error = "cannot write the log " + opt.log;
    return false;
  }
  if (!OpenPort(opt.port, opt.simConversionUs, error)) {
    CloseLog();
    return false;
  }
  OpenPrinter(opt.printer);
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
  // CloseMachine does nothing while open is false, so the channels are closed here, in reverse
  // order. The reason is already in error.
  if (!m.backend) {
    ClosePrinter();
    ClosePort();
    CloseLog();
    return false;
  }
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
  auto now = std::chrono::steady_clock::now();
  if (now - m.lastPresent < std::chrono::microseconds(16667)) return;
  // Set even when the frame turns out unchanged, so the desktop too is answered at most once in
  // 16667 microseconds.
  m.lastPresent = now;
  m.backend->Pump();
  if (TakeFrameChanged()) m.backend->Present();
}

// Has no time limit and does not pump the desktop. It moves lastPresent, so MaybePresent then
// waits a full frame time.
void PresentNow() {
  MachineCore &m = Core();
  if (!m.backend || !TakeFrameChanged()) return;
  m.lastPresent = std::chrono::steady_clock::now();
  m.backend->Present();
}
