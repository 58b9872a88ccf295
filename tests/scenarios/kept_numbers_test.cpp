// Measurements on the simulated board followed through the paths a physicist takes between
// them: the saves of the panel and of the File menu, Continue, Stop, the keys that meet a
// scan at its first point, the questions before scans are discarded. On the board every
// scan adds code / 1024 at a point, so the files and the accumulator tell how many scans
// each point holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/machine/sim_board.h"
#include "state/state.h"
#include "support/support.h"

namespace {

// Settings Yes and the board Yes.
const std::string kUp = "Enter Enter ";
// Main menu "Curve" (from FILE), then Start; the keys after it wait for the scans' end.
const std::string kCurveStart = "Right Right Right Enter Enter ";
// The cursor view after scans that no key ended: its first key wakes it, Enter to the panel.
const std::string kToPanel = "wait 1 \"1\" wait 1 Enter ";
// The panel's "Up menu" (Left wraps to item 7).
const std::string kUpMenu = "wait 1 Left wait 1 Enter ";

// What one scan adds at point p (Calc on: the codes count down from 4095).
double PerScan(int p) {
  return SimBoardCode(4095 - (p - 1)) / 1024.0;
}
constexpr int kLine = 196; // the board's line: 3.125 per scan
constexpr int kPoints = 376;

// One sub-scan per point, so that a conversion is a point; the required scans and the
// automatic save's interval as given.
MachineOptions Board(int required, int autoSave = 100, int mode = 11) {
  MachineOptions opt;
  opt.simConversionUs = 5;
  opt.maxSeconds = 1e6;
  return WithSettings(SettingsText({{21, std::to_string(autoSave)},
                                    {24, "1"},
                                    {29, std::to_string(required)},
                                    {31, std::to_string(mode)}}),
                      opt);
}

// The ordinates of a saved file, header lines left out.
std::vector<double> Ordinates(const std::string &path) {
  std::vector<double> y;
  for (const std::string &line : CrLfLines(ReadFileText(path)))
    if (line.rfind("< ", 0) != 0) y.push_back(std::atof(line.c_str() + line.find(' ')));
  return y;
}

// The save options with the zero level typed in the file's units and the other edits before
// it, then the picker's name line: NAME.dat.
std::string SaveOptions(const std::string &edits, const std::string &zero,
                        const std::string &name) {
  return edits + "wait 1 Down wait 1 Down wait 1 Down wait 1 Down wait 1 Enter wait 1 \"" + zero +
         "\" wait 1 Enter wait 1 Esc wait 1 Enter wait 1 Del wait 1 \"" + name + "\" wait 1 Enter ";
}
// FILE, "Save as..." from the main menu with FILE lit, and with "Curve" lit.
const std::string kSaveAs = "wait 1 Enter wait 1 Down wait 1 Down wait 1 Enter ";
const std::string kSaveAsFromCurve = "wait 1 Left wait 1 Left wait 1 Left " + kSaveAs;
// QUIT from the main menu with FILE lit (every button row lights its first item, which moves
// the main menu's highlight there too), and with "Curve" lit.
const std::string kQuit = "wait 1 Left wait 1 Enter ";
const std::string kQuitFromCurve = "wait 1 Right wait 1 Right wait 1 Enter ";
// The panel's Save with the measurement halted.
const std::string kPanelSave = "wait 1 Right wait 1 Right wait 1 Right wait 1 Right wait 1 Enter ";

// Each point's sum holds the scan count's scans of the board's readings.
::testing::AssertionResult HoldsTheScans(int scans) {
  if (st.ScanNumber != scans)
    return ::testing::AssertionFailure() << "the scan count is " << st.ScanNumber;
  for (int p = st.beginplot; p <= st.endplot; p++)
    if (std::fabs((*st.Ar)[p] - scans * PerScan(p)) > 1e-9)
      return ::testing::AssertionFailure()
             << "point " << p << " sums " << (*st.Ar)[p] << " for " << scans << " scans";
  return ::testing::AssertionSuccess();
}

// Two scans, then FILE, "Save as...": the file holds their mean, as the automatic save of
// the same data does, and the header says two scans.
TEST(KeptNumbers, SaveAsWritesTheMeanAsTheAutomaticSaveDoes) {
  WorkingDir dir("kept");
  // FILE, "New  file...", the name RUN, accept; Start, Yes to the automatic save.
  const std::string named =
      kUp + "Enter Down Enter Up Enter Del \"RUN\" Enter Up Up Enter Enter Enter ";
  ASSERT_EQ(RunProgram(named + kToPanel + kUpMenu + kSaveAs + SaveOptions("", "0", "AS") + kQuit,
                       Board(2, 1)),
            0);
  for (const char *file : {"RUN.dat", "AS.dat"}) {
    std::vector<double> y = Ordinates(file);
    ASSERT_EQ(y.size(), size_t(kPoints)) << file;
    EXPECT_NEAR(y[kLine - 1], 3.125, 5e-7) << file;
    EXPECT_NEAR(y[0], PerScan(1), 5e-7) << file;
  }
  EXPECT_EQ(st.ScanNumber, 2);
}

// A cancelled "Save as..." leaves the measurement as it was: Continue adds a third scan (Esc
// ends it, the count being passed) and the panel's Save writes the mean of the three.
TEST(KeptNumbers, ACancelledSaveAsChangesNothing) {
  WorkingDir dir("kept");
  const std::string keys = kUp + kCurveStart + kToPanel + kUpMenu + kSaveAsFromCurve +
                           "wait 1 Esc wait 1 Esc " + // the options as they are, Esc in the picker
                           "wait 1 Right wait 1 Right wait 1 Right wait 1 Enter " + // Curve
                           "wait 1 Right wait 1 Right wait 1 Enter " +              // Continue
                           "wait 1 \"n\" " + // no automatic save to the name the picker left
                           "wait 1 Enter " + kPanelSave + SaveOptions("", "0", "SV") + kUpMenu +
                           kQuit;
  // Esc a hundred points into the third scan (two conversions per point before it).
  ASSERT_EQ(RunProgramWithScanKeys(keys, {KeyAtConversion(2 * kPoints + 100, "Esc")}, Board(2)), 0);
  std::vector<double> y = Ordinates("SV.dat");
  ASSERT_EQ(y.size(), size_t(kPoints));
  EXPECT_NEAR(y[kLine - 1], 3.125, 5e-7);
  EXPECT_EQ(st.ScanNumber, 3);
}

// A zero level chosen in one save belongs to it: the next measurement's automatic saves
// write the plain mean.
TEST(KeptNumbers, AZeroLevelBelongsToItsSave) {
  WorkingDir dir("kept");
  const std::string keys =
      kUp + kCurveStart + kToPanel + kUpMenu + kSaveAsFromCurve + SaveOptions("", "-3", "Z") +
      // FILE, "New  file...", the name N2, accept; Start: Yes to discarding nothing is asked
      // (the scans are saved), Yes to the automatic save.
      "wait 1 Enter wait 1 Down wait 1 Enter wait 1 Up wait 1 Enter wait 1 Del wait 1 \"N2\" "
      "wait 1 Enter wait 1 Up wait 1 Up wait 1 Enter wait 1 Enter wait 1 Enter " +
      kToPanel + kUpMenu + kQuit;
  ASSERT_EQ(RunProgram(keys, Board(2, 1)), 0);
  std::vector<double> z = Ordinates("Z.dat"), n2 = Ordinates("N2.dat");
  ASSERT_EQ(z.size(), size_t(kPoints));
  ASSERT_EQ(n2.size(), size_t(kPoints));
  EXPECT_NEAR(z[kLine - 1], 3.125 + 3, 5e-7) << "the zero level of its own save";
  EXPECT_NEAR(n2[kLine - 1], 3.125, 5e-7);
  EXPECT_NEAR(n2[0], PerScan(1), 5e-7);
}

// Each save's options start from what the data holds: a scan count typed in one save does
// not divide the next.
TEST(KeptNumbers, EachSaveStartsFromWhatTheDataHolds) {
  WorkingDir dir("kept");
  const std::string keys =
      kUp + kCurveStart + kToPanel + kPanelSave +
      SaveOptions("wait 1 Down wait 1 Enter wait 1 \"3\" wait 1 Enter ", "0", "A") + kPanelSave +
      SaveOptions("wait 1 Enter wait 1 \"5\" wait 1 Enter ", "0", "B") + kUpMenu + kQuitFromCurve;
  ASSERT_EQ(RunProgram(keys, Board(2)), 0);
  std::vector<double> a = Ordinates("A.dat"), b = Ordinates("B.dat");
  ASSERT_EQ(a.size(), size_t(kPoints));
  ASSERT_EQ(b.size(), size_t(kPoints));
  EXPECT_NEAR(a[kLine - 1], 6.25 / 3, 5e-7) << "two scans over the three typed";
  EXPECT_NEAR(b[kLine - 1], 15.625, 5e-7) << "two scans at scale 5";
  EXPECT_NEAR(b[0], 5 * PerScan(1), 5e-7);
}

// A key that comes while point 1 is read (the first point of a forward run, the last of a
// backward one) costs no reading: the point holds every scan the count says.
TEST(KeptNumbers, AKeyAtTheFirstPointCostsNoReading) {
  struct Case {
    const char *what;
    int required, mode;
    long conversion;
    const char *key;
  } cases[] = {
      {"PgUp at point 1 in scan 1 of 2", 2, 11, 1, "PgUp"},
      {"PgDn at the last point of a backward scan 2 of 3", 3, 11, 2L * kPoints, "PgDn"},
      {"Esc at the first point of a forward run", 1, 11, 1, "Esc"},
      {"Esc at the last point of a backward run", 1, 44, kPoints, "Esc"},
      {"a letter at point 1", 2, 33, kPoints + 1, "\"z\""},
      {"Right at point 1", 2, 33, 1, "Right"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WorkingDir dir("kept");
    // The scans to their end; the cursor view (a waiting Esc wakes it) to the panel.
    const std::string keys = kUp + kCurveStart + "wait 1 \"1\" wait 1 Enter";
    EXPECT_EQ(RunProgramWithScanKeys(keys, {KeyAtConversion(c.conversion, c.key)},
                                     Board(c.required, 100, c.mode)),
              3);
    EXPECT_TRUE(HoldsTheScans(c.required));
  }
}

// Backspace while point 1 is read, then Stop: the scan that no point holds yet goes out of
// the count with its points.
TEST(KeptNumbers, StopTakesOutAScanThatNoPointHoldsYet) {
  struct Case {
    const char *what;
    int mode;
    long conversion; // the scan's first point (forward) or its last (backward)
  } cases[] = {
      {"forward runs", 33, kPoints + 1},
      {"alternating, backward", 11, 2L * kPoints},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WorkingDir dir("kept");
    // The cursor view (woken by the Backspace) to the panel, Stop, its cursor view.
    const std::string keys =
        kUp + kCurveStart + "wait 1 Enter wait 1 Right wait 1 Enter wait 1 \"1\"";
    EXPECT_EQ(RunProgramWithScanKeys(keys, {KeyAtConversion(c.conversion, "Bksp")},
                                     Board(5, 100, c.mode)),
              3);
    EXPECT_TRUE(HoldsTheScans(1));
  }
}

// The panel's question whether to press Stop first takes the letters as its buttons: y goes
// back to the panel, n saves the scans that are complete.
TEST(KeptNumbers, TheStopQuestionTakesTheLetters) {
  WorkingDir dir("kept");
  const std::string keys = kUp + kCurveStart + "wait 1 Enter " + // woken by Backspace
                           kPanelSave + "wait 1 \"y\" " +        // back to the panel
                           kPanelSave + "wait 1 \"n\" " + SaveOptions("", "0", "N") + kUpMenu +
                           kQuit;
  // Backspace in the middle of the third scan.
  ASSERT_EQ(RunProgramWithScanKeys(keys, {KeyAtConversion(2 * kPoints + 100, "Bksp")}, Board(5)),
            0);
  std::vector<double> y = Ordinates("N.dat");
  ASSERT_EQ(y.size(), size_t(kPoints));
  for (int p : {1, 150, kLine, kPoints})
    EXPECT_NEAR(y[p - 1], PerScan(p), 5e-7) << "point " << p << ": the two complete scans";
}

// After a file is opened the name in force ends in ".dat", so that the automatic save writes
// a file the picker lists.
TEST(KeptNumbers, TheAutomaticSaveAfterAnOpenedFileWritesADatFile) {
  WorkingDir dir("kept");
  WriteFileText("IN.dat", "0.000 1.0\r\n0.004 2.0\r\n0.008 3.0\r\n");
  // FILE, "Open file...", the first file, its curve view; "Curve", Start, Yes to the
  // automatic save, the scan; QUIT (the scan is saved).
  const std::string keys = kUp + "Enter Enter Enter wait 1 \"1\" wait 1 Enter " +
                           "wait 1 Right wait 1 Right wait 1 Right wait 1 Enter wait 1 Enter "
                           "wait 1 Enter " +
                           kToPanel + kUpMenu + kQuit;
  ASSERT_EQ(RunProgram(keys, Board(1, 1)), 0);
  EXPECT_EQ(DirEntries(dir.path()), (std::set<std::string>{"IN.dat", "NONAME01.dat"}));
  EXPECT_EQ(Ordinates("NONAME01.dat").size(), 3u);
}

// Start, "New  file..." and QUIT over scans that no file holds ask first; No goes back.
TEST(KeptNumbers, ScansNoFileHoldsAreAskedAbout) {
  const std::string measured = kUp + kCurveStart + kToPanel;
  struct Case {
    const char *what;
    std::string keys;
    int halt, scans, questions; // red windows after start-up
  } cases[] = {
      {"Start, No", measured + "wait 1 Enter wait 1 Right wait 1 Enter", 3, 2, 1},
      {"Start, Yes", measured + "wait 1 Enter wait 1 Enter " + kToPanel, 3, 2, 1},
      {"New  file..., No",
       measured + kUpMenu + "wait 1 Left wait 1 Left wait 1 Left wait 1 Enter wait 1 Down " +
           "wait 1 Enter wait 1 \"n\"",
       3, 2, 1},
      {"QUIT, No", measured + kUpMenu + kQuitFromCurve + "wait 1 Right wait 1 Enter", 3, 2, 1},
      {"QUIT, y", measured + kUpMenu + kQuitFromCurve + "wait 1 \"y\"", 0, 2, 1},
      {"QUIT after a save",
       measured + kUpMenu + kSaveAsFromCurve + SaveOptions("", "0", "S") + kQuit, 0, 2, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WorkingDir dir("kept");
    EXPECT_EQ(RunProgram(c.keys, Board(2)), c.halt);
    if (c.halt != 0) {
      EXPECT_TRUE(HoldsTheScans(c.scans));
    }
    // Each red window sounds five rising tones, the last at 1000 Hz.
    int questions = 0;
    for (size_t at = LogText().find("tone 1000\n"); at != std::string::npos;
         at = LogText().find("tone 1000\n", at + 1))
      questions++;
    EXPECT_EQ(questions, c.questions);
  }
}

} // namespace
