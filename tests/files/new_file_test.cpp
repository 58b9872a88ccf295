// The new-measurement dialog on key scripts: the abscissae rebuilt from the DAC step, the
// range found between the energies, the count of points, the name of the automatic save,
// the scan mode and what leaving the dialog does.
#include "files/new_file.h"

#include <cfloat>
#include <functional>
#include <gtest/gtest.h>

#include "cey/device_port.h"
#include "cey/scan_options.h"
#include "cey/scan_panel.h"
#include "platform/machine/runtime.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

class NewMeasurement : public ::testing::Test {
protected:
  void TearDown() override { StopMachine(); }

  // Start-up's points and defaults, the settings file declined and the board present; then
  // before and NewFile on script.
  int Run(const std::string &script, const std::function<void()> &before) {
    StartWithPoints(script);
    st.kkk = 'n';
    st.DevicePresent = true;
    return RunUntilHalt([&] {
      before();
      NewFile({Options, InitDevice});
    });
  }
  int Run(const std::string &script) {
    return Run(script, [] {});
  }
};

// The highlight starts on item 2: item k lies k - 2 Downs below it, item 1 one Up.
std::string Item(int k) {
  return (k == 1 ? std::string("Up ") : Downs(k - 2)) + "Enter ";
}

// Abscissae that no rebuild gives, to tell the points kept from the points rebuilt.
void MarkAbscissae() {
  for (int k = 1; k <= n__; k++) st.c[k].x = -7;
}

// What Beep (1000, d) leaves in the tone log; nothing for d = 0.
std::vector<ToneEvent> Refusal(int d) {
  return d == 0 ? std::vector<ToneEvent>{} : BeepSequence({{500, 2 * d}});
}

} // namespace

// On entry the points are rebuilt from the step the program holds.
TEST_F(NewMeasurement, AbscissaeAreRebuiltForTheDacPoints) {
  struct Case {
    int step, points;
  } cases[] = {{1, 4096}, {4, 1024}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.step);
    ASSERT_EQ(Run("Esc",
                  [&] {
                    MarkAbscissae();
                    st.voltstep__ = c.step * 0.004;
                  }),
              -1);
    EXPECT_EQ(st.DACstep, c.step);
    for (int k = 1; k <= c.points; k++)
      ASSERT_FLOAT_EQ(st.c[k].x, static_cast<float>((k - 1) * c.step * 0.004)) << "point " << k;
    for (int k = c.points + 1; k <= n__; k++) ASSERT_EQ(st.c[k].x, -7) << "point " << k;
  }
}

// A step typed in the dialog: the points up to its last DAC point are rebuilt, those above
// keep the abscissae of the rebuild on entry (DAC step 1).
TEST_F(NewMeasurement, TypedDacStepRebuildsItsPoints) {
  struct Case {
    std::string step;
    double volts;
    int dacStep, points;
  } cases[] = {{"4", 0.016, 4, 1024}, {"2.5", 0.01, 2, 2048}}; // 2.5 rounds to the even 2
  for (const Case &c : cases) {
    SCOPED_TRACE("DAC step " + c.step);
    ASSERT_EQ(Run(Item(2) + "\"" + c.step + "\" Enter Esc"), -1);
    EXPECT_DOUBLE_EQ(st.voltstep__, c.volts);
    EXPECT_EQ(st.DACstep, c.dacStep);
    for (int k = 1; k <= c.points; k++)
      ASSERT_FLOAT_EQ(st.c[k].x, static_cast<float>((k - 1) * c.volts)) << "point " << k;
    for (int k = c.points + 1; k <= n__; k++)
      ASSERT_FLOAT_EQ(st.c[k].x, static_cast<float>((k - 1) * 0.004)) << "point " << k;
    EXPECT_EQ(Tones(), std::vector<std::string>{});
  }
}

// A step that is no whole number of converter counts within the converter would leave the
// number of points undefined (a step of 0.3 rounds to none at all).
TEST_F(NewMeasurement, DacStepOutsideTheConverterIsRefused) {
  for (const char *step : {"0", "-2", "0.3", "0.5", "5000"}) {
    SCOPED_TRACE(step);
    ASSERT_EQ(Run(Item(2) + "\"" + step + "\" Enter Esc"), -1);
    EXPECT_EQ(st.DACstep, 1);
    EXPECT_DOUBLE_EQ(st.voltstep__, 0.004);
    EXPECT_EQ(RelativeToneLog(), Refusal(50));
  }
}

// A step that came from elsewhere (a loaded file, the settings) is taken in whole counts
// within the converter before the points are counted.
TEST_F(NewMeasurement, DacStepFromElsewhereIsKeptWithinTheConverter) {
  struct Case {
    double volts;
    int step;
  } cases[] = {{0, 1}, {-0.004, 1}, {0.001, 1}, {0.01, 2}, {1e300, n__}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.volts);
    ASSERT_EQ(Run("Esc", [&] { st.voltstep__ = c.volts; }), -1);
    EXPECT_EQ(st.DACstep, c.step);
    EXPECT_GE(st.endplot, st.beginplot);
    EXPECT_LE(st.endplot, n__ / c.step);
  }
}

// A gain from the settings file may carry the abscissae beyond what a point holds.
TEST_F(NewMeasurement, AbscissaeBeyondTheSingleRangeAreHeldAtItsEnd) {
  ASSERT_EQ(Run("Esc", [] { st.Amplify = 1e300; }), -1);
  EXPECT_EQ(st.c[1].x, 0);
  for (int k = 2; k <= n__; k++) ASSERT_EQ(st.c[k].x, FLT_MAX) << "point " << k;
}

TEST_F(NewMeasurement, StartEnergyFindsTheFirstPointOfTheRange) {
  struct Case {
    std::string keys;
    int begin;
    int beep; // the Beep's d, 0 for none
  } cases[] = {
      {Item(3) + R"("0.2" Enter)", 1 + 50, 0},
      {Item(3) + R"("-1" Enter)", 1, 50}, // below the first point: pulled up to it
      {Item(3) + R"("100" Enter)", n__, 0},
      {Item(2) + R"("4" Enter Enter "100" Enter)", n__ / 4, 0}, // stops at the last DAC point
      // A calibration of 0.1 V, then a rebuild: the start is the first point's own energy.
      {Item(7) + R"("0.1" Enter Up Up Up Up Up Up Enter "1" Enter)", 1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(Run(c.keys + " Esc"), -1);
    EXPECT_EQ(st.beginplot, c.begin);
    EXPECT_EQ(RelativeToneLog(), Refusal(c.beep));
  }
}

TEST_F(NewMeasurement, EndEnergyMustLieAboveTheStart) {
  struct Case {
    std::string keys;
    int end;
    int beep; // the Beep's d, 0 for none
  } cases[] = {
      {Item(4) + R"("1" Enter)", 1 + 250, 0},
      {Item(4) + R"("0" Enter)", 376, 30},
      {Item(4) + R"("-1" Enter)", 376, 30},
      {Item(3) + R"("0.5" Enter Enter "0.5" Enter)", 376, 30},
      {Item(2) + R"("4" Enter Down Enter "100" Enter)", n__ / 4, 0}, // beyond the last DAC point
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(Run(c.keys + " Esc"), -1);
    EXPECT_EQ(st.endplot, c.end);
    EXPECT_EQ(RelativeToneLog(), Refusal(c.beep));
  }
}

// The count is measured from the start of the range and capped at the last DAC point.
TEST_F(NewMeasurement, NumberOfPointsMovesTheEnd) {
  struct Case {
    std::string keys;
    int begin, end;
    int beep; // the Beep's d, 0 for none
  } cases[] = {
      {Item(6) + R"("10" Enter)", 1, 10, 0},
      {Item(6) + R"("1" Enter)", 1, 1, 0},
      {Item(3) + R"("1" Enter Down Down Enter "10" Enter)", 251, 260, 0},
      {Item(6) + R"("5000" Enter)", 1, n__, 0},
      {Item(2) + R"("4" Enter Down Down Down Enter "5000" Enter)", 1, n__ / 4, 0},
      {Item(6) + R"("0" Enter)", 1, 376, 50},
      {Item(6) + R"("-5" Enter)", 1, 376, 50},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(Run(c.keys + " Esc"), -1);
    EXPECT_EQ(st.beginplot, c.begin);
    EXPECT_EQ(st.endplot, c.end);
    EXPECT_EQ(st.s[6], cp866("Число точек     ") + FormatInt(c.end - c.begin + 1, 5));
    EXPECT_EQ(RelativeToneLog(), Refusal(c.beep));
  }
}

TEST_F(NewMeasurement, TypedNameBecomesTheFileName) {
  struct Case {
    const char *keys;
    bool exists;
    const char *name;
  } cases[] = {
      {R"(Del "SCAN" Enter)", false, "SCAN.dat"},
      {R"(Del "SCAN" Enter Enter)", true, "SCAN.dat"}, // Yes: overwrite
      {R"(Del "SCAN" Enter Right Enter)", true, ""},
      {R"(Del "SCAN" Enter Left Enter)", true, ""}, // Cancel
      {R"(Del Enter)", false, ""},
      {R"(Bksp Bksp "X" Enter)", false, "NoNaX.dat"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    WorkingDir dir("new-name");
    if (c.exists) WriteFileText("SCAN.dat", "0 1\r\n1 2\r\n");
    ASSERT_EQ(Run(Item(1) + c.keys + " Esc"), -1);
    EXPECT_EQ(st.filename__, c.name);
    if (st.filename__.empty()) {
      EXPECT_EQ(st.s[1], cp866("Имя файла  No name           "));
    }
    if (c.exists) {
      EXPECT_EQ(ReadFileText("SCAN.dat"), "0 1\r\n1 2\r\n") << "only a save writes";
    }
  }
}

TEST_F(NewMeasurement, ScanModeCyclesUnderItsEnglishName) {
  struct Case {
    const char *keys;
    int mode;
    const char *name;
  } cases[] = {
      {"Space", 22, "Alternate scans, from right"},
      {"Down Down", 33, "Only from left"},
      {"Up", 44, "Only from right"},
      {"Space Space Space Space", 11, "Alternate scans, from left"},
      {"Up Up Down", 44, "Only from right"},
      {"Space \"x\"", 22, "Alternate scans, from right"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.keys);
    // The script ends while the mode is being chosen.
    ASSERT_EQ(Run(Item(10) + c.keys), 3);
    EXPECT_EQ(st.ReverseSwitch, c.mode);
    EXPECT_EQ(st.s[10], c.name);
    int x1 = st.x1[2][10], y1 = st.y1[2][10], x2 = st.x2[2][10], y2 = st.y2[2][10];
    EXPECT_EQ(CountColour(x1, y1, x2, y1, 14), x2 - x1 + 1) << "yellow frame";
    EXPECT_EQ(CountColour(x1, y1, x1, y2, 14), y2 - y1 + 1) << "yellow frame";
    EXPECT_GT(CountColour(x1 + 1, y1 + 1, x2 - 1, y2 - 1, 14), 0) << "the name is written";
  }
  ASSERT_EQ(Run(Item(10) + "Space Enter Esc"), -1);
  EXPECT_EQ(st.ReverseSwitch, 22);
  EXPECT_EQ(st.s[10], cp866("Переменные сканы, справа   "));
}

TEST_F(NewMeasurement, TitleFollowsTheMode) {
  struct Case {
    bool oscillo, mass;
    const char *title;
  } cases[] = {{false, false, "          НОВЫЙ ФАЙЛ         "},
               {true, false, "        ОСЦИЛЛОГРАФ          "},
               {true, true, "        МАСС-СПЕКТР          "}};
  for (const Case &c : cases) {
    ASSERT_EQ(Run("Esc",
                  [&] {
                    st.OscilloBool = c.oscillo;
                    st.massspectra = c.mass;
                  }),
              -1);
    EXPECT_EQ(st.s[0], cp866(c.title)) << c.oscillo << c.mass;
  }
}

// Leaving: the range for the acquisition, the board asked for again when it was absent, the
// settings stored and the DAC set to its first code.
TEST_F(NewMeasurement, LeavingProbesTheBoardStoresTheSettingsAndWakesTheConverter) {
  ASSERT_EQ(RunWithOldSettings(Item(6) + R"("10" Enter Esc Enter)",
                               [] {
                                 st.DevicePresent = false;
                                 NewFile({Options, InitDevice});
                               }),
            -1);
  EXPECT_TRUE(st.DevicePresent);
  EXPECT_EQ(st.i_, 1);
  EXPECT_EQ(st.i__, 10);
  std::vector<std::string> lines = SettingsLines();
  ASSERT_EQ(lines.size(), 38u);
  EXPECT_EQ(lines[22], FormatSci(st.c[1].x) + " " + FormatSci(st.c[10].x));
  std::vector<std::string> outs;
  for (const LogLine &l : LogSince(0))
    if (l.event.rfind("out ", 0) == 0) outs.push_back(l.event);
  ASSERT_GE(outs.size(), 5u);
  std::vector<std::string> last(outs.end() - 5, outs.end());
  EXPECT_EQ(last, (std::vector<std::string>{"out 0x378 0xff", "out 0x37a 0x02", "out 0x37a 0x01",
                                            "out 0x378 0xff", "out 0x37a 0x00"}));
}

// The name typed in the dialog is the file of the automatic save: written after every
// AutoSave scans, and once more when the measurement reaches its required scans, whatever
// the interval; Backspace before the end keeps the last automatic save.
TEST_F(NewMeasurement, NamedMeasurementIsSavedAfterEveryAutoSaveScansAndAtItsEnd) {
  struct Case {
    int autoSave, required;
    const char *stop; // keys that end the run early, or none
    const char *header;
  } cases[] = {
      {2, 3, "", "< Number of scans   3 "},
      {100, 20, "", "< Number of scans  20 "}, // the defaults: only the end saves it
      {2, 4, "after 400000 Bksp ", "< Number of scans   2 "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.autoSave << " " << c.required << " " << c.stop);
    WorkingDir dir("new-autosave");
    MachineOptions opt;
    opt.simConversionUs = 5;
    // The panel's New, the name, then Start, Yes to the automatic save, the scans; the
    // cursor view back to the panel and "Up menu".
    std::string keys = "Down Enter " + Item(1) + R"(Del "SCAN" Enter Esc )" + "Enter Enter " +
                       c.stop + "wait 100000000 Right Enter Left Enter";
    StartWithPoints(keys, opt);
    st.kkk = 'n';
    st.DevicePresent = true;
    st.AutoSave = c.autoSave;
    st.Requirement = c.required;
    st.Comments = true;
    st.bool_[5] = true; // the header says how many scans the file holds
    ASSERT_EQ(RunUntilHalt([] { CeyProc(0); }), -1);
    EXPECT_EQ(st.filename__, "SCAN.dat");
    std::vector<std::string> lines = CrLfLines(ReadFileText("SCAN.dat"));
    ASSERT_EQ(lines.size(), 1u + 376u);
    EXPECT_EQ(lines[0], c.header);
  }
}
