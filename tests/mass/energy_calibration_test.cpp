// Energy calibration: the choice of the reference energy and the shift of the whole scale
// that puts the cursor point on it.
#include "mass/energy_calibration.h"

#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

// Each test calls Start before the code under test. Start fills st.c, puts the cursor in st.q and
// only then copies the array into old, which Unshifted and DataUnchanged compare against, so a
// point changed by hand after Start would count as a difference.
class EnergyCalibration : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }

  // A settings file to rewrite, the start-up answer 'y', and points at x = (k - 1) * 0.004
  // + offset with ordinates 10 k; the cursor on point q.
  void Start(const std::string &script, double offset, int q) {
    StartWithOldSettings(script);
    for (int k = 1; k <= n__; k++) {
      st.c[k].x = static_cast<float>((k - 1) * 0.004 + offset);
      st.c[k].y = 10.0 * k;
    }
    st.q = q;
    old = st.c;
  }

  // How many points other than q did not move by shift.
  int Unshifted(double shift) const {
    // Point q is left out of the count, so a test has to check it separately. The tolerance allows
    // for abscissae rounded to single precision.
    int wrong = 0;
    for (int k = 1; k <= n__; k++)
      if (k != st.q) wrong += std::abs(st.c[k].x - (old[k].x + shift)) > 1e-4;
    return wrong;
  }

  bool DataUnchanged() const {
    // The loop covers the whole array from index 0, not just the points 1..n__ that Start fills,
    // so a stray write beside them shows too.
    for (int k = 0; k < static_cast<int>(old.size()); k++)
      if (st.c[k].x != old[k].x || st.c[k].y != old[k].y) return false;
    return true;
  }

  WorkingDir work_{"work"};
  decltype(ProgramState::c) old;
};

} // namespace

// Calibration reports through both answer and st.CalibrPoint. Cancel writes false and 0, so its
// row starts from true to make the write visible; Escape leaves both alone, which takes a row for
// each starting answer to show.
TEST_F(EnergyCalibration, MenuChoices) {
  struct Case {
    const char *what;
    std::string script;
    bool answerBefore;
    bool answer;
    double calibrPoint;
  } cases[] = {
      {"SF6", "Enter", false, true, 0},
      {"NH2", "Down Enter", false, true, 5.65},
      {"typed", R"(Down Down Enter "2.5" Enter)", false, true, 2.5},
      {"typed, stepped", "Down Down Enter Up Enter", false, true, 4},
      {"cancel", "Up Enter", true, false, 0},
      {"Escape", "Esc", true, true, 3},
      {"Escape", "Esc", false, false, 3},
  };
  for (const Case &c : cases) {
    Start(c.script, 0, 301);
    // The third item's value field starts from this number: one Up turns 3 into 4 in the stepped
    // row. The rows that choose or cancel expect something other than 3, so a missing write is
    // noticed.
    st.CalibrPoint = 3;
    bool answer = c.answerBefore;
    EXPECT_EQ(RunUntilHalt([&] { Calibration(answer); }), -1) << c.what;
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_DOUBLE_EQ(st.CalibrPoint, c.calibrPoint) << c.what;
    EXPECT_TRUE(DataUnchanged()) << c.what;
    EXPECT_EQ(SettingsLines(), std::vector<std::string>{"old"}) << c.what;
  }
}

TEST_F(EnergyCalibration, ShiftPutsTheCursorPointOnTheEnergy) {
  struct Case {
    std::string script;
    double offset;
    int q;
    double shift;
    const char *reads;
  } cases[] = {
      {"Down Enter", 0, 301, 4.45, "5.650"},                    // 1.200 onto NH2
      {"Enter", -0.7, 101, 0.3, "0.000"},                       // -0.300 onto SF6
      {R"(Down Down Enter "2.5" Enter)", 0, 301, 1.3, "2.500"}, // 1.200 onto a typed value
  };
  for (const Case &c : cases) {
    Start(c.script, c.offset, c.q);
    bool answer = false;
    RunUntilHalt([&] { Calibration(answer); });
    ASSERT_TRUE(answer) << c.script;
    ShiftEnergyScale();
    EXPECT_EQ(Unshifted(c.shift), 0) << c.script;
    EXPECT_EQ(FormatFixed(st.c[c.q].x, 3, 3), c.reads) << c.script;
    // The cursor point's ordinate is halved as well, for point 301 from 3010 to 1505.
    EXPECT_DOUBLE_EQ(st.c[c.q].y, old[c.q].y / 2) << c.script;
    // Calibr.x keeps where point 1 landed, not the shift: offset -0.7 and shift 0.3 give -0.4, and
    // Battery 0.4.
    EXPECT_EQ(st.Calibr.x, st.c[1].x) << c.script;
    EXPECT_NEAR(st.Calibr.x, c.offset + c.shift, 1e-4) << c.script;
    EXPECT_EQ(st.Calibr.i, c.q) << c.script;
    EXPECT_DOUBLE_EQ(st.Battery, -st.Calibr.x) << c.script;
    std::vector<std::string> lines = SettingsLines();
    // A file of the wrong length ends the test here, before lines[12] is read.
    ASSERT_EQ(lines.size(), 38u) << c.script;
    EXPECT_EQ(lines[12], FormatSci(st.Calibr.x) + " " + std::to_string(c.q)) << c.script;
  }
}

// Point 1 under the cursor: the offset kept for new measurements is its new abscissa.
TEST_F(EnergyCalibration, OnPointOneKeepsItsNewAbscissa) {
  Start("", 1.0, 1);
  st.CalibrPoint = 5.65;
  ShiftEnergyScale();
  EXPECT_EQ(FormatFixed(st.c[1].x, 3, 3), "5.650");
  EXPECT_EQ(Unshifted(4.65), 0);
  EXPECT_FLOAT_EQ(st.Calibr.x, 5.65f);
  EXPECT_FLOAT_EQ(st.Battery, -5.65f);
}

TEST_F(EnergyCalibration, CursorOffTheDataChangesNothing) {
  for (int q : {0, -1, n__ + 1}) {
    Start("", 0, q);
    st.CalibrPoint = 5.65;
    ShiftEnergyScale();
    EXPECT_TRUE(DataUnchanged()) << q;
    EXPECT_EQ(st.Calibr.i, 0) << q;
    EXPECT_EQ(SettingsLines(), std::vector<std::string>{"old"}) << q;
  }
}

TEST_F(EnergyCalibration, MenuPutsThePictureBack) {
  Start("Down Down Enter Enter", 0, 301);
  // The hatching makes a window that is merely blanked on closing differ from one whose background
  // is restored.
  SetFillStyle(XHatchFill, 9);
  Bar(0, 0, GetMaxX(), GetMaxY());
  std::vector<uint8_t> under = Region(200, 150, 435, 216);
  bool answer = false;
  RunUntilHalt([&] { Calibration(answer); });
  EXPECT_TRUE(Region(200, 150, 435, 216) == under);
}
