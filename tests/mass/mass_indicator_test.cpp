// Indicator files: the choice among the settings directory's .mas files, the curve one of them
// describes, and the files that cannot be loaded.
#include "mass/mass_indicator.h"

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/machine/runtime.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

// Tones() is compared with this whole list, so an extra or missing tone fails as well as a wrong
// pitch.
const std::vector<std::string> RedWindowTones = {"tone 200", "tone 400", "tone 600", "tone 800",
                                                 "tone 1000"};

// Start comes first in each test, since File writes into the settings directory of the machine
// that Start set up. The load then runs against deliberately dirty data, and NotCleared counts the
// points that still differ from the cleared state.
class MassIndicatorFiles : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }

  // Data that a load must clear: abscissae and both columns away from their cleared values.
  void Start(const std::string &script) {
    StartWithPoints(script);
    for (int k = 1; k <= n__; k++) {
      st.c[k].x = 0.5f * k;
      st.c[k].y = 7;
      (*st.Ar)[k] = 9;
    }
    // A refused or cancelled load must leave this range alone, while a good file replaces it with
    // its first and last mass numbers. No file here that loads begins at 3 or ends at 300, so the
    // two outcomes cannot be confused.
    st.beginplot = 3;
    st.endplot = 300;
  }

  void File(const std::string &name, const std::string &text) const {
    WriteFileText((std::filesystem::path(Started().settingsDir) / name).string(), text);
  }

  // Points numbered by their index, both columns 0.
  static int NotCleared() {
    int wrong = 0;
    for (int k = 1; k <= n__; k++)
      wrong += st.c[k].x != static_cast<float>(k) || st.c[k].y != 0 || (*st.Ar)[k] != 0;
    return wrong;
  }
};

// The calibration points of an indicator file: its mass numbers and values.
std::vector<std::pair<int, double>> DataLines(const std::string &text) {
  // This is a plain second reading of the file, independent of the loader it checks. It takes the
  // first line as the voltage and then number pairs until one fails to parse, so text after a
  // value, which the loader accepts, would end the list early.
  std::istringstream in(text);
  std::string voltage;
  std::getline(in, voltage);
  std::vector<std::pair<int, double>> points;
  for (int k; in >> k;) {
    double v;
    in >> v;
    points.push_back({k, v});
  }
  return points;
}

// With a single file the menu has two items, so Down reaches the cancelling one and Up wraps round
// to it. The data is cleared even though nothing is loaded; only the plot range survives.
TEST_F(MassIndicatorFiles, CancelledChoiceLeavesPointNumbersAsAbscissae) {
  for (const char *script : {"Esc", "Up Enter", "Down Enter"}) {
    Start(script);
    File("only.mas", "1000\r\n10 3.1623\r\n40 6.3246\r\n");
    EXPECT_EQ(RunUntilHalt(MassIndicator), -1) << script;
    EXPECT_EQ(NotCleared(), 0) << script;
    EXPECT_EQ(st.AcVolt, 0) << script;
    EXPECT_EQ(st.beginplot, 3) << script;
    EXPECT_EQ(st.endplot, 300) << script;
  }
}

// The shipped sample: one square-root law, v = sqrt(k), written with four decimals.
TEST_F(MassIndicatorFiles, SampleFillsTheGapsOnItsSquareRootLaw) {
  Start("Enter");
  const std::string text = ReadFileText(IONVISTA_TEST_DATA "/../data/sample.mas");
  File("sample.mas", text);
  EXPECT_EQ(RunUntilHalt(MassIndicator), -1);
  EXPECT_EQ(st.AcVolt, 1000);
  const auto points = DataLines(text);
  // This also keeps front() and back() below from being called on an empty list.
  ASSERT_GE(points.size(), 12u);
  EXPECT_EQ(st.beginplot, points.front().first);
  EXPECT_EQ(st.endplot, points.back().first);
  // A gap is filled with the mean of the square-root laws through the listed points on either
  // side. Point 20 lies between 10 and 40, so the laws give 3.1623 * sqrt(20/10) and 6.3246 *
  // sqrt(20/40), both about 4.4722.
  EXPECT_NEAR(st.c[20].y, (3.1623 * std::sqrt(2.0) + 6.3246 * std::sqrt(0.5)) / 2, 1e-4);
  EXPECT_NEAR(st.c[20].y, 4.4721, 1e-4);
  // next moves through the listed points in step with k, which works because mass numbers increase
  // through the file.
  size_t next = 0;
  int wrong = 0;
  for (int k = 1; k <= n__; k++) {
    const bool listed = next < points.size() && points[next].first == k;
    const bool inside = k > points.front().first && k < points.back().first;
    // The second column repeats the ordinate at filled-in points only; it stays 0 at listed points
    // and outside the range. The expected value is taken from st.c itself, so this comparison can
    // be exact.
    const double ar = listed || !inside ? 0 : st.c[k].y;
    const double y = listed ? points[next].second : inside ? std::sqrt(k) : 0;
    if (listed) next++;
    if (st.c[k].x != static_cast<float>(k) || std::fabs(st.c[k].y - y) > 1e-4 ||
        (*st.Ar)[k] != ar) {
      wrong++;
      ADD_FAILURE() << "point " << k << ": " << st.c[k].x << " " << st.c[k].y << " " << (*st.Ar)[k];
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(MassIndicatorFiles, TenFilesOfferTheFirstEight) {
  // Items 1 to 8 return m0.mas to m7.mas, and item 9 returns an empty name, which means no choice.
  // The files can be empty because only the name is asked for here.
  for (int item = 1; item <= 9; item++) {
    Start(Downs(item - 1) + " Enter");
    for (int i = 0; i < 10; i++) File("m" + std::to_string(i) + ".mas", "");
    File("other.dat", "");
    std::string chosen = "unset";
    EXPECT_EQ(RunUntilHalt([&] { chosen = SelectMassFile(); }), -1) << item;
    EXPECT_EQ(chosen, item <= 8 ? "m" + std::to_string(item - 1) + ".mas" : "") << item;
  }
}

// Names of any length open as chosen, whatever their items show.
TEST_F(MassIndicatorFiles, LongNamesOpenAsChosen) {
  const std::string name = "indicator-calibration-of-the-28th-of-march.mas";
  Start("Enter");
  // The contents also exercise what the loader tolerates: words after the voltage and after a
  // value, a blank line between data lines, and a bare line feed among CR LF ends.
  File(name, "1500 volts\r\n\r\n10 3 first\n40 6\r\n");
  EXPECT_EQ(RunUntilHalt(MassIndicator), -1);
  EXPECT_EQ(st.AcVolt, 1500);
  EXPECT_EQ(st.beginplot, 10);
  EXPECT_EQ(st.endplot, 40);
  EXPECT_EQ(st.c[40].y, 6);
}

// Line numbers in the messages count from 1 with the voltage line included. A file that ends too
// soon is reported at the line after its last one, but a final value of 0 at its own line, even
// with a blank line following.
TEST_F(MassIndicatorFiles, MalformedFilesAreRefusedWithTheirLine) {
  struct Case {
    const char *text;
    std::string problem;
  } cases[] = {
      {"", "Line 1: the accelerating voltage expected"},
      {"volts\r\n10 3\r\n40 6\r\n", "Line 1: the accelerating voltage expected"},
      {"1000\r\n10 3\r\n", "Line 3: fewer than two data lines"},
      {"1000\r\n10\r\n40 6\r\n", "Line 2: mass number and value expected"},
      {"1000\r\n10 x\r\n40 6\r\n", "Line 2: mass number and value expected"},
      {"1000\r\n10.5 3\r\n40 6\r\n", "Line 2: mass number and value expected"},
      {"1000\r\n10 3\r\n40 1e999\r\n", "Line 3: mass number and value expected"},
      // the points between them would be infinities
      {"1000\r\n1 1e308\r\n4 1e308\r\n", "Line 2: value beyond 3.4E+38"},
      {"1000\r\n10 3\r\n40 -4e38\r\n", "Line 3: value beyond 3.4E+38"},
      {"1000\r\n0 3\r\n40 6\r\n", "Line 2: mass number outside 1..4096"},
      {"1000\r\n10 3\r\n4097 6\r\n", "Line 3: mass number outside 1..4096"},
      {"1000\r\n40 3\r\n10 6\r\n", "Line 3: mass numbers must increase"},
      {"1000\r\n10 3\r\n10 6\r\n", "Line 3: mass numbers must increase"},
      {"1000\r\n10 3\r\n40 0\r\n\r\n", "Line 3: the last value is 0"},
  };
  for (const Case &c : cases) {
    Start("Enter");
    File("bad.mas", c.text);
    EXPECT_EQ(LoadMassFile("bad.mas"), c.problem) << c.text;
    // Rows whose first data line is good matter here: nothing of that line may remain in the
    // points once a later line is refused.
    EXPECT_EQ(NotCleared(), 0) << c.text;
    EXPECT_EQ(st.AcVolt, 0) << c.text;
    EXPECT_EQ(st.beginplot, 3) << c.text;
    // The whole path: a red window that waits for its key, over the cleared data.
    EXPECT_EQ(RunUntilHalt(MassIndicator), 3) << c.text;
    EXPECT_GT(CountColour(101, 151, 499, 299, 4), 0) << c.text;
    EXPECT_EQ(Tones(), RedWindowTones) << c.text;
    EXPECT_EQ(NotCleared(), 0) << c.text;
  }
}

TEST_F(MassIndicatorFiles, MissingFileIsRefused) {
  Start("");
  // The name is passed directly, without the menu, which offers only files that exist. Even a file
  // that cannot be opened leaves the points cleared.
  EXPECT_EQ(LoadMassFile("gone.mas"), "Cannot be opened: I/O error 2");
  EXPECT_EQ(NotCleared(), 0);
}

TEST_F(MassIndicatorFiles, RefusalWindowPutsThePictureBack) {
  // The first Enter picks the file and the second closes the refusal window, so MassIndicator
  // returns and the whole screen can be compared.
  Start("Enter Enter");
  File("bad.mas", "1000\r\n");
  const std::vector<uint8_t> screen = Pixels();
  EXPECT_EQ(RunUntilHalt(MassIndicator), -1);
  EXPECT_TRUE(Pixels() == screen);
}

} // namespace
