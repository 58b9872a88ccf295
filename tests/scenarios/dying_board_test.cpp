// A converter board that dies during a scan: stuck busy, gone from the port, or random bytes on
// its status lines. The scan warns, Backspace stops it, what was measured before is saved as
// measured, and the program ends by QUIT.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <string>
#include <vector>

#include "cey/device_port.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/sim_board.h"
#include "state/state.h"
#include "support/support.h"

namespace {

// The first point the board fails at, in the first scan: the line at point 196 lies before it.
constexpr int kFaultPoint = 201;
constexpr double kGuardSeconds = 3000;

const std::string kKeys =
    // The settings: Yes; the board: Yes; "Curve", Start.
    "Enter Enter Right Right Right Enter Enter "
    // The first warning is answered (the wait keeps the key from the sound points' polls)
    // and the screen kept; Backspace while the board is read again.
    "wait 1000000 snap warning Enter Bksp "
    // The cursor view (woken by the Backspace) back to the panel, "Up menu".
    "Enter Left Enter "
    // FILE, "Save as...": the save options as they are, the typed name DYING.
    "Left Left Left Enter Down Down Enter Esc Enter Del \"DYING\" Enter "
    // QUIT.
    "Right Right Right Right Right Enter";

// A red window sounds five tones rising by 200 Hz; the number of such windows in the log.
int RedWindows(const std::vector<LogLine> &log) {
  int windows = 0, next = 1;
  for (const LogLine &l : log) {
    if (!l.event.starts_with("tone ")) continue;
    next = std::atoi(l.event.c_str() + 5) == 200 * next ? next + 1 : 1;
    if (next == 6) windows++, next = 1;
  }
  return windows;
}

struct AfterTheAnswer {
  int conversions = 0;   // started after the warning was answered
  int64_t stoppedUs = 0; // the end of the last status read, from the answer on
};

// From the answer of the last red window on: the conversions started and when the status was
// last read. The answer is the first port access after the window's last tone.
AfterTheAnswer ScanAfterTheAnswer(const std::vector<LogLine> &log) {
  size_t lastTone = 0;
  for (size_t k = 0; k < log.size(); k++)
    if (log[k].event == "tone 1000") lastTone = k;
  AfterTheAnswer a;
  int64_t answeredAt = -1;
  for (size_t k = lastTone + 1; k < log.size(); k++) {
    const LogLine &l = log[k];
    if (!l.event.starts_with("out ") && !l.event.starts_with("in ")) continue;
    if (answeredAt < 0) answeredAt = l.us;
    if (l.event == "out 0x37a 0x08") a.conversions++;
    if (!l.event.starts_with("in 0x379")) continue;
    size_t times = l.event.find(" x");
    int64_t reads = times == std::string::npos ? 1 : std::atol(l.event.c_str() + times + 2);
    a.stoppedUs = l.us + reads - answeredAt;
  }
  return a;
}

// The saved ordinates, in the order of the points.
std::vector<double> SavedOrdinates(const std::string &path) {
  std::vector<double> y;
  for (const std::string &line : CrLfLines(ReadFileText(path)))
    y.push_back(std::strtod(line.c_str() + line.find_last_of(' '), nullptr));
  return y;
}

// Whether the pixel at (x, y) of the plot's viewport, which starts at (50, 50), is red.
bool RedAt(const std::vector<uint8_t> &screen, int x, int y) {
  return screen[size_t(y + 50) * 640 + x + 50] == 4;
}

TEST(DyingBoard, TheScanWarnsStopsOnBackspaceAndKeepsWhatWasMeasured) {
  struct Case {
    const char *fault;
    int subscans;
    int points; // saved: the points measured, to which "Up menu" cut the range
  } cases[] = {
      {"stuck-busy", 16, kFaultPoint - 1},
      {"no-answer", 16, kFaultPoint - 1},
      // Random bytes fail a conversion at once, so two warnings come only a sub-scan delay
      // apart; one sub-scan per point leaves the next point's settling for the key, and the
      // warned point is complete, with a reading of 0.
      {"random-bits", 1, kFaultPoint},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fault);
    WorkingDir dir("dying-board");
    const std::string snaps = FreshDir("snaps");
    MachineOptions opt = WithSettings(SettingsText({{24, std::to_string(c.subscans)}}));
    opt.simConversionUs = 5;
    opt.simFault = c.fault;
    opt.simFaultFrom = long(kFaultPoint - 1) * c.subscans + 1;
    opt.maxSeconds = kGuardSeconds;
    opt.snapDir = snaps;
    ASSERT_EQ(RunProgram(kKeys, opt), 0);
    ASSERT_EQ(st.NumberPerPoint, c.subscans);
    const std::vector<LogLine> log = LogSince(0);
    EXPECT_LT(log.back().us, kGuardSeconds * 1e6 / 2);

    // The out-of-range warning came once, in its place, and its answer let the scan go on.
    EXPECT_EQ(RedWindows(log), 1);
    std::vector<uint8_t> screen;
    int w = 0, h = 0;
    ASSERT_TRUE(ReadPng(snaps + "/warning.png", screen, w, h));
    ASSERT_EQ(w, 640);
    // Red inside the warning's corners, its frame not.
    EXPECT_TRUE(RedAt(screen, 101, 151) && RedAt(screen, 449, 279) && !RedAt(screen, 100, 150));
    // Backspace ended the scan within the conversion under way and a point's settling.
    AfterTheAnswer after = ScanAfterTheAnswer(log);
    EXPECT_EQ(after.conversions, 1);
    EXPECT_LE(after.stoppedUs, ConversionTimeoutUs + 200'000);
    EXPECT_EQ(SimBoardConversions(), opt.simFaultFrom + 1);

    // The points before the fault are saved as the sound board measured them, less the
    // lowest of them (the save's zero level); a warned point that is complete read 0.
    std::vector<double> y = SavedOrdinates("DYING.dat");
    ASSERT_EQ(int(y.size()), c.points);
    std::vector<double> want;
    for (int p = 1; p <= c.points; p++)
      want.push_back(p < kFaultPoint ? SimBoardCode(DACCode(p)) / 1024.0 : 0);
    const double zero = *std::min_element(want.begin(), want.end());
    for (int p = 1; p <= c.points; p++)
      ASSERT_NEAR(y[p - 1], want[p - 1] - zero, 5.01e-7) << "point " << p;
  }
}

// Random bytes at 16 sub-scans leave no moment outside a warning: a Backspace that answers the
// warning stops the scan there, and the warned point keeps nothing of it.
TEST(DyingBoard, BackspaceAnsweringTheWarningStopsTheScan) {
  MachineOptions opt = WithSettings(SettingsText({}));
  opt.simConversionUs = 5;
  opt.simFault = "random-bits";
  opt.simFaultFrom = long(kFaultPoint - 1) * 16 + 1;
  opt.maxSeconds = kGuardSeconds;
  // The settings: Yes; the board: Yes; "Curve", Start; the first warning answered with Backspace.
  EXPECT_EQ(RunProgram("Enter Enter Right Right Right Enter Enter wait 1000000 Bksp", opt), 3);
  ASSERT_EQ(st.NumberPerPoint, 16);
  const std::vector<LogLine> log = LogSince(0);
  EXPECT_EQ(RedWindows(log), 1);
  EXPECT_EQ(ScanAfterTheAnswer(log).conversions, 0);
  EXPECT_EQ(st.ScanNumber, 1);
  EXPECT_EQ(st.c[kFaultPoint].i, 0);
  EXPECT_NEAR((*st.Ar)[kFaultPoint - 1], SimBoardCode(DACCode(kFaultPoint - 1)) / 1024.0, 1e-9);
}

// A Backspace at the first point abandons it, and Continue measures it: after the scans every
// point holds every scan's reading.
TEST(DyingBoard, ContinueMeasuresThePointBackspaceAbandoned) {
  MachineOptions opt;
  opt.simConversionUs = 5;
  EXPECT_EQ(RunProgram("Enter Right Right Right Enter Enter Bksp Enter Right Right Enter "
                       "wait 100000000 Right",
                       opt),
            3);
  EXPECT_EQ(st.ScanNumber, 20);
  for (int p : {1, 2, 196, 376})
    EXPECT_NEAR((*st.Ar)[p], 20 * SimBoardCode(DACCode(p)) / 1024.0, 1e-9) << "point " << p;
}

class DyingBoardReading : public testing::Test {
protected:
  void TearDown() override { StopMachine(); }
  void Start(const char *fault, const std::string &keys) {
    MachineOptions opt;
    opt.simFault = fault;
    StartMachine(keys, opt);
    st.beginplot = 1;
    WriteDAC(195);
  }
};

// Random status bytes never make a reading beyond the converter's 12 bits: a byte the board
// never gives fails the conversion.
TEST_F(DyingBoardReading, RandomStatusBytesGiveNoReadingBeyondTwelveBits) {
  Start("random-bits", "");
  int failed = 0;
  for (int k = 0; k < 4000; k++) {
    bool abandoned = true;
    int reading = ReadADC(2, abandoned);
    ASSERT_FALSE(abandoned);
    ASSERT_GE(reading, 0) << "conversion " << k;
    ASSERT_LE(reading, 4095) << "conversion " << k;
    failed += reading == 0;
  }
  EXPECT_GT(failed, 3900);
}

// When a conversion fails, a waiting Backspace abandons the point wherever it lies, and stays
// for the run; another key, or a Backspace during a sound conversion, does not.
TEST_F(DyingBoardReading, AFailedConversionGivesWayToBackspace) {
  struct Case {
    const char *fault, *key;
    bool abandoned;
  } cases[] = {{"stuck-busy", "Bksp", true},
               {"no-answer", "Bksp", true},
               {"random-bits", "Bksp", true},
               {"stuck-busy", "Esc", false},
               {"", "Bksp", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.fault << "' " << c.key);
    Start(c.fault, c.key);
    ASSERT_TRUE(KeyPressed());
    bool abandoned = !c.abandoned;
    int reading = ReadADC(2, abandoned);
    EXPECT_EQ(abandoned, c.abandoned);
    EXPECT_EQ(reading, *c.fault ? 0 : SimBoardCode(195));
    EXPECT_TRUE(KeyPressed()) << "the key stays";
  }
}

} // namespace
