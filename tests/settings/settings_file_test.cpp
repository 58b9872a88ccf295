// The settings file: where it is found, how it is read, and what is written.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <variant>

#include "platform/files/file_faults.h"
#include "platform/machine/runtime.h"
#include "settings/settings_file.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"
#include "support/watchdog.h"
#include "support/window_look.h"

namespace {
// Start-up with a settings file: Yes to the settings question, No to the board question,
// then the demonstration notice, and the menu waits.
const std::string kYesThenMenu = "Enter Right Enter Enter ";

// Every value the settings file holds, by name.
using FieldRef = std::variant<bool *, char *, uint8_t *, int *, float *, double *>;
struct Field {
  const char *name;
  FieldRef (*of)(ProgramState &);
};
template <auto member> FieldRef Member(ProgramState &s) {
  return &(s.*member);
}
const Field kFields[] = {
    {"ShowY", Member<&ProgramState::ShowY>},
    {"grid.x", [](ProgramState &s) -> FieldRef { return &s.grid.x; }},
    {"grid.y", [](ProgramState &s) -> FieldRef { return &s.grid.y; }},
    {"velocity", Member<&ProgramState::velocity>},
    {"PrintWidth", Member<&ProgramState::PrintWidth>},
    {"PrintHeight", Member<&ProgramState::PrintHeight>},
    {"ACalc", Member<&ProgramState::ACalc>},
    {"BCalc", Member<&ProgramState::BCalc>},
    {"Calc", Member<&ProgramState::Calc>},
    {"FirstTimeCalc", Member<&ProgramState::FirstTimeCalc>},
    {"hint", Member<&ProgramState::hint>},
    {"Line_", Member<&ProgramState::Line_>},
    {"Radius", Member<&ProgramState::Radius>},
    {"BeginAngle", Member<&ProgramState::BeginAngle>},
    {"EndAngle", Member<&ProgramState::EndAngle>},
    {"ForCalc", Member<&ProgramState::ForCalc>},
    {"Calibr.x", [](ProgramState &s) -> FieldRef { return &s.Calibr.x; }},
    {"Calibr.i", [](ProgramState &s) -> FieldRef { return &s.Calibr.i; }},
    {"Equalize", Member<&ProgramState::Equalize>},
    {"Delay1", Member<&ProgramState::Delay1>},
    {"Delay2", Member<&ProgramState::Delay2>},
    {"Delay3", Member<&ProgramState::Delay3>},
    {"Alarm", Member<&ProgramState::Alarm>},
    {"TimerBool", Member<&ProgramState::TimerBool>},
    {"AddLine", Member<&ProgramState::AddLine>},
    {"Scale", Member<&ProgramState::Scale>},
    {"ScrSave", Member<&ProgramState::ScrSave>},
    {"AutoSave", Member<&ProgramState::AutoSave>},
    {"step__", Member<&ProgramState::step__>},
    {"NumberPerPoint", Member<&ProgramState::NumberPerPoint>},
    {"Forward_", Member<&ProgramState::Forward_>},
    {"Amplify", Member<&ProgramState::Amplify>},
    {"FirstDelay", Member<&ProgramState::FirstDelay>},
    {"ManualBool", Member<&ProgramState::ManualBool>},
    {"Requirement", Member<&ProgramState::Requirement>},
    {"Subscanwin", Member<&ProgramState::Subscanwin>},
    {"ReverseSwitch", Member<&ProgramState::ReverseSwitch>},
    {"voltstep__", Member<&ProgramState::voltstep__>},
    {"LeastSqrBool", Member<&ProgramState::LeastSqrBool>},
    {"dev", Member<&ProgramState::dev>},
    {"cycle", Member<&ProgramState::cycle>},
    {"NoiseInt", Member<&ProgramState::NoiseInt>},
    {"ETS", Member<&ProgramState::ETS>},
    {"YLevel", Member<&ProgramState::YLevel>},
    {"c[beginplot].x", [](ProgramState &s) -> FieldRef { return &s.c[s.beginplot].x; }},
    {"c[endplot].x", [](ProgramState &s) -> FieldRef { return &s.c[s.endplot].x; }},
};

double ValueOf(const Field &f, ProgramState &s) {
  return std::visit([](auto *v) { return static_cast<double>(*v); }, f.of(s));
}

template <typename... F> struct Overloaded : F... { using F::operator()...; };

// A fresh state whose plotted range has two ends of its own.
void FreshState() {
  st = ProgramState{};
  st.beginplot = 3;
  st.endplot = 300;
}

// Each number a value no other field has: integers count 1, 2, ... (within the sub-scan
// counts' range); reals carry all 15 digits of the file's form and alternate in sign. Of the
// switches only number onSwitch is on.
size_t SetDistinct(size_t onSwitch) {
  size_t switches = 0;
  int ints = 0, reals = 0;
  for (const Field &f : kFields) {
    std::visit(Overloaded{
                   [&](bool *v) { *v = switches++ == onSwitch; },
                   [&](char *v) { *v = 'q'; },
                   [&](uint8_t *v) { *v = static_cast<uint8_t>(++ints); },
                   [&](int *v) { *v = ++ints; },
                   [&](float *v) {
                     ++reals;
                     *v = (reals % 2 ? -1.0f : 1.0f) * (reals + 0.375f);
                   },
                   [&](double *v) {
                     ++reals;
                     *v = std::stod((reals % 2 ? "-" : "") + std::to_string(reals % 10) +
                                    ".23456789012345E" + std::to_string(4 * reals - 30));
                   },
               },
               f.of(st));
  }
  return switches;
}

// Runs in a fresh working directory, so that a settings file there is the test's own.
class SettingsFile : public ::testing::Test {
protected:
  WorkingDir work_{"work"};
};

TEST_F(SettingsFile, WrittenFileHoldsTheDefaultsInThirtyEightLines) {
  MachineOptions opt = WithSettings("");
  EXPECT_EQ(RunProgram(kYesThenMenu, opt), 3);
  IniFile(1);
  std::vector<std::string> lines = SettingsLines(opt);
  ASSERT_EQ(lines.size(), 38u);
  EXPECT_EQ(lines[0], "TRUE");
  EXPECT_EQ(lines[3], "50");
  EXPECT_EQ(lines[4], " 17  14");
  EXPECT_EQ(lines[5], " 0.00000000000000E+0000  0.00000000000000E+0000");
  EXPECT_EQ(lines[10], "0 0 360");
  EXPECT_EQ(lines[11], "y");
  EXPECT_EQ(lines[14], "120 10 10");
  EXPECT_EQ(lines[18], " 1.00000000000000E+0000");
  EXPECT_EQ(lines[22].substr(0, 23), " 0.00000000000000E+0000");
  EXPECT_EQ(lines[22].substr(24, 6), " 1.500");
  EXPECT_EQ(lines[30], "11");
  EXPECT_EQ(lines[31], " 4.00000000000000E-0003");
  EXPECT_EQ(lines[33], " 5.00000000000000E+0000");
  EXPECT_EQ(lines[37], " 0.00000000000000E+0000");
}

TEST_F(SettingsFile, WhatIsWrittenIsReadBack) {
  MachineOptions opt = WithSettings("");
  RunProgram(kYesThenMenu, opt);
  st.ShowY = false;
  st.Delay1 = -40;
  st.ACalc = -2.5e-7;
  st.ForCalc = 'x';
  st.PrintWidth = 60;
  st.velocity = 7;
  st.YLevel = 123.25;
  IniFile(1);
  ProgramState written = std::move(st);
  RunProgram(kYesThenMenu, opt);
  EXPECT_EQ(st.ShowY, written.ShowY);
  EXPECT_EQ(st.Delay1, -40);
  EXPECT_DOUBLE_EQ(st.ACalc, -2.5e-7);
  EXPECT_EQ(st.ForCalc, 'x');
  EXPECT_EQ(st.PrintWidth, 60);
  EXPECT_EQ(st.velocity, 7);
  EXPECT_DOUBLE_EQ(st.YLevel, 123.25);
}

// A line changed on one side only shows as a field read back wrong.
TEST_F(SettingsFile, EveryFieldIsReadBackFromItsOwnLine) {
  const std::string path = work_.path() + "/round.ini";
  size_t switches = 1;
  for (size_t on = 0; on < switches; on++) {
    FreshState();
    switches = SetDistinct(on);
    TextFile out;
    Assign(out, path);
    Rewrite(out);
    WriteSettings(out);
    Close(out);
    ProgramState written = std::move(st);
    FreshState();
    TextFile in;
    Assign(in, path);
    Reset(in);
    ReadSettings(in);
    Close(in);
    ASSERT_EQ(IOResult(), 0);
    for (const Field &f : kFields)
      EXPECT_EQ(ValueOf(f, st), ValueOf(f, written)) << f.name << ", switch " << on << " on";
  }
}

TEST_F(SettingsFile, SwitchesAreTrueOnlyForACapitalT) {
  struct Case {
    const char *word;
    bool value;
  } cases[] = {{"TRUE", true},  {"True", true}, {"T", true},
               {"true", false}, {"yes", false}, {"FALSE", false}};
  for (const Case &c : cases) {
    RunProgram(kYesThenMenu, WithSettings(std::string(c.word) + "\r\n"));
    EXPECT_EQ(st.ShowY, c.value) << c.word;
  }
}

TEST_F(SettingsFile, DamagedFileKeepsWhatItCannotRead) {
  // Line 4 holds a word, line 5 one good number, line 15 a fraction; the file ends at 15.
  std::string ini = "FALSE\r\nFALSE\r\nTRUE\r\nfifty\r\n 33 many\r\n\r\nFALSE\r\n\r\n\r\n\r\n"
                    "1 2\r\nx\r\n 2.5E+0000 7\r\nTRUE\r\n100 2.5 30\r\n";
  EXPECT_EQ(RunProgram(kYesThenMenu, WithSettings(ini)), 3);
  EXPECT_FALSE(st.ShowY);
  EXPECT_FALSE(st.grid.x);
  EXPECT_EQ(st.velocity, 50);
  EXPECT_EQ(st.PrintWidth, 33);
  EXPECT_EQ(st.PrintHeight, 14);
  EXPECT_FALSE(st.Calc);
  EXPECT_TRUE(st.FirstTimeCalc); // an empty line is not a switch
  EXPECT_EQ(st.Radius, 1);
  EXPECT_EQ(st.BeginAngle, 2);
  EXPECT_EQ(st.EndAngle, 360);
  EXPECT_EQ(st.ForCalc, 'x');
  EXPECT_FLOAT_EQ(st.Calibr.x, 2.5f);
  EXPECT_EQ(st.Calibr.i, 7);
  EXPECT_TRUE(st.Equalize);
  EXPECT_EQ(st.Delay1, 100);
  EXPECT_EQ(st.Delay2, 10);
  EXPECT_EQ(st.Delay3, 30);
  EXPECT_EQ(st.NumberPerPoint, 16); // past the end of the file
  EXPECT_EQ(st.ReverseSwitch, 11);
}

TEST_F(SettingsFile, TheSettingsDirectoryComesFirst) {
  MachineOptions opt = WithSettings("FALSE\r\n");
  WriteFileText(work_.path() + "/ionvista.ini", "TRUE\r\nFALSE\r\n");
  EXPECT_EQ(RunProgram(kYesThenMenu, opt), 3);
  EXPECT_FALSE(st.ShowY);
  EXPECT_TRUE(st.grid.x);
  IniFile(1);
  EXPECT_EQ(SettingsLines(opt).size(), 38u);
  EXPECT_EQ(ReadFileText(work_.path() + "/ionvista.ini"), "TRUE\r\nFALSE\r\n");
}

TEST_F(SettingsFile, TheWorkingDirectoryServesWhenTheSettingsDirectoryHasNone) {
  MachineOptions opt;
  opt.settingsDir = FreshDir("empty");
  WriteFileText(work_.path() + "/ionvista.ini", "FALSE\r\n");
  EXPECT_EQ(RunProgram(kYesThenMenu, opt), 3);
  EXPECT_FALSE(st.ShowY);
  IniFile(1);
  EXPECT_EQ(CrLfLines(ReadFileText(work_.path() + "/ionvista.ini")).size(), 38u);
}

TEST_F(SettingsFile, RefusedAtStartUpMeansNeverReadNorWritten) {
  for (const char *answer : {"Right Enter ", "Left Enter "}) {
    MachineOptions opt = WithSettings("FALSE\r\n");
    EXPECT_EQ(RunProgram(std::string(answer) + "Right Enter Enter", opt), 3) << answer;
    EXPECT_TRUE(st.ShowY) << answer;
    IniFile(1);
    EXPECT_EQ(ReadFileText(SettingsPath(opt)), "FALSE\r\n") << answer;
  }
}

TEST_F(SettingsFile, MassModeUsesMassIni) {
  MachineOptions opt = WithSettings("");
  WriteFileText(opt.settingsDir + "/mass.ini", "");
  RunProgram(kYesThenMenu, opt);
  st.massspectra = true;
  IniFile(1);
  EXPECT_EQ(CrLfLines(ReadFileText(opt.settingsDir + "/mass.ini")).size(), 38u);
  EXPECT_EQ(ReadFileText(SettingsPath(opt)), "");
}

// No settings file anywhere: storing makes one in the settings directory, quietly, and the
// next start offers it; reading stays quiet.
TEST_F(SettingsFile, NoFileAnywhereIsMadeInTheSettingsDirectoryWhenStored) {
  MachineOptions opt;
  opt.settingsDir = FreshDir("settings");
  // The board question (No), the notice, VIEW and its "Return", which stores the settings.
  EXPECT_EQ(RunProgram("Right Enter Enter Right Enter Enter", opt), 3);
  EXPECT_EQ(st.kkk, 0);
  EXPECT_EQ(SettingsLines(opt).size(), 38u);
  EXPECT_EQ(LogText().find("tone 500"), std::string::npos) << "a beep of a window or the error";
  EXPECT_EQ(DirEntries(opt.settingsDir), std::set<std::string>{"ionvista.ini"});
  EXPECT_TRUE(DirEntries(work_.path()).empty());
  const std::vector<uint8_t> screen = Pixels();
  const size_t tones = ToneLog().size();
  st.ShowY = false;
  EXPECT_EQ(RunUntilHalt([] { IniFile(1); }), -1);
  const std::vector<std::string> lines = SettingsLines(opt);
  ASSERT_EQ(lines.size(), 38u);
  EXPECT_EQ(lines[0], "FALSE");
  EXPECT_EQ(ToneLog().size(), tones);
  EXPECT_EQ(Pixels(), screen);

  EXPECT_EQ(RunProgram(kYesThenMenu, opt), 3);
  EXPECT_EQ(st.kkk, 'y');
  EXPECT_FALSE(st.ShowY);
}

TEST_F(SettingsFile, ReadingNoFileAnywhereSaysNothing) {
  EXPECT_EQ(RunProgram("Right Enter Enter"), 3);
  const std::vector<uint8_t> screen = Pixels();
  const size_t tones = ToneLog().size();
  EXPECT_EQ(RunUntilHalt([] { IniFile(0); }), -1);
  EXPECT_EQ(ToneLog().size(), tones);
  EXPECT_EQ(Pixels(), screen);
  EXPECT_TRUE(DirEntries(Started().settingsDir).empty());
}

// A settings file that cannot be made: one red window says why, the first time only, and
// nothing is left behind.
TEST_F(SettingsFile, ASettingsFileThatCannotBeMadeIsOneWindowPerRun) {
  struct Case {
    const char *name;
    bool missingDir, noAccess, fullDisk;
    int code;
    const char *why;
  } cases[] = {{"missing directory", true, false, false, 3, "Нет каталога настроек."},
               {"no access", false, true, false, 5, "Нет доступа на запись."},
               {"full disk", false, false, true, 101, "Диск заполнен или неисправен."}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MachineOptions opt;
    opt.settingsDir = FreshDir("settings") + (c.missingDir ? "/missing" : "");
    EXPECT_EQ(RunProgram("Right Enter Enter", opt), 3);
    // Each store fails as the case says.
    auto store = [&c] {
      if (c.noAccess) SetFileFault("open", 1, EACCES);
      std::optional<FileSizeLimit> full;
      if (c.fullDisk) full.emplace(64);
      return RunUntilHalt([] { IniFile(1); });
    };
    EXPECT_EQ(store(), 3) << "the window waits";
    EXPECT_TRUE(ShowsWindow(Window(150, 150, 450, 250, 4, GetColor(), true,
                                   {{20, cp866("Файл настроек не записан!")},
                                    {40, cp866("Ошибка ввода/вывода ") + std::to_string(c.code)},
                                    {60, cp866(c.why)}})));
    const size_t tones = ToneLog().size();
    const std::vector<uint8_t> screen = Pixels();
    EXPECT_EQ(store(), -1) << "a second window";
    EXPECT_EQ(ToneLog().size(), tones);
    EXPECT_EQ(Pixels(), screen);
    EXPECT_FALSE(std::ifstream(SettingsPath(opt)).good());
    if (!c.missingDir) {
      EXPECT_TRUE(DirEntries(opt.settingsDir).empty());
    }
    EXPECT_TRUE(DirEntries(work_.path()).empty());
  }
}

// A FIFO would hold start-up in its open: it counts as no settings file, and it stays.
TEST_F(SettingsFile, SettingsFileThatIsNoFileIsNeitherReadNorReplaced) {
  MachineOptions opt;
  opt.settingsDir = FreshDir("settings");
  const std::string fifo = SettingsPath(opt);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  Watchdog watchdog(20);
  EXPECT_EQ(RunProgram("Right Enter Enter", opt), 3);
  EXPECT_EQ(st.kkk, 0);
  EXPECT_EQ(RunUntilHalt([] { IniFile(1); }), 3) << "the window that says it is not written";
  EXPECT_TRUE(ShowsWindow(
      Window(150, 150, 450, 250, 4, GetColor(), true, {{40, cp866("Ошибка ввода/вывода 5")}}), 151,
      190, 449, 197));
  EXPECT_FALSE(watchdog.fired()) << "the settings file's open waited";
  struct stat s {};
  ASSERT_EQ(lstat(fifo.c_str(), &s), 0);
  EXPECT_TRUE(S_ISFIFO(s.st_mode));
}

// Root may write any file; one without write permission bits is kept all the same, and the
// window waits for a key, the first time only.
TEST_F(SettingsFile, ReadOnlySettingsFileIsKept) {
  MachineOptions opt = WithSettings("FALSE\r\n");
  ASSERT_EQ(chmod((SettingsPath(opt)).c_str(), 0444), 0);
  EXPECT_EQ(RunProgram(kYesThenMenu, opt), 3);
  EXPECT_FALSE(st.ShowY);
  EXPECT_EQ(RunUntilHalt([] { IniFile(1); }), 3);
  EXPECT_EQ(RunUntilHalt([] { IniFile(1); }), -1) << "a second window";
  EXPECT_EQ(ReadFileText(SettingsPath(opt)), "FALSE\r\n");
}

// Lines 13 and 23 hold singles: a value that fits a double but not a single keeps the
// field's previous value, and what is written back is the 23-character form again.
TEST_F(SettingsFile, ARealBeyondTheSingleRangeKeepsThePreviousValue) {
  MachineOptions opt =
      WithSettings(SettingsText({{13, " 1.00000000000000E+0050 7"},
                                 {23, "-1.00000000000000E+0050  2.50000000000000E+0000"}}));
  EXPECT_EQ(RunProgram(kYesThenMenu, opt), 3);
  EXPECT_FLOAT_EQ(st.Calibr.x, 0);
  EXPECT_EQ(st.Calibr.i, 7);
  EXPECT_FLOAT_EQ(st.c[st.beginplot].x, 0);
  EXPECT_FLOAT_EQ(st.c[st.endplot].x, 2.5f);
  IniFile(1);
  std::vector<std::string> lines = SettingsLines(opt);
  ASSERT_EQ(lines.size(), 38u);
  EXPECT_EQ(lines[12], " 0.00000000000000E+0000 7");
  EXPECT_EQ(lines[22], " 0.00000000000000E+0000  2.50000000000000E+0000");
}

// A real whose 23-character form would round beyond the double range keeps the previous value,
// so that the file written next reads back whole; the largest form that can be read is taken.
TEST_F(SettingsFile, ARealWhoseWrittenFormCannotBeReadKeepsThePreviousValue) {
  EXPECT_EQ(RunProgram(kYesThenMenu, WithSettings("")), 3);
  const double scale = st.Scale, b = st.BCalc;
  MachineOptions opt = WithSettings(SettingsText(
      {{6, "-1.79769313486231E+0308 1.7976931348623157E+308"}, {19, "1.7976931348623157E+308"}}));
  EXPECT_EQ(RunProgram(kYesThenMenu, opt), 3);
  EXPECT_EQ(st.ACalc, -1.79769313486231E+308);
  EXPECT_EQ(st.BCalc, b);
  EXPECT_EQ(st.Scale, scale);
  IniFile(1);
  const std::vector<std::string> written = SettingsLines(opt);
  EXPECT_EQ(RunProgram(kYesThenMenu, opt), 3);
  IniFile(1);
  EXPECT_EQ(SettingsLines(opt), written);
  EXPECT_EQ(st.ACalc, -1.79769313486231E+308);
}

// Sub-scans and cycles are counts the scan's arrays hold: the reader keeps them in 1..32.
TEST_F(SettingsFile, SubscansAndCyclesAreKeptWithinWhatAScanHolds) {
  struct Case {
    const char *text;
    int want;
  } cases[] = {{"0", 1}, {"1", 1}, {"16", 16}, {"32", 32}, {"40", 32}, {"-5", 1}};
  for (const Case &c : cases) {
    EXPECT_EQ(RunProgram(kYesThenMenu, WithSettings(SettingsText({{24, c.text}, {35, c.text}}))), 3)
        << c.text;
    EXPECT_EQ(st.NumberPerPoint, c.want) << c.text;
    EXPECT_EQ(st.cycle, c.want) << c.text;
  }
}

// The print sizes are taken as the Edit menu takes them, 1..60000; any other keeps the size in
// force, so that a damaged line 5 cannot make a printout without end.
TEST_F(SettingsFile, PrintSizesAreTakenOnlyWithinTheEditMenusBounds) {
  struct Case {
    const char *text;
    int width, height;
  } cases[] = {{"32767 2147483647", 32767, 14},
               {"60000 60001", 60000, 14},
               {"  1   0", 1, 14},
               {"-5 -2147483648", 17, 14},
               {"  9  99", 9, 99}};
  for (const Case &c : cases) {
    EXPECT_EQ(RunProgram(kYesThenMenu, WithSettings(SettingsText({{5, c.text}}))), 3) << c.text;
    EXPECT_EQ(st.PrintWidth, c.width) << c.text;
    EXPECT_EQ(st.PrintHeight, c.height) << c.text;
  }
}
} // namespace
