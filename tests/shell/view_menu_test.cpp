// The View menu on key scripts: switches, paper, the note, clearing the screen, and when the
// settings file is written.
#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "shell/view_menu.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

int RunView(const std::string &keys, char kkk = 'y') {
  return RunWithOldSettings(keys, press_it, kkk);
}

// Item i (from 1) of the menu lies at y = 30 + 12 (i - 1), x = 80..248.
int ItemTop(int item) {
  return 30 + 12 * (item - 1);
}
// The white tip of the check mark of an item.
int TickPixel(int item) {
  return GetPixel(244, ItemTop(item) + 1);
}

// Pixels of the note's character cell (column, line) in the drawing colour.
int InkInCell(int column, int line) {
  int x = 50 + 8 * column, y = 440 + 12 * line;
  return CountColour(x, y, x + 7, y + 7, 15);
}

// The highlight is drawn inverted: the blue bar of an item turns yellow.
bool Highlighted(int item) {
  return GetPixel(200, ItemTop(item) + 6) == 14;
}

TEST(ViewMenu, OpensOnReturnAndEnterClosesAndSaves) {
  EXPECT_EQ(RunView(""), 3);
  EXPECT_TRUE(Highlighted(11));
  EXPECT_EQ(GetPixel(200, ItemTop(10) + 6), 1);
  StartWithOldSettings("Enter");
  std::vector<uint8_t> before = Pixels();
  EXPECT_EQ(RunUntilHalt(press_it), -1);
  EXPECT_EQ(SettingsLines().size(), 38u);
  EXPECT_EQ(Pixels(), before) << "the panel is put back";
}

TEST(ViewMenu, WaysOutAndTheSettingsFile) {
  struct Case {
    std::string keys;
    char kkk;
    size_t lines; // of the settings file: 1 while it is the placed one, 38 once written
  } cases[] = {
      {"Esc", 'y', 1u},
      {"Enter", 'n', 1u},
      {"Enter", 'c', 1u},
      {"Down Enter \"x\"", 'y', 38u},     // Paper, then not Space
      {"Down Enter Right", 'y', 38u},     // an extended key is taken whole
      {Downs(5) + "Enter Esc", 'y', 38u}, // the note
      {Downs(5) + "Enter Esc", 'n', 1u},
      {Downs(6) + "Enter", 'y', 1u}, // Clear Screen
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RunView(c.keys, c.kkk), -1) << c.keys << " kkk=" << c.kkk;
    EXPECT_EQ(SettingsLines().size(), c.lines) << c.keys << " kkk=" << c.kkk;
    EXPECT_TRUE(KeyBufferEmpty()) << c.keys;
  }
}

TEST(ViewMenu, SpaceFlipsASwitchAndAnyOtherKeyKeepsIt) {
  struct Case {
    int item;
    bool ProgramState::*field;
    bool BoolXY::*axis;
  } cases[] = {{2, &ProgramState::ShowY, nullptr},
               {3, nullptr, &BoolXY::x},
               {4, nullptr, &BoolXY::y},
               {7, &ProgramState::Calc, nullptr},
               {8, &ProgramState::Line_, nullptr},
               {9, &ProgramState::hint, nullptr},
               {10, &ProgramState::ManualBool, nullptr}};
  auto value = [](const Case &c) { return c.field ? st.*c.field : st.grid.*c.axis; };
  for (const Case &c : cases) {
    for (const char *key : {"Space", "\"x\"", "Enter", "Down"}) {
      RunView("");
      bool before = value(c);
      EXPECT_EQ(TickPixel(c.item), before ? 15 : 1) << c.item;
      EXPECT_EQ(RunView(Downs(c.item) + "Enter " + key), 3) << c.item << " " << key;
      bool flipped = std::string(key) == "Space";
      EXPECT_EQ(value(c), flipped ? !before : before) << c.item << " " << key;
      // Redrawn with the mark of the new value, the highlight back on "Return".
      EXPECT_EQ(TickPixel(c.item), value(c) ? 15 : 1) << c.item << " " << key;
      EXPECT_EQ(GetPixel(234, ItemTop(c.item) + 5), 4) << "the box stays " << c.item;
      EXPECT_TRUE(Highlighted(11)) << c.item << " " << key;
      EXPECT_EQ(SettingsLines().size(), 1u) << "nothing is saved before the menu closes";
    }
  }
}

TEST(ViewMenu, PaperNeedsYesToTheWarning) {
  for (const char *answer : {"Right Enter", "Left Enter"}) { // No, Cancel
    EXPECT_EQ(RunView(std::string("Down Enter Space ") + answer + " Esc"), -1) << answer;
    EXPECT_FALSE(st.paper) << answer;
    EXPECT_FALSE(st.musik) << answer;
    EXPECT_EQ(SettingsLines().size(), 1u) << answer;
    std::vector<ToneEvent> tones = ToneLog();
    ASSERT_EQ(tones.size(), 10u) << answer; // the red window's five rising tones
    EXPECT_EQ(tones[0].what, "tone 200");
    EXPECT_EQ(tones[8].what, "tone 1000");
  }
  // After No the menu is shown again, on "Return".
  EXPECT_EQ(RunView("Down Enter Space Right Enter"), 3);
  EXPECT_TRUE(Highlighted(11));
}

TEST(ViewMenu, PaperTurnsTheWorkAreaWhiteOrBlackAndOpensTheCurveView) {
  for (bool paper : {false, true}) {
    StartWithOldSettings("Down Enter Space Enter");
    st.paper = st.musik = paper;
    SetFillStyle(SolidFill, paper ? 15 : 0);
    Bar(50, 50, 619, 429);
    // The script ends while the curve view waits for its key inside the plot viewport.
    EXPECT_EQ(RunUntilHalt(press_it), 3) << paper;
    EXPECT_EQ(st.paper, !paper);
    EXPECT_EQ(st.musik, !paper);
    ViewPortType vp;
    GetViewSettings(vp);
    EXPECT_EQ(vp.x1, 50) << paper;
    EXPECT_EQ(vp.y1, 50) << paper;
    SetViewPort(0, 0, 639, 479, false);
    EXPECT_EQ(GetPixel(60, 60), paper ? 0 : 15) << paper;
    EXPECT_EQ(GetPixel(300, 60), paper ? 0 : 15) << paper;
    EXPECT_EQ(SettingsLines().size(), 1u) << "the paper switch saves nothing";
  }
}

TEST(ViewMenu, NoteWrapsAtSixtyCharactersAndKeepsFiveLines) {
  const std::string sixty(60, 'a');
  struct Case {
    std::string keys;
    std::vector<std::pair<int, int>> inked, blank; // cells (column, line)
  } cases[] = {
      {"\"ab\" Bksp Esc", {{0, 0}}, {{1, 0}, {2, 0}}},
      {"\"" + sixty + "b\" Esc", {{0, 0}, {59, 0}, {0, 1}}, {{60, 0}, {1, 1}}},
      {"\"a\" Enter \"b\" Esc", {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(RunView(Downs(5) + "Enter " + c.keys), -1) << c.keys;
    for (auto [col, line] : c.inked) EXPECT_GT(InkInCell(col, line), 0) << c.keys << " " << col;
    for (auto [col, line] : c.blank) EXPECT_EQ(InkInCell(col, line), 0) << c.keys << " " << col;
    EXPECT_EQ(GetColor(), 14) << c.keys;
  }
  // Enter on the fifth line (n = 4) ends the note; on the fourth it opens the fifth.
  EXPECT_EQ(RunView(Downs(5) + "Enter Enter Enter Enter Enter"), 3);
  EXPECT_EQ(SettingsLines().size(), 1u);
  EXPECT_EQ(RunView(Downs(5) + "Enter Enter Enter Enter Enter Enter"), -1);
  EXPECT_EQ(SettingsLines().size(), 38u);
}

TEST(ViewMenu, ClearScreenClearsTheCurrentViewport) {
  struct Case {
    ViewPortType vp;
  } cases[] = {{{0, 0, 639, 479, false}}, {{50, 50, 619, 429, true}}};
  for (const Case &c : cases) {
    StartMachine(Downs(6) + "Enter");
    SetFillStyle(SolidFill, 8);
    Bar(0, 0, 639, 479);
    SetViewPort(c.vp.x1, c.vp.y1, c.vp.x2, c.vp.y2, c.vp.Clip);
    EXPECT_EQ(RunUntilHalt(press_it), -1);
    SetViewPort(0, 0, 639, 479, false);
    int inside = Area(c.vp.x1, c.vp.y1, c.vp.x2, c.vp.y2);
    EXPECT_EQ(CountColour(c.vp.x1, c.vp.y1, c.vp.x2, c.vp.y2, 0), inside) << c.vp.x1;
    EXPECT_EQ(CountColour(0, 0, 639, 479, 8), Area(0, 0, 639, 479) - inside) << c.vp.x1;
    EXPECT_TRUE(st.fu.empty()) << "the saved panel is discarded";
  }
}

} // namespace
