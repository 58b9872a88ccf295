// The headless runner: scripted keys with their scan codes, waits under both clocks,
// the exit codes, screenshots, and the command line of the program itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/graph/graph.h"
#include "platform/machine/clock.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/sound_time.h"
#include "support/support.h"

namespace {
TEST(Runner, ScriptedKeyHasItsMakeAndBreakCodes) {
  StartMachine("Bksp Left");
  ASSERT_TRUE(KeyPressed());
  int64_t pressed = ClockMicros();
  EXPECT_EQ(LastScanCode(), 0x0E);
  EXPECT_EQ(ReadKey(), 8);
  SpendMicros(80000 - (ClockMicros() - pressed) - 1);
  EXPECT_EQ(LastScanCode(), 0x0E);
  SpendMicros(1);
  EXPECT_EQ(LastScanCode(), 0x8E);
  // The next key is pressed once the first is released: 0 then its scan code.
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 75);
  EXPECT_EQ(LastScanCode(), 0x4B);
}

TEST(Runner, TextAndNamedKeysDeliverDosCodes) {
  StartMachine("\"aЖ\\\" F10 Del CtrlRight AltEq Esc");
  std::vector<int> codes;
  for (int k = 0; k < 12; k++) codes.push_back(static_cast<uint8_t>(ReadKey()));
  EXPECT_EQ(codes, (std::vector<int>{'a', 0x86, '\\', 0, 68, 0, 83, 0, 116, 0, 131, 27}));
}

TEST(Runner, AfterGivesTheKeyToPollsAtItsTimeAndABlockingReadWaitsForIt) {
  StartMachine("after 500 Enter after 700 Esc");
  int64_t start = ClockMicros();
  while (!KeyPressed()) SpendMicros(1000);
  EXPECT_NEAR((ClockMicros() - start) / 1000.0, 500, 2);
  EXPECT_EQ(ReadKey(), 13);
  int64_t before = ClockMicros();
  EXPECT_EQ(ReadKey(), 27); // the clock jumps to the key's time
  EXPECT_NEAR((ClockMicros() - before) / 1000.0, 700, 2);
}

// A timed wait gets a key only when it falls due within the time-out, be it an `after` or
// the release of the key before.
TEST(Runner, TimedWaitGetsAKeyThatFallsDueWithinItsTimeOut) {
  StartMachine("after 500 Enter Esc");
  struct Step {
    int timeoutMs;
    bool key;
    double clockMs; // after the step
  } steps[] = {
      {200, false, 200}, {200, false, 400}, {200, true, 500}, {50, false, 550}, {50, true, 580}};
  int64_t start = ClockMicros();
  for (size_t k = 0; k < std::size(steps); k++) {
    const Step &s = steps[k];
    EXPECT_EQ(KeyWait(s.timeoutMs), s.key) << "step " << k;
    EXPECT_NEAR((ClockMicros() - start) / 1000.0, s.clockMs, 0.01) << "step " << k;
    if (s.key) ReadKey();
  }
  EXPECT_EQ(RunUntilHalt([] { KeyWait(1000); }), 3) << "the script has run out";
}

// A `wait` holds its key back from every poll, however long the program works, until the
// program next waits for a key: a read, or a timed wait whatever its time-out. Under the
// virtual clock the clock then moves on to the wait's end if it has not passed yet.
TEST(Runner, WaitHidesTheKeyFromPollsUntilTheProgramWaitsForOne) {
  struct Case {
    bool timed;
    int pollMs;
    double clockMs; // when the key comes
  } cases[] = {{false, 0, 500}, {false, 10000, 10000}, {true, 100, 500}, {true, 10000, 10000}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.timed ? "KeyWait(350)" : "ReadKey") << " after "
                                    << c.pollMs << " ms of polls");
    StartMachine("wait 500 Enter");
    int64_t start = ClockMicros();
    for (int ms = 0; ms < c.pollMs; ms++) {
      ASSERT_FALSE(KeyPressed());
      SpendMicros(1000 - 1);
    }
    if (c.timed) {
      EXPECT_TRUE(KeyWait(350));
    }
    EXPECT_EQ(ReadKey(), 13);
    EXPECT_NEAR((ClockMicros() - start) / 1000.0, c.clockMs, 0.01);
  }
}

// Under the real clock a wait for a key ends a `wait` without sleeping; an `after` is slept
// out.
TEST(Runner, RealClockSleepsForAfterButNotForWait) {
  MachineOptions opt;
  opt.clock = "real";
  StartMachine("wait 5000 Enter wait 5000 Esc after 300 Tab", opt);
  int64_t start = ClockMicros();
  EXPECT_EQ(ReadKey(), 13);
  EXPECT_TRUE(KeyWait(350));
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_LT(ClockMicros() - start, 1000000);
  int64_t before = ClockMicros();
  EXPECT_EQ(ReadKey(), 9);
  EXPECT_GE(ClockMicros() - before, 300000);
}

TEST(Runner, ExitCodeThreeWhenTheScriptRunsOut) {
  auto poll = [] {
    for (;;) {
      KeyPressed();
      SpendMicros(10000);
    }
  };
  struct Case {
    const char *name;
    std::function<void()> body;
    double seconds; // of clock time until the end
  } cases[] = {
      {"a blocking read", [] { ReadKey(), ReadKey(); }, 0},
      {"a timed wait", [] { ReadKey(), KeyWait(350); }, 0},
      {"polls after the last key was read", [&] { ReadKey(), poll(); }, 60},
      // An arrow that a scan leaves in the buffer does not keep the run going.
      {"polls while the last key stays in the buffer", poll, 60},
  };
  MachineOptions opt;
  opt.maxSeconds = 120; // a run that never ends fails with 4 instead of hanging
  for (const Case &c : cases) {
    StartMachine("Enter", opt);
    int64_t start = ClockMicros();
    EXPECT_EQ(RunUntilHalt(c.body), 3) << c.name;
    EXPECT_NEAR((ClockMicros() - start) / 1e6, c.seconds, 0.1) << c.name;
  }
}

TEST(Runner, TimeGuardEndsWithCodeFour) {
  MachineOptions opt;
  opt.maxSeconds = 5;
  StartMachine("wait 100000 Enter", opt);
  EXPECT_EQ(RunUntilHalt([] {
              for (;;) Delay(1000);
            }),
            4);
  EXPECT_LE(ClockMicros(), 6000000);
}

TEST(Runner, SnapWritesTheScreenWhenTheProgramNextLooksForAKey) {
  MachineOptions opt;
  opt.snapDir = FreshDir("snaps");
  StartMachine("snap first Enter", opt);
  SetFillStyle(SolidFill, 4);
  Bar(0, 0, 9, 9);
  ReadKey();
  std::vector<uint8_t> pixels;
  int w, h;
  ASSERT_TRUE(ReadPng(opt.snapDir + "/first.png", pixels, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(pixels[0], 4);
  EXPECT_EQ(pixels[10], 0);
  StopMachine();
  EXPECT_TRUE(std::ifstream(opt.snapDir + "/final.png").good());
}

TEST(Runner, BadScriptsAndOptionsAreRefused) {
  MachineOptions opt;
  opt.headless = true;
  std::string error;
  for (const char *script : {"Enterr", "wait soon", "after -1", "\"open", "snap ../x"}) {
    opt.keysText = script;
    EXPECT_FALSE(OpenMachine(opt, error)) << script;
    EXPECT_NE(error.find("key script line 1"), std::string::npos) << error;
  }
  struct Case {
    std::vector<const char *> args;
    int result;
  } cases[] = {{{"--help"}, 1},
               {{"--headless", "--keys", "k"}, 0},
               {{"--headless"}, 2},
               {{"--keys", "k"}, 2},
               {{"--clock", "fast"}, 2},
               {{"--start", "2026-13-01 00:00:00"}, 2},
               {{"--scale", "0"}, 2},
               {{"--frobnicate"}, 2},
               {{"--max-seconds=30", "--port=sim"}, 0}};
  for (const Case &c : cases) {
    std::vector<char *> argv{const_cast<char *>("ionvista")};
    for (const char *a : c.args) argv.push_back(const_cast<char *>(a));
    MachineOptions parsed;
    std::string why;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseOptions(static_cast<int>(argv.size()), argv.data(), parsed, why), c.result)
        << c.args[0] << " " << why;
    testing::internal::GetCapturedStdout();
  }
}

TEST(Runner, BadScriptTextIsRefusedAtItsLine) {
  struct Case {
    std::string script, error;
  } cases[] = {// a lone code 0 would make the next key an extended one
               {std::string("\"a\0b\" Enter", 11), "key script line 1: text holds a NUL character"},
               {"\"two\nlines\"\nEnterr", "key script line 3: unknown token 'Enterr'"}};
  MachineOptions opt;
  opt.headless = true;
  for (const Case &c : cases) {
    opt.keysText = c.script;
    std::string error;
    EXPECT_FALSE(OpenMachine(opt, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// The program itself, as a user starts it.
int RunCommand(const std::string &command, std::string &output) {
  FILE *p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[512];
  output.clear();
  while (fgets(buf, sizeof buf, p)) output += buf;
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, WithoutADisplaySaysHowToRunHeadless) {
  std::string out;
  EXPECT_EQ(RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " IONVISTA_BINARY " --settings-dir " +
                           FreshDir("nodisplay"),
                       out),
            2);
  EXPECT_NE(out.find("no window can be opened"), std::string::npos) << out;
  EXPECT_NE(out.find("--headless --keys"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

TEST(Program, AKeyScriptThatIsNoRegularFileIsRefused) {
  std::string dir = FreshDir("badkeys");
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  for (const std::string &path : {dir, dir + "/fifo", dir + "/missing"}) {
    std::string out;
    EXPECT_EQ(RunCommand("timeout 20 " IONVISTA_BINARY " --headless --settings-dir " + dir +
                             " --keys " + path,
                         out),
              2)
        << path;
    EXPECT_EQ(out, "ionvista: cannot read the key script " + path + "\n");
  }
}

TEST(Program, HeadlessRunFromAScriptFileEndsWithQuit) {
  std::string dir = FreshDir("program");
  std::ofstream(dir + "/keys") << "# No to the board question, the notice, then QUIT\n"
                                  "Right Enter\nEnter\nLeft Enter\n";
  std::string out;
  EXPECT_EQ(RunCommand(IONVISTA_BINARY " --headless --keys " + dir + "/keys --settings-dir " + dir +
                           " --snap-dir " + dir + " --log " + dir + "/log",
                       out),
            0)
      << out;
  EXPECT_EQ(out, "") << "a run without sound says nothing about it";
  EXPECT_TRUE(std::ifstream(dir + "/final.png").good());
  std::ifstream log(dir + "/log");
  std::string first;
  std::getline(log, first);
  EXPECT_EQ(first.substr(first.find(' ')), " tone 200");
  EXPECT_EQ(RunCommand(IONVISTA_BINARY " --help", out), 0);
  EXPECT_NE(out.find("--sim-conversion-us"), std::string::npos);
}

// The version has one home, the project line of CMakeLists.txt.
std::string ProjectVersion() {
  std::ifstream in(IONVISTA_TEST_DATA "/../CMakeLists.txt");
  const std::string key = "project(IonVista VERSION ";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0)
      return line.substr(key.size(), line.find(' ', key.size()) - key.size());
  return "";
}

TEST(Program, VersionIsTheProjects) {
  const std::string version = ProjectVersion();
  ASSERT_FALSE(version.empty());
  std::string out;
  EXPECT_EQ(RunCommand(IONVISTA_BINARY " --version", out), 0);
  EXPECT_EQ(out, "ionvista " + version + "\n");
}
} // namespace
