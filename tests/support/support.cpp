/*
 * Runs the program and parts of it inside a test, on a headless machine with scripted keys, a
 * virtual clock and a simulated board, and gathers what the run leaves behind. StartMachine comes
 * first: it closes the previous machine, fills in the options a test left open and resets the
 * global state. RunUntilHalt then turns the end of the code under test into a number. Afterwards
 * the log, the settings file and the framebuffer are read back, the log through the options kept
 * in started. Values placed in st must be set after the start, which would wipe them.
 */
#include "support/support.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "files/dat_file.h"
#include "platform/graph/graph.h"
#include "platform/headless/key_script.h"
#include "platform/machine/clock.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/scan_codes.h"
#include "platform/machine/sim_board.h"
#include "shell/startup.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/scratch.h"

namespace {
// The options of the last start with the defaults filled in, so the log path here is the one
// really used.
MachineOptions started;
// Numbers the directories, so that two of the same name in one process do not collide.
int dirCounter = 0;

// Every suite's run leaves the temporary directory as it found it: the run's scratch
// directories, and whatever the program or a tool writes under $TMPDIR, go with it. Set up
// only when tests run, so that listing them makes nothing.
class TempDirWatch : public ::testing::Environment {
public:
  // Runs before the first test and so before FreshDir makes its root. Exit handlers run in reverse
  // order, so that root is removed before the check for leftovers.
  void SetUp() override {
    if (!WatchTempDir()) FAIL() << "cannot make a directory under " << TempRoot();
  }
};
// The variable exists only to make the registration happen during static initialisation;
// googletest owns and deletes the object.
[[maybe_unused]] ::testing::Environment *const tempDirWatch =
    ::testing::AddGlobalTestEnvironment(new TempDirWatch);
} // namespace

// Every directory a test makes lies in this process's own one, so one removal at exit takes
// them all; it is made on first use, so listing the tests leaves nothing behind.
std::string FreshDir(const std::string &name) {
  static const ScratchDir root("ionvista-test");
  std::filesystem::path dir =
      std::filesystem::path(root.path) / (std::to_string(++dirCounter) + "-" + name);
  // A failure ends the test: its files must not go elsewhere.
  if (root.path.empty())
    throw std::runtime_error("cannot make a directory under " + TempRoot().string());
  std::error_code error;
  // False also for a directory that already exists, so a returned path is always a new, empty one.
  if (!std::filesystem::create_directory(dir, error))
    throw std::runtime_error("cannot make " + dir.string() + ": " + error.message());
  return dir.string();
}

void StartMachine(const std::string &script, MachineOptions opt) {
  StopMachine();
  opt.headless = true;
  opt.keysText = script.empty() ? std::string(" ") : script;
  if (opt.clock.empty()) opt.clock = "virtual";
  if (opt.settingsDir.empty()) opt.settingsDir = FreshDir("settings");
  if (opt.log.empty()) opt.log = FreshDir("log") + "/events.log";
  // The default port value counts as "not chosen", even when a caller passes it explicitly.
  if (opt.port == MachineOptions{}.port) opt.port = "sim";
  if (opt.start.empty()) opt.start = "2026-12-30 10:00:00";
  if (opt.printer.empty()) opt.printer = FreshDir("printer") + "/LPT1.PRN";
  std::string error;
  if (!OpenMachine(opt, error)) ADD_FAILURE() << "cannot open the machine: " << error;
  started = opt;
  st = ProgramState{};
  InitGraph();
}

// The points and defaults go in after StartMachine, which replaces the whole of st.
void StartWithPoints(const std::string &script, MachineOptions opt) {
  StartMachine(script, opt);
  SetUpPoints();
  Umolchanie();
}

// A file that cannot be opened reads as empty text; binary mode keeps CR LF as it is.
std::string ReadFileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFileText(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Also drops the conversion watch, so a watch has to be set after StartMachine, which calls this.
void StopMachine() {
  SimBoardWatch(nullptr);
  CloseMachine();
}

const MachineOptions &Started() {
  return started;
}

std::string LogText() {
  return ReadFileText(started.log);
}

ScanKey KeyAtConversion(long conversion, const std::string &name) {
  std::vector<ScriptToken> tokens;
  std::string error;
  if (!ParseKeyScript(name, tokens, error) || tokens.size() != 1 ||
      tokens[0].kind != ScriptToken::Key)
    throw std::runtime_error("not one key: " + name);
  return {conversion, tokens[0].codes, tokens[0].scan};
}

// The keys must be in ascending order of conversion, since only the next one is compared. With
// keys at 5, 5 and 9, conversion 5 pushes the first two and 9 the third; a key whose number has
// already passed would hold back all those after it.
void PressAtConversions(const std::vector<ScanKey> &keys) {
  SimBoardWatch([keys, next = size_t(0)](long conversion) mutable {
    while (next < keys.size() && keys[next].conversion == conversion) {
      const ScanKey &k = keys[next++];
      if (k.codes.size() == 1)
        PushKey({k.codes[0]});
      else
        PushKey({k.codes[0], k.codes[1]});
      const int64_t now = ClockMicros();
      PushScanEvent(k.scan, now);
      // The release is queued 80 ms after the press.
      PushScanEvent(BreakCode(k.scan), now + 80000);
    }
  });
}

int RunProgramWithScanKeys(const std::string &script, const std::vector<ScanKey> &keys,
                           MachineOptions opt) {
  StartMachine(script, opt);
  PressAtConversions(keys);
  return RunUntilHalt(IonVista);
}

bool SaveData() {
  return Save_(DataHolds());
}

// Gives the halt code, or -1 when the body returns by itself; any other exception passes through
// to the test.
int RunUntilHalt(const std::function<void()> &body) {
  try {
    body();
  } catch (const HaltProgram &h) {
    return h.code;
  }
  return -1;
}

int RunProgram(const std::string &script, MachineOptions opt) {
  StartMachine(script, opt);
  return RunUntilHalt(IonVista);
}

::testing::AssertionResult ImageMatches(const uint8_t *pixels, int w, int h,
                                        const std::string &suite, const std::string &name) {
  std::string dir = std::string(IONVISTA_TEST_DATA) + "/" + suite + "_data";
  std::string ref = dir + "/" + name + ".png";
  const char *record = std::getenv("IONVISTA_RECORD");
  std::vector<uint8_t> want;
  int rw = 0, rh = 0;
  // Writing a reference still fails the test, so a new picture cannot pass without being looked
  // at.
  if ((record && *record == '1') || !ReadPng(ref, want, rw, rh)) {
    std::error_code ignored; // a directory that cannot be made fails the write below
    std::filesystem::create_directories(dir, ignored);
    if (!WritePng(ref, pixels, w, h))
      return ::testing::AssertionFailure() << "cannot write reference " << ref;
    return ::testing::AssertionFailure()
           << "reference " << ref << " written: look at it, then run the test again";
  }
  const std::string actual = dir + "/" + name + "-actual.png";
  // Sizes are compared first because the loop below indexes both images by the reference's length.
  if (rw != w || rh != h) {
    WritePng(actual, pixels, w, h);
    return ::testing::AssertionFailure()
           << "the image is " << w << " x " << h << ", " << ref << " is " << rw << " x " << rh;
  }
  std::vector<uint8_t> diff(want.size(), 0);
  long differing = 0;
  for (size_t k = 0; k < want.size(); k++)
    if (want[k] != pixels[k]) diff[k] = 13, differing++;
  if (differing == 0) return ::testing::AssertionSuccess();
  WritePng(actual, pixels, w, h);
  WritePng(dir + "/" + name + "-diff.png", diff.data(), w, h);
  return ::testing::AssertionFailure()
         << differing << " pixels differ from " << ref << " (see " << name << "-diff.png)";
}

::testing::AssertionResult ScreenMatches(const std::string &suite, const std::string &name) {
  return ImageMatches(FrameBuffer(), ScreenWidth, ScreenHeight, suite, name);
}

// The trailing blank lets a key name follow directly: Downs(2) + "Enter" is "Down Down Enter".
std::string Downs(int n) {
  std::string keys;
  for (int k = 0; k < n; k++) keys += "Down ";
  return keys;
}

std::string SettingsPath(const MachineOptions &opt) {
  return (std::filesystem::path(opt.settingsDir) / "ionvista.ini").string();
}

std::vector<std::string> SettingsLines(const MachineOptions &opt) {
  return CrLfLines(ReadFileText(SettingsPath(opt)));
}

// Gaps become empty lines: entries 1 and 3 give three lines, the second blank. An empty map gives
// empty text, and the test for it guards rbegin.
std::string SettingsText(const std::map<int, std::string> &lines) {
  std::string ini;
  for (int line = 1; !lines.empty() && line <= lines.rbegin()->first; line++) {
    auto at = lines.find(line);
    ini += (at == lines.end() ? "" : at->second) + "\r\n";
  }
  return ini;
}

MachineOptions WithSettings(const std::string &ini, MachineOptions opt) {
  opt.settingsDir = FreshDir("settings");
  WriteFileText(SettingsPath(opt), ini);
  return opt;
}

// The one-line file shows whether the program saved: it keeps its single line until it is
// overwritten.
void StartWithOldSettings(const std::string &script, char kkk) {
  StartWithPoints(script, WithSettings("old\r\n"));
  st.kkk = kkk;
}

int RunWithOldSettings(const std::string &script, const std::function<void()> &body, char kkk) {
  StartWithOldSettings(script, kkk);
  return RunUntilHalt(body);
}

// Empty text gives no lines. Text after the last CR LF is not returned but fails the check below.
std::vector<std::string> CrLfLines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return lines;
}

std::set<std::string> DirEntries(const std::string &dir) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// A directory that cannot be entered throws, which fails the test before it writes anything.
WorkingDir::WorkingDir(const std::string &name)
    : old_(std::filesystem::current_path()), path_(FreshDir(name)) {
  std::filesystem::current_path(path_);
}

WorkingDir::~WorkingDir() {
  // The error code form is used because an exception leaving a destructor would end the process.
  std::error_code error;
  std::filesystem::current_path(old_, error);
  if (error) ADD_FAILURE() << "cannot go back to " << old_ << ": " << error.message();
}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  getrlimit(RLIMIT_FSIZE, &saved_);
  // With the signal ignored, a write past the limit returns an error instead of killing the
  // process.
  handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved_;
  // Only the soft limit is lowered, so the destructor may raise it again without privileges.
  limit.rlim_cur = bytes;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) ADD_FAILURE() << "cannot limit the file size";
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &saved_);
  std::signal(SIGXFSZ, handler_);
}

// The mark is a byte offset into the log and must not exceed its length, or substr throws. A line
// "12.345 tone 200" becomes 12345 microseconds and "tone 200"; lines without such a time are
// skipped.
std::vector<LogLine> LogSince(size_t mark) {
  std::istringstream text(LogText().substr(mark));
  std::vector<LogLine> lines;
  for (std::string line; std::getline(text, line);) {
    int64_t ms = 0, us = 0;
    int at = 0;
    // %n stores where the text begins and is not counted in the result, hence 2.
    if (std::sscanf(line.c_str(), "%" SCNd64 ".%" SCNd64 " %n", &ms, &us, &at) == 2)
      lines.push_back({ms * 1000 + us, line.substr(at)});
  }
  return lines;
}

// The mask keeps two digits: -1 gives 0xff.
std::string HexByte(int byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", byte & 0xFF);
  return text;
}
