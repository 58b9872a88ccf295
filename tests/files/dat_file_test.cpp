// The .dat file: what Save_ writes, what the loader takes back, and how both fail.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>

#include "files/dat_file.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "shell/startup.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/support.h"
#include "support/watchdog.h"
#include "support/window_look.h"

namespace {

// A curve of n points from index first: x = 10 + k / 4, accumulator = k * k.
void FillCurve(int first, int n) {
  st.beginplot = first;
  st.endplot = first + n - 1;
  for (int k = first; k < first + n; k++) {
    st.c[k].x = 10 + k / 4.0f;
    st.c[k].y = -1;
    (*st.Ar)[k] = double(k) * k;
  }
}

// Everything the loader may change.
std::vector<double> DataInMemory() {
  std::vector<double> v;
  for (const data__ &p : st.c) v.insert(v.end(), {p.x, p.y, double(p.i)});
  v.insert(v.end(), st.Ar->begin(), st.Ar->end());
  v.insert(v.end(), {double(st.beginplot), double(st.endplot), double(st.i__), st.voltstep__,
                     double(st.q), st.Nachalo});
  return v;
}

// Runs in a fresh working directory on a headless machine with the defaults in force.
class SpectrumFile : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }
  // A fresh machine typing script; its snapshots go to snap_.
  void Start(const std::string &script) {
    MachineOptions opt;
    snap_ = opt.snapDir = FreshDir("snap");
    StartMachine(script, opt);
    colour_ = GetColor();
    SetUpPoints();
    Umolchanie();
    st.filename__ = "CURVE.dat";
  }
  int Load(const std::string &name) {
    Assign(st.f, name);
    return RunUntilHalt([this] { loaded_ = LoadSpectrum(); });
  }
  // The snapshot snap shows today's screen with the window over it, in the rows above yEnd.
  ::testing::AssertionResult SnapEquals(const std::string &snap, const WindowLook &window,
                                        int yEnd = ScreenHeight) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!ReadPng(snap_ + "/" + snap + ".png", pixels, w, h))
      return ::testing::AssertionFailure() << "no window waited for a key";
    if (w != ScreenWidth || h != ScreenHeight)
      return ::testing::AssertionFailure() << "the snapshot is no whole screen";
    std::vector<uint8_t> expected = Pixels();
    Paint(expected, window);
    return SameIn(pixels, expected, 0, 0, ScreenWidth - 1, yEnd - 1);
  }
  // The snapshot shows the red window from (100, 150) with its shadow, these lines 30 and 60
  // below its top edge and "O'K" at 90, written in ink.
  ::testing::AssertionResult SnapShows(const std::string &snap, int x2, const std::string &line1,
                                       const std::string &line2, int ink) {
    return SnapEquals(snap, Window(100, 150, x2, 300, 4, ink, true,
                                   {{30, line1}, {60, line2}, {90, "O'K"}}))
           << ": \"" << line1 << "\" / \"" << line2 << "\"";
  }
  ::testing::AssertionResult SnapShows(const std::string &snap, int x2, const std::string &line1,
                                       const std::string &line2) {
    return SnapShows(snap, x2, line1, line2, colour_);
  }
  ::testing::AssertionResult SnapShowsIoError(const std::string &snap, const std::string &code,
                                              int ink) {
    return SnapShows(snap, 340, "Error!  E R R R O O R ! ! !", "Input / Output error No " + code,
                     ink);
  }
  WorkingDir work_{"work"};
  std::string snap_;
  bool loaded_ = false;
  int colour_ = 0; // the drawing colour before the windows
};

TEST_F(SpectrumFile, DataLinesFollowTheScaleAndTheDecimals) {
  struct Case {
    double scale;
    int scans, afterX, afterY;
    double zero;
    float x;
    double sum;
    const char *line;
  } cases[] = {
      {149.9, 1, 3, 0, 0, 12.5f, 0.5, "12.500 74.950000"},
      {150, 1, 3, 0, 0, 12.5f, 0.5, "12.500 75.000"},
      {15000, 1, 3, 0, 0, 12.5f, 0.5, "12.500 7500.000"},
      {15000.5, 1, 3, 0, 0, 12.5f, 0.5, "12.500 7500.2"},
      {150000, 2, 3, 2, 0, 12.5f, 0.5, "12.500 37500.00"},
      {1, 4, 3, 0, 0.25, 12.5f, 7, "12.500 1.500000"}, // the zero level in the file's units
      {1, 1, 0, 0, 0, 5, -0.25, "  5 -0.250000"},
      {1, 1, 1, 0, 0, 1234.5f, 2, "1234.5 2.000000"},
      {10, 0, 3, 0, 0, 1, 3, "1.000 30.000000"}, // no scan counted yet: no division
  };
  Start("");
  for (const Case &c : cases) {
    st.Scale = c.scale;
    st.ScanNumber = c.scans;
    st.afterpointX = c.afterX;
    st.afterpointY = c.afterY;
    st.beginplot = st.endplot = 3;
    st.c[3].x = c.x;
    (*st.Ar)[3] = c.sum;
    SaveOptions save = DataHolds();
    save.Zero = c.zero;
    EXPECT_EQ(RunUntilHalt([&] { Save_(save); }), -1) << c.line;
    EXPECT_EQ(ReadFileText("CURVE.dat"), std::string(c.line) + "\r\n");
  }
}

TEST_F(SpectrumFile, HeaderHoldsTheChosenLinesWithFourRefreshed) {
  Start("");
  FillCurve(1, 2);
  st.Scale = 5;
  st.ScanNumber = 10;
  st.TimePerScan = "00:01:02";
  st.s_[2] = "Argon";
  st.s_[7] = "free line";
  std::string before = st.s_[4];

  st.Comments = false;
  st.bool_.fill(true);
  SaveData();
  EXPECT_EQ(ReadFileText("CURVE.dat"), "10.250 0.500000\r\n10.500 2.000000\r\n");
  EXPECT_EQ(st.s_[4], before) << "nothing is refreshed without a header";

  st.Comments = true;
  st.bool_.fill(false);
  SaveData();
  EXPECT_EQ(ReadFileText("CURVE.dat"), "10.250 0.500000\r\n10.500 2.000000\r\n");

  st.bool_[1] = st.bool_[2] = st.bool_[4] = st.bool_[5] = st.bool_[6] = st.bool_[7] = true;
  std::vector<uint8_t> screen(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
  EXPECT_EQ(RunUntilHalt(SaveData), -1);
  EXPECT_EQ(ReadFileText("CURVE.dat"), "< Date@Time  Wed,30/12/2026:10:00 \r\n"
                                       "< Argon\r\n"
                                       "< Intensity scale   5  V\r\n"
                                       "< Number of scans  10 \r\n"
                                       "< Time per scan:00:01:02\r\n"
                                       "< free line\r\n"
                                       "10.250 0.500000\r\n10.500 2.000000\r\n");
  EXPECT_EQ(st.s_[4], "Intensity scale   5  V");
  EXPECT_TRUE(std::equal(screen.begin(), screen.end(), FrameBuffer()))
      << "the saving window is taken away again";
}

TEST_F(SpectrumFile, NineLineHeaderIsOfferedAndSkipped) {
  std::string header;
  for (int k = 1; k <= 9; k++) header += "< line " + std::to_string(k) + "\r\n";
  WriteFileText("H9.DAT", header + "  1.000 7.5\r\n  2.000 8.5\r\n  4.000 9.5\r\n");
  struct Case {
    const char *keys;
    int halt;
    bool shown;
  } cases[] = {
      {"snap q Right Enter", -1, false},      // No
      {"snap q Enter Space Enter", -1, true}, // Yes; only Enter closes the header
      {"snap q Enter", 3, true},              // Yes, then the header waits for Enter
  };
  for (const Case &c : cases) {
    Start(c.keys);
    EXPECT_EQ(Load("H9.DAT"), c.halt) << c.keys;
    EXPECT_EQ(GetPixel(465, 295) == 8, c.shown) << c.keys << ": the header window";
    if (c.shown) {
      // The dark grey window without a shadow, the header's lines from its top left corner
      // 10 pixels apart, in the yellow the question's buttons leave.
      WindowLook header = Window(150, 150, 470, 300, 8, 14, false, {});
      for (int k = 1; k <= 9; k++)
        header.texts.push_back({155, 155 + 10 * k, "< line " + std::to_string(k)});
      EXPECT_TRUE(ShowsWindow(header)) << c.keys;
    } else { // the question above its buttons, which take the place of a third line
      EXPECT_TRUE(SnapEquals(
          "q",
          Window(150, 150, 450, 300, 4, colour_, true,
                 {{20, cp866("Имеется заголовок к файлу")}, {40, cp866("Показать комментарии?")}}),
          238)); // the button frames begin two rows above the buttons
    }
    if (c.halt != -1) continue;
    EXPECT_TRUE(loaded_) << c.keys;
    EXPECT_EQ(st.comm[9], "< line 9") << c.keys;
    EXPECT_EQ(st.comm[10], "  1.000 7.5") << c.keys;
    EXPECT_EQ(st.endplot, 3) << c.keys;
    EXPECT_FLOAT_EQ(st.c[1].x, 1) << c.keys;
    EXPECT_DOUBLE_EQ(st.c[3].y, 9.5) << c.keys;
    EXPECT_DOUBLE_EQ(st.voltstep__, 1.5) << c.keys;
  }
}

TEST_F(SpectrumFile, DataAreReadInFreeFormat) {
  struct Case {
    std::string text;
    bool loaded;
    std::vector<double> xy;
  } cases[] = {
      {"", false, {}},
      {"1.5 2\r\n", false, {}},
      {"1.5 2\r\n2.5 -300.25\r\n", true, {1.5, 2, 2.5, -300.25}},
      {"1.5 2\n\t2.5\t3 4 5\n", true, {1.5, 2, 2.5, 3}}, // the rest of a line is skipped
      {"1\r\n2\r\n3\r\n4\r\n", true, {1, 2, 3, 4}},      // an ordinate may stand on the next line
      {"1 2\r\n3 4\r\n\r\n  \r\n", true, {1, 2, 3, 4}},  // trailing blank lines hold no point
      {"1 2\r\n3", false, {}}, // one point and an abscissa without its ordinate
      {"+1.5 .5\r\n-7. 2.5\r\n", true, {1.5, 0.5, -7, 2.5}},
      // A number far into a long line is read whole, not cut where a line buffer ends.
      {std::string(4093, ' ') + "12345 6\r\n1 2\r\n", true, {12345, 6, 1, 2}},
  };
  for (const Case &c : cases) {
    Start("snap w Enter");
    FillCurve(5, 3);
    std::vector<double> before = DataInMemory();
    WriteFileText("IN.DAT", c.text);
    EXPECT_EQ(Load("IN.DAT"), -1) << c.text;
    EXPECT_EQ(loaded_, c.loaded) << c.text;
    if (!c.loaded) {
      EXPECT_TRUE(SnapShows("w", 400, "This file is empty !!!", "")) << c.text;
      EXPECT_TRUE(DataInMemory() == before) << c.text;
      continue;
    }
    int n = int(c.xy.size() / 2);
    EXPECT_EQ(st.beginplot, 1) << c.text;
    EXPECT_EQ(st.endplot, n) << c.text;
    EXPECT_EQ(st.i__, n) << c.text;
    for (int k = 1; k <= n; k++) {
      EXPECT_FLOAT_EQ(st.c[k].x, float(c.xy[2 * k - 2])) << c.text << " point " << k;
      EXPECT_DOUBLE_EQ(st.c[k].y, c.xy[2 * k - 1]) << c.text << " point " << k;
      EXPECT_DOUBLE_EQ((*st.Ar)[k], c.xy[2 * k - 1]) << c.text << " point " << k;
    }
    EXPECT_EQ(st.c[7].x, 0) << c.text << ": the whole curve is cleared";
    EXPECT_EQ(st.c[7].y, 0) << c.text;
    EXPECT_DOUBLE_EQ((*st.Ar)[6], 36) << c.text << ": the accumulator above the file stays";
  }
}

// Every form of number Val reads comes out as Val reads it: the short decimals of a saved
// file, signs, exponents, digits beyond double precision, values below its range.
TEST_F(SpectrumFile, NumbersAreReadAsValReadsThem) {
  const char *tokens[] = {"0",
                          "-0",
                          "7",
                          "-7.",
                          ".25",
                          "+3.5",
                          "0.370000",
                          "-1515.520",
                          "123456789012345",
                          "9007199254740993",
                          "0.1234567890123456789",
                          "1234567890.123456789",
                          "12345678901234567890",
                          "0.000000000000000000001",
                          "0.30000000000000004",
                          "1e3",
                          "2.5E-3",
                          "-1.25e+2",
                          "1e-400",
                          "4.9e-324",
                          "3.4028234e38"};
  std::string text;
  for (int k = 1; k <= 13; k++) text += "0 0\r\n"; // a letter up here would make a header
  for (const char *t : tokens) text += std::string(t) + " " + t + "\r\n";
  WriteFileText("FORMS.DAT", text);
  Start("");
  EXPECT_EQ(Load("FORMS.DAT"), -1);
  ASSERT_TRUE(loaded_);
  int k = 13;
  for (const char *t : tokens) {
    k++;
    int code = 0;
    double v = Val(t, code);
    ASSERT_EQ(code, 0) << t;
    EXPECT_EQ(st.c[k].y, v) << t;
    EXPECT_EQ(std::signbit(st.c[k].y), std::signbit(v)) << t;
    EXPECT_EQ((*st.Ar)[k], v) << t;
    EXPECT_EQ(st.c[k].x, float(v)) << t;
  }
  EXPECT_EQ(st.endplot, k);
}

// A file many times longer than a read buffer: as the blanks in front shift it, its numbers,
// line ends and skipped rests of lines come to lie on every place of the blocks it is read in.
TEST_F(SpectrumFile, LargeFileLoadsEveryNumberWhole) {
  Start("");
  for (int shift = 0; shift < 40; shift++) {
    std::string text(shift, ' ');
    std::vector<std::string> xs, ys;
    for (int k = 1; k <= n__; k++) {
      char x[32], y[32];
      std::snprintf(x, sizeof x, "%.9f", 1000 + k * 0.001234567);
      std::snprintf(y, sizeof y, "%.12f", -k * 3.000000000007);
      xs.push_back(x);
      ys.push_back(y);
      text += xs.back() + "  " + ys.back() + " 5 6 7\r\n";
    }
    WriteFileText("LARGE.DAT", text);
    EXPECT_EQ(Load("LARGE.DAT"), -1) << shift;
    ASSERT_TRUE(loaded_) << shift;
    EXPECT_EQ(st.endplot, n__) << shift;
    for (int k = 1; k <= n__; k++) {
      int code = 0;
      float x = float(Val(xs[k - 1], code));
      double y = Val(ys[k - 1], code);
      if (st.c[k].x != x || st.c[k].y != y) {
        ADD_FAILURE() << "shift " << shift << ", point " << k << ": " << st.c[k].x << " "
                      << st.c[k].y << " read from \"" << xs[k - 1] << "  " << ys[k - 1] << "\"";
        break;
      }
    }
  }
}

TEST_F(SpectrumFile, RangeNotStartingAtOneLoadsFromIndexOne) {
  Start("");
  FillCurve(5, 4);
  for (int k = 5; k <= 8; k++) st.c[k].i = 100 + k;
  SaveData();
  EXPECT_EQ(Load("CURVE.dat"), -1);
  EXPECT_TRUE(loaded_);
  EXPECT_EQ(st.beginplot, 1);
  EXPECT_EQ(st.endplot, 4);
  EXPECT_FLOAT_EQ(st.c[1].x, 11.25f);
  EXPECT_FLOAT_EQ(st.c[4].x, 12);
  EXPECT_DOUBLE_EQ(st.c[4].y, 64);
  EXPECT_DOUBLE_EQ((*st.Ar)[1], 25);
  EXPECT_EQ(st.c[5].x, 0);
  EXPECT_EQ(st.c[5].y, 0);
  EXPECT_DOUBLE_EQ((*st.Ar)[5], 25);
  EXPECT_EQ(st.c[5].i, 105);
  EXPECT_DOUBLE_EQ(st.Nachalo, 11.25);
  EXPECT_DOUBLE_EQ(st.voltstep__, 0.25);
  EXPECT_EQ(st.q, 1);
}

TEST_F(SpectrumFile, FailedSaveKeepsTheOldFileAndShowsTheCode) {
  struct Case {
    const char *name;
    rlim_t sizeLimit; // 0: none
    const char *code;
    mode_t mode;
  } cases[] = {
      {"CURVE.dat", 30000, "101", 0644}, // the disk fills up half-way through
      {"nodir\\CURVE.dat", 0, "  3", 0644},
      {"CURVE.dat", 0, "  5", 0444}, // read-only, also for root
  };
  for (const Case &c : cases) {
    Start("snap err Enter");
    WriteFileText("CURVE.dat", "old\r\n");
    ASSERT_EQ(chmod("CURVE.dat", c.mode), 0);
    FillCurve(1, n__);
    st.filename__ = c.name;
    std::optional<FileSizeLimit> full;
    if (c.sizeLimit) full.emplace(c.sizeLimit);
    int halt = RunUntilHalt(SaveData);
    full.reset();
    EXPECT_EQ(halt, -1) << c.name;
    EXPECT_EQ(ReadFileText("CURVE.dat"), "old\r\n") << c.name;
    EXPECT_EQ(DirEntries("."), std::set<std::string>{"CURVE.dat"}) << c.name;
    EXPECT_TRUE(SnapShowsIoError("err", c.code, colour_)) << c.name << " " << c.code;
    chmod("CURVE.dat", 0644);
  }
}

TEST_F(SpectrumFile, UnreadableFileLeavesTheDataAsTheyWere) {
  const std::string tooLong = "0." + std::string(5000, '0') + "1 2\r\n";
  struct Case {
    const char *name, *text, *code;
  } cases[] = {
      {"WORD.DAT", "five 6\r\n", "106"},
      {"Y.DAT", "3 4..\r\n", "106"},
      {"HUGE.DAT", "1e39 4\r\n", "106"}, // beyond single precision
      {"LONG.DAT", nullptr, "106"},      // header past line 13
      {"MISSING.DAT", nullptr, "  2"},
      {"SUB.DAT", nullptr, "  5"},  // a directory
      {"PIPE.DAT", nullptr, "  5"}, // a FIFO: its open would wait for a writer
      {"INF.DAT", "inf 4\r\n", "106"},
      {"NAN.DAT", "1 nan\r\n", "106"},
      {"HEX.DAT", "0x1p3 4\r\n", "106"},
      {"EXP.DAT", "1e 4\r\n", "106"},
      {"DOT.DAT", "-. 4\r\n", "106"},
      {"DIGITS.DAT", tooLong.c_str(), "106"}, // no number is this long: refused, not cut
  };
  std::string header;
  for (int k = 1; k <= 14; k++) header += "< note\r\n";
  WriteFileText("LONG.DAT", header + "1 2\r\n3 4\r\n");
  ASSERT_EQ(mkdir("SUB.DAT", 0755), 0);
  ASSERT_EQ(mkfifo("PIPE.DAT", 0644), 0);
  Watchdog watchdog(20);
  std::string numbers;
  for (int k = 1; k <= 13; k++) numbers += std::to_string(k) + " 0.5\r\n";
  for (const Case &c : cases) {
    // Past line 13, where a word no longer makes a header line.
    if (c.text) WriteFileText(c.name, numbers + c.text);
    bool asks = std::string(c.name) == "LONG.DAT";
    Start(asks ? "Right Enter snap err Enter" : "snap err Enter");
    FillCurve(2, 3);
    st.comm[1] = "< old";
    std::vector<double> before = DataInMemory();
    EXPECT_EQ(Load(c.name), -1) << c.name;
    EXPECT_FALSE(loaded_) << c.name;
    EXPECT_TRUE(DataInMemory() == before) << c.name;
    EXPECT_EQ(st.comm[1], "< old") << c.name;
    // After the header question the buttons leave yellow as the drawing colour.
    EXPECT_TRUE(SnapShowsIoError("err", c.code, asks ? 14 : colour_)) << c.name;
  }
  EXPECT_FALSE(watchdog.fired()) << "a load waited";
}

// The whole points load; the abscissa at the end has no ordinate and makes no point.
TEST_F(SpectrumFile, FileEndingInsideAPointLoadsItsWholePoints) {
  for (const char *end : {"4.5", "4.5\r\n", "4.5  \r\n\r\n"}) {
    WriteFileText("CUT.DAT", std::string("1.5 10\r\n2.5 20\r\n3.5 30\r\n") + end);
    Start("snap part Enter");
    FillCurve(1, 6);
    EXPECT_EQ(Load("CUT.DAT"), -1) << end;
    EXPECT_TRUE(loaded_) << end;
    EXPECT_EQ(st.endplot, 3) << end;
    EXPECT_EQ(st.i__, 3) << end;
    EXPECT_DOUBLE_EQ(st.c[3].y, 30) << end;
    EXPECT_DOUBLE_EQ(st.voltstep__, 1) << end;
    EXPECT_EQ(st.c[4].x, 0) << end;
    EXPECT_DOUBLE_EQ((*st.Ar)[4], 16) << end << ": no ordinate was made up";
    EXPECT_TRUE(SnapShows("part", 400, "The file ends inside a point !!!",
                          "Its last abscissa is not loaded"))
        << end;
  }
}

TEST_F(SpectrumFile, LongFileLoadsItsFirst4096Points) {
  std::string text;
  for (int k = 1; k <= 5000; k++) text += std::to_string(k) + " " + std::to_string(k % 7) + "\r\n";
  WriteFileText("BIG.DAT", text);
  Start("snap cut Enter");
  EXPECT_EQ(Load("BIG.DAT"), -1);
  EXPECT_TRUE(loaded_);
  EXPECT_EQ(st.endplot, n__);
  EXPECT_FLOAT_EQ(st.c[n__].x, 4096);
  EXPECT_DOUBLE_EQ(st.c[n__].y, 4096 % 7);
  EXPECT_EQ(st.c[n__ + 1].x, 0);
  EXPECT_TRUE(
      SnapShows("cut", 400, "More than 4096 points in file !!!", "Only the first 4096 are loaded"));
}

// Another program reads what IonVista saved as the values IonVista loads back.
TEST_F(SpectrumFile, NumpyReadsTheSavedValues) {
  const char *script =
      "for p in python3 /usr/bin/python3; do"
      "  $p -c 'import numpy' 2>/dev/null && exec $p -c 'import numpy, sys;"
      " a = numpy.loadtxt(\"CURVE.dat\", comments=\"<\", encoding=\"latin1\", ndmin=2);"
      " numpy.savetxt(sys.stdout, a, fmt=\"%.17g\")';"
      " done; exit 77";
  Start("Right Enter"); // no look at the header
  FillCurve(1, 50);
  st.Scale = 15;
  st.ScanNumber = 7;
  st.Comments = true;
  st.bool_[1] = st.bool_[4] = st.bool_[5] = true;
  SaveData();
  std::vector<double> saved(101);
  for (int k = 1; k <= 50; k++) saved[k] = (*st.Ar)[k] * 15 / 7;
  Load("CURVE.dat");
  ASSERT_TRUE(loaded_);

  FILE *pipe = popen(script, "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::pair<double, double>> rows;
  double x, y;
  while (std::fscanf(pipe, "%lf %lf", &x, &y) == 2) rows.push_back({x, y});
  int status = pclose(pipe);
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "python3 with numpy is not installed";
  ASSERT_EQ(status, 0);
  ASSERT_EQ(rows.size(), 50u);
  for (int k = 1; k <= 50; k++) {
    EXPECT_EQ(float(rows[k - 1].first), st.c[k].x) << "point " << k;
    EXPECT_EQ(rows[k - 1].second, st.c[k].y) << "point " << k;
    EXPECT_NEAR(st.c[k].y, saved[k], 0.5e-6) << "point " << k;
  }
}

} // namespace

// A value the file cannot hold in a form the loader reads back (beyond the double range, or
// an abscissa beyond the single range) is refused in a red window, and the old file stays.
TEST_F(SpectrumFile, AValueBeyondTheFilesFormIsNotSaved) {
  struct Case {
    const char *what;
    double sum, scale;
    float x;
    bool saved;
  } cases[] = {
      {"1e300 at scale 1e11", 1e300, 1e11, 10, false},
      {"not a number", NAN, 1, 10, false},
      {"an infinite abscissa", 1, 1, INFINITY, false},
      {"1e300 at scale 1", 1e300, 1, 10, true}, // long, but the loader reads it back
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Start("Enter");
    WriteFileText("CURVE.dat", "old\r\n");
    FillCurve(1, 20);
    st.ScanNumber = 1;
    st.c[7].x = c.x;
    (*st.Ar)[7] = c.sum;
    SaveOptions save = DataHolds();
    save.Scale = c.scale;
    bool written = true;
    EXPECT_EQ(RunUntilHalt([&] { written = Save_(save); }), -1);
    EXPECT_EQ(written, c.saved);
    EXPECT_EQ(LogText().find("tone 1000") != std::string::npos, !c.saved) << "the red window";
    if (!c.saved) {
      EXPECT_EQ(ReadFileText("CURVE.dat"), "old\r\n");
      continue;
    }
    Assign(st.f, "CURVE.dat");
    bool loaded = false;
    EXPECT_EQ(RunUntilHalt([&] { loaded = LoadSpectrum(); }), -1);
    EXPECT_TRUE(loaded);
    EXPECT_EQ((*st.Ar)[7], 1e300);
  }
}
