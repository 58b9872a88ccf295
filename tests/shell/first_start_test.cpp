// The first start for a user: the default settings directory is made with the shipped tips,
// the sample indicator file and a settings file of the defaults; the next start offers it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/files/files.h"
#include "settings/settings_file.h"
#include "shell/startup.h"
#include "state/state.h"
#include "support/support.h"

namespace {

// The board question: No; the demonstration notice; QUIT.
const char *const kNoBoardThenQuit = "Right Enter Enter Left Enter";

// HOME set to home while it lives.
class Home {
public:
  explicit Home(const std::string &home) {
    const char *old = std::getenv("HOME");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("HOME", home.c_str(), 1);
  }
  ~Home() {
    if (had_)
      setenv("HOME", old_.c_str(), 1);
    else
      unsetenv("HOME");
  }
  Home(const Home &) = delete;
  Home &operator=(const Home &) = delete;

private:
  bool had_ = false;
  std::string old_;
};

// The whole program on script, started as without --settings-dir; its exit code, and what it
// wrote on standard error in err.
int RunWithDefaultSettingsDir(const std::string &script, std::string &err,
                              MachineOptions opt = {}) {
  StartMachine(script, opt);
  SetSettingsDir("");
  testing::internal::CaptureStderr();
  int code = RunUntilHalt(IonVista);
  err = testing::internal::GetCapturedStderr();
  return code;
}

// What the settings writer makes of the state in force.
std::string WrittenSettings(const std::string &dir) {
  TextFile file;
  Assign(file, dir + "/written.ini");
  Rewrite(file);
  WriteSettings(file);
  Close(file);
  EXPECT_EQ(IOResult(), 0);
  return ReadFileText(dir + "/written.ini");
}

std::string Shipped(const std::string &name) {
  return ReadFileText(std::string(IONVISTA_TEST_DATA) + "/../data/" + name);
}

TEST(FirstStart, MakesTheSettingsDirectoryWithTheShippedFilesAndTheDefaults) {
  const std::string home = FreshDir("home"), dir = home + "/.config/ionvista";
  Home at(home);
  std::string err;
  EXPECT_EQ(RunWithDefaultSettingsDir(kNoBoardThenQuit, err), 0);
  EXPECT_EQ(st.kkk, 0) << "no settings question on the first start";
  EXPECT_EQ(DirEntries(dir), (std::set<std::string>{"ionvista.ini", "sample.mas", "tipofday.ini"}));
  EXPECT_EQ(ReadFileText(dir + "/tipofday.ini"), Shipped("tipofday.ini"));
  EXPECT_EQ(ReadFileText(dir + "/sample.mas"), Shipped("sample.mas"));
  EXPECT_EQ(err, "ionvista: first start: made the settings directory " + dir +
                     " with tipofday.ini sample.mas ionvista.ini\n");

  // The settings file holds the defaults, and reads back into them.
  const std::string ini = ReadFileText(dir + "/ionvista.ini");
  EXPECT_EQ(CrLfLines(ini).size(), 38u);
  StartWithPoints("");
  const std::string defaults = WrittenSettings(Started().settingsDir);
  EXPECT_EQ(ini, defaults);
  st.ShowY = !st.ShowY;
  st.Delay1 += 7;
  st.Scale *= 3;
  st.YLevel = 0.125;
  ASSERT_NE(WrittenSettings(Started().settingsDir), defaults);
  Assign(st.inifil, dir + "/ionvista.ini");
  Reset(st.inifil);
  ASSERT_EQ(IOResult(), 0);
  ReadSettings(st.inifil);
  Close(st.inifil);
  EXPECT_EQ(WrittenSettings(Started().settingsDir), defaults);
}

TEST(FirstStart, TheNextStartOffersThatSettingsFile) {
  const std::string home = FreshDir("home");
  Home at(home);
  std::string err;
  ASSERT_EQ(RunWithDefaultSettingsDir(kNoBoardThenQuit, err), 0);
  // Yes to the settings question, then the same keys to the end.
  EXPECT_EQ(RunWithDefaultSettingsDir(std::string("Enter ") + kNoBoardThenQuit, err), 0);
  EXPECT_EQ(st.kkk, 'y');
  EXPECT_EQ(err, "");
}

// The tip file's copy fails to open: the line names it, and the other two are made.
TEST(FirstStart, AFileThatCannotBeWrittenIsNamedAndTheOthersAreMade) {
  const std::string home = FreshDir("home"), dir = home + "/.config/ionvista";
  Home at(home);
  MachineOptions opt;
  opt.fileFaultOp = "open";
  opt.fileFaultNth = 1;
  opt.fileFaultErrno = EACCES;
  std::string err;
  EXPECT_EQ(RunWithDefaultSettingsDir(kNoBoardThenQuit, err, opt), 0);
  EXPECT_EQ(err, "ionvista: first start: made the settings directory " + dir +
                     " with sample.mas ionvista.ini; without tipofday.ini\n");
  EXPECT_EQ(DirEntries(dir), (std::set<std::string>{"ionvista.ini", "sample.mas"}));
}

TEST(FirstStart, AGivenSettingsDirectoryGetsNothing) {
  const std::string home = FreshDir("home");
  Home at(home);
  MachineOptions opt;
  opt.settingsDir = home + "/chosen";
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgram(kNoBoardThenQuit, opt), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(DirEntries(home).empty());
}

// A home that is a file: no directory can be made under it, whoever runs the test.
TEST(FirstStart, ADirectoryThatCannotBeMadeIsOneLineAndTheProgramGoesOn) {
  const std::string home = FreshDir("home") + "/file";
  WriteFileText(home, "not a directory");
  Home at(home);
  std::string err;
  EXPECT_EQ(RunWithDefaultSettingsDir(kNoBoardThenQuit, err), 0);
  EXPECT_EQ(err, "ionvista: cannot create the settings directory " + home +
                     "/.config/ionvista (Not a directory); going on without settings\n");
  EXPECT_EQ(ReadFileText(home), "not a directory");
}

// A home that does not exist (as a service user's /nonexistent) is not made: one line, and the
// program goes on without settings.
TEST(FirstStart, AHomeThatDoesNotExistIsNotMade) {
  WorkingDir work("work");
  const std::string base = FreshDir("base"), home = base + "/nonexistent/x";
  Home at(home);
  std::string err;
  EXPECT_EQ(RunWithDefaultSettingsDir(kNoBoardThenQuit, err), 0);
  EXPECT_EQ(err, "ionvista: cannot create the settings directory " + home +
                     "/.config/ionvista (its home directory does not exist); going on without "
                     "settings\n");
  EXPECT_TRUE(DirEntries(base).empty());
  EXPECT_TRUE(DirEntries(work.path()).empty());
}

// A first start on a full disk leaves the directory without its files: the next start makes
// them, says so, and does not ask about the defaults it has just written.
TEST(FirstStart, ASettingsDirectoryWithoutItsFilesIsCompletedAtTheNextStart) {
  WorkingDir work("work");
  const std::string home = FreshDir("home"), dir = home + "/.config/ionvista";
  Home at(home);
  std::filesystem::create_directories(dir);
  std::string err;
  EXPECT_EQ(RunWithDefaultSettingsDir(kNoBoardThenQuit, err), 0);
  EXPECT_EQ(st.kkk, 0);
  EXPECT_EQ(err, "ionvista: completed the settings directory " + dir +
                     " with tipofday.ini sample.mas ionvista.ini\n");
  EXPECT_EQ(DirEntries(dir), (std::set<std::string>{"ionvista.ini", "sample.mas", "tipofday.ini"}));
  EXPECT_EQ(ReadFileText(dir + "/tipofday.ini"), Shipped("tipofday.ini"));
  EXPECT_EQ(ReadFileText(dir + "/sample.mas"), Shipped("sample.mas"));
  EXPECT_EQ(CrLfLines(ReadFileText(dir + "/ionvista.ini")).size(), 38u);

  EXPECT_EQ(RunWithDefaultSettingsDir(std::string("Enter ") + kNoBoardThenQuit, err), 0);
  EXPECT_EQ(st.kkk, 'y');
  EXPECT_EQ(err, "");
}

// What the directory holds stays as it is, and a settings file in the working directory is
// offered instead of being hidden behind one of the defaults.
TEST(FirstStart, CompletingKeepsTheFilesThereAre) {
  WorkingDir work("work");
  const std::string home = FreshDir("home"), dir = home + "/.config/ionvista";
  Home at(home);
  std::filesystem::create_directories(dir);
  WriteFileText(dir + "/TipOfDay.ini", "Own tip\r\n");
  WriteFileText("ionvista.ini", "FALSE\r\n");
  std::string err;
  // Yes to the settings question, then the same keys to the end.
  EXPECT_EQ(RunWithDefaultSettingsDir(std::string("Enter ") + kNoBoardThenQuit, err), 0);
  EXPECT_EQ(err, "ionvista: completed the settings directory " + dir + " with sample.mas\n");
  EXPECT_EQ(st.kkk, 'y');
  EXPECT_FALSE(st.ShowY);
  EXPECT_EQ(DirEntries(dir), (std::set<std::string>{"TipOfDay.ini", "sample.mas"}));
  EXPECT_EQ(ReadFileText(dir + "/TipOfDay.ini"), "Own tip\r\n");
  EXPECT_EQ(ReadFileText("ionvista.ini"), "FALSE\r\n");
}

} // namespace
