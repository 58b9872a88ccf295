// The Edit menu and the point properties on key scripts: what each field accepts, and
// that every way out restores the screen and writes the settings file.
#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "shell/edit_menu.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

int RunEdit(const std::string &keys, char kkk = 'y') {
  return RunWithOldSettings(keys, changerange, kkk);
}

// Choosing item (from 1; the highlight starts on item 1), typing text and Enter.
std::string Enter(int item, const std::string &text) {
  return Downs(item - 1) + "Enter \"" + text + "\" Enter ";
}

TEST(EditMenu, OpensOnTheFirstItemThirtyCharactersWide) {
  EXPECT_EQ(RunEdit(""), 3);
  EXPECT_EQ(st.x1[2][1], 80);
  EXPECT_EQ(st.x2[2][1], 80 + 8 * 30);
  EXPECT_EQ(st.y2[2][11], 30 + 12 * 11);
  // The highlight is drawn inverted: the blue bar of item 1 turns yellow.
  EXPECT_EQ(GetPixel(200, 30 + 3), 14);
  EXPECT_EQ(GetPixel(300, 42 + 6), 1);
}

TEST(EditMenu, EveryWayOutRestoresTheScreenAndSaves) {
  struct Case {
    std::string keys;
    char kkk;
    size_t lines; // of the settings file: 1 while it is the placed one, 38 once written
  } cases[] = {
      {"Esc", 'y', 38u},
      {Downs(4) + "Enter", 'y', 38u}, // the empty item 5
      {Downs(9) + "Enter", 'y', 38u}, // the empty item 10
      {"Up Enter", 'y', 38u},         // "Возврат"
      {Enter(2, "0"), 'y', 38u},      // grid step 0
      {Enter(7, "40") + "Esc", 'y', 38u},
      {"Esc", 'n', 1u},
      {"Esc", 'c', 1u},
  };
  for (const Case &c : cases) {
    StartWithOldSettings(c.keys, c.kkk);
    SetFillStyle(InterleaveFill, 8);
    Bar(0, 0, 639, 479);
    std::vector<uint8_t> before = Pixels();
    EXPECT_EQ(RunUntilHalt(changerange), -1) << c.keys << " kkk=" << c.kkk;
    EXPECT_EQ(SettingsLines().size(), c.lines) << c.keys << " kkk=" << c.kkk;
    EXPECT_EQ(Pixels(), before) << c.keys;
  }
  // Edits alone save nothing: the file is written when the menu closes.
  EXPECT_EQ(RunEdit(Enter(2, "0.5") + Enter(7, "40")), 3);
  EXPECT_EQ(SettingsLines().size(), 1u);
}

TEST(EditMenu, GridStepZeroClosesAndKeepsTheStep) {
  struct Case {
    std::string text;
    int code; // -1: the menu closed, 3: it waits for the next choice
    double step;
  } cases[] = {{"0", -1, 1.0}, {"0.5", 3, 0.5}, {"-2", 3, -2}, {"", 3, 1.0}};
  for (const Case &c : cases) {
    EXPECT_EQ(RunEdit(Enter(2, c.text)), c.code) << c.text;
    EXPECT_DOUBLE_EQ(st.step__, c.step) << c.text;
  }
}

TEST(EditMenu, DacStepBelowFourMillivoltsChangesNothing) {
  struct Case {
    std::string text;
    double volts;
  } cases[] = {{"3", 0.012}, {"-3", 0.012},  {"0", 0.012},    {"3.9", 0.012},
               {"4", 0.004}, {"-8", -0.008}, {"4.5", 0.0045}, {"20", 0.02}};
  for (const Case &c : cases) {
    StartWithOldSettings(Enter(6, c.text) + "Esc");
    st.voltstep__ = 0.012;
    EXPECT_EQ(RunUntilHalt(changerange), -1) << c.text;
    EXPECT_DOUBLE_EQ(st.voltstep__, c.volts) << c.text;
    EXPECT_EQ(st.DACstep, 1) << "not recomputed here";
    EXPECT_FLOAT_EQ(st.c[2].x, 0.004f) << "not recomputed here";
  }
}

TEST(EditMenu, StartAndEndAreFoundWithinHalfAStep) {
  struct Case {
    int item;
    std::string text;
    int end0; // endplot before the edit
    int begin, end;
  } cases[] = {
      {3, "0.4", 376, 101, 376},    {3, "0.4015", 376, 101, 376},
      {3, "0.4025", 376, 102, 376}, {3, "1.5", 376, 1, 376}, // equal to the end: refused
      {3, "1.496", 376, 375, 376},  {3, "-0.1", 376, 1, 376},
      {3, "1.6", 376, 1, 376},      {3, "1.3", 300, 1, 300}, // beyond the end
      {4, "1", 376, 1, 251},        {4, "1.4", 300, 1, 351}, // up to the last point of data
      {4, "1.6", 376, 1, 376},      {4, "0", 376, 1, 376},   // no point from 2 on is near 0
      {4, "0.0035", 376, 1, 2},
  };
  for (const Case &c : cases) {
    StartWithOldSettings(Enter(c.item, c.text) + "Esc");
    st.endplot = c.end0;
    EXPECT_EQ(RunUntilHalt(changerange), -1) << c.item << " " << c.text;
    EXPECT_EQ(st.beginplot, c.begin) << c.item << " " << c.text;
    EXPECT_EQ(st.endplot, c.end) << c.item << " " << c.text;
  }
}

TEST(EditMenu, FirstTickIsAutoUnlessDIsTyped) {
  struct Case {
    std::string keys; // after choosing item 1
    std::string text;
    double tick;
  } cases[] = {{"\"x\"", "auto", 7},
               {"Right", "auto", 7},
               {"Space", "auto", 7},
               {"\"d\" \"3.5\" Enter", "3.50", 3.5},
               {"\"d\" \"-1\" Enter", "-1.00", -1},
               {"\"d\" \"12.5\" Enter", "12.50", 12.5}};
  for (const Case &c : cases) {
    StartWithOldSettings("Enter " + c.keys + " Esc");
    st.firsttick__ = 7;
    st.firsttickstr__ = "7.00";
    EXPECT_EQ(RunUntilHalt(changerange), -1) << c.keys;
    EXPECT_EQ(st.firsttickstr__, c.text) << c.keys;
    EXPECT_DOUBLE_EQ(st.firsttick__, c.tick) << c.keys;
  }
}

TEST(EditMenu, PrintSizeOutsideTheLimitsBeeps) {
  struct Case {
    int item;
    std::string text;
    int width, height;
    bool refused;
  } cases[] = {{7, "0", 17, 14, true},     {7, "60000", 60000, 14, false},
               {7, "12.6", 13, 14, false}, {7, "60001", 17, 14, true},
               {8, "-5", 17, 14, true},    {8, "250", 17, 250, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(RunEdit(Enter(c.item, c.text) + "Esc"), -1) << c.item << " " << c.text;
    EXPECT_EQ(st.PrintWidth, c.width) << c.item << " " << c.text;
    EXPECT_EQ(st.PrintHeight, c.height) << c.item << " " << c.text;
    std::vector<ToneEvent> want = c.refused ? BeepSequence({{100, 200}}) : BeepSequence({});
    EXPECT_EQ(RelativeToneLog(), want) << c.item << " " << c.text;
  }
}

TEST(EditMenu, PointPropertiesDropTheSignAndLimitTheAngles) {
  struct Case {
    std::string keys; // inside the point properties
    int radius, begin, end;
  } cases[] = {
      {Enter(1, "-5"), 5, 0, 360},    {Enter(1, "7"), 7, 0, 360},
      {Enter(2, "360"), 0, 360, 360}, {Enter(2, "361"), 0, 0, 360},
      {Enter(2, "-1"), 0, 0, 360},    {Enter(3, "0"), 0, 0, 0},
      {Enter(3, "361"), 0, 0, 360},   {Enter(3, "90") + Enter(2, "45"), 0, 45, 90},
  };
  for (const Case &c : cases) {
    StartWithOldSettings(Downs(8) + "Enter " + c.keys + "Esc Esc");
    SetFillStyle(InterleaveFill, 8);
    Bar(0, 0, 639, 479);
    std::vector<uint8_t> before = Pixels();
    EXPECT_EQ(RunUntilHalt(changerange), -1) << c.keys;
    EXPECT_EQ(st.Radius, c.radius) << c.keys;
    EXPECT_EQ(st.BeginAngle, c.begin) << c.keys;
    EXPECT_EQ(st.EndAngle, c.end) << c.keys;
    EXPECT_EQ(Pixels(), before) << "both panels are put back " << c.keys;
    EXPECT_EQ(SettingsLines().size(), 38u) << c.keys;
  }
  // A radius from the settings file that has no magnitude in an int: a refused entry keeps
  // it, and dropping its sign gives the largest int.
  StartWithOldSettings(Downs(8) + "Enter " + Enter(1, "x") + "Esc Esc");
  st.Radius = INT32_MIN;
  EXPECT_EQ(RunUntilHalt(changerange), -1);
  EXPECT_EQ(st.Radius, INT32_MAX);
  // The panel: three items at level 3 from (320, 100), 26 characters wide.
  EXPECT_EQ(RunEdit(Downs(8) + "Enter"), 3);
  EXPECT_EQ(st.x1[3][1], 320);
  EXPECT_EQ(st.x2[3][1], 320 + 8 * 26);
  EXPECT_EQ(st.y2[3][3], 136);
}

} // namespace
