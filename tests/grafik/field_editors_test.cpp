/*
 * Drives the text and number editors with scripted keys on a headless machine and checks the
 * value, the sounds and the pixels they leave. Run starts a machine, draws a menu so that item 2
 * has a recorded place, and hands the editor call to RunUntilHalt. The machine stays up after Run,
 * so a test can then read the tone log and the screen. In most calls one variable is both the
 * starting value and the target, which shows whether an edit was taken or the old value kept.
 */
#include "grafik/field_editors.h"

#include <gtest/gtest.h>

#include "grafik/menu_panels.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

// The field of item 2 at column 10 of the caller's menu below.
constexpr int FieldX = 300 + 80, FieldTop = 213 + 12;

class FieldEditors : public ::testing::Test {
protected:
  // Tests that loop call Run again without stopping, so each start replaces the machine before it
  // and only the last one is stopped here.
  void TearDown() override { StopMachine(); }

  // A fresh machine typing script, with a blue menu at level 3 drawn as a dialog draws it;
  // what edit returns with: -1 when it returned, else the exit code.
  int Run(const std::string &script, const std::function<void()> &edit, bool hint = false,
          bool scale = false, MachineOptions opt = {}) {
    StartMachine(script, opt);
    // Both switches are written in every run, even when false, so no case inherits the setting of
    // the one before.
    st.hint = hint;
    st.ScaleBool = scale;
    // Item 1 has to come first because it fixes the width of the level: "Label" is shorter than
    // ten characters, so the menu is 10 * 8 = 80 pixels wide and column 10 starts at 300 + 80 =
    // 380.
    for (int i = 1; i <= 3; i++) DrawMenu(3, i, 1, 300, 213, "Label", 1);
    return RunUntilHalt(edit);
  }
};

// One 500 Hz tone is expected for each refused key, and an accepted key must add nothing to the
// log.
std::vector<std::string> Refusals(int n) {
  return std::vector<std::string>(n, "tone 500");
}

// Text on a bar of colour 1 is drawn in colour 14, so a count of 0 means an empty field.
int YellowInField() {
  return CountColour(FieldX, FieldTop + 1, FieldX + 72, FieldTop + 11, 14);
}

} // namespace

// The limit also picks the character set: with 8 a space, a dot and path characters are refused,
// with 50 they are taken. A trailing " on?" or " of?" is set aside during the edit and put back,
// so "!" typed on "Comment on?" gives "Comment! on?", and anything behind the marker is dropped.
// The raw string with the k delimiter is needed because its text contains a bracket followed by a
// quote.
TEST_F(FieldEditors, ReadStrTakesWhatItsLimitAllows) {
  struct Case {
    std::string start;
    int maxlen;
    std::string script, result;
    int refused;
  } cases[] = {
      {"", 8, R"("ab c" Enter)", "abc", 1},
      {"", 8, R"("a.b" Enter)", "ab", 1},
      {"", 8, R"("ABCDEFGH" "I" Enter)", "ABCDEFGH", 1},
      {"", 8, R"k("!#$%&'()" Enter)k", "!#$%&'()", 0},
      {"", 8, R"("-09@AZ^_" Enter)", "-09@AZ^_", 0},
      {"", 8, R"("az~" Enter)", "az~", 0},
      {"", 8, R"("*+,/:;<=>?[]{}`ф" Enter)", "", 16},
      {"", 8, "Bksp Enter", "", 0},
      {"NAME", 8, R"(Bksp Bksp "X" Enter)", "NAX", 0},
      {"NAME", 8, R"(Del "Z" Enter)", "Z", 0},
      {"", 8, R"(Up F1 "a" Enter)", "a", 2},
      // Text for a file takes printable characters only: no line feed, Tab, Esc or DEL.
      {"", 50, R"("a b.c" Esc Enter)", "a b.c", 1},
      {"", 50, "\"x\n5 5\" Enter", "x5 5", 1},
      {"", 50, "Tab Esc \"\x7f\x01\x1f\" Enter", "", 5},
      {"", 50, "\" ~\u00a0Ё░\" Enter", " ~\u00a0Ё░", 0},
      {"", 3, R"("abcd" Enter)", "abc", 1},
      {"ab", 3, R"(Bksp Bksp Bksp "xyz" Enter)", "xyz", 0},
      {"Comment on?", 50, R"("!" Enter)", "Comment! on?", 0},
      {"Line of?xyz", 50, "Bksp Enter", "Lin of?", 0},
      {"Line of?", 50, "Del Enter", " of?", 0},
  };
  for (const Case &c : cases) {
    std::string result = c.start;
    EXPECT_EQ(Run(c.script, [&] { ReadStr(3, 2, 10, result, c.maxlen, result); }), -1) << c.script;
    // The script is written in UTF-8 but the editor stores one cp866 byte for a character, so the
    // expected text is converted before the comparison.
    EXPECT_EQ(result, cp866(c.result)) << c.start << " + " << c.script;
    EXPECT_EQ(Tones(), Refusals(c.refused)) << c.start << " + " << c.script;
  }
}

// The field shows the text without its marker. The caret first waits hidden, so a key that
// is already waiting never brings it up: the screen during the edit is the field alone.
TEST_F(FieldEditors, ReadStrShowsTheTextWithoutACaretForAWaitingKey) {
  MachineOptions opt;
  opt.snapDir = FreshDir("snaps");
  std::string result = "Comment on?";
  Run(
      "snap field Enter", [&] { ReadStr(3, 2, 10, result, 50, result); }, false, false, opt);
  // The field is copied before it is drawn over. Bar and OutTextXY then use whatever fill and
  // colour the editor left in force, so the redrawn text matches only if those are the ones it
  // drew with.
  std::vector<uint8_t> shown = Region(FieldX, FieldTop + 1, FieldX + 72, FieldTop + 11);
  Bar(FieldX, FieldTop + 1, FieldX + 72, FieldTop + 11);
  OutTextXY(FieldX, FieldTop + 2, "Comment");
  EXPECT_EQ(shown, Region(FieldX, FieldTop + 1, FieldX + 72, FieldTop + 11));

  std::vector<uint8_t> snap;
  int w = 0, h = 0;
  // This must stop the test on failure, because the loop below indexes the picture by y * w + x.
  ASSERT_TRUE(ReadPng(opt.snapDir + "/field.png", snap, w, h));
  std::vector<uint8_t> during;
  // The pixels are gathered row by row, in the order that Region must return them for the two
  // vectors to be equal.
  for (int y = FieldTop + 1; y <= FieldTop + 11; y++)
    for (int x = FieldX; x <= FieldX + 72; x++) during.push_back(snap[y * w + x]);
  EXPECT_EQ(during, shown) << "the text, and no caret after it";
}

// The caret routine ends as soon as a key is waiting but does not consume it; otherwise the editor
// that calls ReadKey next would lose the first key typed.
TEST_F(FieldEditors, CursorLeavesTheKeyUnread) {
  int key = -1;
  bool waiting = false;
  Run("Enter", [&] {
    Cursor(100, 100);
    waiting = KeyPressed();
    key = ReadKey();
  });
  EXPECT_TRUE(waiting);
  EXPECT_EQ(key, 13);
}

TEST_F(FieldEditors, ReadIntKeys) {
  struct Case {
    bool hint, scale;
    std::string text;
    double step, start;
    std::string script;
    double value;
    int refused;
  } cases[] = {
      {false, false, "100", 1, 7.5, "Enter", 7.5, 0},
      {true, false, " 100", 1, 7.5, "Enter", 100, 0},
      {true, false, "100", 1, 7.5, R"("5" Enter)", 1005, 0},
      {true, false, "100", 1, 7.5, R"(Del "7" Enter)", 7, 0},
      {false, false, "", 1, 7.5, R"("123" Bksp Enter)", 12, 0},
      {false, false, "", 1, 7.5, "Bksp Enter", 7.5, 0},
      {false, false, "", 1, 3, R"("-" Enter)", 0, 0},
      {false, false, "", 1, 3, R"("1.2.3" Enter)", 0, 0},
      {false, false, "", 1, 3, R"("-5" Enter)", -5, 0},
      {false, false, "", 1, 3, R"("5-" Enter)", 5, 1},
      {false, false, "", 1, 3, R"("--" Enter)", 0, 1},
      {false, false, "", 1, 3, R"("12345678901234" Enter)", 123456789012.0, 2},
      {false, false, "", 1, 3, R"(Esc "a" F1 Enter)", 3, 3},
      {false, false, "", 0.5, 2, "Up Up Enter", 3, 0},
      {false, false, "", 0.5, 2, "Down Enter", 1.5, 0},
      {false, false, "", 0.5, 2, "PgUp Enter", 7, 0},
      {false, false, "", 0.5, 2, "PgDn Enter", -3, 0},
      {false, false, "", 0.5, 2, R"(Up "5" Enter)", 2.5005, 0},
      {false, false, "", 0.5, 2, "Up Del Enter", 2.5, 0},
      {false, true, "", 1, 1, "Up Enter", 500, 0},
      {false, true, "", 1, 1, "Down Enter", 50, 0},
      {false, true, "", 1, 1, "Down Down Down Down Down Enter", 0.5, 0},
      {false, true, "", 1, 1, "Down Down Down Down Down Down Enter", 150000, 0},
      {false, true, "", 1, 1, "Up Up Up Up Up Up Up Enter", 0.5, 0},
      {false, true, "", 1, 5, "PgUp Enter", 15, 0},
  };
  for (const Case &c : cases) {
    double value = c.start;
    EXPECT_EQ(Run(
                  c.script, [&] { ReadInt(3, 2, 10, c.text, c.step, value); }, c.hint, c.scale),
              -1)
        << c.script;
    EXPECT_DOUBLE_EQ(value, c.value)
        << "hint " << c.hint << " scale " << c.scale << " text '" << c.text << "' + " << c.script;
    EXPECT_EQ(Tones(), Refusals(c.refused)) << c.script;
  }
}

TEST_F(FieldEditors, ReadIntFieldStartsWithTheValueOnlyWithHints) {
  double value = 1;
  Run(
      "Enter", [&] { ReadInt(3, 2, 10, "100", 1, value); }, false);
  EXPECT_EQ(YellowInField(), 0);
  Run(
      "Enter", [&] { ReadInt(3, 2, 10, "100", 1, value); }, true);
  EXPECT_GT(YellowInField(), 0);
}

TEST_F(FieldEditors, DeleteEmptiesTheFieldOnScreen) {
  double value = 1;
  Run(
      "Del Enter", [&] { ReadInt(3, 2, 10, "12345678901", 1, value); }, true);
  // Eleven characters of 8 pixels take 88, so the strip is wider here than the one YellowInField
  // counts.
  EXPECT_EQ(CountColour(FieldX, FieldTop + 1, FieldX + 88, FieldTop + 11, 14), 0);
  std::string text = "NAME";
  Run("Del Enter", [&] { ReadStr(3, 2, 10, text, 8, text); });
  EXPECT_EQ(YellowInField(), 0);
}

// The script runs out before Enter: the arrows have already changed the variable.
TEST_F(FieldEditors, ReadIntArrowsChangeTheValueBeforeEnter) {
  double value = 2;
  // Code 3 is the end of the script. Up adds 0.5 and PgUp adds 5, so 2 becomes 7.5 although
  // nothing was confirmed.
  EXPECT_EQ(Run("Up PgUp", [&] { ReadInt(3, 2, 10, "", 0.5, value); }), 3);
  EXPECT_DOUBLE_EQ(value, 7.5);
  EXPECT_EQ(Run(
                "Up", [&] { ReadInt(3, 2, 10, "", 0.5, value); }, false, true),
            3);
  // With scale set the arrow ignores the current 7.5 and goes to the same 500 that a start from 1
  // gives.
  EXPECT_DOUBLE_EQ(value, 500);
}

// With limits 0 and 60000 the lower one is refused and the upper one is accepted. The number is
// rounded half to even, so 12.5 gives 12 and 13.5 gives 14. Limits of 0 and 0 mean no limits
// except the range of an int, of which -2147483648 is also refused.
TEST_F(FieldEditors, PositionLimits) {
  struct Case {
    double min, max;
    std::string script;
    int result;
    bool refused;
  } cases[] = {
      {0, 60000, R"("0" Enter)", 100, true},
      {0, 60000, R"("1" Enter)", 1, false},
      {0, 60000, R"("60000" Enter)", 60000, false},
      {0, 60000, R"("60001" Enter)", 100, true},
      {0, 60000, R"("12.6" Enter)", 13, false},
      {0, 60000, R"("12.5" Enter)", 12, false},
      {0, 60000, R"("13.5" Enter)", 14, false},
      {0, 60000, R"("0.4" Enter)", 100, true}, // would round to the refused 0
      {0, 60000, R"("-5" Enter)", 100, true},
      {0, 60000, "Enter", 100, false},
      {0, 60000, "Up Up Enter", 120, false},
      {0, 0, R"("-5" Enter)", -5, false},
      {0, 0, R"("-" Enter)", 0, false},
      {0, 0, R"("2147483647" Enter)", 2147483647, false},
      {0, 0, R"("-2147483647" Enter)", -2147483647, false},
      {0, 0, R"("2147483648" Enter)", 100, true},
      {0, 0, R"("-2147483648" Enter)", 100, true},
      {0, 0, R"("999999999999" Enter)", 100, true},
  };
  for (const Case &c : cases) {
    // 100 is the value that must survive a refusal, and the start for the arrows: two Ups of 10
    // give 120.
    int result = 100;
    EXPECT_EQ(Run(c.script, [&] { Position(3, 2, 10, 10, result, 2, c.min, c.max, result); }), -1);
    EXPECT_EQ(result, c.result) << c.min << ".." << c.max << ": " << c.script;
    std::vector<std::string> beeps;
    if (c.refused) beeps.push_back("tone 100");
    EXPECT_EQ(Tones(), beeps) << c.script;
  }
}

TEST_F(FieldEditors, PositionRefusalBeep) {
  int result = 5;
  Run(R"("0" Enter)", [&] { Position(3, 2, 10, 1, result, 2, 0, 60000, result); });
  EXPECT_EQ(RelativeToneLog(), BeepSequence({{100, 200}}));
}

TEST_F(FieldEditors, PositionStartsFromTheValueInItsWidthWithHints) {
  int result = 7;
  Run(
      "Enter", [&] { Position(3, 2, 10, 1, result, 4, 0, 0, result); }, true);
  EXPECT_EQ(result, 7);
  std::vector<uint8_t> shown = Region(FieldX, FieldTop + 1, FieldX + 72, FieldTop + 11);
  Bar(FieldX, FieldTop + 1, FieldX + 72, FieldTop + 11);
  OutTextXY(FieldX, FieldTop + 2, "   7");
  EXPECT_EQ(shown, Region(FieldX, FieldTop + 1, FieldX + 72, FieldTop + 11));
  // Text must really be there, since two blank fields would also compare equal.
  EXPECT_GT(YellowInField(), 0);
}
