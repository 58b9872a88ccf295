// The headless runner: scripted keys with their scan codes, waits under the virtual clock,
// the exit codes, screenshots, and the command line of the program itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "platform/graph.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/sound_time.h"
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

TEST(Runner, WaitHidesTheKeyFromPollsButNotFromABlockingRead) {
  StartMachine("wait 500 Enter wait 700 Esc");
  int64_t start = ClockMicros();
  while (!KeyPressed()) SpendMicros(1000);
  EXPECT_NEAR((ClockMicros() - start) / 1000.0, 500, 2);
  EXPECT_EQ(ReadKey(), 13);
  int64_t before = ClockMicros();
  EXPECT_EQ(ReadKey(), 27); // the wait ends at once; the clock jumps to its end
  EXPECT_NEAR((ClockMicros() - before) / 1000.0, 700, 2);
}

TEST(Runner, ExitCodeThreeWhenTheScriptRunsOut) {
  StartMachine("Enter");
  EXPECT_EQ(RunUntilHalt([] {
              ReadKey();
              ReadKey();
            }),
            3);
  // Polling alone: after 60 s of clock time.
  StartMachine("Enter");
  int64_t start = 0;
  EXPECT_EQ(RunUntilHalt([&] {
              ReadKey();
              start = ClockMicros();
              for (;;) {
                KeyPressed();
                SpendMicros(10000);
              }
            }),
            3);
  EXPECT_NEAR((ClockMicros() - start) / 1e6, 60, 0.1);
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
  for (const char *script : {"Enterr", "wait soon", "\"open", "snap ../x"}) {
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
  EXPECT_TRUE(std::ifstream(dir + "/final.png").good());
  std::ifstream log(dir + "/log");
  std::string first;
  std::getline(log, first);
  EXPECT_EQ(first.substr(first.find(' ')), " tone 200");
  EXPECT_EQ(RunCommand(IONVISTA_BINARY " --help", out), 0);
  EXPECT_NE(out.find("--sim-conversion-us"), std::string::npos);
}
} // namespace
