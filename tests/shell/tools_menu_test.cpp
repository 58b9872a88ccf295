// The Tools menu on key scripts: every item back to the main menu, the silent ones, the
// oscilloscope's scans, the indicator view's tick step, the mass-spectrum mode with and
// without its settings file, and the reference-point mode's accumulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/files/files.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "platform/machine/sim_board.h"
#include "settings/tips.h"
#include "shell/tools_menu.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"
#include "support/window_look.h"

namespace {

namespace fs = std::filesystem;

// Tools item k: k - 1 steps down from the first item, then Enter.
std::string Item(int k) {
  return Downs(k - 1) + "Enter ";
}

// With the simulated board in use, leaving the new-measurement dialog asks nothing.
void StartTools(const std::string &keys, MachineOptions opt = {}) {
  StartWithPoints(keys, opt);
  st.DevicePresent = true;
}

int RunTools(const std::string &keys, MachineOptions opt = {}) {
  StartTools(keys, opt);
  return RunUntilHalt(Tools);
}

// Where the screen left of the work area is white: the strokes of the strip's text, which
// the strip's random fill pattern (dark grey) leaves alone.
std::vector<bool> StripInk() {
  std::vector<bool> ink;
  for (int y = 0; y <= GetMaxY(); y++)
    for (int x = 0; x < 50; x++) ink.push_back(GetPixel(x, y) == 15);
  return ink;
}

const char *const OscilloBanner = "        O S C I L L O G R A P H";

// A settings directory whose tip file has one line, so that a tip is always drawn.
MachineOptions WithTipFile() {
  MachineOptions opt;
  opt.settingsDir = FreshDir("settings");
  WriteFileText(opt.settingsDir + "/tipofday.ini", "Press F1\r\n");
  return opt;
}

// A mass.ini that asks for that many scans (a setting the new-measurement dialog keeps).
std::string MassIni(int scans) {
  return SettingsText({{29, std::to_string(scans)}});
}

// An empty ionvista.ini and a mass.ini in the settings directory.
MachineOptions WithBothSettings() {
  MachineOptions opt = WithSettings("");
  WriteFileText(opt.settingsDir + "/mass.ini", MassIni(7));
  return opt;
}

TEST(Tools, EmptyItemsReturnAndEscapeDoNothing) {
  for (const std::string &keys :
       {Item(6), Item(7), Item(8), std::string("Esc "), std::string("Up Enter ")}) {
    SCOPED_TRACE(keys);
    StartTools(keys);
    std::vector<uint8_t> before = Pixels();
    (*st.Ar)[7] = 3;
    EXPECT_EQ(RunUntilHalt(Tools), -1);
    EXPECT_TRUE(SameIn(Pixels(), before, 0, 0, GetMaxX(), GetMaxY()));
    EXPECT_TRUE(ToneLog().empty());
    EXPECT_EQ((*st.Ar)[7], 3);
    EXPECT_FALSE(st.OscilloBool || st.massspectra || st.intomass);
  }
}

TEST(Tools, MenuShowsTheEightItems) {
  ASSERT_EQ(RunTools(""), 3);
  const char *texts[] = {"Режим ОСЦИЛЛОГРАФА      ",
                         "Индикаторы & Массы",
                         "Операции с данными",
                         "Сканировать масс-спектр",
                         "Преобразовать ИМЧ->Массы",
                         "",
                         "",
                         "Возврат"};
  for (int k = 1; k <= 8; k++) {
    EXPECT_EQ(st.s[k], cp866(texts[k - 1])) << k;
    EXPECT_EQ(st.x1[2][k], 400) << k;
    EXPECT_EQ(st.y1[2][k], 40 + 12 * (k - 1)) << k;
  }
  EXPECT_EQ(st.x2[2][1], 400 + 8 * 24); // the first text's 24 characters set the width
  EXPECT_EQ(GetPixel(500, 100), 1);
}

// Through the whole program: TOOLS, an item run to its end, then QUIT from the bar that the
// main menu draws again (its highlight where the item's last question left it).
TEST(Tools, EveryItemEndsBackInTheMainMenu) {
  const std::string toTools = "Enter Right Right Right Right Enter ";
  struct Case {
    const char *what;
    std::string keys;
  } cases[] = {
      {"oscilloscope", Item(1) + "Esc Left Enter Right Enter"},
      {"indicator", Item(2) + "Esc Space Enter Right Enter"},
      {"worksheet", Item(3) + "Esc Right Enter"},
      {"mass spectra, Yes", Item(4) + "Enter Esc Left Enter Enter Left Enter"},
      {"mass spectra, No", Item(4) + "Enter Esc Left Enter Right Enter Left Left Enter"},
      {"reference points", Item(5) + "Space Enter Right Enter"},
      {"return", Item(8) + "Right Enter"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    WorkingDir dir("tools");
    EXPECT_EQ(RunProgram(toTools + c.keys), 0) << c.keys;
    EXPECT_FALSE(st.OscilloBool || st.intomass);
  }
}

TEST(Tools, OscilloscopeScansReplaceTheCurveAndTheTipComesBack) {
  // Up to the new-measurement dialog: the mode is on and its banner stands in the strip.
  ASSERT_EQ(RunTools(Item(1), WithTipFile()), 3);
  EXPECT_TRUE(st.OscilloBool);
  EXPECT_EQ(st.s[0], cp866("        ОСЦИЛЛОГРАФ          "));
  const std::vector<bool> shown = StripInk();
  StartMachine("");
  Tips(2, OscilloBanner);
  const std::vector<bool> banner = StripInk();
  EXPECT_TRUE(shown == banner) << "the banner in the strip";

  // Three scans to the end, the cursor view, "Up menu".
  StartTools(Item(1) + "Esc Enter wait 100000000 Space Enter Left Enter", WithTipFile());
  st.Requirement = 3;
  st.endplot = st.i__ = 40;
  ASSERT_EQ(RunUntilHalt(Tools), -1);
  EXPECT_EQ(st.ScanNumber, 3);
  EXPECT_FALSE(st.OscilloBool);
  // Each reading replaces the last: both columns hold one scan's value, not three.
  for (int p = 1; p <= 40; p += 13) {
    const double reading = SimBoardCode(4095 - (p - 1)) / 1024.0;
    EXPECT_NEAR((*st.Ar)[p], reading, 1e-9) << "point " << p;
    EXPECT_NEAR(st.c[p].y, reading, 1e-9) << "point " << p;
  }
  const std::vector<bool> tip = StripInk();
  EXPECT_NE(std::count(tip.begin(), tip.end(), true), 0) << "a tip in the strip";
  EXPECT_FALSE(tip == banner) << "the tip in place of the banner";
}

TEST(Tools, IndicatorViewTicksEvery50AndTheStepComesBack) {
  StartTools(Item(2) + "Esc");
  st.step__ = 0.25;
  st.AcVolt = 7;
  ASSERT_EQ(RunUntilHalt(Tools), 3); // the view waits for its first key
  EXPECT_EQ(st.step__, 50);

  StartTools(Item(2) + "Esc Space Enter");
  st.step__ = 0.25;
  st.AcVolt = 7;
  st.beginplot = 30;
  ASSERT_EQ(RunUntilHalt(Tools), -1);
  EXPECT_EQ(st.step__, 0.25);
  EXPECT_EQ(st.AcVolt, 0);
  EXPECT_EQ(st.beginplot, 1);
  // The file choice was cancelled: the view showed the cleared curve.
  for (int k = 1; k <= n__; k++) {
    ASSERT_EQ(st.c[k].y, 0) << k;
    ASSERT_EQ(st.c[k].x, k) << k;
  }
}

TEST(Tools, WorksheetOperationRunsAndHandsBack) {
  // "Сложить колонки: Y=Y+M", Yes, then the curve view of the result.
  StartTools(Item(3) + Downs(8) + "Enter Enter Space Enter");
  for (int k = 1; k <= n__; k++) {
    st.c[k].y = k;
    (*st.Ar)[k] = 0.5;
  }
  ASSERT_EQ(RunUntilHalt(Tools), -1);
  for (int k = st.beginplot; k <= st.endplot; k += 25) EXPECT_EQ(st.c[k].y, k + 0.5) << k;
}

// Where mass.ini stands decides where the settings come from; without one an empty file is
// made in the working directory and a red window says so.
TEST(Tools, MassSpectraTakeTheirSettingsFromMassIni) {
  enum Where { SettingsDir, WorkDir, Nowhere };
  for (Where where : {SettingsDir, WorkDir, Nowhere}) {
    SCOPED_TRACE(where);
    WorkingDir dir("mass");
    MachineOptions opt;
    opt.settingsDir = FreshDir("settings");
    const std::string ini = MassIni(7);
    if (where == SettingsDir) WriteFileText(opt.settingsDir + "/mass.ini", ini);
    if (where == WorkDir) WriteFileText("mass.ini", ini);
    StartTools(Item(4), opt);
    const int scans = st.Requirement;
    ASSERT_NE(scans, 7);
    ASSERT_EQ(RunUntilHalt(Tools), 3);
    EXPECT_TRUE(st.massspectra);
    if (where == Nowhere) {
      EXPECT_EQ(st.Requirement, scans);
      ASSERT_TRUE(fs::exists("mass.ini"));
      EXPECT_EQ(fs::file_size("mass.ini"), 0u);
      EXPECT_EQ(DirEntries(opt.settingsDir), std::set<std::string>{});
      EXPECT_TRUE(ShowsWindow(Window(
          100, 150, 400, 300, 4, GetColor(), true,
          {{30, "File MASS.INI doesn't exist !!!"}, {60, "Enter new options"}, {90, "O'K"}})));
      EXPECT_EQ(RelativeToneLog(),
                BeepSequence({{200, 100}, {400, 100}, {600, 100}, {800, 100}, {1000, 100}}));
    } else {
      EXPECT_EQ(st.Requirement, 7);
      EXPECT_TRUE(ToneLog().empty());
      EXPECT_EQ(st.s[0], cp866("        МАСС-СПЕКТР          ")); // the dialog is open
      EXPECT_EQ(ReadFileText(where == SettingsDir ? opt.settingsDir + "/mass.ini" : "mass.ini"),
                ini);
    }
  }
}

// Something that stands under the name but cannot be read is not replaced by an empty file.
TEST(Tools, MassIniThatCannotBeOpenedIsNotOverwritten) {
  WorkingDir dir("mass");
  fs::create_directory("mass.ini");
  StartTools(Item(4) + "Enter");
  ASSERT_EQ(RunUntilHalt(Tools), 3);
  EXPECT_TRUE(fs::is_directory("mass.ini"));
  EXPECT_TRUE(ShowsWindow(Window(100, 150, 400, 300, 4, GetColor(), true,
                                 {{30, cp866("Файл MASS.INI не создан!")},
                                  {60, cp866("Ошибка ввода/вывода 5")},
                                  {90, "O'K"}})));
}

// The question at the end: only Yes hands the settings back to ionvista.ini.
TEST(Tools, MassSpectraEndWithTheQuestion) {
  struct Case {
    const char *answer;
    bool massspectra;
  } cases[] = {{"Enter", false}, {"Right Enter", true}, {"Right Right Enter", true}};
  const std::string toQuestion = Item(4) + "Esc Left Enter ";
  ASSERT_EQ(RunTools(toQuestion, WithBothSettings()), 3);
  EXPECT_TRUE(ShowsWindow(Window(150, 150, 450, 300, 4, GetColor(), true,
                                 {{20, cp866("Выход из режима \"Масс-спектр\"")},
                                  {40, cp866("Принять файл IONVISTA.INI ?")}}),
                          150, 150, 450, 200));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    MachineOptions opt = WithBothSettings();
    ASSERT_EQ(RunTools(toQuestion + c.answer, opt), -1);
    EXPECT_EQ(st.massspectra, c.massspectra);
    // The dialog stored the mode's settings in mass.ini; ionvista.ini stayed as it was.
    EXPECT_EQ(CrLfLines(ReadFileText(opt.settingsDir + "/mass.ini")).size(), 38u);
    EXPECT_EQ(ReadFileText(SettingsPath(opt)), "");
  }
}

TEST(Tools, ReferencePointModeClearsTheAccumulatorForTheView) {
  StartTools(Item(5));
  ASSERT_EQ(RunUntilHalt(Tools), 3); // the view waits for its first key
  EXPECT_TRUE(st.intomass);

  StartTools(Item(5) + "Space Enter");
  for (int k = 1; k <= n__; k++) (*st.Ar)[k] = st.c[k].y = k % 17 + 1;
  ASSERT_EQ(RunUntilHalt(Tools), -1);
  EXPECT_FALSE(st.intomass);
  for (int k = 1; k <= n__; k++) {
    ASSERT_EQ((*st.Ar)[k], 0) << k;
    ASSERT_EQ(st.c[k].y, k % 17 + 1) << k; // the shown ordinates stay
  }
}

} // namespace
