// A named measurement from the File menu to the disk and back: saved automatically after
// every scan, then opened from the picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

#include "platform/machine/runtime.h"
#include "state/state.h"
#include "support/support.h"

namespace {

// How often the file name was given a complete new file: the safe rewrite moves each one into
// place. The watch also sees the temporaries made, since the queue folds a run of identical
// unread events into one.
int CompletedSaves(int watch, const std::string &name) {
  int saves = 0;
  alignas(inotify_event) char buf[64 * 1024];
  for (;;) {
    ssize_t n = read(watch, buf, sizeof buf);
    if (n <= 0) return saves;
    for (char *p = buf; p < buf + n;) {
      auto *e = reinterpret_cast<inotify_event *>(p);
      if ((e->mask & IN_MOVED_TO) && e->len && name == e->name) saves++;
      p += sizeof(inotify_event) + e->len;
    }
  }
}

// The decimals a number of the file is written with.
int Decimals(const std::string &number) {
  size_t point = number.find('.');
  return point == std::string::npos ? 0 : int(number.size() - point - 1);
}

TEST(FileRoundTrip, ANamedMeasurementIsSavedEveryScanAndOpensAsSaved) {
  WorkingDir dir("round-trip");
  // One automatic save per scan, three scans.
  MachineOptions opt = WithSettings(SettingsText({{21, "1"}, {29, "3"}}));
  const std::string keys =
      // The settings: Yes; the board: No, and the demonstration notice.
      "Enter Right Enter Enter "
      // FILE, "New  file...": the name RUN1; comments on, line 2 switched on, its text kept;
      // the settings accepted; leaving probes the board again: No, and the notice.
      "Enter Down Enter Up Enter Del \"RUN1\" Enter " +
      Downs(9) +
      "Enter Enter Enter Enter Enter Esc Enter Right Enter Enter "
      // The scan panel: Start, Yes to the automatic save; the scans.
      "Enter Enter wait 100000000 "
      // The cursor view back to the panel, "Up menu". The automatic save's question left the
      // main menu on FILE: "Open file...", the first file; No to showing its header.
      "Right Enter Left Enter Enter Enter Enter Right Enter ";
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, ".", IN_MOVED_TO | IN_CREATE), 0);
  EXPECT_EQ(RunProgram(keys, opt), 3);
  EXPECT_EQ(CompletedSaves(watch, "RUN1.dat"), 3);
  close(watch);
  EXPECT_EQ(st.ScanNumber, 3);

  std::vector<std::string> lines = CrLfLines(ReadFileText("RUN1.dat"));
  ASSERT_EQ(lines.size(), 1u + 376u);
  EXPECT_EQ(lines[0], "< " + cp866("Вещество"));
  // The curve in memory is the file's, to the file's decimals, from index 1.
  EXPECT_EQ(st.beginplot, 1);
  EXPECT_EQ(st.endplot, 376);
  for (int k = 1; k <= 376; k++) {
    const std::string &line = lines[k];
    size_t space = line.find_last_of(' ');
    const std::string x = line.substr(0, space), y = line.substr(space + 1);
    SCOPED_TRACE(line);
    EXPECT_NEAR(st.c[k].x, std::strtod(x.c_str(), nullptr), 0.5 * std::pow(10.0, -Decimals(x)));
    EXPECT_NEAR(st.c[k].y, std::strtod(y.c_str(), nullptr), 0.5 * std::pow(10.0, -Decimals(y)));
    EXPECT_EQ((*st.Ar)[k], st.c[k].y);
  }
  // A measured signal, not an empty file.
  EXPECT_GT(st.c[376].y, st.c[1].y);
}

// The scan panel's Save keeps the scale and the scan count in force: the file holds the
// mean of the scans above the default zero level, the lowest point.
TEST(FileRoundTrip, ThePanelSavesAFinishedMeasurementAsItStands) {
  WorkingDir dir("panel-save");
  MachineOptions opt = WithSettings(SettingsText({{29, "2"}})); // two scans
  const std::string keys = "Enter Right Enter Enter Right Right Right Enter "
                           // Start; the scans; the cursor view back to the panel.
                           "Enter wait 100000000 Right Enter "
                           // Save: the save options left as they are, the typed name PANEL.
                           "Right Right Right Right Enter Esc Enter Del \"PANEL\" Enter ";
  EXPECT_EQ(RunProgram(keys, opt), 3);
  EXPECT_EQ(st.ScanNumber, 2);
  EXPECT_EQ(st.Scale, 1.0);
  EXPECT_EQ(st.s[1], "    New  "); // the panel came back with its other set
  std::vector<std::string> lines = CrLfLines(ReadFileText("PANEL.dat"));
  ASSERT_EQ(lines.size(), 376u);
  double lowest = (*st.Ar)[1];
  for (int k = 1; k <= 376; k++) lowest = std::min(lowest, (*st.Ar)[k]);
  for (int k = 1; k <= 376; k++) {
    const std::string &line = lines[k - 1];
    SCOPED_TRACE(line);
    EXPECT_NEAR(std::strtod(line.substr(line.find_last_of(' ')).c_str(), nullptr),
                ((*st.Ar)[k] - lowest) / 2, 5e-7);
  }
}

// Before Stop the panel's Save offers to stop first: Yes goes back to the panel unsaved, No
// goes on to the save options and the picker.
TEST(FileRoundTrip, ThePanelsSaveBeforeStopOffersToStopFirst) {
  struct Case {
    const char *answer;
    const char *item1; // the panel's set afterwards
  } cases[] = {{"Enter", "   Start "}, {"Right Enter Esc Esc", "    New  "}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer);
    WorkingDir dir("panel-save-early");
    EXPECT_EQ(
        RunProgram("Right Enter Enter Right Right Right Enter Right Right Right Right Enter " +
                   std::string(c.answer)),
        3);
    EXPECT_EQ(st.s[1], c.item1);
    EXPECT_TRUE(DirEntries(".").empty());
  }
}

} // namespace
