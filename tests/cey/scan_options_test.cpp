/*
 * Plays scripted keys into the options menu and the delays panel, then checks what they leave
 * behind: fields of st, tones, the settings file and the screen. Run starts the machine and sets
 * the defaults again for every script, so a table case does not build on the one before it.
 * Results are read after Run returns and before TearDown stops the machine.
 */
#include "cey/scan_options.h"

#include <climits>
#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

class ScanOptions : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }

  // The defaults, a settings file in the settings directory and the start-up answer kkk;
  // runs body on script.
  int Run(const std::string &script, const std::function<void()> &body, char kkk = 'y') {
    StartMachine(script, WithSettings("old\r\n"));
    Umolchanie();
    // Set after Umolchanie, so that the defaults cannot replace the answer a test asks for.
    st.kkk = kkk;
    return RunUntilHalt(body);
  }
};

// Gives the whole list of tones expected, so an accepted number must sound nothing and a refused
// one exactly once.
std::vector<std::string> Refusal(bool refused) {
  return refused ? std::vector<std::string>{"tone 100"} : std::vector<std::string>{};
}

struct IntCase {
  std::string script;
  int ProgramState::*field;
  // The value expected afterwards; for a refused entry it is the one still in force, as 100 for
  // AutoSave after both 0 and 60001.
  int value;
  bool refused;
};

} // namespace

TEST_F(ScanOptions, OptionNumbers) {
  IntCase cases[] = {
      {R"(Enter "0" Enter)", &ProgramState::AutoSave, 100, true},
      {R"(Enter "1" Enter)", &ProgramState::AutoSave, 1, false},
      {R"(Enter "60000" Enter)", &ProgramState::AutoSave, 60000, false},
      {R"(Enter "60001" Enter)", &ProgramState::AutoSave, 100, true},
      {Downs(5) + R"(Enter "0" Enter)", &ProgramState::NoiseInt, 1, true},
      {Downs(5) + R"(Enter "60000" Enter)", &ProgramState::NoiseInt, 60000, false},
      {Downs(6) + R"(Enter "60000" Enter)", &ProgramState::ScrSave, 60000, false},
      {Downs(6) + R"(Enter "0" Enter)", &ProgramState::ScrSave, 50, true},
      {Downs(7) + R"(Enter "1" Enter)", &ProgramState::Requirement, 1, false},
      {Downs(7) + R"(Enter "0" Enter)", &ProgramState::Requirement, 20, true},
  };
  for (const IntCase &c : cases) {
    EXPECT_EQ(Run(c.script + " Esc", Options), -1) << c.script;
    EXPECT_EQ(st.*c.field, c.value) << c.script;
    EXPECT_EQ(Tones(), Refusal(c.refused)) << c.script;
  }
}

TEST_F(ScanOptions, ZeroLevelOfY) {
  struct Case {
    std::string keys;
    // The edit starts from 0 here, so two Ups giving 0.2 make a step of 0.1.
    double value;
  } cases[] = {{R"("-0.25" Enter)", -0.25}, {"Up Up Enter", 0.2}, {"Enter", 0}};
  for (const Case &c : cases) {
    Run(Downs(10) + "Enter " + c.keys + " Esc", Options);
    EXPECT_DOUBLE_EQ(st.YLevel, c.value) << c.keys;
  }
}

TEST_F(ScanOptions, SwitchesFlipOnlyWithSpace) {
  struct Case {
    int item;
    bool ProgramState::*flag;
  } cases[] = {
      {2, &ProgramState::Alarm},   {3, &ProgramState::TimerBool},  {4, &ProgramState::Equalize},
      {5, &ProgramState::AddLine}, {9, &ProgramState::Subscanwin}, {10, &ProgramState::ETS},
  };
  for (const Case &c : cases) {
    std::string pick = Downs(c.item - 1) + "Enter ";
    Run(pick + "Space Esc", Options);
    // The default of a flag need not be known: Space gives one value, and the runs with other
    // keys, starting from the defaults again, must give the opposite.
    bool flipped = st.*c.flag;
    Run(pick + R"("x" Esc)", Options);
    EXPECT_EQ(st.*c.flag, !flipped) << "item " << c.item << " after x";
    Run(pick + "Up Esc", Options); // the whole arrow key is taken, nothing reaches the menu
    EXPECT_EQ(st.*c.flag, !flipped) << "item " << c.item << " after Up";
    EXPECT_EQ(Tones(), std::vector<std::string>{}) << "item " << c.item;
  }
}

TEST_F(ScanOptions, HighlightStaysOnTheItemLastChosen) {
  // If the highlight went back to the top, the second Down would flip Alarm back and leave
  // TimerBool alone.
  Run("Down Enter Space Down Enter Space Esc", Options);
  EXPECT_TRUE(st.Alarm);
  EXPECT_FALSE(st.TimerBool);
}

TEST_F(ScanOptions, DelayNumbers) {
  // The delays panel opens with its second item highlighted.
  IntCase cases[] = {
      {R"(Up Enter "-1500" Enter)", &ProgramState::FirstDelay, 1500, false},
      {"Up Enter Up Enter", &ProgramState::FirstDelay, 1510, false},
      {R"(Enter "-200" Enter)", &ProgramState::Delay1, 200, false},
      {R"(Down Enter "-40" Enter)", &ProgramState::Delay2, -40, false},
      {Downs(2) + R"(Enter "0" Enter)", &ProgramState::NumberPerPoint, 16, true},
      {Downs(2) + R"(Enter "1" Enter)", &ProgramState::NumberPerPoint, 1, false},
      {Downs(2) + R"(Enter "30" Enter)", &ProgramState::NumberPerPoint, 30, false},
      {Downs(2) + R"(Enter "31" Enter)", &ProgramState::NumberPerPoint, 16, true},
      {Downs(3) + R"(Enter "-3" Enter)", &ProgramState::Forward_, -3, false},
      {Downs(4) + R"(Enter "-7" Enter)", &ProgramState::Delay3, 7, false},
      {Downs(6) + R"(Enter "0" Enter)", &ProgramState::cycle, 1, true},
      {Downs(6) + R"(Enter "31" Enter)", &ProgramState::cycle, 31, false},
      {Downs(6) + R"(Enter "32" Enter)", &ProgramState::cycle, 1, true},
  };
  for (const IntCase &c : cases) {
    EXPECT_EQ(Run(c.script + " Esc", ChangeDelay), -1) << c.script;
    EXPECT_EQ(st.*c.field, c.value) << c.script;
    EXPECT_EQ(Tones(), Refusal(c.refused)) << c.script;
  }
}

TEST_F(ScanOptions, OutlierLimitAndLeastSquares) {
  Run(Downs(7) + R"(Enter "-2.5" Enter Esc)", ChangeDelay);
  EXPECT_DOUBLE_EQ(st.dev, -2.5);
  Run(Downs(7) + "Enter Up Enter Esc", ChangeDelay);
  EXPECT_DOUBLE_EQ(st.dev, 5.5);
  Run(Downs(5) + "Enter Space Esc", ChangeDelay);
  EXPECT_TRUE(st.LeastSqrBool);
  Run(Downs(5) + R"(Enter "x" Esc)", ChangeDelay);
  EXPECT_FALSE(st.LeastSqrBool);
}

TEST_F(ScanOptions, DelayHighlightMovesPastTheEditedItem) {
  // No Down is needed between the numbers, because the Enter that ends an edit also moves on to
  // the next item.
  Run(R"(Enter "5" Enter Enter "6" Enter Enter "7" Enter Esc)", ChangeDelay);
  EXPECT_EQ(st.Delay1, 5);
  EXPECT_EQ(st.Delay2, 6);
  EXPECT_EQ(st.NumberPerPoint, 7);
}

// A delay read from the settings file as the most negative integer has no magnitude of its
// own; it must not overflow.
TEST_F(ScanOptions, MostNegativeDelayBecomesTheLargest) {
  Run("Enter Enter Esc", [] {
    // Set inside the body, since Run calls Umolchanie before it. The bare second Enter accepts the
    // value unchanged, and its magnitude is one more than INT_MAX.
    st.Delay1 = INT_MIN;
    ChangeDelay();
  });
  EXPECT_EQ(st.Delay1, INT_MAX);
}

TEST_F(ScanOptions, ClosingWritesTheSettingsFile) {
  struct Case {
    char kkk;
    bool written;
  } cases[] = {{'y', true}, {0, true}, {'n', false}, {'c', false}};
  for (const Case &c : cases) {
    // The first Esc leaves the delays panel, the second the options menu.
    Run(Downs(11) + R"(Enter Enter "-200" Enter Enter "-40" Enter Esc Esc)", Options, c.kkk);
    std::vector<std::string> lines = SettingsLines();
    if (!c.written) {
      EXPECT_EQ(lines, std::vector<std::string>{"old"}) << "kkk " << int(c.kkk);
      continue;
    }
    ASSERT_EQ(lines.size(), 38u) << "kkk " << int(c.kkk);
    // The fifteenth line holds Delay1 without its sign and Delay2 with it.
    EXPECT_EQ(lines[14], "200 -40 10") << "kkk " << int(c.kkk);
  }
}

TEST_F(ScanOptions, PanelsPutTheScreenBack) {
  std::vector<uint8_t> before;
  std::vector<uint8_t> after;
  // From item 12, four Downs reach TimerBool, item 3, by wrapping round a menu of 13 items.
  Run(Downs(11) + R"(Enter Enter "9" Enter Esc )" + Downs(4) + "Enter Space Esc", [&] {
    // Thirty bands of changing colour, so that a strip put back at the wrong height shows up.
    for (int y = 0; y < 480; y += 16) {
      SetFillStyle(SolidFill, y / 16 % 16);
      Bar(0, y, 639, y + 15);
    }
    before = Pixels();
    Options();
    after = Pixels();
  });
  EXPECT_EQ(st.Delay1, 9);
  EXPECT_FALSE(st.TimerBool) << "Esc from the delays panel goes back to the options";
  EXPECT_EQ(after, before);
}
