// A save killed between naming its new text and the rename leaves ".NAME.XXXXXX" beside the
// file; a start removes those of the files IonVista writes, in the settings and the working
// directory, and nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;

// The board question (No), the notice, and the menu waits.
const char *const kToMenu = "Right Enter Enter";

TEST(KilledSaveLeftovers, AStartRemovesThoseOfItsOwnFilesOnly) {
  WorkingDir work("work");
  MachineOptions opt;
  opt.settingsDir = FreshDir("settings");
  const std::string settings = opt.settingsDir + "/", here = work.path() + "/";
  const std::set<std::string> settingsLeftovers = {".ionvista.ini.Ab12Cd", ".mass.ini.zz99ZZ",
                                                   ".tipofday.ini.000000", ".sample.mas.aaaaaa",
                                                   ".IonVista.INI.Q1w2E3"};
  const std::set<std::string> workLeftovers = {".RUN1.dat.Q1w2E3", ".run2.DAT.abcdef",
                                               ".ionvista.ini.XyZ123", ".mass.ini.k0k0k0"};
  // Other names, and what is not a regular file: they stay.
  const std::set<std::string> settingsOthers = {"tipofday.ini", ".RUN1.dat.Q1w2E3",
                                                ".other.mas.abcdef", ".ionvista.ini.abc12"};
  const std::set<std::string> workOthers = {
      "RUN1.dat",          ".notes.txt.abc123",    ".RUN1.dat.abc12",   ".RUN1.dat.abc1234",
      ".RUN1.dat.ab-123",  ".tipofday.ini.aaaaaa", "x.RUN1.dat.abcdef", ".RUN1.dat.abcdef.bak",
      ".RUN1.datx.abcdef", ".sample.mas.aaaaaa"};
  for (const std::string &name : settingsLeftovers) WriteFileText(settings + name, "half");
  for (const std::string &name : workLeftovers) WriteFileText(here + name, "half");
  for (const std::string &name : settingsOthers) WriteFileText(settings + name, "mine");
  for (const std::string &name : workOthers) WriteFileText(here + name, "mine");
  fs::create_directory(here + ".RUN3.dat.Dir123");
  fs::create_symlink(here + "RUN1.dat", here + ".RUN4.dat.Link12");
  fs::create_directory(here + "sub");
  WriteFileText(here + "sub/.RUN1.dat.abcdef", "elsewhere");

  EXPECT_EQ(RunProgram(kToMenu, opt), 3);
  EXPECT_EQ(DirEntries(opt.settingsDir), settingsOthers);
  std::set<std::string> workLeft = workOthers;
  workLeft.insert({".RUN3.dat.Dir123", ".RUN4.dat.Link12", "sub"});
  EXPECT_EQ(DirEntries(work.path()), workLeft);
  for (const std::string &name : workOthers) EXPECT_EQ(ReadFileText(here + name), "mine") << name;
  EXPECT_EQ(ReadFileText(here + "sub/.RUN1.dat.abcdef"), "elsewhere");
}

} // namespace
