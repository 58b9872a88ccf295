/*
 * Checks the message window and its beep: what is drawn, what is heard, which key comes back and
 * whether the screen is restored. A window that does not wait stays on the screen and leaves the
 * key variable alone; one that waits saves the background, reads a key and puts the background
 * back. With "Y / N" as the third line a waiting window shows a row of three buttons instead,
 * which reuses the level 1 menu tables. Tests start their own machines because each needs its own
 * script.
 */
#include "grafik/message_windows.h"

#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

class MessageWindows : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }
};

// The window the tests open: (100, 100)-(400, 200), lines at 20, 40 and 60.
constexpr int X1 = 100, Y1 = 100, X2 = 400, Y2 = 200, Cx = 250;

// The second line is left empty. Callers preset key, often to 'q', to see whether the window wrote
// to it.
void Show(int colour, const std::string &line1, const std::string &line3, bool wait, int shadow,
          char &key) {
  Window_(X1, Y1, X2, Y2, colour, line1, 20, "", 40, line3, 60, wait, shadow, key);
}

// A busy background, so that a restore that misses a pixel shows.
void Pattern() {
  // Steps of 7 across and 3 down make neighbouring pixels differ, so an image put back one pixel
  // off is noticed too. The area reaches beyond the window and its shadow.
  for (int y = 80; y < 260; y++)
    for (int x = 80; x < 500; x++) PutPixel(x, y, (x * 7 + y * 3) % 16);
}

} // namespace

// Halves are rounded to even: 5 gives 2.5 and so 2, 7 gives 3.5 and so 4. The log holds the start
// and the end of the tone, which is how the duration is checked.
TEST_F(MessageWindows, BeepHalvesTheFrequencyAndDoublesTheDuration) {
  struct Case {
    int f, d, hz, ms;
  } cases[] = {{700, 30, 350, 60},
               {1000, 30, 500, 60},
               {100, 40, 50, 80},
               {5, 5, 2, 10},
               {7, 1, 4, 2}}; // halves to the even neighbour
  for (const Case &c : cases) {
    StartMachine("");
    Beep(c.f, c.d);
    EXPECT_EQ(RelativeToneLog(), BeepSequence({{c.hz, c.ms}})) << c.f << ", " << c.d;
    StopMachine();
  }
}

TEST_F(MessageWindows, PanelWithoutWaitStaysDrawn) {
  struct Case {
    int colour, shadow;
  } cases[] = {{1, 1}, {0, 0}, {8, 1}};
  for (const Case &c : cases) {
    StartMachine("");
    char key = 'q';
    Show(c.colour, "", "", false, c.shadow, key);
    // Without a shadow the same points must still be the black of the empty screen.
    int shade = c.shadow == 1 ? 7 : 0;
    struct Spot {
      int x, y, colour;
      const char *what;
    } spots[] = {
        {X1, Y1, 15, "border"},
        {X2, Y2 - 50, 15, "border"},
        {X1 + 1, Y1 + 1, c.colour, "fill"},
        {X2 - 1, Y2 - 1, c.colour, "fill"},
        {X2 + 3, Y2 + 3, shade, "shadow"},
        {X1 + 3, Y2 + 2, shade, "shadow"},
        {X2 + 2, Y1 + 2, 0, "above the shadow"},
        {X2 + 4, Y2, 0, "right of the shadow"},
    };
    for (const Spot &s : spots)
      EXPECT_EQ(GetPixel(s.x, s.y), s.colour) << s.what << ", colour " << c.colour;
    EXPECT_EQ(CountColour(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1, c.colour),
              Area(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1))
        << "empty texts draw nothing, colour " << c.colour;
    EXPECT_EQ(key, 'q');
    // Nothing is saved when the window does not wait, so the caller has to clear it away.
    EXPECT_TRUE(st.fu.empty());
    StopMachine();
  }
}

TEST_F(MessageWindows, LinesAreCentredInTheCallersColour) {
  StartMachine("");
  SetColor(14);
  char key = 0;
  Window_(X1, Y1, X2, Y2, 1, "Hello", 20, "AB", 40, "x", 60, false, 0, key);
  // A character is 8 pixels wide: "Hello" takes 40 and lies from 250 - 20 = 230 to 269.
  struct Band {
    int left, right, y; // where the text lies
  } bands[] = {{Cx - 20, Cx + 19, Y1 + 20}, {Cx - 8, Cx + 7, Y1 + 40}, {Cx - 4, Cx + 3, Y1 + 60}};
  for (const Band &b : bands) {
    int inked = CountColour(b.left, b.y, b.right, b.y + 7, 14);
    EXPECT_GT(inked, 0) << "line at " << b.y;
    // The count over the whole width equals the count inside the band, so no ink lies outside it.
    EXPECT_EQ(CountColour(X1 + 1, b.y, X2 - 1, b.y + 7, 14), inked) << "line at " << b.y;
  }
  EXPECT_EQ(GetColor(), 14);
}

TEST_F(MessageWindows, TextAndFillSettingsComeBack) {
  StartMachine("Enter");
  // Unusual settings are chosen so that a window which merely resets to defaults would fail.
  SetTextJustify(RightText, BottomText);
  SetFillStyle(HatchFill, 3);
  char key = 0;
  Show(1, "Hello", "Y / N", true, 1, key);
  TextSettingsType ts;
  GetTextSettings(ts);
  FillSettingsType fs;
  GetFillSettings(fs);
  EXPECT_EQ(ts.Horiz, RightText);
  EXPECT_EQ(ts.Vert, BottomText);
  EXPECT_EQ(fs.Pattern, HatchFill);
  EXPECT_EQ(fs.Color, 3);
  EXPECT_EQ(GetColor(), 14) << "the button row leaves yellow";
}

TEST_F(MessageWindows, AskWithoutWaitDrawsNeitherLineNorButtons) {
  StartMachine("");
  SetColor(15);
  char key = 'q';
  Show(1, "Hello", "Y / N", false, 0, key);
  EXPECT_GT(CountColour(Cx - 20, Y1 + 20, Cx + 19, Y1 + 27, 15), 0) << "line 1 is written";
  EXPECT_EQ(CountColour(X1 + 1, Y1 + 50, X2 - 1, Y2 - 1, 1), Area(X1 + 1, Y1 + 50, X2 - 1, Y2 - 1));
  // A fresh state has zeros in the table, and drawing a button would have filled this entry.
  EXPECT_EQ(st.x2[1][1], 0) << "no button recorded";
  EXPECT_EQ(key, 'q');
}

// The row while it waits: the script runs out at the next key read, which leaves the screen
// as the operator sees it.
TEST_F(MessageWindows, AskShowsThreeButtonsInsteadOfTheWords) {
  StartMachine("Right");
  char key = 'q';
  ASSERT_EQ(RunUntilHalt([&] { Show(1, "Hello", "Y / N", true, 0, key); }), 3);
  EXPECT_EQ(CountColour(Cx - 20, Y1 + 60, Cx + 19, Y1 + 67, 1),
            Area(Cx - 20, Y1 + 60, Cx + 19, Y1 + 67))
      << "the words Y / N are not written";
  EXPECT_EQ(st.s[1], "   Yes");
  EXPECT_EQ(st.s[2], "    No");
  EXPECT_EQ(st.s[3], "  Cancel");
  for (int i = 1; i <= 3; i++) {
    // The buttons are ordinary bar items of width 10, 80 pixels apart: they start at 130, 210 and
    // 290 and end 77 pixels further on.
    int x1 = X1 + 30 + 80 * (i - 1);
    EXPECT_EQ(st.x1[1][i], x1);
    EXPECT_EQ(st.x2[1][i], x1 + 77);
    EXPECT_EQ(st.y1[1][i], Y1 + 79);
    EXPECT_EQ(st.y2[1][i], Y1 + 92);
    int fill = i == 2 ? 7 ^ 15 : 7; // the highlight has moved to No
    // The point at x1 + 70 lies to the right of the longest caption, so it shows the fill and
    // never a letter.
    EXPECT_EQ(GetPixel(x1 + 70, Y1 + 85), fill) << "button " << i;
    EXPECT_GT(CountColour(x1, Y1 + 82, x1 + 72, Y1 + 89, i == 2 ? 15 : 0), 0)
        << "button " << i << " has its text";
  }
  EXPECT_EQ(st.jo, 2);
  EXPECT_EQ(key, 'q');
}

struct AskCase {
  std::string script;
  char key;
  // The number of the highlighted button, 1 to 3, which decides between 'y', 'n' and 'c'.
  int jo;
  int wrongKeys; // extended keys that are no arrows: one Beep (100, 40) each
};
std::ostream &operator<<(std::ostream &os, const AskCase &c) {
  return os << c.script;
}

class AskRow : public ::testing::TestWithParam<AskCase> {
protected:
  void TearDown() override { StopMachine(); }
};

// Letters, Esc and Space are ignored silently, so a typed "y" does not answer while No is
// highlighted. Extended keys other than Left and Right are ignored too, but with a beep.
TEST_P(AskRow, OnlyEnterAnswers) {
  const AskCase &c = GetParam();
  StartMachine(c.script);
  Pattern();
  std::vector<uint8_t> before = Pixels();
  char key = 'q';
  ASSERT_EQ(RunUntilHalt([&] { Show(1, "Hello", "Y / N", true, 1, key); }), -1);
  EXPECT_EQ(key, c.key);
  EXPECT_EQ(st.jo, c.jo);
  EXPECT_EQ(Pixels(), before) << "the screen is restored";
  EXPECT_TRUE(st.fu.empty());
  std::vector<ToneEvent> tones = RelativeToneLog();
  // Each beep logs a tone and a silence: "Right Up Down Enter" has two wrong keys and so four
  // events, and each pair lies 80 ms apart.
  ASSERT_EQ(tones.size(), 2u * c.wrongKeys);
  for (size_t i = 0; i < tones.size(); i += 2) {
    EXPECT_EQ(tones[i].what, "tone 50");
    EXPECT_EQ(tones[i + 1].what, "silence");
    EXPECT_EQ(tones[i + 1].ms - tones[i].ms, 80);
  }
}

// The row is a ring: Left from Yes goes to Cancel, and Right from there comes back to Yes.
INSTANTIATE_TEST_SUITE_P(
    Cases, AskRow,
    ::testing::Values(AskCase{"Enter", 'y', 1, 0}, AskCase{"Right Enter", 'n', 2, 0},
                      AskCase{"Right Right Enter", 'c', 3, 0}, AskCase{"Left Enter", 'c', 3, 0},
                      AskCase{"Left Right Enter", 'y', 1, 0},
                      AskCase{"Right \"y\" Enter", 'n', 2, 0},
                      AskCase{"Right Esc Space \"n\" Enter", 'n', 2, 0},
                      AskCase{"Home Enter", 'y', 1, 1}, AskCase{"Right Up Down Enter", 'n', 2, 2}));

// The waiting run has no keys and ends with code 3 at its first key read, yet all the tones are
// already logged, so they sound before the wait.
TEST_F(MessageWindows, RedWindowsSoundFiveRisingTonesBeforeTheyWait) {
  for (bool wait : {false, true}) {
    StartMachine("");
    char key = 'q';
    int code = RunUntilHalt([&] { Show(4, "Error", "", wait, 1, key); });
    EXPECT_EQ(code, wait ? 3 : -1);
    EXPECT_EQ(RelativeToneLog(),
              BeepSequence({{200, 100}, {400, 100}, {600, 100}, {800, 100}, {1000, 100}}))
        << "wait " << wait;
    StopMachine();
  }
}

// Only colour 4 sounds the alarm; light red, 12, is silent like the rest. One machine serves all
// the windows, so the empty log covers them together.
TEST_F(MessageWindows, OtherColoursAreSilent) {
  StartMachine("");
  char key = 0;
  for (int colour : {0, 1, 7, 8, 12}) Show(colour, "Note", "", false, 0, key);
  EXPECT_TRUE(ToneLog().empty());
}

// An extended key arrives as 0 and then its code. The window takes only the 0, so the caller must
// read the second code itself or it will turn up as the next key.
TEST_F(MessageWindows, WaitingWindowTakesOneCodeAndRestoresTheScreen) {
  struct Case {
    std::string script;
    char key;
    int next; // the code left for the caller, -1 none
  } cases[] = {{"Esc", 27, -1}, {"\"y\"", 'y', -1}, {"Down", 0, kDown}, {"F1", 0, kF1}};
  for (const Case &c : cases) {
    StartMachine(c.script);
    Pattern();
    SetColor(15);
    std::vector<uint8_t> before = Pixels();
    char key = 'q';
    ASSERT_EQ(RunUntilHalt([&] { Show(1, "Hello", "Press a key", true, 1, key); }), -1);
    EXPECT_EQ(key, c.key) << c.script;
    EXPECT_EQ(Pixels(), before) << c.script;
    EXPECT_TRUE(st.fu.empty()) << c.script;
    if (c.next >= 0) {
      EXPECT_EQ(static_cast<uint8_t>(ReadKey()), c.next) << c.script;
    }
    StopMachine();
  }
}
