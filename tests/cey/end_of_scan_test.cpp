/*
 * Checks what happens when a scan ends: the melody, the stop at the required scan count, autosave,
 * the screen saver, and the timer and statistics boxes. Some tests run EndOfScan whole and look at
 * its outcome in CurveState, the tone log, the disk and the screen; others call a single step
 * directly. Settings and counts travel through the global st, so a case calls Start first and then
 * overrides the fields it is about. Drawing is checked through the current viewport, which makes
 * the order of viewport changes matter.
 */
#include "cey/end_of_scan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cey/plot_geometry.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "platform/machine/sound_time.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"
#include "support/window_look.h"

namespace {

// The frequencies of the log's tones, in order.
std::vector<int> ToneHz() {
  // The entries have the form "tone 262"; dropping the first five characters leaves the number for
  // stoi.
  std::vector<int> hz;
  for (const std::string &tone : Tones()) hz.push_back(std::stoi(tone.substr(5)));
  return hz;
}

// Holds the CurveState that EndOfScan reports into, and stops the machine after the test, also
// when an ASSERT ended it early.
class EndOfScanTest : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }

  // Sets up a small scan: points one unit apart from 0, a plot range of 1..5 and scan number 1. It
  // can be called again for the next case, since cs is replaced by a fresh CurveState.
  void Start(const std::string &script = "") {
    StartWithPoints(script);
    for (int k = 1; k <= n__; k++) st.c[k].x = static_cast<float>(k - 1);
    st.beginplot = 1;
    st.endplot = 5;
    st.ScanNumber = 1;
    cs = CurveState{};
    SetPlotViewPort();
    SetColor(15);
  }

  CurveState cs;
};

TEST_F(EndOfScanTest, HzCountsSemitonesFromA) {
  // The values fit 440 x 2^(octave - 1 + (note - 10) / 12), rounded. Octave 1, note 1 is nine
  // semitones below 440, or 262. Notes outside 1..12 run on into the neighbouring octaves, so
  // octave 2, note 22 is 1760.
  struct Case {
    int octave, note, hz;
  } cases[] = {{0, 10, 220}, {1, 10, 440}, {1, 1, 262}, {0, 8, 196}, {-1, 0, 62}, {2, 22, 1760}};
  for (const Case &c : cases)
    EXPECT_EQ(Hz(c.octave, c.note), c.hz) << "octave " << c.octave << ", note " << c.note;
}

TEST_F(EndOfScanTest, MelodyHasOneToneForEveryScan) {
  // The seventh tone, 370, is note 7 of octave 1. The eighth would be 392 and sounds an octave
  // lower, at 196; the ninth goes on from there to 208.
  struct Case {
    int scans;
    bool musik;
    const char *script;
    std::vector<int> tones;
  } cases[] = {
      // A semitone up each time, an octave down after the seventh.
      {9, false, "", {262, 277, 294, 311, 330, 349, 370, 196, 208}},
      {2, false, "", {262, 277}},
      {1, false, "", {}},
      {0, false, "", {}},
      {9, true, "", {}},
      {9, false, "after 500 \"a\"", {262, 277, 294, 311}}, // the key waits after the fourth
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.scans << " scans, musik " << c.musik << ", keys '" << c.script << "'");
    Start(c.script);
    st.ScanNumber = c.scans;
    st.musik = c.musik;
    // The -1 tells that the procedure returned by itself instead of halting the program.
    ASSERT_EQ(RunUntilHalt(AlarmProc), -1);
    EXPECT_EQ(ToneHz(), c.tones);
    std::vector<ToneEvent> log = ToneLog();
    if (!c.tones.empty()) {
      ASSERT_FALSE(log.empty());
      // The speaker must be off when the melody ends, also when a key cuts it short.
      EXPECT_EQ(log.back().what, "silence");
    }
  }
}

TEST_F(EndOfScanTest, MelodyTonesLast80MsWith100MsBetween) {
  Start();
  st.ScanNumber = 3;
  AlarmProc();
  std::vector<ToneEvent> log = RelativeToneLog();
  // Three tones make seven events: a tone and a silence for each, then a closing silence at 3 x
  // 180 = 540 ms.
  ASSERT_EQ(log.size(), 7u);
  for (int k = 0; k < 3; k++) {
    EXPECT_NEAR(log[2 * k].ms, 180 * k, 0.01) << "tone " << k + 1;
    EXPECT_NEAR(log[2 * k + 1].ms, 180 * k + 80, 0.01) << "tone " << k + 1;
  }
  EXPECT_NEAR(log[6].ms, 540, 0.01);
}

TEST_F(EndOfScanTest, RequiredScanCountStopsTheMeasurementWithTheMelody) {
  // One melody for three scans has three tones. The alarm plays it once and reaching the
  // requirement plays it once more, alarm or not, which makes 6, 3 or 0. FinishScan depends on the
  // requirement alone.
  struct Case {
    bool alarm;
    int scans, requirement, finish, tones;
  } cases[] = {{false, 3, 3, 1, 3},
               {true, 3, 3, 1, 6}, // with the alarm it sounds twice
               {true, 3, 4, 0, 3},
               {false, 3, 4, 0, 0},
               {true, 1, 1, 1, 0}}; // no melody for the first scan
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "alarm " << c.alarm << ", scan " << c.scans
                                    << ", requirement " << c.requirement);
    Start();
    st.Alarm = c.alarm;
    st.ScanNumber = c.scans;
    st.Requirement = c.requirement;
    ASSERT_EQ(RunUntilHalt([&] { EndOfScan(cs); }), -1);
    EXPECT_EQ(cs.FinishScan, c.finish);
    EXPECT_TRUE(cs.ScanDone);
    EXPECT_EQ(static_cast<int>(Tones().size()), c.tones);
  }
}

TEST_F(EndOfScanTest, AutoSaveEveryNthScanWhileAFileIsNamed) {
  // A file is written when the scan number divides evenly by AutoSave, as with 4 and 2. Zero has
  // to be caught before that division.
  struct Case {
    bool named;
    int every, scan;
    bool saved;
  } cases[] = {{true, 2, 4, true},
               {true, 2, 3, false},
               {true, 0, 4, false}, // 0 from the settings file means never
               {false, 1, 1, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "named " << c.named << ", every " << c.every << ", scan " << c.scan);
    Start();
    // The path is checked in the unnamed case too, where nothing may appear there.
    std::string path = FreshDir("autosave") + "/scan.dat";
    st.filename__ = c.named ? path : "";
    st.AutoSave = c.every;
    st.ScanNumber = c.scan;
    ASSERT_EQ(RunUntilHalt([&] { EndOfScan(cs); }), -1);
    EXPECT_EQ(std::ifstream(path).good(), c.saved);
  }
}

TEST_F(EndOfScanTest, ScreenSaverClearsEveryNthScan) {
  struct Case {
    int every, scan;
    bool cleared;
  } cases[] = {{2, 4, true}, {2, 3, false}, {0, 4, false}, {1, 1, true}};
  for (const Case &c : cases) {
    Start();
    st.ScrSave = c.every;
    st.ScanNumber = c.scan;
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
    // This pixel lies outside the plot viewport, which starts at 50,50, so it goes dark only if
    // the whole screen is cleared.
    PutPixel(5, 5, 14);
    SetPlotViewPort();
    ScreenSaver();
    // The plot viewport must be in force afterwards whether or not the screen was cleared, because
    // later drawing counts from its corner.
    ViewPortType vp;
    GetViewSettings(vp);
    EXPECT_EQ(vp.x1, 50);
    EXPECT_EQ(vp.y1, 50);
    EXPECT_EQ(vp.x2, GetMaxX() - 20);
    EXPECT_EQ(vp.y2, GetMaxY() - 50);
    EXPECT_TRUE(vp.Clip);
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
    EXPECT_EQ(GetPixel(5, 5), c.cleared ? 0 : 14) << "every " << c.every << ", scan " << c.scan;
  }
}

// If the saver ran last it would wipe the boxes just drawn. The box pixels are read in the
// viewport EndOfScan leaves behind; the full screen is selected only for the corner pixel, and
// doing that earlier would look at other places.
TEST_F(EndOfScanTest, BoxesComeAfterTheScreenSaver) {
  Start();
  st.ScrSave = 1;
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  PutPixel(5, 5, 14);
  SetPlotViewPort();
  ASSERT_EQ(RunUntilHalt([&] { EndOfScan(cs); }), -1);
  EXPECT_EQ(GetPixel(155, 40), 6) << "the timer box";
  EXPECT_EQ(GetPixel(161, 70), 15) << "the statistics box's frame";
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  EXPECT_EQ(GetPixel(5, 5), 0) << "cleared";
}

TEST_F(EndOfScanTest, TimerShowsTheScanTimeAndEstimatesTheFirstScan) {
  // Cases one and two show Times flipping on the first scan, so the box alternates between the
  // estimate and the measured time. The estimate is 30 s spent plus 114 s to come, 144 s or 02:24.
  // TimePerScan holds the measured 30 s in every case.
  struct Case {
    int startScan, scan;
    bool times;
    int point, first, last;
    const char *heading, *time, *total, *perScan;
    bool timesAfter;
  } cases[] = {
      // (30 - 1.5) s x 375 / 94 more points: 114 s more; the file keeps the 30 s measured.
      {0, 1, false, 95, 1, 376, "Ожидаемое время:", "02 мин 24 сек", "Всего: 00:30", "00min 30sec",
       true},
      {0, 1, true, 95, 1, 376, " Время скана: ", "00 мин 30 сек", "Всего: 00:30", "00min 30sec",
       false},
      {0, 2, false, 377, 1, 376, " Время скана: ", "00 мин 30 сек", "Всего: 00:30", "00min 30sec",
       false},
      // A later scan leaves the measurement's start alone.
      {1, 2, false, 377, 1, 376, " Время скана: ", "00 мин 30 сек", "Всего: 01:30", "00min 30sec",
       false},
      // Nothing past the first point to extrapolate from.
      {0, 1, false, 1, 1, 376, " Время скана: ", "00 мин 30 сек", "Всего: 00:30", "00min 30sec",
       false},
      {0, 1, false, 7, 7, 7, " Время скана: ", "00 мин 30 сек", "Всего: 00:30", "00min 30sec",
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "scan " << c.scan << ", Times " << c.times << ", point "
                                    << c.point << " of " << c.first << ".." << c.last);
    Start();
    st.beginplot = c.first;
    st.endplot = c.last;
    // Puts the stored start 60 s before the machine's clock. Starting with scan number 0 replaces
    // it, giving a total of 00:30; with 1 it is kept, giving 60 + 30 = 90 s, or 01:30.
    st.TotalSec = 10 * 3600 - 60;
    st.ScanNumber = c.startScan;
    Timer(c.first, true);
    SpendMicros(30'000'000);
    st.ScanNumber = c.scan;
    st.Times = c.times;
    Timer(c.point, false);
    EXPECT_EQ(st.TimePerScan, c.perScan);
    EXPECT_EQ(st.Times, c.timesAfter);
    // The brown box at the top left, three lines 4, 14 and 24 below its top edge.
    EXPECT_TRUE(
        ShowsWindow(Window(1, 6, 161, 43, 6, 15, true,
                           {{4, cp866(c.heading)}, {14, cp866(c.time)}, {24, cp866(c.total)}})));
  }
}

TEST_F(EndOfScanTest, TimerIsSilentWithoutTheIndicators) {
  Start();
  st.TimerBool = false;
  st.TimePerScan = "kept";
  // Recognisable values that must survive. With ScanNumber at 0, the starting call below is one
  // that would otherwise set a new start time.
  st.secunda = st.TotalSec = 7;
  st.ScanNumber = 0;
  Timer(1, true);
  Timer(3, false);
  EXPECT_EQ(st.TimePerScan, "kept");
  EXPECT_EQ(st.secunda, 7);
  EXPECT_EQ(GetPixel(50, 20), 0);
}

TEST_F(EndOfScanTest, SummaryShowsIntensityRatioSignalToNoiseAndWidth) {
  using Five = std::vector<double>;
  const Five peak = {0, 2, 4, 2, 0};
  // The totals fit (sum of the counts' sizes - 4 x minimum) / 4 over the four intervals: 80 / 4 =
  // 20 for the peak, (60 - 48) / 4 = 3 for the flat curve, (40 + 40) / 4 = 20 with a minimum of
  // -10, and 40 / 4 = 10 when ETS leaves the minimum out. A single point has no interval and gives
  // 0.
  struct Case {
    const char *name;
    Five ar;
    std::vector<int> counts;
    int first, last, noise;
    bool ets;
    int scan;
    double summary0;
    const char *total, *ratio, *sn, *fwhm;
    double summary0After;
  } cases[] = {
      {"first scan",
       peak,
       {0, 20, 40, 20, 0},
       1,
       5,
       1,
       false,
       1,
       0,
       "  20",
       "100.0",
       "1.52",
       "3.000",
       20},
      {"later scan",
       peak,
       {0, 20, 40, 20, 0},
       1,
       5,
       1,
       false,
       2,
       40,
       "  20",
       "50.0",
       "1.52",
       "3.000",
       40},
      {"no reference",
       peak,
       {0, 20, 40, 20, 0},
       1,
       5,
       1,
       false,
       2,
       0,
       "  20",
       " 0.0",
       "1.52",
       "3.000",
       0},
      {"noise every 2",
       peak,
       {0, 20, 40, 20, 0},
       1,
       5,
       2,
       false,
       2,
       20,
       "  20",
       "100.0",
       "0.65",
       "3.000",
       20},
      {"flat: no noise",
       {1, 1, 1, 1, 1},
       {12, 12, 12, 12, 12},
       1,
       5,
       1,
       false,
       1,
       0,
       "   3",
       "100.0",
       "  --",
       "4.000",
       3},
      {"minimum",
       peak,
       {-10, 0, 10, 20, 0},
       1,
       5,
       1,
       false,
       2,
       20,
       "  20",
       "100.0",
       "1.52",
       "3.000",
       20},
      {"ETS: no minimum",
       peak,
       {-10, 0, 10, 20, 0},
       1,
       5,
       1,
       true,
       2,
       20,
       "  10",
       "50.0",
       "1.52",
       "3.000",
       20},
      {"one point",
       peak,
       {0, 20, 40, 20, 0},
       3,
       3,
       1,
       false,
       1,
       5,
       "   0",
       " 0.0",
       "  --",
       "0.000",
       0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    st.beginplot = c.first;
    st.endplot = c.last;
    st.NoiseInt = c.noise;
    st.ETS = c.ets;
    st.ScanNumber = c.scan;
    st.Summary0 = c.summary0;
    // The accumulator and the running counts are filled separately. Changing the counts alone
    // alters the total and the ratio but not the signal-to-noise figure or the width, which follow
    // Ar.
    for (int k = 1; k <= 5; k++) {
      (*st.Ar)[k] = c.ar[k - 1];
      st.c[k].i = c.counts[k - 1];
    }
    ScanSummary();
    // The first scan stores its total as the reference for later ratios, and later scans leave it
    // alone: 20 against 40 is 50 %. A reference of 0 shows 0.0 instead of dividing.
    EXPECT_DOUBLE_EQ(st.Summary0, c.summary0After);
    // Three centred lines 3, 12 and 22 below the top edge, and the width at the left, 32 below.
    WindowLook box = Window(1, 51, 161, 92, 0, 15, true,
                            {{3, cp866("Общая инт.-сть=") + c.total},
                             {12, cp866("К 1-му скану:") + c.ratio + "%"},
                             {22, cp866("Сигнал/Шум=") + c.sn + " dB "}});
    // Added by hand because this line starts at a fixed x instead of being centred; its y is the
    // top edge 51 plus 32.
    box.texts.push_back({6, 83, std::string("FWHM=") + c.fwhm + " eV"});
    EXPECT_TRUE(ShowsWindow(box));
  }
}

} // namespace
