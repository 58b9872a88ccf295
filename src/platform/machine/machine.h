// Bringing the machine up and down: the command-line options, the backend (window or
// headless), the clock, the port and printer channels, and the program's end.
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

struct MachineOptions {
  bool headless = false;
  std::string keys;     // key script file, "-" = standard input
  std::string keysText; // key script given directly (tests)
  std::string clock;    // "real" or "virtual"; empty = by backend
  std::string snapDir;
  std::string settingsDir; // empty = ~/.config/ionvista
  std::string port = "ppdev:/dev/parport0";
  int simConversionUs = 100;
  std::string printer; // empty = /dev/usb/lp0 or /dev/lp0 if present, else LPT1.PRN
  std::string log;
  double maxSeconds = 0; // 0 = no guard
  std::string start;     // "YYYY-MM-DD HH:MM:SS" for the virtual clock
  int scale = 0;         // 0 = the largest that fits
  // A failing simulated board: "stuck-busy", "no-answer" or "random-bits" from its
  // conversion number simFaultFrom on (1 = the first); empty = a sound board.
  std::string simFault;
  long simFaultFrom = 1;
  // A test switch: the fileFaultNth operation fileFaultOp ("open", "write", "flush",
  // "fsync" or "rename") of a file being written fails with fileFaultErrno; 0 = none.
  std::string fileFaultOp;
  long fileFaultNth = 0;
  int fileFaultErrno = 0;
  std::string checkPort; // the device --check-port checks; empty = no check, the program
};

// Parses argv. Returns 0 to go on, 1 when --help or --version was printed, 2 for a bad
// option (the reason is in error).
int ParseOptions(int argc, char **argv, MachineOptions &opt, std::string &error);
const char *UsageText();
// The calendar time of a --start value; false when it is not "YYYY-MM-DD HH:MM:SS".
bool ParseStart(const std::string &text, std::time_t &out);

class Backend;
// Makes the window's backend; null with the reason in why when no window can be opened.
using WindowFactory = std::unique_ptr<Backend> (*)(const MachineOptions &opt, std::string &why);

// Opens everything the options ask for; false with a reason when it cannot (for example
// no display for the window, or no window in this build: window is null).
bool OpenMachine(const MachineOptions &opt, std::string &error, WindowFactory window = nullptr);
// Writes final.png, closes the window, the log, the port and the printer.
void CloseMachine();

// Ends the program with an exit code: the platform unwinds to main (or to the test that
// runs the program) by throwing HaltProgram.
struct HaltProgram {
  int code;
};
[[noreturn]] void Halt(int code);

// Presents the frame when it changed and about 1/60 s has passed since the last present.
void MaybePresent();
void PresentNow();
