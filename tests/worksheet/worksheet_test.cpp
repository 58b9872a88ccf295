// The worksheet driven by keys: its operations against numpy on the curve the program saved,
// and the edge cases of the range, the columns and the preparations.
#include "worksheet/worksheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cey/scan_panel.h"
#include "files/dat_file.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"
#include "support/window_look.h"
#include "worksheet/worksheet_ops.h"

namespace {

// Keys that pick an item, answer the question, and leave the curve view.
std::string Choose(int item) {
  return Downs(item - 1) + " Enter ";
}
// The curve view takes its first key as a move of the cursor, Enter then leaves it.
const std::string Yes = "Enter ", No = "Right Enter ", LeaveView = "Enter Enter ";

// A count of red windows: each sounds its five rising tones once.
int RedWindows() {
  int n = 0;
  for (const std::string &tone : Tones()) n += tone == "tone 1000";
  return n;
}

class WorksheetTest : public ::testing::Test {
protected:
  // Points 1..376 a step 0.125 apart from 3, M an integer wave, Y a different one; hints off.
  void Start(const std::string &script, int first = 20, int last = 300, MachineOptions opt = {}) {
    StartWithPoints(script, opt);
    st.hint = false;
    st.Nachalo = 3;
    st.voltstep__ = 0.125;
    for (int k = 1; k <= n__; k++) {
      st.c[k].x = static_cast<float>(3 + (k - 1) * 0.125);
      (*st.Ar)[k] = std::round(800 * std::sin(k / 11.0)) + (k * 37 % 11) - 5;
      st.c[k].y = 7 - (k % 13);
    }
    st.beginplot = first;
    st.endplot = last;
    st.i_ = 1;
    st.i__ = 376;
  }
  int RunWorksheet(int times = 1) {
    return RunUntilHalt([times] {
      for (int t = 0; t < times; t++) Worksheet([] { CeyProc(1); });
    });
  }
  // The range as the program saves it: M, full precision.
  void SaveRange(const std::string &name) {
    st.filename__ = name;
    st.Scale = 1;
    st.ScanNumber = 1;
    st.MinZeroo = 0;
    st.afterpointX = 3;
    st.afterpointY = 10;
    st.Comments = false;
    SaveData();
  }
  void TearDown() override { StopMachine(); }
  WorkingDir work_{"worksheet"};
};

// numpy's values for the saved file.
::testing::AssertionResult Oracle(const std::string &args, std::vector<double> &values) {
  std::string command =
      "/usr/bin/python3 " IONVISTA_TEST_DATA "/worksheet/worksheet_oracle.py " + args;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return ::testing::AssertionFailure() << "cannot run " << command;
  double v = 0;
  while (std::fscanf(pipe, "%lf", &v) == 1) values.push_back(v);
  if (int status = pclose(pipe); status != 0)
    return ::testing::AssertionFailure() << "exit status " << status << " of " << command
                                         << "\n(Debian's python3-numpy comes with `make deps`)";
  return ::testing::AssertionSuccess();
}

// The first point of Y from `first` on that is further from numpy's value than rounding allows.
::testing::AssertionResult SameAsNumpy(const std::vector<double> &numpy, int first) {
  if (numpy.empty()) return ::testing::AssertionFailure() << "numpy gave no values";
  for (size_t i = 0; i < numpy.size(); i++) {
    double y = st.c[first + int(i)].y;
    if (std::fabs(y - numpy[i]) > 1e-9 * (1 + std::fabs(numpy[i])))
      return ::testing::AssertionFailure()
             << "point " << first + int(i) << ": " << y << ", numpy " << numpy[i];
  }
  return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(WorksheetTest, DerivativeIsNumpysCentredDifference) {
  Start(Choose(Derivative) + "Enter " + Yes + LeaveView);
  SaveRange("IN.dat");
  ASSERT_EQ(RunWorksheet(), -1);
  std::vector<double> numpy;
  ASSERT_TRUE(Oracle("derivative IN.dat", numpy));
  ASSERT_EQ(numpy.size(), 281u);
  EXPECT_TRUE(SameAsNumpy(numpy, 20));
}

TEST_F(WorksheetTest, SmoothingIsNumpysLineThroughTheWindow) {
  for (int n : {2, 16, 33, 64}) {
    SCOPED_TRACE("half-width " + std::to_string(n));
    Start(Choose(Smoothing) + "\"" + std::to_string(n) + "\" Enter " + Yes + LeaveView);
    SaveRange("IN.dat");
    ASSERT_EQ(RunWorksheet(), -1);
    std::vector<double> numpy;
    ASSERT_TRUE(Oracle("smooth IN.dat " + std::to_string(n), numpy));
    ASSERT_EQ(numpy.size(), 281u);
    EXPECT_TRUE(SameAsNumpy(numpy, 20));
    StopMachine();
  }
}

TEST_F(WorksheetTest, AutocorrelationIsNumpysCyclicCorrelation) {
  Start(Choose(Autocorrelation) + Yes + LeaveView);
  SaveRange("IN.dat");
  ASSERT_EQ(RunWorksheet(), -1);
  std::vector<double> numpy;
  ASSERT_TRUE(Oracle("autocorrelation IN.dat", numpy));
  ASSERT_EQ(numpy.size(), 281u);
  EXPECT_TRUE(SameAsNumpy(numpy, 20));
  EXPECT_EQ(st.c[20].x, 0) << "the abscissa is the lag";
  EXPECT_EQ(st.c[21].x, 0.125f);
}

TEST_F(WorksheetTest, AutocorrelationKeepsTheFirstHalfOfTheLags) {
  struct Case {
    int first, last, end;
  } cases[] = {{1, 100, 50}, {1, 101, 51}, {10, 20, 15}, {1, 4, 2}, {7, 8, 8}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    Start(Choose(Autocorrelation) + Yes + LeaveView, c.first, c.last);
    ASSERT_EQ(RunWorksheet(), -1);
    EXPECT_EQ(st.beginplot, c.first);
    EXPECT_EQ(st.endplot, c.end);
    EXPECT_EQ(st.i__, c.last);
    StopMachine();
  }
}

// The bar is looked at only where it can change: at every length it ends as the full bar
// and 100%, drawn whole, would leave it.
TEST_F(WorksheetTest, TheProgressBarEndsFullAtEveryLength) {
  for (int points : {1, 2, 3, 99, 100, 101, 163, 164, 326, 281, n__}) {
    SCOPED_TRACE(points);
    Start("", 1, points);
    SetFillStyle(SolidFill, 0);
    Bar(195, 160, 395, 180);
    SetFillStyle(SolidFill, 1);
    SetColor(14);
    EXPECT_EQ(ApplyToRange({AddToY, 1, 1, 0}), 0);
    const std::vector<uint8_t> shown = Pixels();
    Bar(205, 163, 385, 175);
    OutTextXY(200, 165, "100%");
    EXPECT_TRUE(SameIn(shown, Pixels(), 195, 160, 395, 180));
    StopMachine();
  }
}

TEST_F(WorksheetTest, ExchangeTwiceGivesBackBothColumns) {
  Start(Choose(ExchangeColumns) + Yes + LeaveView + Choose(ExchangeColumns) + Yes + LeaveView);
  std::vector<double> y, m;
  for (int k = 1; k <= n__; k++) {
    y.push_back(st.c[k].y);
    m.push_back((*st.Ar)[k]);
  }
  ASSERT_EQ(RunUntilHalt([&] {
              Worksheet([] { CeyProc(1); });
              EXPECT_EQ(st.c[20].y, m[19]) << "the first exchange";
              EXPECT_EQ((*st.Ar)[300], y[299]) << "the first exchange";
              Worksheet([] { CeyProc(1); });
            }),
            -1);
  for (int k = 1; k <= n__; k++) {
    ASSERT_EQ(st.c[k].y, y[k - 1]) << "point " << k;
    ASSERT_EQ((*st.Ar)[k], m[k - 1]) << "point " << k;
  }
}

// After the exchange the M column holds the curve that Y showed: a save writes it as it
// stands, at scale 1 and one scan, whatever the measurement's scale and count were.
TEST_F(WorksheetTest, AnExchangedColumnIsSavedAsItStands) {
  Start(Choose(ExchangeColumns) + Yes + LeaveView);
  st.Scale = 5;
  st.ScanNumber = 4;
  std::vector<double> shown;
  for (int k = 20; k <= 300; k++) shown.push_back(st.c[k].y);
  ASSERT_EQ(RunWorksheet(), -1);
  const SaveOptions save = DataHolds();
  EXPECT_EQ(save.Scale, 1);
  EXPECT_EQ(save.ScanNumber, 1);
  for (int k = 20; k <= 300; k++) ASSERT_EQ((*save.sums)[k], shown[k - 20]) << "point " << k;
}

TEST_F(WorksheetTest, UndoAfterStretchingXRebuildsTheAbscissae) {
  Start(Choose(MultiplyX) + "\"2\" Enter " + Yes + LeaveView + Choose(UndoAll) + Yes + LeaveView);
  st.Nachalo = 5.5;
  ASSERT_EQ(RunUntilHalt([] {
              Worksheet([] { CeyProc(1); });
              EXPECT_EQ(st.c[100].x, 2 * float(3 + 99 * 0.125)) << "stretched";
              Worksheet([] { CeyProc(1); });
            }),
            -1);
  float x = 5.5f;
  for (int k = 20; k <= 301; k++) {
    ASSERT_EQ(st.c[k].x, x) << "point " << k;
    x = static_cast<float>(x + st.voltstep__);
  }
  EXPECT_EQ(st.c[19].x, float(3 + 18 * 0.125)) << "before the range";
  for (int k = 20; k <= 300; k++) ASSERT_EQ(st.c[k].y, (*st.Ar)[k]) << "point " << k;
}

TEST_F(WorksheetTest, PreparationsStandWhenTheAnswerIsNo) {
  for (int item : {AddToY, Autocorrelation, UndoAll}) {
    SCOPED_TRACE("item " + std::to_string(item));
    Start(Choose(item) + (item == AddToY ? "Enter " : "") + No);
    st.MinZeroo = 12;
    st.Nachalo = -1.5;
    std::vector<double> y, m;
    std::vector<float> x;
    for (int k = 1; k <= n__; k++) {
      y.push_back(st.c[k].y);
      m.push_back((*st.Ar)[k]);
      x.push_back(st.c[k].x);
    }
    auto [lo, hi] = std::minmax_element(m.begin() + 19, m.begin() + 300);
    double mid = (*lo + *hi) / 2;
    ASSERT_EQ(RunWorksheet(), -1);
    bool centred = item == Autocorrelation;
    for (int k = 20; k <= 300; k++) {
      ASSERT_EQ(st.c[k].y, centred ? 0 : y[k - 1]) << "point " << k;
      ASSERT_EQ((*st.Ar)[k], centred ? m[k - 1] - mid : m[k - 1]) << "point " << k;
      float x0 = item == UndoAll && k == 20 ? -1.5f : x[k - 1];
      ASSERT_EQ(st.c[k].x, centred ? x[k - 1] - x[19] : x0) << "point " << k;
    }
    EXPECT_EQ(st.MinZeroo, item == AddToY ? *lo : item == UndoAll ? 0 : 12);
    StopMachine();
  }
}

TEST_F(WorksheetTest, AddingToYOffersMinusTheMinimumOfM) {
  Start(Choose(AddToY) + "Enter " + Yes + LeaveView);
  std::vector<double> y;
  for (int k = 1; k <= n__; k++) {
    (*st.Ar)[k] = k % 7 - 1;
    y.push_back(st.c[k].y);
  }
  (*st.Ar)[150] = -3; // the smallest of the range
  (*st.Ar)[5] = -20;  // outside the range
  ASSERT_EQ(RunWorksheet(), -1);
  EXPECT_EQ(st.MinZeroo, -3);
  for (int k = 20; k <= 300; k++) ASSERT_EQ(st.c[k].y, y[k - 1] + 3) << "point " << k;
  EXPECT_EQ(st.c[19].y, y[18]) << "before the range";
}

// A derivative or smoothing window without a spread of abscissae, and a one-point range: the
// points keep their values, the bar still reaches its end, and one red window says so.
TEST_F(WorksheetTest, PointsWithoutASpreadKeepTheirValues) {
  struct Case {
    const char *what;
    int item, first, last;
    std::vector<int> kept; // the points with equal abscissae in their window
  } cases[] = {
      {"derivative, one point", Derivative, 40, 40, {40}},
      {"smoothing, one point", Smoothing, 40, 40, {40}},
      {"derivative, X[10] = X[12]", Derivative, 1, 376, {11}},
      // With n = 1 the last window is the last point twice.
      {"smoothing, X[10] = X[11] = X[12]", Smoothing, 1, 376, {10, 11, 376}},
      {"autocorrelation, one point", Autocorrelation, 40, 40, {40}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string edit = c.item == Autocorrelation ? "" : "\"1\" Enter ";
    bool onePoint = c.first == c.last;
    // The report, then the curve view, which refuses a one-point range with a red window.
    Start(Choose(c.item) + edit + Yes + "Enter " + (onePoint ? "Enter " : LeaveView), c.first,
          c.last);
    if (!onePoint) st.c[11].x = st.c[12].x = st.c[10].x;
    std::vector<double> y;
    for (int k = 1; k <= n__; k++) y.push_back(st.c[k].y);
    ASSERT_EQ(RunWorksheet(), -1);
    EXPECT_EQ(RedWindows(), 2 + onePoint) << "the question and the one report";
    for (int k = c.first; k <= c.last; k++) {
      bool kept = std::find(c.kept.begin(), c.kept.end(), k) != c.kept.end();
      double before = c.item == Autocorrelation ? 0 : y[k - 1];
      if (kept) {
        EXPECT_EQ(st.c[k].y, before) << "point " << k;
      }
      EXPECT_TRUE(std::isfinite(st.c[k].y)) << "point " << k;
    }
    if (onePoint) {
      EXPECT_NE(GetPixel(384, 170), 9) << "the bar at its end";
    }
    StopMachine();
  }
}

// A half-width of the range's length or more takes the whole range for every point, also
// beyond what an int holds.
TEST_F(WorksheetTest, DerivativeOfAHugeHalfWidthUsesTheWholeRange) {
  for (const char *n : {"281", "2147483648", "4294967296", "4294967297", "999999999999"}) {
    SCOPED_TRACE(std::string("half-width ") + n);
    Start(Choose(Derivative) + "\"" + n + "\" Enter " + Yes + LeaveView);
    double slope = ((*st.Ar)[300] - (*st.Ar)[20]) / (double(st.c[300].x) - double(st.c[20].x));
    ASSERT_EQ(RunWorksheet(), -1);
    int wrong = 0;
    for (int k = 20; k <= 300; k++) wrong += st.c[k].y != slope;
    EXPECT_EQ(wrong, 0) << "points off the slope " << slope << ", point 20: " << st.c[20].y;
    StopMachine();
  }
}

namespace {

// Everything a refused operation must leave as it was.
struct Data {
  std::vector<float> x;
  std::vector<double> y, m;
  int beginplot, endplot, i__;
  double MinZeroo;
  bool operator==(const Data &) const = default;
};

Data Now() {
  Data d{{}, {}, {}, st.beginplot, st.endplot, st.i__, st.MinZeroo};
  for (const data__ &p : st.c) {
    d.x.push_back(p.x);
    d.y.push_back(p.y);
  }
  d.m.assign(st.Ar->begin(), st.Ar->end());
  return d;
}

} // namespace

// An operation whose result would hold an infinity or a NaN, or an abscissa beyond the
// single range, changes nothing: one red window says so, and the curve view is not entered.
TEST_F(WorksheetTest, ResultsBeyondTheNumbersAreRefused) {
  auto all = [](const std::function<void(int)> &set) {
    for (int k = 1; k <= n__; k++) set(k);
  };
  struct Case {
    const char *what;
    int item;
    std::string edit;
    std::function<void()> data;
  } cases[] = {
      {"Y + C, C = -min M = 1.5e308", AddToY, "Enter ",
       [&] {
         all([](int k) { st.c[k].y = 1.5e308; });
         (*st.Ar)[150] = -1.5e308;
       }},
      {"Y x 100 of 1e307", MultiplyY, "\"100\" Enter ",
       [&] { all([](int k) { st.c[k].y = 1e307; }); }},
      {"X + 1e38 of 3e38", AddToX, "Enter ",
       [&] {
         st.voltstep__ = 1e38;
         st.q = 100;
         all([](int k) { st.c[k].x = 3e38f; });
       }},
      {"X x 10 of 1e38", MultiplyX, "\"10\" Enter ",
       [&] { all([](int k) { st.c[k].x = 1e38f; }); }},
      {"derivative of a step from -1e308 to 1e308", Derivative, "Enter ",
       [&] { all([](int k) { (*st.Ar)[k] = k < 150 ? -1e308 : 1e308; }); }},
      {"smoothing of 1.5e308", Smoothing, "Enter ",
       [&] { all([](int k) { (*st.Ar)[k] = 1.5e308; }); }},
      {"autocorrelation of +-1e307", Autocorrelation, "",
       [&] { all([](int k) { (*st.Ar)[k] = k % 2 ? 1e307 : -1e307; }); }},
      {"Y - M", SubtractColumns, "",
       [&] { all([](int k) { st.c[k].y = 1.5e308, (*st.Ar)[k] = -1.5e308; }); }},
      {"Y + M", AddColumns, "", [&] { all([](int k) { st.c[k].y = (*st.Ar)[k] = 1.5e308; }); }},
      {"FFT of 1e307", ForwardFFT, "", [&] { all([](int k) { st.c[k].y = 1e307; }); }},
      {"inverse FFT of 1e307", InverseFFT, "", [&] { all([](int k) { st.c[k].y = 1e307; }); }},
      {"exchange of a Y that holds an infinity", ExchangeColumns, "",
       [&] { st.c[150].y = HUGE_VAL; }},
      {"undo with a step of 1e37", UndoAll, "",
       [&] {
         st.Nachalo = 0;
         st.voltstep__ = 1e37;
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MachineOptions opt;
    opt.snapDir = FreshDir("snaps");
    Start(Choose(c.item) + c.edit + Yes + "snap refused Enter", 20, 300, opt);
    st.MinZeroo = 12;
    c.data();
    const Data before = Now();
    const std::vector<uint8_t> screen = Pixels();
    EXPECT_EQ(RunWorksheet(), -1) << "no curve view after the window";
    EXPECT_TRUE(Now() == before) << "the columns, the range and the zero level";
    EXPECT_EQ(RedWindows(), 2) << "the question and the refusal";
    EXPECT_TRUE(SameIn(Pixels(), screen, 200, 150, 393, 183)) << "the progress window is gone";

    std::vector<uint8_t> snap;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(opt.snapDir + "/refused.png", snap, w, h));
    std::vector<uint8_t> want = screen;
    Paint(want, Window(150, 150, 450, 250, 4, GetColor(), true,
                       {{20, "Not applied: the result would"},
                        {40, "leave the range of numbers;"},
                        {60, "the data are kept"}}));
    EXPECT_TRUE(SameIn(snap, want, 150, 150, 453, 253));
    StopMachine();
  }
}
