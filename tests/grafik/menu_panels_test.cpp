/*
 * Checks how menus are drawn, highlighted and steered by comparing single pixels, colour counts
 * and whole screens. DrawMenu paints an item and records its rectangle in the state tables by
 * level and item; inverse, _3DBox and MenuKey later find the item through those tables, so drawing
 * must come first. Frames are XORed and highlights and panels keep saved images, so most restore
 * tests copy the screen, act, undo and compare. Each test has its own machine, and the key cases
 * at the end add a script.
 */
#include "grafik/menu_panels.h"

#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

class MenuPanels : public ::testing::Test {
protected:
  void SetUp() override { StartMachine(""); }
  void TearDown() override { StopMachine(); }
};

struct Rect {
  int x1, y1, x2, y2;
  bool operator==(const Rect &) const = default;
};
// googletest uses this to print a rectangle in a failure message instead of its raw bytes.
std::ostream &operator<<(std::ostream &os, const Rect &r) {
  return os << "(" << r.x1 << ", " << r.y1 << ")-(" << r.x2 << ", " << r.y2 << ")";
}
Rect Recorded(int level, int item) {
  return {st.x1[level][item], st.y1[level][item], st.x2[level][item], st.y2[level][item]};
}

// A vertical menu of four light grey items at level 2, as the View menu draws it.
void DrawColumn() {
  // "Item" is shorter than ten characters, so the column is 80 pixels wide: x from 100 to 180, and
  // item 4 from y 96 to 108.
  for (int i = 1; i <= 4; i++) DrawMenu(2, i, 1, 100, 60, "Item", 7);
}

} // namespace

// The width is the length of the first text in characters, blanks included, but at least 10. In a
// bar an item starts 8 * width pixels after the one before and ends 3 pixels short of the next:
// with width 10 and x 6, item 2 runs from 86 to 163.
TEST_F(MenuPanels, FirstItemFixesTheWidthOfItsLevel) {
  struct Case {
    std::string first;
    int width;
  } cases[] = {
      {"", 10},
      {"File", 10},
      {"Hello World", 10}, // 11 characters: still 10
      {"Hello World!", 12},
      {"  File       ", 13},
      {std::string(20, 'x'), 20},
  };
  for (const Case &c : cases) {
    DrawMenu(1, 1, 0, 6, 2, c.first, 7);
    DrawMenu(1, 2, 0, 6, 2, std::string(30, 'y'), 7); // later items never change it
    EXPECT_EQ(st.MenuWidth[1], c.width) << '"' << c.first << '"';
    EXPECT_EQ(Recorded(1, 2), (Rect{6 + 8 * c.width, 1, 3 + 16 * c.width, 14}))
        << '"' << c.first << '"';
  }
}

TEST_F(MenuPanels, EachLevelKeepsItsOwnWidth) {
  DrawMenu(2, 1, 1, 0, 0, std::string(15, 'a'), 1);
  DrawMenu(3, 1, 1, 0, 0, "b", 1);
  DrawMenu(2, 2, 1, 0, 0, "c", 1);
  EXPECT_EQ(st.MenuWidth[2], 15);
  EXPECT_EQ(st.MenuWidth[3], 10);
  // Level 3 was drawn in between with width 10, yet this item still ends at 15 * 8 = 120.
  EXPECT_EQ(st.x2[2][2], 120);
}

// The first text has 13 characters, so items are 13 * 8 = 104 pixels apart: item 2 runs from 110
// to 211.
TEST_F(MenuPanels, HorizontalBarRectangles) {
  for (int i = 1; i <= 6; i++) DrawMenu(1, i, 0, 6, 2, i == 1 ? "  File       " : "x", 7);
  for (int i = 1; i <= 6; i++)
    EXPECT_EQ(Recorded(1, i), (Rect{6 + 104 * (i - 1), 1, 3 + 104 * i, 14})) << "item " << i;
  EXPECT_EQ(st.dirM[1], 0);
}

// Rows are 12 pixels high and share their edge: the y2 of one item is the y1 of the next.
TEST_F(MenuPanels, VerticalColumnRectanglesUpToFourteenItems) {
  for (int i = 1; i <= MenuItems; i++) DrawMenu(2, i, 1, 50, 40, "Op", 1);
  for (int i = 1; i <= MenuItems; i++)
    EXPECT_EQ(Recorded(2, i), (Rect{50, 40 + 12 * (i - 1), 130, 40 + 12 * i})) << "item " << i;
  EXPECT_EQ(st.dirM[2], 1);
}

// Level and item are used as table indexes, so an item or level outside the range must be dropped
// before anything is recorded or painted.
TEST_F(MenuPanels, ItemsOutsideTheTablesAreIgnored) {
  std::vector<uint8_t> before = Pixels();
  DrawMenu(2, MenuItems + 1, 1, 50, 40, "Op", 1);
  DrawMenu(4, 1, 1, 50, 40, "Op", 1);
  DrawMenu(0, 1, 1, 50, 40, "Op", 1);
  inverse(2, 0, true);
  _3DBox(1, MenuItems + 1, 0);
  EXPECT_EQ(Pixels(), before);
}

// Bar (x1, y1 - 1)-(x2, y2 + 2) in colour 7, then the raised frame by XOR: colour 8 on the
// top and left (their shared corner is XORed twice), white on the right and bottom.
TEST_F(MenuPanels, HorizontalItemFillAndRaisedFrame) {
  DrawMenu(1, 1, 0, 20, 30, "", 7);
  Rect r = Recorded(1, 1);
  // On light grey the XOR gives 7 ^ 8 = 15 for the top and left and 7 ^ 15 = 8 for the right and
  // bottom, which makes the item look raised. The corner, hit twice, is back to 7.
  struct Spot {
    int x, y, colour;
    const char *what;
  } spots[] = {
      {r.x1 + 5, r.y1, 7 ^ 8, "top"},           {r.x1, r.y1 + 5, 7 ^ 8, "left"},
      {r.x1, r.y1, 7, "top left corner"},       {r.x2, r.y1 + 5, 7 ^ 15, "right"},
      {r.x1 + 5, r.y2 + 2, 7 ^ 15, "bottom"},   {r.x2 - 2, r.y1, 7, "top ends at x2 - 3"},
      {r.x1 + 5, r.y1 - 1, 7, "fill above"},    {r.x1 + 5, r.y1 - 2, 0, "nothing higher"},
      {r.x1 + 5, r.y2 + 3, 0, "nothing lower"}, {r.x2 + 1, r.y1 + 5, 0, "nothing right"},
  };
  for (const Spot &s : spots) EXPECT_EQ(GetPixel(s.x, s.y), s.colour) << s.what;
  // The frame leaves yellow as the current colour, not the black that the text on this bar uses.
  EXPECT_EQ(GetColor(), 14);
}

TEST_F(MenuPanels, TextColourFollowsTheBarColour) {
  struct Case {
    int bar, text;
  } cases[] = {{7, 0}, {8, 15}, {1, 14}, {4, 14}};
  for (const Case &c : cases) {
    DrawMenu(2, 1, 1, 100, 60, "WWWW", c.bar);
    Rect r = Recorded(2, 1);
    int inked = CountColour(r.x1 + 2, r.y1 + 2, r.x1 + 33, r.y1 + 9, c.text);
    int bare = CountColour(r.x1 + 2, r.y1 + 2, r.x1 + 33, r.y1 + 9, c.bar);
    EXPECT_GT(inked, 0) << "bar " << c.bar;
    // Text and bar pixels together must fill the whole 32 by 8 area of "WWWW", so no third colour
    // can hide there.
    EXPECT_EQ(inked + bare, Area(r.x1 + 2, r.y1 + 2, r.x1 + 33, r.y1 + 9)) << "bar " << c.bar;
    EXPECT_EQ(GetPixel(r.x1, r.y1 + 5), c.bar) << "a vertical item has no frame";
  }
}

// In a vertical menu the marker is not written but drawn as a box at the right edge, with a tick
// for " on?". Positions are taken from x2 because the first item also sets the width, so the box
// moves with the length of each text.
TEST_F(MenuPanels, CheckBoxForSwitchItems) {
  struct Case {
    std::string text;
    int label; // characters written
    bool ticked;
  } cases[] = {
      {"Y labels of?", 8, false},
      {"Y labels on?", 8, true},
      {"Alarm on?123456", 5, true}, // the marker takes up to six characters after it
      {"Grid of?", 4, false},
  };
  for (const Case &c : cases) {
    DrawMenu(2, 1, 1, 100, 60, c.text, 7);
    Rect r = Recorded(2, 1);
    int x2 = r.x2, y1 = r.y1;
    for (auto [x, y] : {std::pair{x2 - 14, y1 + 2},
                        {x2 - 9, y1 + 2},
                        {x2 - 14, y1 + 8},
                        {x2 - 5, y1 + 4},
                        {x2 - 5, y1 + 6}})
      EXPECT_EQ(GetPixel(x, y), 4) << c.text << " box at " << x - x2 << ", " << y - y1;
    // These two points lie just inside opposite corners, so the box must be an outline and not a
    // filled block.
    EXPECT_EQ(GetPixel(x2 - 13, y1 + 3), 7) << c.text;
    EXPECT_EQ(GetPixel(x2 - 6, y1 + 7), 7) << c.text;
    if (c.ticked) {
      for (auto [x, y] :
           {std::pair{x2 - 12, y1 + 4}, {x2 - 11, y1 + 6}, {x2 - 10, y1 + 8}, {x2 - 4, y1 + 1}})
        EXPECT_EQ(GetPixel(x, y), 15) << c.text << " tick at " << x - x2 << ", " << y - y1;
      // Drawing the tick leaves the current position at the origin.
      EXPECT_EQ(GetX(), 0);
      EXPECT_EQ(GetY(), 0);
    } else {
      EXPECT_EQ(CountColour(x2 - 14, y1 + 1, x2 - 4, y1 + 8, 15), 0) << c.text;
    }
    // For "Y labels of?" the width is 12, so x2 is 196 and the label ends at 100 + 2 + 64 = 166;
    // from there to 181, just before the box, only the bar colour may show.
    int labelEnd = r.x1 + 2 + 8 * c.label;
    EXPECT_GT(CountColour(r.x1 + 2, y1 + 2, labelEnd - 1, y1 + 9, 0), 0) << c.text;
    EXPECT_EQ(CountColour(labelEnd, y1 + 2, x2 - 15, y1 + 9, 7),
              Area(labelEnd, y1 + 2, x2 - 15, y1 + 9))
        << c.text << ": nothing after the label";
    EXPECT_EQ(GetColor(), 0) << c.text << ": the text colour is back";
  }
}

TEST_F(MenuPanels, MarkersAreTextInAHorizontalBar) {
  DrawMenu(1, 1, 0, 20, 30, "Grid on?", 7);
  Rect r = Recorded(1, 1);
  EXPECT_EQ(CountColour(r.x1, r.y1 - 1, r.x2, r.y2 + 2, 4), 0);
  // "Grid" takes 32 pixels, so ink to the right of that belongs to the marker.
  EXPECT_GT(CountColour(r.x1 + 32, r.y1 + 3, r.x1 + 63, r.y1 + 10, 0), 0) << "\" on?\" is written";
}

TEST_F(MenuPanels, FrameTwiceLeavesTheScreenAsItWas) {
  DrawMenu(1, 1, 0, 20, 30, "File", 7);
  DrawColumn();
  for (auto [level, item] : {std::pair{1, 1}, {2, 1}, {2, 4}})
    for (int shade : {0, 8, 10, 14}) {
      std::vector<uint8_t> before = Pixels();
      _3DBox(level, item, shade);
      // Without this check a frame that draws nothing would pass the comparison below.
      EXPECT_NE(Pixels(), before) << level << "/" << item << " shade " << shade;
      _3DBox(level, item, shade);
      EXPECT_EQ(Pixels(), before) << level << "/" << item << " shade " << shade;
    }
}

TEST_F(MenuPanels, HighlightInvertsAndComesOffCleanly) {
  DrawMenu(1, 1, 0, 20, 30, "Go", 7);
  DrawColumn();
  // The bar item already has a raised frame, so its left edge becomes 7 ^ 8 ^ 8 = 7 and its right
  // edge 7 ^ 15 ^ 1 = 9. The column item has none and gives 15 and 6.
  struct Case {
    int level, item;
    int left, right; // the highlight frame XORed over the item's own frame, if any
  } cases[] = {{1, 1, 7 ^ 8 ^ 8, 7 ^ 15 ^ 1}, {2, 2, 7 ^ 8, 7 ^ 1}};
  for (const Case &c : cases) {
    Rect r = Recorded(c.level, c.item);
    std::vector<uint8_t> before = Pixels();
    inverse(c.level, c.item, true);
    EXPECT_EQ(GetPixel(r.x2 - 10, r.y1 + 6), 7 ^ 15) << "inverted fill, level " << c.level;
    EXPECT_EQ(GetPixel(r.x2, r.y1 + 5), c.right) << "level " << c.level;
    // One row below the corner, because the corner itself is XORed twice and would show no change.
    EXPECT_EQ(GetPixel(r.x1, r.y1 + 1), c.left) << "level " << c.level;
    // The size must match the area under the highlight, and the image exists only while the
    // highlight is on; an image left behind would mean that it was not taken off.
    EXPECT_EQ(st.m[c.level], static_cast<int>(ImageSize(r.x1 + 1, r.y1, r.x2 - 2, r.y2 - 1)));
    EXPECT_FALSE(st.Ru[c.level].empty());
    inverse(c.level, c.item, false);
    EXPECT_EQ(Pixels(), before) << "level " << c.level;
    EXPECT_TRUE(st.Ru[c.level].empty());
  }
}

// The highlight is taken back one row lower than the bar reaches, so below the last item of
// a column a row of the item's colour remains; the panel's own restore removes it.
TEST_F(MenuPanels, HighlightOfTheLastItemLeavesARowBelow) {
  // Item 4 ends at y 108, so the leftover is row 109 from x 102 to 179, which is 78 pixels; row
  // 110 must still be black.
  DrawColumn();
  Rect r = Recorded(2, 4);
  inverse(2, 4, true);
  inverse(2, 4, false);
  EXPECT_EQ(CountColour(r.x1 + 2, r.y2 + 1, r.x2 - 1, r.y2 + 1, 7), r.x2 - r.x1 - 2);
  EXPECT_EQ(GetPixel(r.x1 + 1, r.y2 + 1), 0);
  EXPECT_EQ(CountColour(r.x1, r.y2 + 2, r.x2 + 1, r.y2 + 2, 0), r.x2 - r.x1 + 2);
}

// The saved image belongs to the level, so level 1 can be taken off while level 2 is still lit.
// Item 3 is used because the last item would leave its extra row and spoil the comparison.
TEST_F(MenuPanels, HighlightsOfTwoLevelsAreIndependent) {
  DrawMenu(1, 1, 0, 20, 10, "Go", 7);
  DrawColumn();
  std::vector<uint8_t> before = Pixels();
  inverse(1, 1, true);
  inverse(2, 3, true);
  inverse(1, 1, false);
  inverse(2, 3, false);
  EXPECT_EQ(Pixels(), before);
}

// A last argument of 1 saves the area and 0 puts it back. The restore needs only the corner, so
// the far edge can be 0. Saving down to y 20 really covers row 21: after the restore (60, 21) has
// the old colour 2 again while (60, 22) keeps the new 5.
TEST_F(MenuPanels, PanelSlotsSaveOneRowMoreAndRestore) {
  struct Slot {
    void (*fn)(int, int, int, int, int);
    Image *image;
    unsigned *size;
    const char *name;
  } slots[] = {{BackGround, &st.fu, &st.mfu, "BackGround"},
               {BackGround1, &st.fu1, &st.mfu1, "BackGround1"},
               {BackGround2, &st.fu2, &st.mfu2, "BackGround2"}};
  for (const Slot &s : slots) {
    SetFillStyle(SolidFill, 2);
    Bar(10, 10, 60, 30);
    s.fn(10, 10, 60, 20, 1);
    EXPECT_EQ(*s.size, ImageSize(10, 10, 60, 21)) << s.name;
    SetFillStyle(SolidFill, 5);
    Bar(0, 0, 100, 100);
    s.fn(10, 10, 0, 0, 0);
    for (auto [x, y, colour] :
         {std::tuple{10, 10, 2}, {60, 21, 2}, {60, 22, 5}, {61, 15, 5}, {9, 15, 5}})
      EXPECT_EQ(GetPixel(x, y), colour) << s.name << " at " << x << ", " << y;
    EXPECT_TRUE(s.image->empty()) << s.name;
  }
}

// Each function has one slot, so panels that are open together need different functions. Closing
// the inner one brings back colour 3 and closing the outer one colour 2.
TEST_F(MenuPanels, NestedPanelsUseTheirOwnSlots) {
  SetFillStyle(SolidFill, 2);
  Bar(0, 0, 30, 30);
  BackGround(0, 0, 30, 30, 1);
  SetFillStyle(SolidFill, 3);
  Bar(0, 0, 30, 30);
  BackGround1(0, 0, 30, 30, 1);
  SetFillStyle(SolidFill, 4);
  Bar(0, 0, 30, 30);
  BackGround1(0, 0, 0, 0, 0);
  EXPECT_EQ(GetPixel(15, 15), 3);
  BackGround(0, 0, 0, 0, 0);
  EXPECT_EQ(GetPixel(15, 15), 2);
  std::vector<uint8_t> before = Pixels();
  BackGround2(0, 0, 0, 0, 0); // an empty slot puts nothing back
  EXPECT_EQ(Pixels(), before);
}

// Key loop over the four-item column, highlight started on `start`.
struct KeyCase {
  std::string script;
  int start;
  // When set, Left and Right end the loop with no choice; otherwise they do nothing and make no
  // sound.
  bool intomass;
  // 0 means that the menu was left without choosing.
  int choice;
  bool beeps;
};
std::ostream &operator<<(std::ostream &os, const KeyCase &c) {
  return os << c.script << " from " << c.start << (c.intomass ? " intomass" : "");
}

// The machine is started in the test body, not in a SetUp, because every case has its own script.
class MenuKeys : public ::testing::TestWithParam<KeyCase> {
protected:
  void TearDown() override { StopMachine(); }
};

TEST_P(MenuKeys, ChoiceAndSound) {
  const KeyCase &c = GetParam();
  StartMachine(c.script);
  st.intomass = c.intomass;
  DrawColumn();
  // The column itself: a highlight on the last item also touches the row below it.
  auto column = [] { return Region(99, 59, 181, st.y2[2][4]); };
  std::vector<uint8_t> before = column();
  // The key loop expects the starting item to be highlighted already; it only moves and removes
  // the highlight.
  inverse(2, c.start, true);
  int choice = -1;
  ASSERT_EQ(RunUntilHalt([&] { MenuKey(2, 4, c.start, choice); }), -1);
  EXPECT_EQ(choice, c.choice);
  EXPECT_TRUE(st.Ru[2].empty()) << "the highlight is off";
  // A chosen item keeps the highlight's frame after the loop. XORing the same shade again takes it
  // off, so the column can be compared with its first state.
  if (c.choice != 0) {
    Rect r = Recorded(2, c.choice);
    EXPECT_EQ(GetPixel(r.x2, r.y1 + 5), 7 ^ 1) << "the chosen item keeps its frame";
    _3DBox(2, c.choice, 14);
  }
  EXPECT_EQ(column(), before);
  EXPECT_EQ(RelativeToneLog(), c.beeps ? BeepSequence({{350, 60}}) : std::vector<ToneEvent>{});
}

// Up from item 1 wraps to 4 and Down from 4 wraps to 1. A letter alone beeps, but directly after
// Bksp it is swallowed without a sound, while Up and Down still move from where the highlight was.
// Home is ignored silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuKeys,
    ::testing::Values(KeyCase{"Enter", 2, false, 2, false}, KeyCase{"Space", 3, false, 3, false},
                      KeyCase{"Esc", 2, false, 0, false}, KeyCase{"Up Enter", 1, false, 4, false},
                      KeyCase{"Down Enter", 4, false, 1, false},
                      KeyCase{"Down Down Up Down Enter", 1, false, 3, false},
                      KeyCase{"Bksp Down Enter", 1, false, 2, false},
                      KeyCase{"Bksp Up Enter", 1, false, 4, false},
                      KeyCase{"Bksp \"a\" Enter", 2, false, 2, false},
                      KeyCase{"Bksp Bksp Enter", 2, false, 2, false},
                      KeyCase{"\"a\" Enter", 2, false, 2, true},
                      KeyCase{"Home Enter", 3, false, 3, false},
                      KeyCase{"Left Right Enter", 3, false, 3, false},
                      KeyCase{"Left", 3, true, 0, false}, KeyCase{"Right", 3, true, 0, false}));
