// Bringing the machine up and down: the command-line options, the backend (window or
// headless), the clock, the port and printer channels, and the program's end.
#pragma once
#include <cstdint>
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
};

// Parses argv. Returns 0 to go on, 1 when --help was printed, 2 for a bad option (the
// reason is in error).
int ParseOptions(int argc, char **argv, MachineOptions &opt, std::string &error);
const char *UsageText();

// Opens everything the options ask for; false with a reason when it cannot (for example
// no display for the window).
bool OpenMachine(const MachineOptions &opt, std::string &error);
// Writes final.png, closes the window, the log, the port and the printer.
void CloseMachine();
const MachineOptions &RunOptions();

// Ends the program with an exit code: the platform unwinds to main (or to the test that
// runs the program) by throwing HaltProgram.
struct HaltProgram {
  int code;
};
[[noreturn]] void Halt(int code);

// What a backend provides to the rest of the platform layer.
class Backend {
public:
  virtual ~Backend() = default;
  // Handles pending desktop events; key events go to the keyboard buffer. Closing the
  // window ends the program with exit code 0.
  virtual void Pump() = 0;
  // Supplies keys: without block a poll, which never waits; with block set, returns only
  // when a key is in the buffer.
  virtual void FeedKeys(bool block) = 0;
  // Waits up to us for a key to arrive in the buffer.
  virtual void WaitKey(int64_t us) = 0;
  // Shows the framebuffer.
  virtual void Present() = 0;
  // Starts a tone of hz (0 = silence).
  virtual void Tone(int hz) = 0;
  // Sleeps for at most us while answering the desktop (real clock only).
  virtual void Sleep(int64_t us) = 0;
};
Backend &CurrentBackend();
// Presents the frame when it changed and about 1/60 s has passed since the last present.
void MaybePresent();
void PresentNow();
