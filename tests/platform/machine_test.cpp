// Opening the machine: what a run starts from, and where its settings go by default.
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files/files.h"
#include "platform/machine/machine.h"
#include "platform/machine/sound_time.h"
#include "support/support.h"

namespace {
std::vector<int> Draws() {
  std::vector<int> v;
  for (int k = 0; k < 4; k++) v.push_back(Random(1'000'000));
  return v;
}

TEST(Machine, OpeningResetsTheIoResultTheSearchErrorAndTheSeed) {
  StartMachine("");
  const std::vector<int> first = Draws();
  TextFile f;
  Assign(f, FreshDir("missing") + "/none.txt");
  Reset(f);
  ASSERT_NE(IOResult(), 0);
  Reset(f); // and this one is left pending
  SearchRec s;
  FindFirst(FreshDir("search") + "\\no\\*.*", AnyFile, s);
  ASSERT_NE(DosError, 0);
  Randomize();
  Draws();
  StartMachine("");
  EXPECT_EQ(IOResult(), 0);
  EXPECT_EQ(DosError, 0);
  EXPECT_EQ(Draws(), first);
  StopMachine();
}

// Sets or unsets an environment variable for the length of a test.
class EnvVar {
public:
  EnvVar(const char *name, const char *value) : name_(name) {
    if (const char *old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvVar() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

private:
  const char *name_;
  std::optional<std::string> old_;
};

// Opening the machine makes nothing: the first start of the program makes the directory.
TEST(SettingsDir, ByDefaultLiesUnderTheHomeAndIsNotMadeOnOpening) {
  const std::string home = FreshDir("home");
  EnvVar env("HOME", home.c_str());
  MachineOptions opt;
  opt.headless = true;
  opt.keysText = " ";
  opt.port = "none";
  opt.printer = FreshDir("printer") + "/LPT1.PRN";
  std::string error;
  ASSERT_TRUE(OpenMachine(opt, error)) << error;
  const std::string dir = home + "/.config/ionvista";
  EXPECT_EQ(SettingsDir(), dir);
  EXPECT_TRUE(SettingsDirIsNew());
  EXPECT_TRUE(DirEntries(home).empty());
  EXPECT_EQ(HostPath("C:\\Tools\\IonVista\\ionvista.ini"), dir + "/ionvista.ini");
  CloseMachine();
}

// A service or a cron job may run without HOME: the settings then still go to the user's
// home, not to wherever the process happens to run.
TEST(SettingsDir, WithoutHomeLiesUnderThePasswordDatabasesHome) {
  const passwd *pw = getpwuid(getuid());
  if (!pw || !pw->pw_dir || !*pw->pw_dir) GTEST_SKIP() << "this user has no home in passwd";
  const std::string want = std::string(pw->pw_dir) + "/.config/ionvista";
  for (const char *value : {static_cast<const char *>(nullptr), ""}) {
    EnvVar env("HOME", value);
    SetSettingsDir("");
    EXPECT_EQ(SettingsDir(), want) << (value ? "HOME empty" : "HOME unset");
  }
}
} // namespace
