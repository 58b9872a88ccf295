#include "cey/scan_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cey/curve_plot.h"
#include "cey/device_port.h"
#include "grafik/message_windows.h"
#include "numeric/least_squares.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "platform/machine/sim_board.h"
#include "platform/machine/sound_time.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"
#include "support/window_look.h"

namespace {

// The codes the DAC was loaded with: every load writes the low and then the high byte to the
// data register, and nothing else writes there.
std::vector<int> DacCodes(const std::vector<LogLine> &lines) {
  std::vector<int> bytes, codes;
  for (const LogLine &l : lines) {
    unsigned v;
    if (std::sscanf(l.event.c_str(), "out 0x378 %x", &v) == 1) bytes.push_back(int(v));
  }
  for (size_t k = 0; k + 1 < bytes.size(); k += 2)
    codes.push_back(bytes[k] | (bytes[k + 1] & 0x0F) << 8);
  return codes;
}

std::vector<int64_t> Stamps(const std::vector<LogLine> &lines, const std::string &event) {
  std::vector<int64_t> at;
  for (const LogLine &l : lines)
    if (l.event == event) at.push_back(l.us);
  return at;
}

int CountTones(const std::string &tone) {
  std::vector<std::string> tones = Tones();
  return static_cast<int>(std::count(tones.begin(), tones.end(), tone));
}

// The readings the demonstration gives the sub-scans of point p from this seed on.
std::vector<int> DemoReadings(uint32_t seed, int p, int n, int dir) {
  RandSeed = seed;
  std::vector<int> r(n + 1);
  for (int k = 1; k <= n; k++) r[k] = DemoReading(p, k, dir);
  RandSeed = seed;
  return r;
}

constexpr int PeakPoint = 196; // the simulated board's line lies here in both polarities
constexpr int DemoPoint = 750; // 3 V: inside the demonstration's lines, where the noise shows

class ScanLoop : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }

  // A machine typing script, the defaults, points 4 mV apart, the range first..last shown.
  void Start(const std::string &script, bool board, int first = 1, int last = 376,
             MachineOptions opt = {}) {
    StartWithPoints(script, opt);
    st.beginplot = st.i_ = first;
    st.endplot = st.i__ = last;
    st.DACstep = 1;
    st.DevicePresent = board;
    st.ScanNumber = 1;
    st.min.y = 0;
    st.Peak.y = 4;
    cs = CurveState{};
    SetPlotSize(cs);
    cs.XSpan = st.c[last].x - st.c[first].x;
    cs.Running = true;
    SetPlotViewPort();
    SetColor(15);
    SetWriteMode(XORPut);
  }

  // Short demonstration scans over 20 points, 100 ms each, that stop after one scan. Keys
  // are polled after each point: "after 350" counts from the first poll, after point 1, so
  // its key is seen after point 5.
  void StartShortRuns(const std::string &script) {
    Start(script, false, 1, 20);
    st.NumberPerPoint = 1;
    st.Delay1 = 100;
    st.Requirement = 1;
    st.ScanNumber = 0;
  }

  CurveState cs;
};

TEST_F(ScanLoop, DemonstrationPointSumsItsReadingsWithoutThePort) {
  Start("", false);
  st.ForCalc = 'n';
  st.dev = 0;
  st.Scale = 2;
  st.ScanNumber = 2;
  (*st.Ar)[DemoPoint] = 0.5;
  cs.ExtraDelay = 1500;
  cs.ScanDir = 1;
  std::vector<int> r = DemoReadings(4242, DemoPoint, 16, 1);
  long sum = 0;
  for (int k = 1; k <= 16; k++) sum += r[k];
  size_t mark = LogText().size();
  int64_t before = ClockMicros();
  ScanPoint(cs, DemoPoint);
  EXPECT_EQ(st.c[DemoPoint].i, sum);
  EXPECT_DOUBLE_EQ((*st.Ar)[DemoPoint], 0.5 + sum / (16 * 1024.0));
  EXPECT_DOUBLE_EQ(st.c[DemoPoint].y, (0.5 + sum / (16 * 1024.0)) * 2 / 2);
  EXPECT_TRUE(LogSince(mark).empty()) << "no port access";
  // 15 sub-scan waits of 10 ms, then Delay1 and the extra delay after the point.
  EXPECT_EQ(ClockMicros() - before, (15 * 10 + 120 + 1500) * 1000);
  EXPECT_EQ(cs.ExtraDelay, 0);
}

TEST_F(ScanLoop, BoardPointAveragesTheLineWithoutWrapping) {
  struct Case {
    bool calc;
    int point, subscans, cycles;
  } cases[] = {
      {true, PeakPoint, 16, 1},  // the defaults: 16 x 3200 is past 16 bits
      {false, PeakPoint, 16, 1}, // the same line in the other polarity
      {false, 1, 16, 1},         {true, 100, 16, 1},
      {false, PeakPoint, 30, 2}, // 30 x 3200 in each of two cycles
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "Calc " << c.calc << ", point " << c.point << ", "
                                    << c.subscans << " sub-scans, " << c.cycles << " cycles");
    Start("", true);
    st.Calc = c.calc;
    st.NumberPerPoint = c.subscans;
    st.cycle = c.cycles;
    int code = SimBoardCode(DACCode(c.point));
    ScanPoint(cs, c.point);
    EXPECT_EQ(st.c[c.point].i, c.subscans * code);
    EXPECT_DOUBLE_EQ((*st.Ar)[c.point], code / 1024.0);
    EXPECT_DOUBLE_EQ(st.c[c.point].y, code / 1024.0 * st.Scale);
  }
}

// The point's count is its cycles' mean count to the nearest whole, a half to the even one:
// the demonstration's readings of one sub-scan from a seed, in cycles of one each.
TEST_F(ScanLoop, CyclesAverageToTheNearestCountHalvesToEven) {
  struct Case {
    uint32_t seed;
    int cycles;
    long total; // of the demonstration's readings in that many cycles from the seed
    int want;
  } cases[] = {
      {5, 2, 1161 + 1174, 1168},       // 1167.5: up to the even count
      {4, 2, 1199 + 1022, 1110},       // 1110.5: down to the even count
      {2, 3, 1250 + 768 + 882, 967},   // 966.67
      {1, 3, 1275 + 641 + 1136, 1017}, // 1017.33
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.cycles << " cycles");
    Start("", false);
    st.ForCalc = 'n';
    st.dev = 0;
    st.NumberPerPoint = 1;
    st.cycle = c.cycles;
    cs.ScanDir = 1;
    RandSeed = c.seed;
    long total = 0;
    for (int k = 1; k <= c.cycles; k++) total += DemoReading(DemoPoint, 1, 1);
    ASSERT_EQ(total, c.total) << "the demonstration's readings from this seed";
    RandSeed = c.seed;
    ScanPoint(cs, DemoPoint);
    EXPECT_EQ(st.c[DemoPoint].i, c.want);
  }
}

TEST_F(ScanLoop, ReadingOfZeroWarnsAndTheAcquisitionGoesOn) {
  MachineOptions opt;
  opt.port = "none"; // no board answers: the conversion gives up and reads 0
  Start("Enter", true, 1, 376, opt);
  st.NumberPerPoint = 1;
  st.dev = 0;
  (*st.Ar)[PeakPoint] = 0.5;
  st.c[PeakPoint].i = 7;
  ASSERT_EQ(RunUntilHalt([&] { ScanPoint(cs, PeakPoint); }), -1) << "the warning takes a key";
  std::vector<int> rising;
  for (const ToneEvent &e : ToneLog())
    if (e.what != "silence") rising.push_back(std::stoi(e.what.substr(5)));
  EXPECT_EQ(rising, (std::vector<int>{200, 400, 600, 800, 1000})) << "the red window";
  EXPECT_EQ(st.c[PeakPoint].i, 0) << "the reading of 0 is counted";
  EXPECT_DOUBLE_EQ(st.c[PeakPoint].y, 0.5 * st.Scale);
}

TEST_F(ScanLoop, PositionBoxShowsThePointJustMeasured) {
  struct Case {
    int mode, point;
    const char *title;
    bool accumulator;
  } cases[] = {{33, 20, "Текущая позиция ", false}, {44, 1, "Текущее положение", true}};
  for (const Case &c : cases) {
    StartShortRuns("");
    st.ReverseSwitch = c.mode;
    st.Alarm = true;
    st.TimerBool = false;
    st.Scale = 2; // the ordinate is then twice the accumulator
    ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1) << c.mode;
    double y = c.accumulator ? (*st.Ar)[c.point] : st.c[c.point].y;
    ASSERT_NE((*st.Ar)[c.point], st.c[c.point].y) << c.mode;
    // Two lines in the box at the top right of the plot: 3 and 14 below its top edge.
    EXPECT_TRUE(ShowsWindow(
        Window(GetMaxX() - 260, 6, GetMaxX() - 80, 43, 0, 15, false,
               {{3, cp866(c.title)},
                {14, "x=" + FormatFixed(st.c[c.point].x, 3, 3) + " y=" + FormatFixed(y, 8, 3)}})))
        << c.mode;
  }
}

TEST_F(ScanLoop, SubscanBoxReportsTheSpreadOfTheCycle) {
  Start("", false);
  st.ForCalc = 'n';
  st.dev = 0;
  st.NumberPerPoint = 8;
  st.Subscanwin = true;
  cs.ScanDir = 1;
  std::vector<int> r = DemoReadings(31, DemoPoint, 8, 1);
  int hi = *std::max_element(r.begin() + 1, r.end()),
      lo = *std::min_element(r.begin() + 1, r.end());
  ASSERT_NE(hi, lo) << "the noise must spread the readings";
  ScanPoint(cs, DemoPoint);
  // The box (240, 6)-(370, 110) down to its first two heading lines, 3 and 11 below its top
  // edge: the third, the sub-scan markers and the fitted line lie below them.
  EXPECT_TRUE(ShowsWindow(
      Window(240, 6, 370, 110, 0, 15, false,
             {{3, cp866("Погрешности:")},
              {11, cp866("относит. ") + FormatFixed(double(hi - lo) / hi * 50, 4, 2) + "%"}}),
      240, 6, 370, 24));
}

TEST_F(ScanLoop, NegativeSubscanDelayWaitsLessAfterEachSubscan) {
  // The gaps between conversion starts, less those without any wait.
  auto gaps = [&](int delay2) {
    Start("", true);
    st.NumberPerPoint = 4;
    st.Delay2 = delay2;
    st.dev = 0;
    size_t mark = LogText().size();
    ScanPoint(cs, PeakPoint);
    std::vector<int64_t> at = Stamps(LogSince(mark), "out 0x37a 0x03");
    std::vector<int64_t> g;
    for (size_t k = 1; k < at.size(); k++) g.push_back(at[k] - at[k - 1]);
    return g;
  };
  std::vector<int64_t> plain = gaps(0), waited = gaps(-12);
  ASSERT_EQ(plain.size(), 3u);
  ASSERT_EQ(waited.size(), 3u);
  EXPECT_EQ(waited[0] - plain[0], 12000);
  EXPECT_EQ(waited[1] - plain[1], 6000);
  EXPECT_EQ(waited[2] - plain[2], 4000);
}

TEST_F(ScanLoop, LeastSquaresFitsTheSubscansAgainstTheirTimes) {
  struct Case {
    int delay2;
    bool ets;
    int dir;
    glndata t;
  } cases[] = {
      {-12, false, 1, {0, 12, 18, 22, 25}}, // running sums of 12, 6, 4 and 3
      {5, false, 1, {0, 1, 2, 3, 4}},
      {-12, true, -1, {0, 12, 18, 22, 25}},
      {5, true, 1, {0, 1, 2, 3, 4}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "Delay2 " << c.delay2 << ", ETS " << c.ets << ", direction " << c.dir);
    Start("", false);
    st.ForCalc = 'n';
    st.dev = 0;
    st.NumberPerPoint = 4;
    st.Delay2 = c.delay2;
    st.LeastSqrBool = true;
    st.ETS = c.ets;
    cs.ScanDir = static_cast<int8_t>(c.dir);
    std::vector<int> r = DemoReadings(77, DemoPoint, 4, c.dir);
    glndata y{};
    for (int k = 1; k <= 4; k++) y[k] = r[k];
    double a, b;
    fit(c.t, y, 4, a, b);
    double v = c.ets ? c.dir * b * c.t[4] : a + b * c.t[4];
    ScanPoint(cs, DemoPoint);
    EXPECT_EQ(st.c[DemoPoint].i, Round(v) * 4);
  }
}

TEST_F(ScanLoop, LeadStepLoadsTheNextCodeOnlyInsideTheRange) {
  struct Case {
    bool calc;
    int point, dir, lead;
    std::vector<int> codes;
  } cases[] = {
      {false, 100, 0, 5, {99, 99}}, // first point after Start: its own code again
      {false, 100, 1, 5, {99, 104}},    {false, 100, -1, 5, {99, 94}},
      {true, 100, -1, 5, {3996, 4001}}, {false, 1, 1, 4095, {0, 4095}},
      {false, 1, -1, 5, {0}},      // would be -5
      {false, 1, 1, -1, {0}},      // would be -1
      {true, 1, 1, -1, {4095}},    // would be 4096
      {false, 4096, 1, 1, {4095}}, // would be 4096
      {false, 100, 1, 0, {99}},    // no lead step
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "Calc " << c.calc << ", point " << c.point << ", direction "
                                    << c.dir << ", lead " << c.lead);
    // The codes loaded and the clock time the point took.
    auto measure = [&](int lead, std::vector<int> &codes) {
      Start("", true);
      st.Calc = c.calc;
      st.NumberPerPoint = 1;
      st.dev = 0;
      st.Forward_ = lead;
      st.Delay3 = 37;
      cs.ScanDir = static_cast<int8_t>(c.dir);
      size_t mark = LogText().size();
      int64_t before = ClockMicros();
      ScanPoint(cs, c.point);
      codes = DacCodes(LogSince(mark));
      return ClockMicros() - before;
    };
    std::vector<int> codes, plain;
    int64_t extra = measure(c.lead, codes) - measure(0, plain);
    EXPECT_EQ(codes, c.codes);
    // A lead load takes 4 ms and 5 accesses, then Delay3; without it nothing is added.
    EXPECT_EQ(extra, c.codes.size() == 2 ? 4005 + 37000 : 0);
  }
}

TEST_F(ScanLoop, EtsCountsDifferencesFromTheFirstSubscanSignedByTheDirection) {
  for (int dir : {1, -1, 0}) {
    Start("", false);
    st.ForCalc = 'n';
    st.dev = 0;
    st.NumberPerPoint = 8;
    st.ETS = true;
    cs.ScanDir = static_cast<int8_t>(dir);
    std::vector<int> r = DemoReadings(99, DemoPoint, 8, dir);
    long sum = 0;
    for (int k = 1; k <= 8; k++) sum += (r[k] - r[1]) * dir;
    ScanPoint(cs, DemoPoint);
    EXPECT_EQ(st.c[DemoPoint].i, sum) << "direction " << dir;
    if (dir == 1) {
      EXPECT_NE(sum, 0) << "the readings differ";
    }
  }
}

TEST_F(ScanLoop, OscilloscopeReplacesInsteadOfAccumulating) {
  struct Case {
    bool oscillo;
    double ar, y;
  } cases[] = {{true, 3.125, 3.125}, {false, 5 + 3.125, (5 + 3.125) * 3 / 2}};
  for (const Case &c : cases) {
    Start("", true);
    st.Calc = false;
    st.OscilloBool = c.oscillo;
    st.Scale = 3;
    st.ScanNumber = 2;
    (*st.Ar)[PeakPoint] = 5;
    ScanPoint(cs, PeakPoint);
    EXPECT_DOUBLE_EQ((*st.Ar)[PeakPoint], c.ar) << "oscilloscope " << c.oscillo;
    EXPECT_DOUBLE_EQ(st.c[PeakPoint].y, c.y) << "oscilloscope " << c.oscillo;
  }
}

TEST_F(ScanLoop, OutliersGiveWayToTheMean) {
  Start("", false);
  st.ForCalc = 'n';
  st.dev = 5;
  st.Subscanwin = false;
  cs.ScanDir = 1;
  std::vector<int> r = DemoReadings(5, DemoPoint, 16, 1);
  long total = 0;
  for (int k = 1; k <= 16; k++) total += r[k];
  double m = total / 16.0;
  long sum = 0;
  int replaced = 0;
  for (int k = 1; k <= 16; k++) {
    bool outlier = std::abs(r[k] / m - 1) >= 0.05;
    replaced += outlier;
    sum += outlier ? Round(m) : r[k];
  }
  ASSERT_GT(replaced, 0) << "the noise must stray";
  ScanPoint(cs, DemoPoint);
  EXPECT_EQ(st.c[DemoPoint].i, sum);
}

TEST_F(ScanLoop, NegativeLimitMeasuresTheCycleAgainUntilAKeyWaits) {
  Start("after 1000 \"x\"", false);
  st.ForCalc = 'n';
  st.dev = -5;
  st.Alarm = true;
  st.Subscanwin = false;
  cs.ScanDir = 1;
  ASSERT_EQ(RunUntilHalt([&] { ScanPoint(cs, DemoPoint); }), -1);
  // Each new measurement is announced at Hz(-1, 0) = 62, that is Beep(62, 10) = 31 Hz.
  EXPECT_GT(CountTones("tone 31"), 1);
  EXPECT_NE(st.c[DemoPoint].i, 0) << "the corrected readings are kept";
  ASSERT_TRUE(KeyPressed()) << "the key that ended it stays";
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(ScanLoop, CycleWithAZeroMeanSkipsTheOutlierTest) {
  // ETS at the first point of a run weighs every difference 0: the cycle sums to 0. The
  // outlier option still turns it into the plain sum of the readings, as for every cycle.
  for (double dev : {5.0, -5.0}) {
    Start("", true);
    st.ETS = true;
    st.dev = dev;
    st.Alarm = true;
    size_t mark = LogText().size();
    ASSERT_EQ(RunUntilHalt([&] { ScanPoint(cs, PeakPoint); }), -1) << "dev " << dev;
    EXPECT_EQ(st.c[PeakPoint].i, st.NumberPerPoint * SimBoardCode(DACCode(PeakPoint)))
        << "dev " << dev;
    EXPECT_EQ(DacCodes(LogSince(mark)).size(), 1u) << "dev " << dev << ": measured once";
    EXPECT_EQ(CountTones("tone 31"), 0) << "dev " << dev;
  }
}

// While the first point is read, Backspace abandons it and nothing is stored; any other key
// (a zoom, a letter, Esc) waits for the point, whose readings are then whole.
TEST_F(ScanLoop, AtTheFirstPointOnlyBackspaceAbandonsThePoint) {
  struct Case {
    const char *key;
    int point;
    bool stored;
  } cases[] = {{"Bksp", PeakPoint, false}, {"Bksp", PeakPoint + 1, true},
               {"\"a\"", PeakPoint, true}, {"PgUp", PeakPoint, true},
               {"Esc", PeakPoint, true},   {"Left", PeakPoint, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " at point " << c.point);
    Start(c.key, true, PeakPoint, 376);
    st.Calc = false;
    st.c[c.point].i = 7;
    st.c[c.point].y = 0.25;
    (*st.Ar)[c.point] = 0.5;
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ScanPoint(cs, c.point), c.stored);
    EXPECT_EQ(st.c[c.point].i, c.stored ? 16 * SimBoardCode(c.point - 1) : 7);
    EXPECT_EQ((*st.Ar)[c.point], c.stored ? 0.5 + SimBoardCode(c.point - 1) / 1024.0 : 0.5);
    EXPECT_EQ(st.c[c.point].y != 0.25, c.stored);
    EXPECT_TRUE(KeyPressed()) << "the key stays for the run";
  }
}

TEST_F(ScanLoop, DirectionModesOrderTheRuns) {
  const int first = 194, last = 197;
  struct Case {
    int mode;
    std::vector<int> points; // in the order measured, two scans
    int modeAfter;
  } cases[] = {
      {11, {194, 195, 196, 197, 197, 196, 195, 194}, 11},
      {22, {197, 196, 195, 194, 194, 195, 196, 197}, 11},
      {33, {194, 195, 196, 197, 194, 195, 196, 197}, 33},
      {44, {197, 196, 195, 194, 197, 196, 195, 194}, 44},
  };
  for (const Case &c : cases)
    for (bool calc : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", Calc " << calc);
      Start("", true, first, last);
      st.Calc = calc;
      st.NumberPerPoint = 1;
      st.ReverseSwitch = c.mode;
      st.Requirement = 2;
      st.ScanNumber = 0;
      size_t mark = LogText().size();
      ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1);
      std::vector<int> codes;
      for (int p : c.points) codes.push_back(DACCode(p));
      EXPECT_EQ(DacCodes(LogSince(mark)), codes);
      EXPECT_EQ(st.ReverseSwitch, c.modeAfter);
      EXPECT_EQ(st.ScanNumber, 2);
      EXPECT_TRUE(cs.Halted);
      EXPECT_TRUE(cs.ScanDone);
      EXPECT_EQ(cs.FinishScan, 0);
      EXPECT_EQ(cs.ScanPos, c.points.back());
      for (int p = first; p <= last; p++) {
        EXPECT_DOUBLE_EQ(st.c[p].y, SimBoardCode(DACCode(p)) / 1024.0 * st.Scale) << p;
        EXPECT_EQ(st.c[p].i, 0) << p << ": counts cleared at the stop";
      }
    }
}

TEST_F(ScanLoop, RunWithoutPointsIsRefused) {
  struct Case {
    int first, last;
  } cases[] = {{20, 10}, {0, 10}, {4000, 4097}};
  for (const Case &c : cases) {
    Start("", false, 1, 20);
    st.beginplot = c.first;
    st.endplot = c.last;
    st.ScanNumber = 0;
    ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1) << c.first << ".." << c.last;
    EXPECT_FALSE(cs.Running) << c.first << ".." << c.last;
    EXPECT_EQ(st.ScanNumber, 0) << c.first << ".." << c.last;
  }
}

TEST_F(ScanLoop, ResumedRunGoesOnWhereItStopped) {
  StartShortRuns("");
  st.ScanNumber = 1;
  cs.ScanDir = 1;
  cs.ScanPos = 10;
  for (int p = 1; p <= 20; p++) st.c[p].i = 7;
  ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1);
  EXPECT_EQ(st.ScanNumber, 1) << "no new scan begun";
  for (int p = 1; p <= 20; p++) EXPECT_EQ((*st.Ar)[p] != 0, p >= 10) << p;
  EXPECT_TRUE(cs.Halted);
}

TEST_F(ScanLoop, BackspaceStopsAtOnce) {
  StartShortRuns("after 350 Bksp");
  ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1);
  EXPECT_FALSE(cs.Running);
  EXPECT_FALSE(cs.Halted);
  EXPECT_FALSE(cs.ScanDone);
  EXPECT_EQ(cs.ScanPos, 6);
  EXPECT_EQ(cs.ScanDir, 1);
  for (int p = 1; p <= 20; p++) EXPECT_EQ(st.c[p].i != 0, p <= 5) << p;
  EXPECT_TRUE(st.Times) << "the timer shows the expected time";
  ASSERT_TRUE(KeyPressed()) << "the key stays for the cursor view";
  EXPECT_EQ(ReadKey(), 8);
}

TEST_F(ScanLoop, EscapeLetsTheScanFinish) {
  StartShortRuns("after 350 Esc");
  st.Requirement = 5;
  ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1);
  EXPECT_FALSE(cs.Running);
  EXPECT_TRUE(cs.Halted);
  EXPECT_EQ(cs.FinishScan, 0);
  EXPECT_EQ(cs.ScanPos, 20);
  EXPECT_EQ(st.ScanNumber, 1);
  for (int p = 1; p <= 20; p++) EXPECT_NE((*st.Ar)[p], 0) << p;
  EXPECT_EQ(CountTones("tone 250"), 1) << "Beep(500, 30)";
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 27);
}

TEST_F(ScanLoop, BackslashTogglesTheVerticalLine) {
  StartShortRuns("after 350 \"\\\"");
  ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1);
  EXPECT_TRUE(st.AddLine);
  EXPECT_TRUE(cs.Halted) << "the scan went on to its end";
  // By the next point the key is up; its release code is an ordinary key's.
  EXPECT_EQ(CountTones("tone 100"), 1);
  EXPECT_FALSE(KeyPressed());
}

TEST_F(ScanLoop, PageKeysInAForwardRunZoomAndAskForARedraw) {
  struct Case {
    const char *key;
    double min, peak;
  } cases[] = {{"PgUp", -2, 2}, {"PgDn", -4, 4}};
  for (const Case &c : cases) {
    StartShortRuns(std::string("after 350 ") + c.key);
    st.Equalize = true; // the run leaves the Y range alone
    st.min.y = -3;
    st.Peak.y = 3;
    ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1) << c.key;
    EXPECT_TRUE(cs.RedrawRequest) << c.key;
    EXPECT_TRUE(cs.Running) << c.key;
    EXPECT_DOUBLE_EQ(st.min.y, c.min) << c.key;
    EXPECT_DOUBLE_EQ(st.Peak.y, c.peak) << c.key;
    EXPECT_DOUBLE_EQ(cs.OldMinY, -3) << c.key;
    EXPECT_DOUBLE_EQ(cs.OldPeakY, 3) << c.key;
    EXPECT_EQ(cs.ScanDir, 1) << c.key << ": the run resumes forward";
    EXPECT_EQ(cs.ScanPos, 6) << c.key;
    EXPECT_FALSE(KeyPressed()) << c.key;
  }
}

TEST_F(ScanLoop, PageKeysEndABackwardRunTowardsTheCursor) {
  for (const char *key : {"PgUp", "PgDn"}) {
    StartShortRuns(std::string("after 350 ") + key);
    st.ReverseSwitch = 44;
    st.Equalize = true;
    st.Peak.y = 3;
    ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1) << key;
    EXPECT_TRUE(cs.Running) << key;
    EXPECT_FALSE(cs.RedrawRequest) << key;
    EXPECT_DOUBLE_EQ(st.Peak.y, 3) << key;
    EXPECT_EQ(cs.ScanDir, -1) << key;
    EXPECT_EQ(cs.ScanPos, 15) << key;
    ASSERT_TRUE(KeyPressed()) << key << ": the key is left to the cursor view";
    EXPECT_EQ(ReadKey(), 0) << key;
  }
}

TEST_F(ScanLoop, OrdinaryKeyShowsTheHelpBox) {
  struct Case {
    int mode;
    const char *third;
  } cases[] = {{33, "далее стрелки,Enter"}, {44, "далее стрелки,PgUp"}};
  for (const Case &c : cases) {
    StartShortRuns("after 350 \"a\"");
    st.ReverseSwitch = c.mode;
    st.TimerBool = false; // the statistics box would cover it
    ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1) << c.mode;
    EXPECT_EQ(CountTones("tone 100"), 1) << c.mode << ": Beep(200, 50)";
    EXPECT_FALSE(KeyPressed()) << c.mode;
    EXPECT_TRUE(cs.Halted) << c.mode << ": the scan went on";
    EXPECT_TRUE(ShowsWindow(Window(1, 51, 161, 92, 0, 15, true,
                                   {{3, cp866("BkSp-немедленно стоп")},
                                    {14, cp866("Esc-завершить скан ")},
                                    {25, cp866(c.third)}})))
        << c.mode;
  }
}

TEST_F(ScanLoop, ArrowsMoveTheCursorUnlessTheEnergyIsManual) {
  struct Case {
    bool manual;
    int q;
  } cases[] = {{false, 6}, {true, 5}};
  for (const Case &c : cases) {
    StartShortRuns("after 350 Right");
    st.ManualBool = c.manual;
    st.q = 5;
    st.velocity = 1;
    ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1) << "manual " << c.manual;
    EXPECT_EQ(st.q, c.q) << "manual " << c.manual;
    EXPECT_TRUE(cs.Halted) << "manual " << c.manual;
  }
}

// The sub-scan box point after point, measured as a run measures each point, through the
// changes a measurement may bring between points.
struct Stretch {
  const char *what;
  int points;
  std::function<void(CurveState &)> change;
  const char *reference = nullptr; // the screen after its last point, when given
};

void WhitePaper(CurveState &cs) {
  st.paper = true;
  DrawCurve(cs);
  SetWriteMode(XORPut);
}

const std::vector<Stretch> &BoxStretches() {
  static const std::vector<Stretch> stretches = {
      {"first points", 10, [](CurveState &) {}},
      {"another colour", 5, [](CurveState &) { SetColor(14); }},
      {"copy mode", 5, [](CurveState &) { SetWriteMode(CopyPut); }},
      {"XOR mode", 5, [](CurveState &) { SetWriteMode(XORPut); }},
      {"texts justified to their bottom", 5,
       [](CurveState &) { SetTextJustify(LeftText, BottomText); }},
      {"moved viewport", 5,
       [](CurveState &) { SetViewPort(60, 40, GetMaxX() - 20, GetMaxY() - 50, true); }},
      {"redrawn plot", 10,
       [](CurveState &cs) {
         SetTextJustify(LeftText, TopText);
         DrawCurve(cs);
         SetWriteMode(XORPut);
       }},
      {"window over the box", 5,
       [](CurveState &) {
         char key;
         Window_(200, 40, 300, 80, 2, "!", 10, "", 0, "", 0, false, 1, key);
       }},
      {"negative sub-scan delay", 15, [](CurveState &) { st.Delay2 = -12; }, "subscan_box_delay"},
      {"8 sub-scans", 10,
       [](CurveState &) {
         st.Delay2 = 10;
         st.NumberPerPoint = 8;
       }},
      {"1 sub-scan", 3, [](CurveState &) { st.NumberPerPoint = 1; }},
      {"16 sub-scans", 10, [](CurveState &) { st.NumberPerPoint = 16; }},
      // Where the plot's columns cross the box.
      {"vertical line through the box", 40, [](CurveState &) { st.AddLine = true; },
       "subscan_box_line"},
      {"thick lines", 5,
       [](CurveState &) {
         st.AddLine = false;
         SetLineStyle(SolidLn, 0, ThickWidth);
       }},
      {"centred texts", 5,
       [](CurveState &) {
         SetLineStyle(SolidLn, 0, NormWidth);
         SetTextJustify(CenterText, TopText);
       }},
      {"two cycles", 8,
       [](CurveState &) {
         SetTextJustify(LeftText, TopText);
         st.cycle = 2;
       }},
      {"sector markers", 15,
       [](CurveState &) {
         st.cycle = 1;
         st.Radius = 3;
         st.BeginAngle = 30;
         st.EndAngle = 300;
         SetFillStyle(HatchFill, 3);
       },
       "subscan_box_sectors"},
      {"large markers", 4,
       [](CurveState &) {
         st.Radius = 60;
         st.BeginAngle = 0;
         st.EndAngle = 360;
       }},
      {"single-pixel markers again", 5, [](CurveState &) { st.Radius = 0; }},
      {"white paper", 20, WhitePaper, "subscan_box_paper"},
  };
  return stretches;
}

// 2.24 to 3.04 V: the demonstration's noise spreads the sub-scans.
constexpr int BoxFirst = 560, BoxLast = 760;

// Paints over the sub-scan box, so that only a whole redraw shows it again.
void WipeBox() {
  FillSettingsType fs;
  GetFillSettings(fs);
  SetFillStyle(SolidFill, 13);
  Bar(240, 6, 370, 110);
  SetFillStyle(fs.Pattern, fs.Color);
}

uint64_t ScreenHash() {
  uint64_t h = 1469598103934665603u;
  for (int k = 0; k < ScreenWidth * ScreenHeight; k++) h = (h ^ FrameBuffer()[k]) * 1099511628211u;
  return h;
}

// Whether the screen around the sub-scan box matches tests/cey_data/NAME.png; the rest of
// the screen is left out of the comparison.
::testing::AssertionResult BoxRegionMatches(const std::string &name) {
  ViewPortType vp;
  GetViewSettings(vp);
  FillSettingsType fs;
  GetFillSettings(fs);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  Image screen;
  GetImage(0, 0, GetMaxX(), GetMaxY(), screen);
  const int x1 = vp.x1 + 170, y1 = vp.y1, x2 = vp.x1 + 395, y2 = vp.y1 + 180;
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, GetMaxX(), y1 - 1);
  Bar(0, y2 + 1, GetMaxX(), GetMaxY());
  Bar(0, y1, x1 - 1, y2);
  Bar(x2 + 1, y1, GetMaxX(), y2);
  ::testing::AssertionResult result = ScreenMatches("cey", name);
  PutImage(0, 0, screen, CopyPut);
  SetViewPort(vp.x1, vp.y1, vp.x2, vp.y2, vp.Clip);
  SetFillStyle(fs.Pattern, fs.Color);
  return result;
}

class SubscanBox : public ScanLoop {
protected:
  // The plot drawn over the points to be measured, in the scan's XOR mode.
  void StartPlot() {
    Start("", false, BoxFirst, BoxLast);
    st.Peak.y = 0.7;
    DrawCurve(cs);
    SetWriteMode(XORPut);
  }

  // Measures every stretch, calling after (stretch, point, last in the stretch) after each
  // point; with wipe, the box is painted over before each point that draws it.
  void MeasureStretches(bool wipe, const std::function<void(const Stretch &, int, bool)> &after) {
    int p = BoxFirst;
    for (const Stretch &s : BoxStretches()) {
      s.change(cs);
      for (int k = 1; k <= s.points; k++, p++) {
        PlotPoint(cs, p, 0);
        ScanMarker(cs, st.AddLine);
        if (wipe && st.NumberPerPoint > 1) WipeBox();
        ScanPoint(cs, p);
        ScanMarker(cs, st.AddLine);
        PlotPoint(cs, p, 15);
        after(s, p, k == s.points);
      }
    }
  }
};

TEST_F(SubscanBox, ScreenAfterEveryPointIsThatOfAWholeRedraw) {
  std::vector<uint64_t> screens[2];
  std::vector<std::string> what;
  for (int run = 0; run < 2; run++) {
    StartPlot();
    MeasureStretches(run == 1, [&](const Stretch &s, int p, bool) {
      screens[run].push_back(ScreenHash());
      if (run == 0) what.push_back(std::string(s.what) + ", point " + std::to_string(p));
    });
    StopMachine();
  }
  ASSERT_EQ(screens[0].size(), screens[1].size());
  for (size_t k = 0; k < what.size(); k++) ASSERT_EQ(screens[0][k], screens[1][k]) << what[k];
}

TEST_F(SubscanBox, ScreensMatchTheirReferences) {
  StartPlot();
  MeasureStretches(false, [&](const Stretch &s, int, bool last) {
    if (last && s.reference) {
      EXPECT_TRUE(BoxRegionMatches(s.reference)) << s.what;
    }
  });
}

TEST_F(SubscanBox, TwoDemonstrationScansEndWithTheBoxOfTheLastPoint) {
  Start("", false, BoxFirst, BoxFirst + 40);
  st.Requirement = 2;
  st.ScanNumber = 0;
  st.Peak.y = 0.5;
  st.TimerBool = false;
  DrawCurve(cs);
  SetWriteMode(XORPut);
  ASSERT_EQ(RunUntilHalt([&] { RunScans(cs); }), -1);
  EXPECT_EQ(st.ScanNumber, 2);
  EXPECT_TRUE(BoxRegionMatches("subscan_box_two_scans"));
}

} // namespace

// A marker larger than the sub-scan box is drawn within the box: the plot around it stays.
TEST_F(SubscanBox, MarkersLargerThanTheBoxStayInsideIt) {
  StartPlot();
  ViewPortType vp;
  GetViewSettings(vp);
  const int left = vp.x1 + 240, top = vp.y1 + 6, right = vp.x1 + 370, bottom = vp.y1 + 110;
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  for (int y = 0; y <= GetMaxY(); y++)
    for (int x = 0; x <= GetMaxX(); x++) PutPixel(x, y, (x + y) % 5);
  SetViewPort(vp.x1, vp.y1, vp.x2, vp.y2, vp.Clip);
  const std::vector<uint8_t> before(FrameBuffer(), FrameBuffer() + ScreenWidth * ScreenHeight);
  st.Radius = 4096;
  st.BeginAngle = 5;
  st.EndAngle = 360;
  ScanPoint(cs, BoxFirst);
  long outside = 0, changedInside = 0;
  for (int y = 0; y <= GetMaxY(); y++)
    for (int x = 0; x <= GetMaxX(); x++) {
      const bool in = x >= left && x <= right && y >= top && y <= bottom;
      const bool changed = FrameBuffer()[y * ScreenWidth + x] != before[y * ScreenWidth + x];
      outside += !in && changed;
      changedInside += in && changed;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(changedInside, (right - left) * (bottom - top) / 2) << "the markers fill the box";
}
