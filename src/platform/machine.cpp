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

const char *UsageText() {
  return "usage: ionvista [options]\n"
         "  (no options)                  a window, real clock, sound, the printer device\n"
         "  --headless --keys FILE        no window: keys from the script FILE ('-' = stdin)\n"
         "  --clock real|virtual          default: real with a window, virtual without\n"
         "  --snap-dir DIR                where 'snap NAME' writes DIR/NAME.png; the last\n"
         "                                screen goes to DIR/final.png at the end\n"
         "  --settings-dir DIR            the directory that stands for c:\\tools\\ionvista\n"
         "                                (default ~/.config/ionvista)\n"
         "  --port none|sim|ppdev[:DEV]   what answers on the parallel port\n"
         "                                (default ppdev:/dev/parport0)\n"
         "  --sim-conversion-us N         conversion time of the simulated board (100)\n"
         "  --printer PATH                where LPT1 goes (default /dev/usb/lp0 or /dev/lp0\n"
         "                                if present, else LPT1.PRN here)\n"
         "  --log FILE                    one line per tone, port access and printer write\n"
         "  --max-seconds N               headless guard: exit code 4 once the clock passes N s\n"
         "  --start \"YYYY-MM-DD HH:MM:SS\" where the virtual clock starts (default: now)\n"
         "  --scale N                     window scale factor (default: the largest that fits)\n"
         "  --help                        this text\n"
         "exit codes: 0 after QUIT, 2 bad options or no window, 3 key script ran out,\n"
         "            4 time guard\n";
}

static bool ParseStart(const std::string &text, std::time_t &out) {
  std::tm tm{};
  int n = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &n) != 6 ||
      n != static_cast<int>(text.size()))
    return false;
  if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_sec > 59 || tm.tm_year < 1980)
    return false;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  tm.tm_isdst = -1;
  out = std::mktime(&tm);
  return out != static_cast<std::time_t>(-1);
}

int ParseOptions(int argc, char **argv, MachineOptions &opt, std::string &error) {
  for (int k = 1; k < argc; k++) {
    std::string arg = argv[k], value;
    bool hasValue = false;
    size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    auto next = [&]() -> bool {
      if (hasValue) return true;
      if (k + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      value = argv[++k];
      return true;
    };
    auto number = [&](double lo, double hi, double &out) -> bool {
      if (!next()) return false;
      int code;
      out = Val(value, code);
      if (code != 0 || out < lo || out > hi) {
        error = arg + ": '" + value + "' is not a number in range";
        return false;
      }
      return true;
    };
    double n;
    if (arg == "--help" || arg == "-h") {
      std::fputs(UsageText(), stdout);
      return 1;
    } else if (arg == "--headless") {
      opt.headless = true;
    } else if (arg == "--keys") {
      if (!next()) return 2;
      opt.keys = value;
    } else if (arg == "--clock") {
      if (!next()) return 2;
      if (value != "real" && value != "virtual") {
        error = "--clock must be real or virtual";
        return 2;
      }
      opt.clock = value;
    } else if (arg == "--snap-dir") {
      if (!next()) return 2;
      opt.snapDir = value;
    } else if (arg == "--settings-dir") {
      if (!next()) return 2;
      opt.settingsDir = value;
    } else if (arg == "--port") {
      if (!next()) return 2;
      opt.port = value;
    } else if (arg == "--sim-conversion-us") {
      if (!number(0, 1e9, n)) return 2;
      opt.simConversionUs = static_cast<int>(n);
    } else if (arg == "--printer") {
      if (!next()) return 2;
      opt.printer = value;
    } else if (arg == "--log") {
      if (!next()) return 2;
      opt.log = value;
    } else if (arg == "--max-seconds") {
      if (!number(0, 1e9, n)) return 2;
      opt.maxSeconds = n;
    } else if (arg == "--start") {
      if (!next()) return 2;
      std::time_t t;
      if (!ParseStart(value, t)) {
        error = "--start wants \"YYYY-MM-DD HH:MM:SS\", got '" + value + "'";
        return 2;
      }
      opt.start = value;
    } else if (arg == "--scale") {
      if (!number(1, 16, n)) return 2;
      opt.scale = static_cast<int>(n);
    } else {
      error = "unknown option '" + arg + "' (see --help)";
      return 2;
    }
  }
  if (opt.headless && opt.keys.empty()) {
    error = "--headless needs --keys FILE";
    return 2;
  }
  if (!opt.headless && !opt.keys.empty()) {
    error = "--keys works only with --headless";
    return 2;
  }
  return 0;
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

static std::string DefaultSettingsDir() {
  const char *home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/ionvista";
}

static void MakeDirs(const std::string &dir) {
  for (size_t p = 1; p <= dir.size(); p++)
    if (p == dir.size() || dir[p] == '/') ::mkdir(dir.substr(0, p).c_str(), 0755);
}

bool OpenMachine(const MachineOptions &opt, std::string &error, WindowFactory window) {
  MachineCore &m = Core();
  if (m.open) CloseMachine();
  m = MachineCore{};
  m.opt = opt;
  bool headless = opt.headless || !opt.keysText.empty();
  m.virtualClock = opt.clock.empty() ? headless : opt.clock == "virtual";
  m.realStart = std::chrono::steady_clock::now();
  m.startWall = std::time(nullptr);
  if (!opt.start.empty()) ParseStart(opt.start, m.startWall);
  ResetKeyboard();

  std::string script;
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
  m.lastPresent = now;
  m.backend->Pump();
  if (TakeFrameChanged()) m.backend->Present();
}

void PresentNow() {
  MachineCore &m = Core();
  if (!m.backend || !TakeFrameChanged()) return;
  m.lastPresent = std::chrono::steady_clock::now();
  m.backend->Present();
}
