// What the monkey found: each case the smallest state and keys that show the fault.
#include <gtest/gtest.h>

#include "cey/curve_plot.h"
#include "cey/plot_navigation.h"
#include "state/state.h"
#include "support/support.h"

namespace {

// A new measurement whose range lies beyond the last point leaves data of one point; the
// extremes' search then shows points 1..1024 around it. The page buttons must keep the
// range on that point: a page past the arrays' end, or before their start, had the next
// scan clear counts outside them.
TEST(MonkeyFindings, APageWiderThanTheDataStaysOnTheData) {
  struct Case {
    const char *what;
    int point;       // the data's one point
    int begin;       // where Ctrl+Left put the page's start, 1 when it stays
    int cursor;      // at the page's edge
    const char *key; // the page button chosen
  } cases[] = {
      {"data above the page, the page before", n__, 1, 1, "Left Enter"},
      {"data below the page, the page after", 376, 500, 1024, "Enter"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    StartWithPoints(c.key);
    st.i_ = st.i__ = st.beginplot = st.endplot = c.point;
    FindExtremes(true);
    ASSERT_EQ(st.endplot - st.beginplot, 1023) << "the page shown for data of one point";
    st.beginplot = c.begin;
    st.q = c.cursor;
    st.velocity = 1;
    CurveState cs;
    cs.PageButton = 1;
    EXPECT_EQ(RunUntilHalt([&] { PageButtons(cs); }), -1);
    EXPECT_EQ(st.beginplot, c.point);
    EXPECT_EQ(st.endplot, c.point);
  }
}

} // namespace
