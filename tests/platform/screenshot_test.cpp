// The screenshot key: a palette PNG of the screen in the working directory, named after the
// calendar, taken by the platform before the program could see the key.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <unistd.h>

#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/screenshot.h"
#include "platform/machine/sound_time.h"
#include "state/state.h"
#include "support/support.h"

namespace {
// No settings file: the board question (No), then the demonstration notice.
const std::string kToMenu = "Right Enter Enter";

std::vector<uint8_t> Screen() {
  return std::vector<uint8_t>(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
}

// The pixels of an indexed PNG; a failure unless it is a whole 640 x 480 screen.
std::vector<uint8_t> ScreenPng(const std::string &path) {
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  EXPECT_TRUE(ReadPng(path, pixels, w, h)) << path;
  EXPECT_EQ(w, ScreenWidth) << path;
  EXPECT_EQ(h, ScreenHeight) << path;
  return pixels;
}

TEST(Screenshot, NameIsTheLocalCalendarSecondWithACountFromTheSecondShotOn) {
  struct Case {
    const char *start;
    int n;
    const char *name;
  } cases[] = {
      {"2026-01-05 07:08:09", 1, "ionvista-20260105-070809.png"},
      {"2026-01-05 07:08:09", 2, "ionvista-20260105-070809-2.png"},
      {"2026-01-05 07:08:09", 12, "ionvista-20260105-070809-12.png"},
      {"1999-12-31 23:59:59", 1, "ionvista-19991231-235959.png"},
  };
  for (const Case &c : cases) {
    std::time_t t;
    ASSERT_TRUE(ParseStart(c.start, t)) << c.start;
    EXPECT_EQ(ScreenshotName(t, c.n), c.name) << c.start << " shot " << c.n;
  }
}

TEST(Screenshot, KeyWritesAPngEqualToTheSnapshotOfTheSameScreen) {
  const std::regex shotName("ionvista-\\d{8}-\\d{6}\\.png");
  for (const char *keys : {"", " Right Right", " Enter", " Enter Down Down"}) {
    WorkingDir dir("shots");
    MachineOptions opt;
    opt.snapDir = FreshDir("snaps");
    RunProgram(kToMenu + keys + " snap shown PrtSc", opt);
    std::set<std::string> names = DirEntries(dir.path());
    ASSERT_EQ(names.size(), 1u) << keys;
    EXPECT_TRUE(std::regex_match(*names.begin(), shotName)) << keys << ": " << *names.begin();
    EXPECT_EQ(ScreenPng(*names.begin()), ScreenPng(opt.snapDir + "/shown.png")) << keys;
  }
}

TEST(Screenshot, KeyNeverReachesTheProgram) {
  struct Case {
    std::string before, after;
  } cases[] = {
      {kToMenu, ""},                // the main menu, waiting
      {kToMenu, "Right Enter"},     // and the keys after it
      {kToMenu + " Enter", "Down"}, // an open menu
      {"", "Right Enter Enter"},    // the board question
  };
  for (const Case &c : cases) {
    WorkingDir dir("shots");
    int code = RunProgram(c.before + " " + c.after);
    std::string log = LogText();
    std::vector<uint8_t> screen = Screen();
    int jo = st.jo;
    EXPECT_EQ(RunProgram(c.before + " PrtSc " + c.after), code) << c.before << " | " << c.after;
    EXPECT_EQ(LogText(), log) << c.before << " | " << c.after;
    EXPECT_EQ(Screen(), screen) << c.before << " | " << c.after;
    EXPECT_EQ(st.jo, jo) << c.before << " | " << c.after;
    EXPECT_EQ(DirEntries(dir.path()).size(), 1u) << c.before << " | " << c.after;
  }
}

// The key buffer, the last scan code, the screen and a sounding tone stay as they were.
TEST(Screenshot, KeyLeavesKeysScreenAndToneAlone) {
  WorkingDir dir("shots");
  StartMachine("PrtSc \"a\"");
  SetFillStyle(SolidFill, 4);
  Bar(10, 10, 99, 99);
  Sound(440);
  std::vector<uint8_t> screen = Screen();
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(LastScanCode(), 0x1E);
  EXPECT_EQ(Screen(), screen);
  EXPECT_TRUE(LogText().ends_with(" tone 440\n")) << LogText();
  EXPECT_EQ(ScreenPng(dir.path() + "/ionvista-20261230-100000.png"), screen);
  StopMachine();
}

TEST(Screenshot, ShotsOfOneSecondNeverOverwriteAFile) {
  WorkingDir dir("shots");
  WriteFileText("ionvista-20261230-100000.png", "old");
  StartMachine("PrtSc PrtSc after 1500 PrtSc \"a\"");
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(
      DirEntries(dir.path()),
      (std::set<std::string>{"ionvista-20261230-100000.png", "ionvista-20261230-100000-2.png",
                             "ionvista-20261230-100000-3.png", "ionvista-20261230-100001.png"}));
  EXPECT_EQ(ReadFileText("ionvista-20261230-100000.png"), "old");
  std::vector<uint8_t> screen = Screen();
  for (const char *name : {"ionvista-20261230-100000-2.png", "ionvista-20261230-100000-3.png",
                           "ionvista-20261230-100001.png"})
    EXPECT_EQ(ScreenPng(name), screen) << name;
  StopMachine();
}

// Starts a machine that types PrtSc and then "a" on a screen that does not compress to a
// few bytes; reads the key with ready() done in between and returns what standard error got.
std::string ShotThatFails(const std::function<void()> &ready, char &key) {
  StartMachine("PrtSc \"a\"");
  for (int y = 0; y < ScreenHeight; y++)
    for (int x = 0; x < ScreenWidth; x++) PutPixel(x, y, (x * x + y * 31 + ((x * y) >> 3)) & 15);
  testing::internal::CaptureStderr();
  ready();
  key = ReadKey();
  std::string err = testing::internal::GetCapturedStderr();
  StopMachine();
  return err;
}

const std::regex
    kFailLine("ionvista: cannot save the screen as ionvista-20261230-100000\\.png: .+\n");

TEST(Screenshot, AFailedWriteIsOneLineOnStandardErrorAndTheProgramGoesOn) {
  WorkingDir dir("shots");
  char key = 0;
  std::string err = ShotThatFails([&] { std::filesystem::remove(dir.path()); }, key);
  EXPECT_EQ(key, 'a');
  EXPECT_TRUE(std::regex_match(err, kFailLine)) << err;
}

// The file size limit stands for a full disk; it also refuses the PNG library's own buffer,
// which then has its say first, so only the last line is checked here.
TEST(Screenshot, AFullDiskLeavesNoPartialFileAndTheProgramGoesOn) {
  WorkingDir dir("shots");
  std::optional<FileSizeLimit> full;
  char key = 0;
  std::string err = ShotThatFails([&] { full.emplace(4096); }, key);
  full.reset();
  EXPECT_EQ(key, 'a');
  size_t last = err.rfind('\n', err.size() - 2);
  EXPECT_TRUE(std::regex_match(err.substr(last == std::string::npos ? 0 : last + 1), kFailLine))
      << err;
  EXPECT_TRUE(DirEntries(dir.path()).empty());
}

TEST(Screenshot, KeyScriptNamesTheKeyPrtSc) {
  WorkingDir dir("shots");
  EXPECT_EQ(RunProgram("PrtSc PrtSc"), 3);
  EXPECT_EQ(DirEntries(dir.path()).size(), 2u);
}
} // namespace
