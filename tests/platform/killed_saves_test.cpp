// A process that saves a measurement over and over, killed with SIGKILL at random moments and
// started again: the file is always one save's whole text, never a mix, and beside it lies at
// most the temporary of the killed save, which the next save removes.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "files/dat_file.h"
#include "platform/files/files.h"
#include "state/state.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSaves = 200;
const std::string kFile = "RUN.dat";

// Save number v's curve: the whole point array, each save's file different from the last.
void Curve(int v) {
  st.Comments = false;
  st.beginplot = 1;
  st.endplot = n__;
  for (int k = 1; k <= n__; k++) {
    st.c[k].x = static_cast<float>(k);
    (*st.Ar)[k] = v * 1000.0 + k % 997;
  }
}

// The bytes of every save, 0 (the file before the first) to kSaves, from the same Save_.
std::vector<std::string> Versions(const std::string &dir) {
  std::vector<std::string> versions;
  StartWithPoints("");
  st.filename__ = dir + "/REF.dat";
  for (int v = 0; v <= kSaves; v++) {
    Curve(v);
    SaveData();
    versions.push_back(ReadFileText(st.filename__));
  }
  StopMachine();
  return versions;
}

// The child: saves first..kSaves into kFile, telling out the number of each finished save.
// It makes no directory of its own, for its copy of the test's counter names those of the
// child before it; whatever goes wrong ends it, never the test's own code in it.
[[noreturn]] void SaveFrom(int first, int out, const std::string &dir) {
  MachineOptions opt;
  opt.settingsDir = dir;
  opt.log = dir + "/log-" + std::to_string(getpid());
  opt.printer = dir + "/printer";
  int halt = 20;
  try {
    halt = RunUntilHalt([&] {
      StartWithPoints("", opt);
      st.filename__ = kFile;
      for (int v = first; v <= kSaves; v++) {
        Curve(v);
        SaveData(); // a failure's window waits for a key the script lacks: the child ends with 3
        if (write(out, &v, sizeof v) != sizeof v) Halt(5);
      }
    });
  } catch (...) {
  }
  _exit(halt == -1 ? 0 : 10 + halt);
}

bool IsTemporary(const std::string &name) {
  const std::string prefix = "." + kFile + ".";
  return name.size() == prefix.size() + 6 && name.starts_with(prefix);
}

// The temporaries beside the file; a failure for any other entry.
std::vector<std::string> Temporaries() {
  std::vector<std::string> temps;
  for (const std::string &name : DirEntries(".")) {
    if (IsTemporary(name))
      temps.push_back(name);
    else
      EXPECT_EQ(name, kFile);
  }
  return temps;
}

TEST(KilledSaves, TheFileIsAlwaysOneWholeSave) {
  const std::vector<std::string> versions = Versions(FreshDir("versions"));
  ASSERT_NE(versions[1], versions[2]);
  const std::string childDir = FreshDir("child");
  WorkingDir dir("killed-saves");
  WriteFileText(kFile, versions[0]);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int done = 0, kills = 0;
  std::string planted; // a leftover the next save must remove
  Clock::duration perSave = std::chrono::milliseconds(1);
  while (done < kSaves) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      SaveFrom(done + 1, pipeFds[1], childDir);
    }
    close(pipeFds[1]);
    // Killed after a random number of finished saves, a random part of a save later.
    const int killAfter = std::uniform_int_distribution<int>(1, 25)(random);
    int v = 0, seen = 0;
    Clock::time_point last = Clock::now();
    bool killed = false;
    while (read(pipeFds[0], &v, sizeof v) == sizeof v) {
      EXPECT_EQ(v, done + 1);
      done = v;
      Clock::time_point now = Clock::now();
      if (seen++ > 0) perSave = (perSave * 7 + (now - last)) / 8;
      last = now;
      if (seen == 1 && !planted.empty()) {
        EXPECT_FALSE(fs::exists(planted)) << planted << " outlived the next save";
        planted.clear();
      }
      if (seen == killAfter && done < kSaves) {
        std::uniform_int_distribution<Clock::rep> part(0, 2 * perSave.count());
        std::this_thread::sleep_for(Clock::duration(part(random)));
        kill(child, SIGKILL);
        killed = true;
        break;
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    while (read(pipeFds[0], &v, sizeof v) == sizeof v) done = v; // told before the kill
    close(pipeFds[0]);
    if (!killed || !WIFSIGNALED(status)) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      continue;
    }
    kills++;
    const std::string now = ReadFileText(kFile);
    EXPECT_TRUE(now == versions[done] || (done < kSaves && now == versions[done + 1]))
        << "killed after save " << done << ": " << now.size() << " bytes of neither";
    std::vector<std::string> temps = Temporaries();
    EXPECT_LE(temps.size(), 1u) << "killed after save " << done;
    if (temps.empty()) { // as a kill between naming the new text and renaming it leaves
      planted = "." + kFile + ".K1ll3d";
      WriteFileText(planted, versions[done].substr(0, 100));
    } else {
      planted = temps.front();
    }
  }
  EXPECT_GE(kills, 4);
  EXPECT_EQ(ReadFileText(kFile), versions[kSaves]);
  EXPECT_TRUE(Temporaries().empty());
}

} // namespace
