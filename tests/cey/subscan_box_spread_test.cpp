// The spread in the sub-scan box's heading: the relative one with two decimals, halves going
// to the even digit, and the absolute one, both from the highest reading and the lowest that
// is not 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cey/subscan_box.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"
#include "support/support.h"
#include "support/window_look.h"

namespace {

class SubscanBoxSpread : public ::testing::Test {
protected:
  void SetUp() override {
    StartWithPoints("");
    st.Delay2 = 0;
    SetColor(15);
    SetWriteMode(XORPut);
  }
  void TearDown() override { StopMachine(); }
};

TEST_F(SubscanBoxSpread, HeadingShowsTheRelativeAndAbsoluteSpread) {
  // The relative spread is (hi - lo) / hi * 50 per cent, worked out by hand.
  const struct {
    std::vector<int> readings;
    const char *relative, *absolute;
  } cases[] = {
      {{1600, 1500, 1550}, "3.12", "100"},         // 3.125 exactly: the even digit, down
      {{1300, 1600, 1450}, "9.38", "300"},         // 9.375 exactly: the even digit, up
      {{3000, 2000, 2500, 2000}, "16.67", "1000"}, // 16.666...
      {{1000, 990, 995}, "0.50", " 10"},
      {{0, 2000, 1990}, "0.25", " 10"}, // a reading of 0 is not the lowest
      {{2000, 2000, 2000}, "0.00", "  0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.relative);
    const int n = int(c.readings.size());
    int t[MaxSubscans + 1], reading[MaxSubscans + 1];
    for (int k = 1; k <= n; k++) t[k] = k, reading[k] = c.readings[k - 1];
    DrawSubscanBox(t, reading, n, c.readings[0], 0);
    // The box down to the top half of its third heading line; the markers lie below it.
    EXPECT_TRUE(ShowsWindow(Window(240, 6, 370, 110, 0, 15, false,
                                   {{3, cp866("Погрешности:")},
                                    {11, cp866("относит. ") + c.relative + "%"},
                                    {19, cp866("абсолютная ") + c.absolute}}),
                            240, 6, 370, 28));
  }
}

} // namespace
