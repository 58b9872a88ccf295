// The command line of the program: one table gives the options, their parsing and the
// usage text.
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/files/file_faults.h"
#include "platform/machine/machine.h"
#include "platform/machine/port.h"
#include "platform/machine/runtime.h"
#include "platform/machine/sim_board.h"

namespace {

// Stores value in opt; false with the reason in error when the value is not acceptable.
using Setter = bool (*)(const std::string &value, MachineOptions &opt, std::string &error);

// One row of the table that both the parser and the usage text walk. The value text steers the
// parsing too: null takes no argument, a leading '[' makes it optional, anything else makes it
// required.
struct Option {
  const char *name;
  const char *value; // what follows the name in the usage text; null for a switch; in
                     // brackets when it may be left out
  const char *help;  // its lines separated by '\n'
  Setter set;        // null for --help and --version
};

// A number within lo..hi, or the reason it is not.
bool Number(const char *name, const std::string &value, double lo, double hi, double &out,
            std::string &error) {
  int code;
  out = Val(value, code);
  // Both ends of the range are accepted. The number is stored in out even when it is refused, so a
  // caller has to look at the result first.
  if (code == 0 && out >= lo && out <= hi) return true;
  error = std::string(name) + ": '" + value + "' is not a number in range";
  return false;
}

// "WORD:N" split at its last colon; a missing ":N" leaves n as it is.
bool WordAndCount(const std::string &value, std::string &word, long &n) {
  size_t colon = value.rfind(':');
  // Without a colon the position is npos, and substr then takes the whole text as the word.
  word = value.substr(0, colon);
  if (colon == std::string::npos) return true;
  int code;
  double count = Val(value.substr(colon + 1), code);
  // The range is tested before the cast, because converting a double too large for long is
  // undefined. "stuck-busy:3" gives 3; counts such as 0 or 2.5 are refused.
  if (code != 0 || count < 1 || count > 1e12 || count != static_cast<long>(count)) return false;
  n = static_cast<long>(count);
  return true;
}

// A fault the simulated board knows; the empty word, no fault, is none.
bool BoardFault(const std::string &word) {
  SimFault fault;
  // The fault is compared after the name was recognised, so it is not read unset.
  return SimFaultNamed(word, fault) && fault != SimFault::None;
}

// 0 stands for an unknown name, which works because none of these error codes is 0.
int ErrnoNamed(const std::string &name) {
  if (name == "ENOSPC") return ENOSPC;
  if (name == "EIO") return EIO;
  if (name == "EACCES") return EACCES;
  return 0;
}

// The order here is the order of the usage text. Each setter gets the value already split off by
// ParseOptions, and an empty string for a switch or an omitted optional value.
const Option kOptions[] = {
    {"--headless", nullptr, "no window: keys from the script --keys names",
     [](const std::string &, MachineOptions &o, std::string &) { return o.headless = true; }},
    {"--keys", "FILE", "the key script ('-' = standard input); with --headless only",
     [](const std::string &v, MachineOptions &o, std::string &) {
       o.keys = v;
       return true;
     }},
    {"--clock", "real|virtual", "default: real with a window, virtual without",
     [](const std::string &v, MachineOptions &o, std::string &error) {
       if (v != "real" && v != "virtual") {
         error = "--clock must be real or virtual";
         return false;
       }
       o.clock = v;
       return true;
     }},
    {"--snap-dir", "DIR",
     "where 'snap NAME' writes DIR/NAME.png; the last\nscreen goes to DIR/final.png at the end",
     [](const std::string &v, MachineOptions &o, std::string &) {
       o.snapDir = v;
       return true;
     }},
    {"--settings-dir", "DIR",
     "the directory that stands for c:\\tools\\ionvista\n(default ~/.config/ionvista)",
     [](const std::string &v, MachineOptions &o, std::string &) {
       o.settingsDir = v;
       return true;
     }},
    {"--port", "none|sim|ppdev[:DEV]",
     "what answers on the parallel port\n(default ppdev:/dev/parport0)",
     [](const std::string &v, MachineOptions &o, std::string &) {
       o.port = v;
       return true;
     }},
    {"--sim-conversion-us", "N", "conversion time of the simulated board (100)",
     [](const std::string &v, MachineOptions &o, std::string &error) {
       double n;
       if (!Number("--sim-conversion-us", v, 0, 1e9, n, error)) return false;
       // The limit of 1e9 fits an int, so the cast cannot overflow; a fraction is cut off, 100.7
       // becoming 100.
       o.simConversionUs = static_cast<int>(n);
       return true;
     }},
    {"--printer", "PATH",
     "where LPT1 goes (default /dev/usb/lp0 or /dev/lp0\nif present, else LPT1.PRN here)",
     [](const std::string &v, MachineOptions &o, std::string &) {
       o.printer = v;
       return true;
     }},
    {"--log", "FILE", "one line per tone, port access and printer write",
     [](const std::string &v, MachineOptions &o, std::string &) {
       o.log = v;
       return true;
     }},
    {"--max-seconds", "N", "headless guard: exit code 4 once the clock passes N s",
     [](const std::string &v, MachineOptions &o, std::string &error) {
       // Writes straight into the options. 0 is accepted and means no guard.
       return Number("--max-seconds", v, 0, 1e9, o.maxSeconds, error);
     }},
    {"--start", "\"YYYY-MM-DD HH:MM:SS\"", "where the virtual clock starts (default: now)",
     [](const std::string &v, MachineOptions &o, std::string &error) {
       // The parsed time is thrown away: this call checks the text early, and OpenMachine parses
       // the stored text again when it starts the clock.
       std::time_t t;
       if (!ParseStart(v, t)) {
         error = "--start wants \"YYYY-MM-DD HH:MM:SS\", got '" + v + "'";
         return false;
       }
       o.start = v;
       return true;
     }},
    {"--scale", "N", "window scale factor (default: the largest that fits)",
     [](const std::string &v, MachineOptions &o, std::string &error) {
       double n;
       // The lower bound is 1, so the 0 that means "the largest that fits" comes from the default
       // and cannot be typed.
       if (!Number("--scale", v, 1, 16, n, error)) return false;
       o.scale = static_cast<int>(n);
       return true;
     }},
    {"--sim-fault", "MODE[:N]",
     "the simulated board fails from its Nth conversion\non (default 1) as MODE: "
     "stuck-busy, no-answer\nor random-bits",
     [](const std::string &v, MachineOptions &o, std::string &error) {
       // The word and count go directly into the options; with no ":N" the count keeps the value
       // it had, 1 by default.
       if (!WordAndCount(v, o.simFault, o.simFaultFrom) || !BoardFault(o.simFault)) {
         error = "--sim-fault wants stuck-busy, no-answer or random-bits, with :N, got '" + v + "'";
         return false;
       }
       return true;
     }},
    {"--file-fault", "OP:N:ERR",
     "test switch: the Nth OP (open, write, flush, fsync,\nrename) of a file being written "
     "fails with ERR\n(ENOSPC, EIO or EACCES)",
     [](const std::string &v, MachineOptions &o, std::string &error) {
       size_t colon = v.rfind(':');
       std::string op;
       long n = 0;
       FileOp named;
       // Cuts from the right: "write:2:ENOSPC" first loses ENOSPC, then WordAndCount splits
       // "write:2" into write and 2. A text with no colon gives 0 and fails the test below before
       // anything else is split.
       int err = colon == std::string::npos ? 0 : ErrnoNamed(v.substr(colon + 1));
       // n starts at 0, which WordAndCount never stores itself, so n == 0 here means the count was
       // missing, as in "write:EIO".
       if (err == 0 || !WordAndCount(v.substr(0, colon), op, n) || n == 0 ||
           !FileOpNamed(op, named)) {
         error = "--file-fault wants OP:N:ERR, for example write:2:ENOSPC, got '" + v + "'";
         return false;
       }
       o.fileFaultOp = op;
       o.fileFaultNth = n;
       o.fileFaultErrno = err;
       return true;
     }},
    {"--version", nullptr, "the version of this build", nullptr},
    {"--check-port", "[DEVICE]",
     "no window: checks the board on the ppdev DEVICE\n(default /dev/parport0) and says what "
     "it found;\nexit code 0 a board answered, 1 no board answers,\n2 the port cannot be used",
     [](const std::string &v, MachineOptions &o, std::string &) {
       // A non-empty checkPort is what asks for the check, so an omitted device has to be filled
       // in here.
       o.checkPort = v.empty() ? DefaultPortDevice : v;
       return true;
     }},
    {"--help", nullptr, "this text", nullptr},
};

// Names must match exactly; an abbreviation is not found.
const Option *Find(const std::string &name) {
  for (const Option &o : kOptions)
    if (name == o.name) return &o;
  return nullptr;
}

// One row of the usage text: the synopsis in a column of 30, the help beside it.
std::string UsageRow(const std::string &synopsis, const std::string &help) {
  constexpr size_t Column = 30;
  std::string row = "  " + synopsis;
  // "--scale N" has 9 characters and gets 21 spaces. A synopsis of 30 or more still gets one
  // space, so that it does not run into its help.
  row += synopsis.size() < Column ? std::string(Column - synopsis.size(), ' ') : " ";
  // Continuation lines are indented by 32: the column plus the two leading spaces of the row.
  for (char c : help) row += c == '\n' ? "\n" + std::string(Column + 2, ' ') : std::string(1, c);
  return row + "\n";
}

std::string MakeUsage() {
  std::string text = "usage: ionvista [options]\n";
  text += UsageRow("(no options)", "a window, real clock, sound, the printer device");
  for (const Option &o : kOptions)
    text += UsageRow(std::string(o.name) + (o.value ? std::string(" ") + o.value : ""), o.help);
  return text + "exit codes: 0 after QUIT, 2 bad options or no window, 3 key script ran out,\n"
                "            4 time guard\n";
}

} // namespace

const char *UsageText() {
  // Built on the first call and kept until the program ends, so the returned pointer stays valid.
  static const std::string text = MakeUsage();
  return text.c_str();
}

bool ParseStart(const std::string &text, std::time_t &out) {
  std::tm tm{};
  int n = 0;
  // %n stores how many characters were read and does not count among the 6 results. Comparing it
  // with the length refuses trailing text: "1990-05-01 10:00:00x" reads 19 of 20.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &n) != 6 ||
      n != static_cast<int>(text.size()))
    return false;
  // The year and month are still as typed here, so these limits must be tested before the
  // conversion below.
  if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_sec > 59 || tm.tm_year < 1980)
    return false;
  // A tm counts years from 1900 and months from 0: 1990-05 becomes 90 and 4.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  out = std::mktime(&tm);
  return out != static_cast<std::time_t>(-1);
}

// Handles the arguments from left to right and stops at the first error. Options set before it
// stay changed in opt, so the caller should not use opt after a result of 2.
int ParseOptions(int argc, char **argv, MachineOptions &opt, std::string &error) {
  for (int k = 1; k < argc; k++) {
    std::string arg = argv[k], value;
    bool hasValue = false;
    // Splits at the first '=', so the value may contain more of them. "--log=" counts as having a
    // value, an empty one.
    size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    const Option *o = Find(arg == "-h" ? "--help" : arg);
    if (!o) {
      error = "unknown option '" + arg + "' (see --help)";
      return 2;
    }
    // Returns at once: later arguments are not looked at, and the checks that pair --headless with
    // --keys are skipped.
    if (!o->set) {
      std::fputs(arg == "--version" ? "ionvista " IONVISTA_VERSION "\n" : UsageText(), stdout);
      return 1;
    }
    bool optional = o->value && o->value[0] == '[';
    // An optional value counts as omitted at the end of the line or before an argument starting
    // with '-'. Marking it as present, though empty, keeps the code below from taking the next
    // option as the value.
    if (optional && !hasValue && (k + 1 >= argc || argv[k + 1][0] == '-')) hasValue = true;
    if (o->value && !hasValue) {
      if (k + 1 >= argc) {
        error = arg + " needs a value";
        return 2;
      }
      // A required value is taken whatever it looks like, which is what lets "--keys -" name the
      // standard input.
      value = argv[++k];
    }
    if (!o->set(value, opt, error)) return 2;
  }
  // These two checks wait until the loop is done, so that --headless and --keys may come in either
  // order.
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
