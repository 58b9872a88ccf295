// What the test suites share: a fresh machine and program state, running procedures and the
// whole program on a key script, settings files, the log, working directories and a full
// disk, and comparing screens with reference PNGs.
#pragma once
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

// A new empty directory in the process's own one under $TMPDIR (or /tmp), which goes with all
// it holds when the process exits.
std::string FreshDir(const std::string &name);

// A headless machine on the virtual clock typing script, with a fresh program state and a
// cleared screen. Unless opt says otherwise: a fresh settings directory, the log in a
// temporary file, the simulated board on the port, the clock starting at
// 2026-12-30 10:00:00.
void StartMachine(const std::string &script, MachineOptions opt = {});
void StopMachine();
const MachineOptions &Started(); // the options in force
std::string LogText();           // the log so far

// StartMachine, then the program state as start-up leaves it before the settings file is
// offered: the points, the range 1..376 and the defaults.
void StartWithPoints(const std::string &script, MachineOptions opt = {});

// A whole file's bytes, and a file made of the given bytes.
std::string ReadFileText(const std::string &path);
void WriteFileText(const std::string &path, const std::string &text);

// Saves the data in memory as it stands (its scale and scan count, no zero level) under
// st.filename__, as the automatic save does.
bool SaveData();

// A key that the simulated board's watcher presses as the board starts its conversion number
// `conversion`, counted from the machine's start: a key that comes while a point is read.
struct ScanKey {
  long conversion;
  std::vector<uint8_t> codes; // the DOS codes
  uint8_t scan;               // the make code; the break code follows 80 ms later
};
// The key a key script names ("Bksp", "PgUp", "\"z\""...) pressed at conversion.
ScanKey KeyAtConversion(long conversion, const std::string &name);
// From now until the machine stops, the keys are pressed as their conversions start.
void PressAtConversions(const std::vector<ScanKey> &keys);
// StartMachine on script with the keys pressed as their conversions start, then the whole
// program; its exit code.
int RunProgramWithScanKeys(const std::string &script, const std::vector<ScanKey> &keys,
                           MachineOptions opt = {});

// Runs body; the exit code when it halts, -1 when it returns.
int RunUntilHalt(const std::function<void()> &body);
// Starts a machine and runs the whole program on script; its exit code.
int RunProgram(const std::string &script, MachineOptions opt = {});

// Compares the screen with tests/<suite>_data/<name>.png. A missing reference is written
// and the check fails until a person has looked at it; a mismatch writes NAME-actual.png
// and NAME-diff.png beside it. IONVISTA_RECORD=1 re-records every reference.
::testing::AssertionResult ScreenMatches(const std::string &suite, const std::string &name);
// The same for an indexed image of w x h pixels (a rendered printout, say).
::testing::AssertionResult ImageMatches(const uint8_t *pixels, int w, int h,
                                        const std::string &suite, const std::string &name);

// A key script's n Down keys.
std::string Downs(int n);

// The settings file of opt's settings directory, and its lines.
std::string SettingsPath(const MachineOptions &opt = Started());
std::vector<std::string> SettingsLines(const MachineOptions &opt = Started());
// A settings file holding the given lines, numbered from 1; the lines between them are empty,
// so that they keep their defaults.
std::string SettingsText(const std::map<int, std::string> &lines);
// opt with a fresh settings directory whose settings file holds ini.
MachineOptions WithSettings(const std::string &ini, MachineOptions opt = {});
// StartWithPoints with a settings file of one line, "old", for the program to overwrite, and
// kkk as the answer to the settings question at start-up ('y': read and written).
void StartWithOldSettings(const std::string &script, char kkk = 'y');
// StartWithOldSettings, then body until it returns (-1) or wants a key the script lacks (3).
int RunWithOldSettings(const std::string &script, const std::function<void()> &body,
                       char kkk = 'y');

// The lines of text; a failure when one does not end in CR LF.
std::vector<std::string> CrLfLines(const std::string &text);

// The names in a directory.
std::set<std::string> DirEntries(const std::string &dir);

// A fresh directory as the working directory while it lives; the one before comes back after.
class WorkingDir {
public:
  explicit WorkingDir(const std::string &name);
  ~WorkingDir();
  WorkingDir(const WorkingDir &) = delete;
  WorkingDir &operator=(const WorkingDir &) = delete;
  const std::string &path() const { return path_; }

private:
  std::filesystem::path old_;
  std::string path_;
};

// A full disk while it lives: a write that would make a file longer than bytes fails with
// EFBIG (the file size limit, with SIGXFSZ ignored).
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  rlimit saved_{};
  void (*handler_)(int) = SIG_DFL;
};

// The log's lines after mark: the clock in microseconds and the event ("out 0x378 0x1f").
struct LogLine {
  int64_t us;
  std::string event;
};
std::vector<LogLine> LogSince(size_t mark);
// A byte as the log writes it: "0x1f".
std::string HexByte(int byte);
