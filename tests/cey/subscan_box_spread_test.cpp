// The relative spread in the sub-scan box's heading, point after point, where its value lies
// on a half of the last decimal, nearest to one above and below, and elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "cey/curve_plot.h"
#include "cey/device_port.h"
#include "cey/scan_loop.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "platform/machine/sound_time.h"
#include "state/state.h"
#include "support/support.h"
#include "support/window_look.h"

namespace {

constexpr int Point = 750; // inside the demonstration's lines, where the noise shows
constexpr int Subscans = 8;

struct Spread {
  int hi, lo;
};

Spread SpreadFrom(uint32_t seed) {
  RandSeed = seed;
  int hi = 0, lo = 1 << 30;
  for (int k = 1; k <= Subscans; k++) {
    const int r = DemoReading(Point, k, 1);
    hi = std::max(hi, r);
    lo = std::min(lo, r);
  }
  return {hi, lo};
}

std::string Relative(const Spread &s) {
  return FormatFixed(double(s.hi - s.lo) / s.hi * 50, 4, 2);
}

// How far (hi - lo) / hi * 5000 lies from a half, in steps of 1 / (2 hi): 0 on the half.
int64_t FromHalf(const Spread &s) {
  const int64_t num = (int64_t(s.hi) - s.lo) * 5000;
  return 2 * (num % s.hi) - s.hi;
}

class SubscanBoxSpread : public ::testing::Test {
protected:
  void SetUp() override {
    StartWithPoints("");
    st.DevicePresent = false;
    st.ScanNumber = 1;
    st.ForCalc = 'n';
    st.dev = 0;
    st.NumberPerPoint = Subscans;
    st.Subscanwin = true;
    cs.ScanDir = 1;
    SetPlotSize(cs);
    SetPlotViewPort();
    SetColor(15);
    SetWriteMode(XORPut);
  }
  void TearDown() override { StopMachine(); }

  CurveState cs;
};

TEST_F(SubscanBoxSpread, HeadingShowsTheSpreadRoundedAsEverywhereElse) {
  // Seeds whose spread lies on a half, where the double falls on either side of it, seeds
  // nearest to a half above and below, and a few more.
  uint32_t halfDown = 0, halfUp = 0, above = 0, below = 0;
  int64_t nearestAbove = INT64_MAX, nearestBelow = INT64_MIN;
  for (uint32_t seed = 1; seed <= 100000; seed++) {
    const Spread s = SpreadFrom(seed);
    const int64_t d = FromHalf(s);
    if (d == 0) {
      const int64_t down = (int64_t(s.hi) - s.lo) * 5000 / s.hi;
      const bool up = Relative(s) != FormatFixed(double(down) / 100, 4, 2);
      uint32_t &first = up ? halfUp : halfDown;
      if (first == 0) first = seed;
    }
    if (d > 0 && d < nearestAbove) nearestAbove = d, above = seed;
    if (d < 0 && d > nearestBelow) nearestBelow = d, below = seed;
  }
  ASSERT_NE(halfDown, 0u) << "no spread on a half that the double leaves below it";
  ASSERT_NE(halfUp, 0u) << "no spread on a half that the double leaves above it";
  const uint32_t seeds[] = {1, 2, 3, halfDown, halfUp, above, below};
  for (uint32_t seed : seeds) {
    const Spread s = SpreadFrom(seed);
    RandSeed = seed;
    ScanPoint(cs, Point);
    // The box down to its first two heading lines; the markers lie below them.
    EXPECT_TRUE(ShowsWindow(
        Window(240, 6, 370, 110, 0, 15, false,
               {{3, cp866("Погрешности:")}, {11, cp866("относит. ") + Relative(s) + "%"}}),
        240, 6, 370, 24))
        << "seed " << seed << ", readings " << s.lo << " to " << s.hi;
  }
}

} // namespace
