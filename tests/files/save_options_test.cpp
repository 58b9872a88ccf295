// The file status boxes (name, size, date and scale) and the default zero level.
#include "files/save_options.h"

#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <utime.h>

#include "files/file_status.h"
#include "platform/graph.h"
#include "platform/runtime.h"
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

class SaveOptions : public ::testing::Test {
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

TEST_F(SaveOptions, ScaleText) {
  struct Case {
    double scale;
    const char *text;
  } cases[] = {{1.5, "1.5"}, {5, "  5"}, {0.5, "0.5"}, {1, "1.0"}, {15, " 15"}, {150000, "150000"}};
  for (const Case &c : cases) EXPECT_EQ(ScaleText(c.scale), c.text) << c.scale;
}

TEST_F(SaveOptions, FileSizeAndDate) {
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

TEST_F(SaveOptions, MissingFileShowsNothingYet) {
  FileStatusText text = FileStatusOf("NEW.DAT");
  EXPECT_FALSE(text.found);
  EXPECT_EQ(text.nameLine, "NEW.DAT:0k");
  EXPECT_EQ(utf8(text.dateLine), "Текущая дата ");
}

TEST_F(SaveOptions, BoxesShowTheFileAndTheScale) {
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

TEST_F(SaveOptions, NoNameBoxAlone) {
  SetColor(14);
  FileAttrib("", true);
  int maxX = GetMaxX();
  EXPECT_TRUE(BandShows({FileBox(12, cp866("Нет имени файла"), cp866("для записи     "), 14)}));
  EXPECT_EQ(CountColour(maxX - 49, 20, maxX - 2, 46, 0), Area(maxX - 49, 20, maxX - 2, 46));
  EXPECT_EQ(st.f.fp, nullptr);
}

TEST_F(SaveOptions, OpenForTheLoader) {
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

TEST_F(SaveOptions, MinZero) {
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
