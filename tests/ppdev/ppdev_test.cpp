// The ppdev backend through the real program, with a library in the kernel driver's place for
// one device path: the same measurement as the simulated board's, the ways a real port
// refuses or fails, and the port check.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "board/converter_board.h"
#include "platform/graph/graph.h"
#include "support/support.h"

namespace {

const std::string kDevice = "/dev/ionvista-test-port";
const std::string kStart = "--start \"2026-12-30 10:00:00\"";

struct Ran {
  int code;
  std::string output;
};

// The program in dir with the library preloaded; env sets its variables.
Ran RunIonVista(const std::string &dir, const std::string &env, const std::string &args) {
  const std::string command = "cd " + dir + " && timeout 300 env " + env +
                              " LD_PRELOAD=" IONVISTA_PRELOAD " " IONVISTA_BINARY " " + args +
                              " 2>&1";
  Ran ran{-1, ""};
  FILE *p = popen(command.c_str(), "r");
  if (!p) return ran;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) ran.output += buf;
  int status = pclose(p);
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

// A headless run on a key script, in a fresh directory with the settings file ini; the
// directory.
std::string RunHeadless(const std::string &name, const std::string &ini, const std::string &keys,
                        const std::string &port, const std::string &env, int expectedCode) {
  const std::string dir = FreshDir(name);
  WriteFileText(dir + "/ionvista.ini", ini);
  WriteFileText(dir + "/keys", keys);
  Ran ran = RunIonVista(
      dir, "IONVISTA_FAKE_PORT=" + kDevice + " IONVISTA_FAKE_PORT_RECORD=" + dir + "/record " + env,
      "--headless --keys keys --settings-dir . --snap-dir . --log log " + kStart +
          " --max-seconds 200000 --port " + port);
  EXPECT_EQ(ran.code, expectedCode) << name << ": " << ran.output;
  EXPECT_EQ(ran.output, "") << name;
  return dir;
}

// Lines with their repeat counts ("PPRSTATUS 0x07 x12"), runs of equal lines joined.
using Runs = std::vector<std::pair<std::string, long>>;

void Add(Runs &runs, const std::string &line, long count) {
  if (!runs.empty() && runs.back().first == line)
    runs.back().second += count;
  else
    runs.emplace_back(line, count);
}

std::pair<std::string, long> SplitCount(const std::string &line) {
  size_t x = line.rfind(" x");
  if (x == std::string::npos) return {line, 1};
  return {line.substr(0, x), std::atol(line.c_str() + x + 2)};
}

Runs RecordRuns(const std::string &text) {
  Runs runs;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    auto [call, count] = SplitCount(line);
    Add(runs, call, count);
  }
  return runs;
}

// The driver calls the port accesses of a log ask for, between the open and the close.
Runs CallsOfTheLog(const std::string &log) {
  Runs runs = {{"open " + kDevice, 1}, {"PPCLAIM", 1}};
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    auto [event, count] = SplitCount(line.substr(line.find(' ') + 1));
    if (event.starts_with("out 0x378 ")) Add(runs, "PPWDATA " + event.substr(10), count);
    if (event.starts_with("out 0x37a ")) Add(runs, "PPWCONTROL " + event.substr(10), count);
    if (event.starts_with("in 0x379 ")) Add(runs, "PPRSTATUS " + event.substr(9), count);
  }
  Add(runs, "PPRELEASE", 1);
  Add(runs, "close", 1);
  return runs;
}

// The settings question: Yes; the board: Yes; "Curve", Start and the scans; the cursor view
// back to the panel; Save: the save options as they are, the typed name PANEL.
const std::string kMeasure = "Enter Enter Right Right Right Enter Enter wait 100000000 Right "
                             "Enter Right Right Right Right Enter Esc Enter Del \"PANEL\" Enter";

TEST(Ppdev, AMeasurementThroughTheDriverIsTheSimulatedBoardsOwn) {
  const std::string ini = SettingsText({{29, "2"}}); // two scans
  const std::string sim = RunHeadless("sim", ini, kMeasure, "sim", "", 3);
  const std::string dev = RunHeadless("ppdev", ini, kMeasure, "ppdev:" + kDevice, "", 3);
  const std::string log = ReadFileText(dev + "/log");
  EXPECT_GT(log.size(), 100'000u);
  EXPECT_TRUE(log == ReadFileText(sim + "/log")) << "the port logs differ";
  const std::string saved = ReadFileText(dev + "/PANEL.dat");
  ASSERT_EQ(CrLfLines(saved).size(), 376u);
  EXPECT_TRUE(saved == ReadFileText(sim + "/PANEL.dat")) << "the saved files differ";
  // The driver saw every access of the log, claimed before the first and released at the end.
  EXPECT_TRUE(RecordRuns(ReadFileText(dev + "/record")) == CallsOfTheLog(log));
}

// The no-board window of a port the driver refuses, cut from the screen snap.
::testing::AssertionResult NoBoardWindowMatches(const std::string &snap, const std::string &name) {
  std::vector<uint8_t> screen;
  int w = 0, h = 0;
  if (!ReadPng(snap, screen, w, h) || w != 640) return ::testing::AssertionFailure() << snap;
  constexpr int Left = 110, Top = 150, Width = 426, Height = 106;
  std::vector<uint8_t> window;
  for (int y = Top; y < Top + Height; y++)
    window.insert(window.end(), screen.begin() + y * w + Left,
                  screen.begin() + y * w + Left + Width);
  return ImageMatches(window.data(), Width, Height, "ppdev", name);
}

// The operator says the board is there, the driver refuses: the window says why and what to
// do, the program goes on in the demonstration mode and ends by QUIT.
TEST(Ppdev, ARefusedPortSaysWhyInTheNoBoardWindow) {
  struct Case {
    const char *mode, *record;
  } cases[] = {
      {"open-eacces", "open /dev/ionvista-test-port EACCES\n"},
      {"claim-ebusy", "open /dev/ionvista-test-port\nPPCLAIM EBUSY\nclose\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    // The settings question, the board question: Yes; the window; QUIT.
    const std::string dir =
        RunHeadless(c.mode, "", "Enter Enter snap refused Enter Left Enter", "ppdev:" + kDevice,
                    std::string("IONVISTA_FAKE_PORT_MODE=") + c.mode, 0);
    EXPECT_EQ(ReadFileText(dir + "/record"), c.record);
    EXPECT_TRUE(NoBoardWindowMatches(dir + "/refused.png", c.mode));
  }
}

// The driver fails every call with EIO from the first conversion of point 201 on: the scan
// goes as on a board stuck busy from there. The warning comes, Backspace stops the scan, what
// was measured is saved, and the program ends by QUIT.
TEST(Ppdev, AnIoErrorInAScanEndsItAsADyingBoard) {
  const std::string ini = SettingsText({{24, "16"}}); // sub-scans per point
  const std::string failingConversion = std::to_string(200 * 16 + 1);
  const std::string keys =
      // The settings: Yes; the board: Yes; "Curve", Start.
      "Enter Enter Right Right Right Enter Enter "
      // The warning answered and the screen kept; Backspace while the board is read again.
      "wait 1000000 snap warning Enter Bksp "
      // The cursor view back to the panel, "Up menu".
      "Enter Left Enter "
      // FILE, "Save as...": the save options as they are, the typed name DYING.
      "Left Left Left Enter Down Down Enter Esc Enter Del \"DYING\" Enter "
      // QUIT.
      "Right Right Right Right Right Enter";
  const std::string stuck =
      RunHeadless("stuck", ini, keys,
                  "sim --sim-conversion-us 5 --sim-fault stuck-busy:" + failingConversion, "", 0);
  const std::string dev = RunHeadless(
      "eio", ini, keys, "ppdev:" + kDevice,
      "IONVISTA_FAKE_PORT_CONVERSION=5 IONVISTA_FAKE_PORT_MODE=eio:" + failingConversion, 0);
  const std::string saved = ReadFileText(dev + "/DYING.dat");
  EXPECT_EQ(CrLfLines(saved).size(), 200u);
  EXPECT_TRUE(saved == ReadFileText(stuck + "/DYING.dat")) << "the saved files differ";
  for (const char *snap : {"/warning.png", "/final.png"})
    EXPECT_TRUE(ReadFileText(dev + snap) == ReadFileText(stuck + snap)) << snap;
  const Runs record = RecordRuns(ReadFileText(dev + "/record"));
  ASSERT_GE(record.size(), 3u);
  EXPECT_EQ(record.front().first, "open " + kDevice);
  EXPECT_EQ(record.back().first, "close");
  EXPECT_EQ(record[record.size() - 2].first, "PPRELEASE EIO");
  long failedReads = 0;
  for (const auto &[call, count] : record)
    if (call == "PPRSTATUS EIO") failedReads += count;
  EXPECT_GT(failedReads, 0);
}

// The port check through the driver's stand-in, without a display: what it prints and its
// exit code for a board, for a port with nothing on it, and for each way a port fails. The
// board's conversion time, taken on the real clock, stands as N.
TEST(CheckPort, SaysWhatItFoundAndExitsByIt) {
  const std::string sound = "Opened and claimed: yes.\n"
                            "Status before the reset: 0x87 (bit 7, conversion done: 1; bits 3-6, "
                            "a nibble: 0; bits 0-2: 7)\n"
                            "Reset sent: the DAC set to code 0.\n"
                            "Status after the conversion: 0xc7 (bit 7, conversion done: 1; bits "
                            "3-6, a nibble: 8; bits 0-2: 7)\n"
                            "Conversion: finished after N us, code 200.\n"
                            "A board answered.\n";
  struct Case {
    const char *what, *env, *args;
    int code;
    std::string output;
  } cases[] = {
      {"a board", "", "--check-port /dev/ionvista-test-port", 0,
       "Device: /dev/ionvista-test-port\n" + sound},
      {"the default device", "IONVISTA_FAKE_PORT=/dev/parport0", "--check-port", 0,
       "Device: /dev/parport0\n" + sound},
      {"nothing on the port", "IONVISTA_FAKE_PORT_MODE=no-answer",
       "--check-port=/dev/ionvista-test-port", 1,
       "Device: /dev/ionvista-test-port\n"
       "Opened and claimed: yes.\n"
       "Status before the reset: 0x7f (bit 7, conversion done: 0; bits 3-6, a nibble: 15; bits "
       "0-2: 7)\n"
       "Reset sent: the DAC set to code 0.\n"
       "Status after the conversion: 0x7f (bit 7, conversion done: 0; bits 3-6, a nibble: 15; "
       "bits 0-2: 7)\n"
       "Conversion: not finished after N us (bit 7 never rose).\n"
       "The port works, but no board answers: is it connected and switched on?\n"},
      {"open refused", "IONVISTA_FAKE_PORT_MODE=open-eacces",
       "--check-port /dev/ionvista-test-port", 2,
       "Device: /dev/ionvista-test-port\n"
       "Opened and claimed: no.\n"
       "The port cannot be used: cannot open /dev/ionvista-test-port: Permission denied - add "
       "the user to the lp group.\n"},
      {"claim refused", "IONVISTA_FAKE_PORT_MODE=claim-ebusy",
       "--check-port /dev/ionvista-test-port", 2,
       "Device: /dev/ionvista-test-port\n"
       "Opened and claimed: no.\n"
       "The port cannot be used: cannot claim /dev/ionvista-test-port: Device or resource busy - "
       "another program holds the port.\n"},
      {"EIO in the conversion", "IONVISTA_FAKE_PORT_MODE=eio:1",
       "--check-port /dev/ionvista-test-port", 2,
       "Device: /dev/ionvista-test-port\n"
       "Opened and claimed: yes.\n"
       "Status before the reset: 0x87 (bit 7, conversion done: 1; bits 3-6, a nibble: 0; bits "
       "0-2: 7)\n"
       "Reset sent: the DAC set to code 0.\n"
       "The port cannot be used: PPRSTATUS on /dev/ionvista-test-port: Input/output error.\n"},
  };
  const std::string dir = FreshDir("check");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Ran ran = RunIonVista(dir,
                          std::string("-u DISPLAY -u WAYLAND_DISPLAY IONVISTA_FAKE_PORT=") +
                              kDevice + " " + c.env,
                          c.args);
    EXPECT_EQ(ran.code, c.code) << ran.output;
    std::string output = ran.output;
    const std::string mark = "finished after ";
    size_t n = output.find(mark);
    if (n != std::string::npos) {
      n += mark.size();
      size_t digits = output.find_first_not_of("0123456789", n);
      const long us = std::atol(output.c_str() + n);
      // A board answers before the wait's time-out; the wait for none gives up only at it.
      if (c.code == 0)
        EXPECT_LT(us, ConversionTimeoutUs);
      else
        EXPECT_GE(us, ConversionTimeoutUs);
      output.replace(n, digits - n, "N");
    }
    EXPECT_EQ(output, c.output);
  }
}

} // namespace
