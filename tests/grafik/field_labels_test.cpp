/*
 * Checks the functions that build menu labels: a switch becomes its name with " on?" or " of?"
 * behind it, and a number is put between a label and its units. They are plain string functions,
 * so no machine is started.
 */
#include "grafik/field_labels.h"

#include <gtest/gtest.h>

#include "platform/machine/runtime.h"

TEST(Stroka, AppendsTheMarkerOfTheSwitch) {
  EXPECT_EQ(Stroka("X Grid", true), "X Grid on?");
  EXPECT_EQ(Stroka("X Grid", false), "X Grid of?");
  EXPECT_EQ(Stroka(cp866("Сетка"), true), cp866("Сетка on?"));
}

// The new state is the opposite of the flag, and the label describes that new state.
TEST(Status, FlipsTheSwitchAndLabelsItsNewState) {
  struct Case {
    bool flag;
    bool target; // what the switch held before
    std::string text;
    bool flipped;
  } cases[] = {
      {true, true, "Line of?", false},
      {false, false, "Line on?", true},
      {false, true, "Line on?", true}, // the flag decides, not the old target
  };
  for (const Case &c : cases) {
    bool target = c.target;
    EXPECT_EQ(Status(c.flag, "Line", target), c.text) << "flag " << c.flag;
    EXPECT_EQ(target, c.flipped) << "flag " << c.flag;
  }
}

// Flag and target may be the same variable, so the flag has to be read before the target is
// written.
TEST(Status, WorksOnTheSwitchItIsGiven) {
  bool sw = true;
  EXPECT_EQ(Status(sw, "Line", sw), "Line of?");
  EXPECT_FALSE(sw);
  EXPECT_EQ(Status(sw, "Line", sw), "Line on?");
  EXPECT_TRUE(sw);
}

// The width is a minimum that pads on the left: -0.500 has six characters and gets one blank for
// width 7. The blank before the units stays even when they are empty.
TEST(StrokaPlusReal, LabelNumberAndUnits) {
  struct Case {
    std::string label, units;
    double value;
    int width, decimals;
    std::string text;
  } cases[] = {
      {"Step", "V", 1, 3, 2, "Step 1.00 V"},
      {"Delay", "ms", 120, 6, 0, "Delay    120 ms"},
      {"Zero", "", -0.5, 7, 3, "Zero  -0.500 "},
      {"Big", "x", 123456.789, 3, 1, "Big 123456.8 x"}, // never cut
  };
  for (const Case &c : cases)
    EXPECT_EQ(StrokaPlusReal(c.label, c.units, c.value, c.width, c.decimals), c.text)
        << c.label << " " << c.value;
}
