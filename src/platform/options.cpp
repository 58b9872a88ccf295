// The command line of the program.
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/machine.h"
#include "platform/runtime.h"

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

bool ParseStart(const std::string &text, std::time_t &out) {
  std::tm tm{};
  int n = 0;
  // %n stores how many characters were read and is not counted in the six; comparing it with the
  // length refuses trailing text.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &n) != 6 ||
      n != static_cast<int>(text.size()))
    return false;
  if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_sec > 59 || tm.tm_year < 1980)
    return false;
  // The fields hold the numbers as typed until here, which the range check relies on; std::tm
  // counts years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // A negative value lets mktime work out whether daylight saving applies at that local time.
  tm.tm_isdst = -1;
  out = std::mktime(&tm);
  return out != static_cast<std::time_t>(-1);
}

// Returns 0 to go on, 1 when the help was printed and 2 with error set. opt is filled as the
// arguments are read, so after a 2 it may hold some of them; an option given twice keeps its last
// value.
int ParseOptions(int argc, char **argv, MachineOptions &opt, std::string &error) {
  for (int k = 1; k < argc; k++) {
    std::string arg = argv[k], value;
    bool hasValue = false;
    // The split is at the first '=', so a value may itself contain one: "--log=a=b" gives "--log"
    // and "a=b".
    size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasValue = true;
    }
    auto next = [&]() -> bool {
      // With "--name=value" the value is already there, and the next argument must stay an option
      // of its own.
      if (hasValue) return true;
      if (k + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      // Moving k keeps the loop from reading the value as an option. The argument is taken
      // whatever it looks like, even with leading dashes.
      value = argv[++k];
      return true;
    };
    auto number = [&](double lo, double hi, double &out) -> bool {
      if (!next()) return false;
      int code;
      out = Val(value, code);
      // Both bounds are allowed. A nonzero code also covers an empty value and text after the
      // number.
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
      // The spec is only stored here; OpenPort is what refuses one that names no backend.
      opt.port = value;
    } else if (arg == "--sim-conversion-us") {
      if (!number(0, 1e9, n)) return 2;
      // The upper bound of 1e9 keeps the cast within an int; a fraction is dropped, so 2.7 becomes
      // 2.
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
      // t serves only to check the text, which is what gets stored.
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
  // These two checks wait for the end of the loop because the options may come in either order. An
  // empty value, as in "--keys=", counts as no script.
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
