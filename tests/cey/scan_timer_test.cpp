// The scan timer's box over midnight and for a first scan stopped early.
#include "cey/end_of_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graph/graph.h"
#include "platform/machine/sound_time.h"
#include "state/state.h"
#include "support/support.h"

namespace {

struct Shown {
  std::string perScan;
  Image box;
};

// A scan timed from the clock's start; the timer box and the file header's time after it.
Shown TimeScan(const std::string &start, long elapsedMs, int scan, int point, int firstDelay) {
  MachineOptions opt;
  opt.start = start;
  StartWithPoints("", opt);
  st.FirstDelay = firstDelay;
  st.ScanNumber = 0;
  Timer(st.beginplot, true);
  SpendMicros(elapsedMs * 1000);
  st.ScanNumber = scan;
  Timer(point, false);
  Shown shown{st.TimePerScan, {}};
  GetImage(1, 6, 161, 43, shown.box);
  StopMachine();
  return shown;
}

TEST(ScanTimer, AScanPastMidnightTakesTheTimeItTook) {
  const Shown day = TimeScan("2026-12-30 10:00:00", 30'000, 2, 377, 1500);
  const Shown night = TimeScan("2026-12-30 23:59:45", 30'000, 2, 377, 1500);
  EXPECT_EQ(day.perScan, "00min 30sec");
  EXPECT_EQ(night.perScan, day.perScan);
  EXPECT_TRUE(night.box == day.box) << "the box shows the same scan and total times";
}

// The first delay is spent at the first point: a part measured within it in whole seconds
// leaves nothing to extrapolate, and the estimate is the time measured.
TEST(ScanTimer, TheFirstScansEstimateNeverFallsBelowTheTimeMeasured) {
  const Shown exact = TimeScan("2026-12-30 10:00:00", 1000, 1, 3, 1000);
  const Shown within = TimeScan("2026-12-30 10:00:00", 1000, 1, 3, 1500);
  EXPECT_EQ(within.perScan, "00min 01sec");
  EXPECT_TRUE(within.box == exact.box) << "an estimate of the one second measured";
}

} // namespace
