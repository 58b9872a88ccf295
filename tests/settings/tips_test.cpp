// The tip strip and the date text.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sys/stat.h>

#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "platform/machine/sound_time.h"
#include "settings/tips.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/support.h"
#include "support/watchdog.h"

namespace {
// Call this after StartMachine, because the path comes from the started machine's settings
// directory. Binary mode keeps the \r\n as given, and the temporary stream closes at the end of
// the statement, so the whole text is on disk before ChooseTip reads it.
void TipFile(const std::string &text) {
  std::ofstream(Started().settingsDir + "/tipofday.ini", std::ios::binary) << text;
}

TEST(Tips, DateNamesTheDayAndPadsToTwoDigits) {
  struct Case {
    // Seconds are cut off, not rounded: 09:05:59 still reads 09:05. The trailing space is part of
    // the result.
    const char *start, *date;
  } cases[] = {{"2026-12-27 09:05:59", "Sun,27/12/2026:09:05 "},
               {"2026-01-03 23:59:00", "Sat,03/01/2026:23:59 "}};
  for (const Case &c : cases) {
    MachineOptions opt;
    opt.start = c.start;
    StartMachine("", opt);
    EXPECT_EQ(Date(), c.date) << c.start;
  }
}

TEST(Tips, OneLineFileShowsThatLineUnlessReplaced) {
  StartMachine("");
  TipFile("Press F1 for nothing\r\n");
  int fileLine = 0;
  for (uint32_t seed = 1; seed <= 200; seed++) {
    RandSeed = seed * 7919;
    std::string tip = ChooseTip("");
    bool known = tip == "Press F1 for nothing" ||
                 tip.rfind("      Today is  Wed,30/12/2026:", 0) == 0 || tip.rfind("c ", 0) == 0;
    EXPECT_TRUE(known) << tip;
    fileLine += tip == "Press F1 for nothing";
  }
  // Kept with probability 0.9 x 0.6 x 0.9.
  EXPECT_GT(fileLine, 70);
  // 0.486 of 200 seeds is about 97, with a standard deviation near 7, so the accepted 71 to 124
  // leaves well over three deviations either way.
  EXPECT_LT(fileLine, 125);
}

TEST(Tips, EachNextLineIsHalfAsLikely) {
  StartMachine("");
  TipFile("one\r\ntwo\r\nthree\r\nfour\r\n");
  // A caller's text wins, but the file is read all the same: its draws are made.
  RandSeed = 5;
  EXPECT_EQ(ChooseTip("CALLER"), "CALLER");
  EXPECT_NE(RandSeed, 5u);
  int counts[4] = {};
  for (uint32_t seed = 1; seed <= 4000; seed++) {
    RandSeed = seed * 104729;
    std::string tip = ChooseTip("");
    const char *names[] = {"one", "two", "three", "four"};
    for (int k = 0; k < 4; k++) counts[k] += tip == names[k];
  }
  // Halving predicts a ratio of 2; asking for more than 1.5 leaves room for chance. The last two
  // lines need only turn up.
  EXPECT_GT(counts[0], counts[1] * 3 / 2);
  EXPECT_GT(counts[1], counts[2] * 3 / 2);
  EXPECT_GT(counts[2], 0);
  EXPECT_GT(counts[3], 0);
}

// A FIFO would hold start-up in its open: it is taken for a missing tip file, with the same
// draws and the same tips.
TEST(Tips, TipFileThatIsNoFileCountsAsMissing) {
  StartMachine("");
  std::vector<std::string> missing;
  for (uint32_t seed = 1; seed <= 40; seed++) {
    RandSeed = seed * 7919;
    missing.push_back(ChooseTip(""));
  }
  // mkfifo fails if the name exists, so its success also shows that the tips above were drawn with
  // no tip file there.
  ASSERT_EQ(mkfifo((Started().settingsDir + "/tipofday.ini").c_str(), 0644), 0);
  Watchdog watchdog(20);
  for (uint32_t seed = 1; seed <= 40; seed++) {
    RandSeed = seed * 7919;
    EXPECT_EQ(ChooseTip(""), missing[seed - 1]) << seed;
  }
  EXPECT_FALSE(watchdog.fired()) << "the tip file's open waited";
}

TEST(Tips, OverlongLineKeepsItsFirst255CharactersAndTheNextLineIsRead) {
  StartMachine("");
  TipFile(std::string(1 << 20, 'x') + "\r\nsecond\r\n");
  std::set<std::string> fromFile;
  for (uint32_t seed = 1; seed <= 40; seed++) {
    RandSeed = seed * 7919;
    std::string tip = ChooseTip("");
    if (tip.rfind("      Today is  ", 0) != 0 && tip.rfind("c ", 0) != 0) fromFile.insert(tip);
  }
  // Equality asks that both lines turn up within the 40 seeds and that no later piece of the long
  // line passes for a line of its own.
  EXPECT_EQ(fromFile, (std::set<std::string>{std::string(255, 'x'), "second"}));
}

TEST(Tips, LeadingSmallCGetsItsRing) {
  StartMachine("");
  TipFile("c ringed\r\n");
  for (uint32_t seed = 1; seed <= 20; seed++) {
    RandSeed = seed;
    // This rehearses the choice Tips will make: with the same seed and the same draw used up
    // first, ChooseTip returns the same tip. The seed is set again below for the real call.
    Random(5); // the strip's pattern comes first
    bool ringed = ChooseTip("")[0] == 'c';
    InitGraph();
    RandSeed = seed;
    Tips(1, "");
    // The probes lie 9 pixels right of and 9 above the centre (29, GetMaxY() - 32). Comparing with
    // ringed also checks that other tips get no ring.
    EXPECT_EQ(GetPixel(29 + 9, GetMaxY() - 32) == 15, ringed) << seed;
    EXPECT_EQ(GetPixel(29, GetMaxY() - 32 - 9) == 15, ringed) << seed;
  }
}

TEST(Tips, StripIsRedrawnAndSettingsRestored) {
  StartMachine("");
  SetColor(3);
  SetTextJustify(CenterText, TopText);
  SetFillStyle(SolidFill, 2);
  Tips(2, cp866("Режим осциллографа"));
  TextSettingsType ts;
  GetTextSettings(ts);
  FillSettingsType fs;
  GetFillSettings(fs);
  EXPECT_EQ(GetColor(), 3);
  EXPECT_EQ(ts.Font, DefaultFont);
  EXPECT_EQ(ts.Horiz, CenterText);
  EXPECT_EQ(fs.Pattern, SolidFill);
  EXPECT_EQ(fs.Color, 2);
  int white = 0;
  for (int y = 17; y <= GetMaxY() - 22; y++)
    for (int x = 15; x <= 40; x++) {
      // Only black, dark grey and white may appear here; the white pixels are the text.
      EXPECT_TRUE(GetPixel(x, y) == 0 || GetPixel(x, y) == 8 || GetPixel(x, y) == 15);
      white += GetPixel(x, y) == 15;
    }
  EXPECT_GT(white, 50);
}
} // namespace
