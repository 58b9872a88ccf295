// The main menu bar and start-up, driven through the headless runner.
#include <gtest/gtest.h>

#include <regex>

#include "platform/graph/graph.h"
#include "state/state.h"
#include "support/support.h"

namespace {
// No settings file: the board question (No), then the demonstration notice.
const std::string kToMenu = "Right Enter Enter ";

int CountTones(const std::string &log, const std::string &tone) {
  std::regex line("\\d+\\.\\d{3} " + tone + "\n");
  return static_cast<int>(
      std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()));
}

TEST(MainMenu, QuitEndsWithCodeZero) {
  EXPECT_EQ(RunProgram(kToMenu + "Left Enter"), 0);
  EXPECT_FALSE(st.DevicePresent);
  EXPECT_EQ(st.Ar, nullptr);
}

TEST(MainMenu, HighlightWrapsBothWays) {
  struct Case {
    std::string keys;
    int jo;
  } cases[] = {{"Left", 6},
               {"Left Right", 1},
               {"Right Right Right Right Right", 6},
               {"Right Right Right Right Right Right", 1},
               {"Left Left", 5}};
  for (const Case &c : cases) {
    EXPECT_EQ(RunProgram(kToMenu + c.keys), 3) << c.keys;
    EXPECT_EQ(st.jo, c.jo) << c.keys;
  }
}

TEST(MainMenu, OrdinaryKeysAreIgnored) {
  RunProgram(kToMenu);
  std::string before = LogText();
  std::vector<uint8_t> screen(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
  EXPECT_EQ(RunProgram(kToMenu + "\"a5\" Esc Space Bksp Tab"), 3);
  EXPECT_EQ(st.jo, 1);
  EXPECT_EQ(CountTones(LogText(), "tone \\d+"), CountTones(before, "tone \\d+"));
  EXPECT_TRUE(std::equal(screen.begin(), screen.end(), FrameBuffer()));
}

TEST(MainMenu, UnassignedExtendedKeyBeepsAndRedrawsTheTip) {
  for (const char *key : {"F1", "Up", "Home"}) {
    EXPECT_EQ(RunProgram(kToMenu + "Right " + key), 3) << key;
    std::string log = LogText();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m,
                                  std::regex("(\\d+\\.\\d{3}) tone 50\n(\\d+\\.\\d{3}) "
                                             "silence\n$")))
        << key << "\n"
        << log;
    EXPECT_NEAR(std::stod(m[2]) - std::stod(m[1]), 80.0, 0.01) << key;
    EXPECT_EQ(st.jo, 2) << key;
  }
}

TEST(StartUp, PointsRangeAndDefaults) {
  RunProgram(kToMenu);
  EXPECT_EQ(st.DACstep, 1);
  EXPECT_EQ(st.chc1__.size(), 26u); // the demonstration notice took the work string over
  EXPECT_EQ(st.beginplot, 1);
  EXPECT_EQ(st.endplot, 376);
  EXPECT_EQ(st.i__, 376);
  EXPECT_FLOAT_EQ(st.c[376].x, 1.5f);
  EXPECT_FLOAT_EQ(st.c[4096].x, 4095 * 0.004f);
  EXPECT_EQ(st.firsttickstr__, "auto");
  EXPECT_EQ(st.kkk, 0);
  EXPECT_EQ(st.ForCalc, 'y');
  EXPECT_EQ(st.ReverseSwitch, 11);
  EXPECT_EQ(st.EndAngle, 360);
}

TEST(StartUp, BoardQuestionAnswers) {
  // Yes with the simulated board: no notice, the board is in use.
  EXPECT_EQ(RunProgram("Enter Left Enter"), 0);
  EXPECT_TRUE(st.DevicePresent);
  // Yes, but nothing answers on the port: a red window says why, then demonstration mode.
  MachineOptions none;
  none.port = "none";
  EXPECT_EQ(RunProgram("Enter Enter Left Enter", none), 0);
  EXPECT_FALSE(st.DevicePresent);
  EXPECT_EQ(CountTones(LogText(), "tone 1000"), 1);
  // Cancel: the demonstration notice (red, five tones).
  EXPECT_EQ(RunProgram("Left Enter Enter Left Enter"), 0);
  EXPECT_FALSE(st.DevicePresent);
  EXPECT_EQ(CountTones(LogText(), "tone 1000"), 1);
}

// Pixels of row y between x1 and x2 that are neither the red fill nor black.
int TextPixels(int y, int x1, int x2) {
  int n = 0;
  for (int x = x1; x <= x2; x++) n += GetPixel(x, y) != 4 && GetPixel(x, y) != 0;
  return n;
}

TEST(StartUp, ALongReasonForNoBoardIsWrappedOntoASecondLine) {
  // "cannot open <device>: No such file or directory" is far longer than the 52 characters
  // of a line; the script ends while the window waits for its key.
  MachineOptions opt;
  opt.port = "ppdev:/dev/" + std::string(30, 'p') + "/parport0";
  ASSERT_EQ(RunProgram("Enter", opt), 3);
  EXPECT_EQ(GetPixel(320, 250), 15) << "the window grows by one line";
  int reasonRows = 0, moreRows = 0, demoRows = 0;
  for (int y = 0; y < 8; y++) {
    reasonRows += TextPixels(150 + 31 + y, 112, 528) > 0;
    moreRows += TextPixels(150 + 43 + y, 112, 528) > 0;
    demoRows += TextPixels(150 + 63 + y, 112, 528) > 0;
  }
  EXPECT_GT(reasonRows, 3);
  EXPECT_GT(moreRows, 3) << "the rest of the reason";
  EXPECT_GT(demoRows, 3) << "the demonstration line under it";
  // A reason that fits keeps the three-line window.
  MachineOptions none;
  none.port = "none";
  ASSERT_EQ(RunProgram("Enter", none), 3);
  EXPECT_EQ(GetPixel(320, 240), 15);
  EXPECT_NE(GetPixel(320, 250), 15) << "nothing drawn below the window";
}
} // namespace
