// The save options dialog, the file status boxes (name, size, date and scale) and the
// default zero level.
#include "files/save_options.h"

#include <ctime>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <utime.h>

#include "files/dat_file.h"
#include "files/file_status.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"
#include "support/window_look.h"

namespace {

// A file of size bytes whose date stamp is the local time given.
void MakeFile(const std::string &name, size_t size, int year, int month, int day, int hour,
              int min) {
  std::ofstream(name, std::ios::binary) << std::string(size, 'x');
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = min;
  when.tm_isdst = -1;
  utimbuf times{};
  times.actime = times.modtime = std::mktime(&when);
  ASSERT_EQ(utime(name.c_str(), &times), 0);
}

class SaveDialogBoxes : public ::testing::Test {
protected:
  void SetUp() override {
    StartMachine("");
    Umolchanie();
  }
  void TearDown() override { StopMachine(); }
  WorkingDir work_{"work"};
};

// The file's box at the top right with its two lines 4 and 14 below its top edge, in ink.
WindowLook FileBox(int fill, const std::string &line1, const std::string &line2, int ink) {
  return Window(GetMaxX() - 200, 20, GetMaxX() - 53, 43, fill, ink, true,
                {{4, line1}, {14, line2}});
}

// Whether the band of both boxes and their shadows shows these windows, drawn in this order on
// a black screen.
::testing::AssertionResult BandShows(const std::vector<WindowLook> &windows) {
  std::vector<uint8_t> expected(ScreenWidth * ScreenHeight, 0);
  for (const WindowLook &w : windows) Paint(expected, w);
  return SameIn(Pixels(), expected, GetMaxX() - 200, 20, GetMaxX() - 2, 46);
}

} // namespace

TEST_F(SaveDialogBoxes, ScaleText) {
  struct Case {
    double scale;
    const char *text;
  } cases[] = {{1.5, "1.5"}, {5, "  5"}, {0.5, "0.5"}, {1, "1.0"}, {15, " 15"}, {150000, "150000"}};
  for (const Case &c : cases) EXPECT_EQ(ScaleText(c.scale), c.text) << c.scale;
}

TEST_F(SaveDialogBoxes, FileSizeAndDate) {
  struct Case {
    size_t size;
    const char *name;
  } cases[] = {{2048, "REPORT.DAT:2.0k"},
               {0, "REPORT.DAT:0.0k"},
               {1536, "REPORT.DAT:1.5k"},
               {25600, "REPORT.DAT:25.0k"}};
  for (const Case &c : cases) {
    MakeFile("REPORT.DAT", c.size, 2024, 3, 5, 9, 7);
    FileStatusText text = FileStatusOf("REPORT.DAT");
    EXPECT_TRUE(text.found) << c.size;
    EXPECT_EQ(text.nameLine, c.name) << c.size;
    EXPECT_EQ(text.dateLine, "05.03.2024 09:07") << c.size;
  }
}

TEST_F(SaveDialogBoxes, MissingFileShowsNothingYet) {
  FileStatusText text = FileStatusOf("NEW.DAT");
  EXPECT_FALSE(text.found);
  EXPECT_EQ(text.nameLine, "NEW.DAT:0k");
  EXPECT_EQ(utf8(text.dateLine), "Текущая дата ");
}

TEST_F(SaveDialogBoxes, BoxesShowTheFileAndTheScale) {
  MakeFile("REPORT.DAT", 2048, 2024, 3, 5, 9, 7);
  struct Case {
    std::string name;
    double scale;
    int colour; // the drawing colour before
    std::string line1, line2, scaleText;
    int textColour;
  } cases[] = {
      {"REPORT.DAT", 1.5, 14, "REPORT.DAT:2.0k", "05.03.2024 09:07", "1.5", 15},
      {"REPORT.DAT", 5, 14, "REPORT.DAT:2.0k", "05.03.2024 09:07", "  5", 15},
      {"NEW.DAT", 0.5, 14, "NEW.DAT:0k", cp866("Текущая дата "), "0.5", 14},
  };
  for (const Case &c : cases) {
    ClearDevice();
    SetColor(c.colour);
    st.Scale = c.scale;
    FileAttrib(c.name, false);
    // The scale's box overlaps the file's box by its left edge.
    EXPECT_TRUE(BandShows({FileBox(0, c.line1, c.line2, c.textColour),
                           Window(GetMaxX() - 53, 20, GetMaxX() - 5, 43, 0, c.textColour, true,
                                  {{4, cp866("Шкала")}, {14, c.scaleText}})}))
        << c.name;
    EXPECT_GT(CountColour(GetMaxX() - 199, 21, GetMaxX() - 54, 42, c.textColour), 0) << c.name;
  }
}

TEST_F(SaveDialogBoxes, NoNameBoxAlone) {
  SetColor(14);
  FileAttrib("", true);
  int maxX = GetMaxX();
  EXPECT_TRUE(BandShows({FileBox(12, cp866("Нет имени файла"), cp866("для записи     "), 14)}));
  EXPECT_EQ(CountColour(maxX - 49, 20, maxX - 2, 46, 0), Area(maxX - 49, 20, maxX - 2, 46));
  EXPECT_EQ(st.f.fp, nullptr);
}

TEST_F(SaveDialogBoxes, OpenForTheLoader) {
  MakeFile("REPORT.DAT", 2048, 2024, 3, 5, 9, 7);
  struct Case {
    std::string name;
    bool open;
    bool opened;
  } cases[] = {{"REPORT.DAT", true, true}, {"REPORT.DAT", false, false}, {"NEW.DAT", true, false}};
  for (const Case &c : cases) {
    if (st.f.fp) Close(st.f);
    st.f = TextFile{};
    FileAttrib(c.name, c.open);
    EXPECT_EQ(st.f.fp != nullptr, c.opened) << c.name << " " << c.open;
    if (c.open) {
      EXPECT_EQ(st.f.name, c.name);
    }
    EXPECT_EQ(IOResult(), 0) << c.name << " " << c.open;
  }
  if (st.f.fp) Close(st.f);
}

TEST_F(SaveDialogBoxes, MinZero) {
  struct Case {
    int first, last;
    double want;
  } cases[] = {{1, 5, -4}, {3, 3, 9}, {2, 2, -4}, {4, 5, 1}, {5, 4, 1.7e38}, {0, 0, 1.7e38}};
  st.Ar = std::make_unique<Arr>();
  double values[] = {5, -4, 9, 2, 1};
  for (int k = 1; k <= 5; k++) (*st.Ar)[k] = values[k - 1];
  for (int k = 6; k <= n__; k++) (*st.Ar)[k] = -100;
  for (const Case &c : cases) {
    st.beginplot = c.first;
    st.endplot = c.last;
    MinZero();
    EXPECT_DOUBLE_EQ(st.MinZeroo, c.want) << c.first << ".." << c.last;
  }
}

namespace {

// The save options dialog on script, with the points 1..376 and the defaults, starting from
// what the data holds; prepare sets what the case needs before the dialog opens. The options
// chosen end in saved.
class SaveOptionsDialog : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }

  int Run(
      const std::string &script, const std::function<void()> &prepare = [] {}) {
    StartWithPoints(script);
    prepare();
    return RunUntilHalt([this] {
      saved = DataHolds();
      EnterScale(saved);
    });
  }
  SaveOptions saved;
  WorkingDir work_{"work"};
};

// Keys that edit the zero level (item 5), then keys.
std::string Z(const std::string &keys) {
  return Downs(4) + "Enter " + keys + " ";
}

std::vector<std::string> Refusal(bool refused) {
  return refused ? std::vector<std::string>{"tone 100"} : std::vector<std::string>{};
}

} // namespace

TEST_F(SaveOptionsDialog, StatusBoxesOfTheFileToBeSaved) {
  MakeFile("REPORT.DAT", 2048, 2024, 3, 5, 9, 7);
  Run("Esc", [] {
    st.filename__ = "REPORT.DAT";
    st.Scale = 5;
  });
  EXPECT_TRUE(BandShows({FileBox(0, "REPORT.DAT:2.0k", "05.03.2024 09:07", 15),
                         Window(GetMaxX() - 53, 20, GetMaxX() - 5, 43, 0, 15, true,
                                {{4, cp866("Шкала")}, {14, "  5"}})}));
}

TEST_F(SaveOptionsDialog, ScanNumberBounds) {
  struct Case {
    const char *typed;
    int want;
    bool refused;
  } cases[] = {{"0", 7, true},  {"32001", 7, true},  {"32000", 32000, false},
               {"1", 1, false}, {"12.5", 12, false}, {"-3", 7, true}};
  for (const Case &c : cases) {
    EXPECT_EQ(
        Run(std::string("Down Enter \"") + c.typed + "\" Enter Esc", [] { st.ScanNumber = 7; }), -1)
        << c.typed;
    EXPECT_EQ(saved.ScanNumber, c.want) << c.typed;
    EXPECT_EQ(st.ScanNumber, 7) << "the measurement keeps its count";
    EXPECT_EQ(Tones(), Refusal(c.refused)) << c.typed;
  }
}

TEST_F(SaveOptionsDialog, Decimals) {
  struct Case {
    int item;
    const char *typed;
    int x, y; // afterpointX and afterpointY after it, from 3 and 2
    bool refused;
  } cases[] = {
      {3, "0", 3, 2, true},    {3, "11", 3, 2, true},   {3, "10", 10, 2, false},
      {3, "0.4", 0, 2, false}, {4, "0", 3, 2, true},    {4, "10.4", 3, 2, true},
      {4, "0.4", 3, 0, false}, {4, "0.5", 3, 0, false}, {4, "0.6", 3, 1, false},
      {4, "7", 3, 7, false},
  };
  for (const Case &c : cases) {
    Run(Downs(c.item - 1) + "Enter \"" + c.typed + "\" Enter Esc", [] {
      st.afterpointX = 3;
      st.afterpointY = 2;
    });
    EXPECT_EQ(st.afterpointX, c.x) << c.item << " " << c.typed;
    EXPECT_EQ(st.afterpointY, c.y) << c.item << " " << c.typed;
    EXPECT_EQ(Tones(), Refusal(c.refused)) << c.item << " " << c.typed;
  }
}

TEST_F(SaveOptionsDialog, ScaleTakesPositiveValuesAndOffersThePresets) {
  struct Case {
    const char *keys;
    double want;
  } cases[] = {{R"("15" Enter)", 15}, {R"("0" Enter)", 5}, {R"("-3" Enter)", 5},
               {"Up Enter", 500},     {"Down Enter", 50},  {"Enter", 5}};
  for (const Case &c : cases) {
    Run(std::string("Enter ") + c.keys + " Esc", [] { st.Scale = 5; });
    EXPECT_DOUBLE_EQ(saved.Scale, c.want) << c.keys;
    EXPECT_DOUBLE_EQ(st.Scale, 5) << "the measurement keeps its scale";
    EXPECT_FALSE(st.ScaleBool) << c.keys;
  }
}

TEST_F(SaveOptionsDialog, ScaleItemFillsThePanelWidth) {
  const std::string label = cp866("Введите новую шкалу");
  struct Case {
    double scale;
    std::string text;
  } cases[] = {
      {5, label + "  5.000" + std::string(8, ' ')},
      {1e7, label + " 10000000.000  "},
      {1e8, label + " 100000000.000 "},
      {1e9, label + " 1000000000.000 "},
  };
  for (const Case &c : cases) {
    Run("Esc", [&] { st.Scale = c.scale; });
    EXPECT_EQ(st.s[1], c.text) << c.scale;
  }
}

// The zero level is shown and typed in the units of the file. Until one is typed it is the
// data's lowest point in those units, also when the scale or the scan count changes.
TEST_F(SaveOptionsDialog, ZeroLevelInTheUnitsOfTheFile) {
  struct Case {
    double scale;
    int scans;
    std::string keys; // after the data's lowest point of 2
    double want;
  } cases[] = {
      {5, 10, "", 1},                        // 2 x 5 / 10
      {5, 10, Z(R"("3" Enter)"), 3},         // typed: as it stands
      {5, 10, Z("Up Enter"), 2},             // the arrow steps from the shown value
      {5, 10, Z("PgDn Enter"), -9},          //
      {5, 10, Z("Enter"), 1},                // Enter at once keeps it
      {5, 0, "", 10},                        // no scan yet: the sums unscaled
      {0, 10, Z(R"("3" Enter)"), 3},         //
      {5, 10, R"(Enter "15" Enter)", 3},     // the scale changed: still the lowest point
      {5, 10, R"(Down Enter "5" Enter)", 2}, // the scan count changed
      {5, 10, Z(R"("0.1" Enter)") + R"(Enter "15" Enter)", 0.1}, // typed: it stays
  };
  for (const Case &c : cases) {
    Run(c.keys + " Esc", [&] {
      st.Scale = c.scale;
      st.ScanNumber = c.scans;
      for (int k = st.beginplot; k <= st.endplot; k++) (*st.Ar)[k] = 2 + k % 7;
    });
    EXPECT_DOUBLE_EQ(saved.Zero, c.want) << c.scale << " " << c.scans << " " << c.keys;
    EXPECT_EQ(st.s[5], cp866("Привести ") + FormatFixed(c.want, 3, 6) + cp866(" к нулю")) << c.keys;
    EXPECT_EQ(st.MinZeroo, 0) << "the measurement has no zero level of its own";
  }
}

TEST_F(SaveOptionsDialog, CommentsSwitch) {
  struct Case {
    const char *key;
    bool on;
  } cases[] = {{"Space", true}, {"Enter", true}, {R"("x")", false}, {"Up", false}};
  for (const Case &c : cases) {
    // The comment editor opens after the dialog when the header is on; its Escape stays
    // unread otherwise.
    Run(Downs(5) + "Enter " + c.key + " Esc Esc");
    EXPECT_EQ(st.Comments, c.on) << c.key;
    EXPECT_EQ(Tones(), std::vector<std::string>{}) << c.key;
  }
}

TEST_F(SaveOptionsDialog, LeavesTheScreenAsItWas) {
  Run(Downs(1) + R"(Enter "5" Enter Esc)", [] {
    for (int y = 140; y < 260; y++)
      for (int x = 80; x < 445; x++) PutPixel(x, y, (x / 3 + y) % 16);
  });
  std::vector<uint8_t> want;
  for (int y = 150; y <= 251; y++)
    for (int x = 90; x <= 435; x++) want.push_back(static_cast<uint8_t>((x / 3 + y) % 16));
  EXPECT_EQ(Region(90, 150, 435, 251), want);
  EXPECT_EQ(saved.ScanNumber, 5);
}

TEST_F(SaveOptionsDialog, SwitchedOnLinesBecomeTheHeader) {
  // Item 6 on, O'k; in the comment editor line 2 is switched on, its edit ended, and left.
  Run(Downs(5) + "Enter Space Up Enter Enter Enter Enter Esc",
      [] { st.filename__ = "SAMPLE.DAT"; });
  ASSERT_TRUE(st.Comments);
  SaveData();
  std::vector<std::string> lines = CrLfLines(ReadFileText("SAMPLE.DAT"));
  ASSERT_EQ(lines.size(), 377u);
  EXPECT_EQ(lines[0], "< " + cp866("Вещество"));
  EXPECT_EQ(lines[1].find('<'), std::string::npos);
}
