// Whole measurements through the main menu: "Curve", Start, scans until the required count,
// the cursor view, back to the panel, "Up menu", QUIT.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "platform/machine/runtime.h"
#include "platform/machine/sim_board.h"
#include "state/state.h"
#include "support/support.h"

namespace {
// Board question: No and the demonstration notice, or Yes with the simulated board.
const std::string kDemo = "Right Enter Enter ";
const std::string kBoard = "Enter ";
// Main menu item 4 ("Curve"), then Start on the panel. The keys after it are held back
// until the scans are over: the run polls for keys between points.
const std::string kStart = "Right Right Right Enter Enter wait 100000000 ";
// The cursor view: its first key only wakes it (Right moves the cursor once), Enter goes
// back to the panel; "Up menu" (Left wraps to item 7); QUIT, and Yes to discarding the scans
// no file holds.
const std::string kLeave = "Right Enter Left Enter Right Right Enter Enter";

std::vector<int> Tones(const std::string &log) {
  std::vector<int> hz;
  std::regex tone("tone (\\d+)\n");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), tone); it != std::sregex_iterator();
       ++it)
    hz.push_back(std::stoi((*it)[1]));
  return hz;
}

// Up and Down swap Start/New and Options/Delays and bring the highlight back to item 1.
TEST(Measurement, PanelArrowsSwapTheItemSetsAndGoBackToTheFirstItem) {
  struct Case {
    const char *keys;
    const char *item1, *item6;
    bool newChosen; // the new-measurement dialog was shown
    int scans;
  } cases[] = {
      {"Down", "    New  ", "  Delays ", false, 0},
      // Esc leaves the dialog; leaving it probes the absent board again: No, then the notice.
      {"Right Right Down Enter Esc Right Enter Enter", "   Start ", " Options ", true, 0},
      {"Right Right Down Down Enter", "   Start ", " Options ", false, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(RunProgram(kDemo + "Right Right Right Enter " + c.keys), 3);
    EXPECT_EQ(st.s[1], c.item1);
    EXPECT_EQ(st.s[6], c.item6);
    EXPECT_EQ(st.s[0] == cp866("          НОВЫЙ ФАЙЛ         "), c.newChosen);
    EXPECT_EQ(st.ScanNumber, c.scans);
  }
}

TEST(Measurement, TwentyDemonstrationScansStopAtTheRequirement) {
  ASSERT_EQ(RunProgram(kDemo + kStart + kLeave), 0);
  EXPECT_EQ(st.ScanNumber, 20);
  EXPECT_FALSE(st.DevicePresent);
  // The melody after the twentieth scan: a semitone up per scan, an octave down after
  // every seventh tone.
  std::vector<int> want;
  int octave = 1;
  for (int k = 1; k <= 20; k++) {
    want.push_back(static_cast<int>(std::nearbyint(220 * std::pow(2.0, octave + (k - 10) / 12.0))));
    if (k % 7 == 0) octave--;
  }
  std::vector<int> tones = Tones(LogText());
  EXPECT_NE(std::search(tones.begin(), tones.end(), want.begin(), want.end()), tones.end());
  // "Up menu" after the finished measurement: nothing unfinished to remove, one beep; then
  // QUIT's red question about the scans no file holds, with its five rising tones.
  ASSERT_GE(tones.size(), 6u);
  EXPECT_EQ(std::vector<int>(tones.end() - 6, tones.end()),
            (std::vector<int>{250, 200, 400, 600, 800, 1000}));
  // The demonstration spectrum's lines lie between 1.5 and 4.5 V: inside the default
  // range 0..1.5 V the signal rises towards its end.
  EXPECT_GT(st.c[376].y, st.c[1].y);
  EXPECT_GT(st.c[1].y, 0);
}

TEST(Measurement, AZoomAfterTheLastScanDoesNotStartAnother) {
  // PgUp in the cursor view redraws the plot; the finished measurement stays finished.
  ASSERT_EQ(RunProgram(kDemo + kStart + "Right PgUp " + kLeave), 0);
  EXPECT_EQ(st.ScanNumber, 20);
  EXPECT_NEAR(st.Peak.y, std::pow(0.75, 19) * 2 / 3, 1e-6);
}

TEST(Measurement, BoardReadingsArriveUnchangedInBothPolarities) {
  for (bool calc : {true, false}) {
    MachineOptions opt;
    opt.simConversionUs = 5; // the protocol is the same; the polls are fewer
    // Code inversion off goes through the View menu first: item 7 is four up from Return.
    std::string keys = calc ? kBoard + kStart + kLeave
                            : kBoard + "Right Enter Up Up Up Up Enter Space Enter " +
                                  "Right Right Enter Enter wait 100000000 " + kLeave;
    ASSERT_EQ(RunProgram(keys, opt), 0) << calc;
    ASSERT_EQ(st.Calc, calc);
    EXPECT_EQ(st.ScanNumber, 20);
    for (int p = 1; p <= 376; p += 15) {
      int dac = calc ? 4095 - (p - 1) : p - 1;
      EXPECT_NEAR(st.c[p].y, SimBoardCode(dac) / 1024.0, 1e-9) << "point " << p << " Calc " << calc;
    }
  }
}

// On the simulated board every scan adds the same readings, so the accumulator tells how
// many scans it holds: code / 1024 per scan and point.
void ExpectScansAccumulated(int scans) {
  for (int p = 1; p <= 376; p += 25) {
    double code = SimBoardCode(4095 - (p - 1)) / 1024.0;
    EXPECT_NEAR((*st.Ar)[p], scans * code, 1e-9) << "point " << p;
    EXPECT_NEAR(st.c[p].y, code, 1e-9) << "point " << p;
  }
}

// Backspace in the third scan (a scan takes about 133 s of clock time on the board), then
// Stop on the panel: the unfinished third scan is taken out again.
const std::string kStopInThirdScan = kBoard + "Right Right Right Enter Enter after 330000 Bksp "
                                              "Enter Right Enter ";

TEST(Measurement, StopRemovesTheUnfinishedScan) {
  MachineOptions opt;
  opt.simConversionUs = 5;
  EXPECT_EQ(RunProgram(kStopInThirdScan, opt), 3);
  EXPECT_EQ(st.ScanNumber, 2);
  ExpectScansAccumulated(2);
  for (int p = 1; p <= 376; p++) ASSERT_EQ(st.c[p].i, 0) << p;
}

// Backspace in the first scan of a measurement, then Stop: no scan is complete, so nothing
// is taken out, and Continue goes on with the same scan without counting it again. The
// same holds for a measurement started on the panel after an earlier one had finished (Yes
// to discarding its scans).
TEST(Measurement, StopInTheFirstScanKeepsItAndContinueCountsItOnce) {
  const std::string stopInFirstScan = "after 60000 Bksp Enter Right Enter ";
  const std::string continueToTheEnd = "Right Enter Right Right Enter wait 100000000 Right";
  struct Case {
    const char *name;
    std::string script;
  } cases[] = {
      {"first measurement", kBoard + "Right Right Right Enter Enter " + stopInFirstScan},
      {"after a finished one", kBoard + kStart + "Right Enter Enter Enter " + stopInFirstScan},
  };
  MachineOptions opt;
  opt.simConversionUs = 5;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunProgram(c.script + continueToTheEnd, opt), 3);
    EXPECT_EQ(st.ScanNumber, 20);
    ExpectScansAccumulated(20);
  }
}

TEST(Measurement, ContinueAfterStopCountsTheScanAgainAndFinishes) {
  MachineOptions opt;
  opt.simConversionUs = 5;
  // The cursor view after Stop: Right wakes it, Enter goes to the panel, Continue; the
  // script ends in the cursor view after the last scan, with the data still in memory.
  EXPECT_EQ(
      RunProgram(kStopInThirdScan + "Right Enter Right Right Enter wait 100000000 Right", opt), 3);
  EXPECT_EQ(st.ScanNumber, 20);
  ExpectScansAccumulated(20);
}

// The simulated board with a settings file that asks for `scans` scans; the lines before
// it are empty, so every other setting keeps its default. Start-up loads it (Yes) and
// takes the board (Yes).
MachineOptions ScansRequired(int scans) {
  MachineOptions opt;
  opt.simConversionUs = 5;
  opt.maxSeconds = 1e6; // a run that never ends fails instead of hanging
  return WithSettings(SettingsText({{29, std::to_string(scans)}}), opt);
}
const std::string kTwoScans = "Enter Enter Right Right Right Enter Enter wait 100000000 ";
// From the cursor view after a finished run (its first key only wakes it) to the panel.
const std::string kToPanel = "Right Enter ";
// Continue, and Esc a few points into the scan (a key waiting at the first point would
// abandon it) so that the scan is the last one; the Esc stays in the buffer and wakes the
// cursor view, Enter goes to the panel.
const std::string kOneMoreScan = "Right Right Enter after 2000 Esc wait 1 Enter ";

TEST(Measurement, ContinueAfterAFinishedMeasurementBeginsANewCountedScan) {
  struct Case {
    const char *name;
    std::string keys; // after the two scans, in their cursor view
    int scans;
  } cases[] = {
      {"after the required scans", kToPanel + kOneMoreScan, 3},
      {"each further Continue", kToPanel + kOneMoreScan + kOneMoreScan, 4},
      {"after Esc", kToPanel + kOneMoreScan + kOneMoreScan + kOneMoreScan, 5},
      // Stop has no unfinished scan to take out: Continue counts only the scan it runs.
      {"after Stop", kToPanel + "Right Enter " + kToPanel + kOneMoreScan, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunProgram(kTwoScans + c.keys, ScansRequired(2)), 3);
    EXPECT_EQ(st.ScanNumber, c.scans);
    ExpectScansAccumulated(c.scans);
  }
}

// Backspace in the middle of the first scan, then Calibr on SF6 (its curve view: a key to
// wake it, Enter), then Continue: the partial scan was taken out, so Continue measures it
// again from its first point and the measurement ends at two whole scans.
TEST(Measurement, CalibrationTakesTheUnfinishedScanOutAndContinueRestartsIt) {
  const std::string calibrate = "Enter Right Right Right Enter Enter Right Enter ";
  const std::string keys = "Enter Enter Right Right Right Enter Enter after 60000 Bksp " +
                           calibrate + "Right Right Enter wait 100000000 Right";
  EXPECT_EQ(RunProgram(keys, ScansRequired(2)), 3);
  EXPECT_EQ(st.ScanNumber, 2);
  ExpectScansAccumulated(2);
  EXPECT_FLOAT_EQ(st.CalibrPoint, 0);
}
} // namespace
