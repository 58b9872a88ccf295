// What the curve procedure's drawings agree on: the cross, the counts of the running scan, the
// refusal of a range and the strip under the scan panel.
#include "cey/curve_plot.h"

#include <gtest/gtest.h>

#include <string>

#include "cey/plot_navigation.h"
#include "cey/scan_loop.h"
#include "cey/scan_panel.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "state/state.h"
#include "support/curve_fixture.h"
#include "support/support.h"

namespace {

// The plot viewport with a Y range of 0..10.
class PlotGeometry : public CurveViewTest {
protected:
  void StartPlot(const std::string &script) {
    Start(script);
    st.min.y = 0;
    st.Peak.y = 10;
    SetPlotViewPort();
    SetPlotSize(cs);
  }
};

// The plot viewport's row under the Y range: 329 rows (480 less 150) from row 30.
constexpr int BottomRow = 359;

// Whether every pixel of the rectangle has colour c.
bool AllOf(int x1, int y1, int x2, int y2, int c) {
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++)
      if (GetPixel(x, y) != c) return false;
  return true;
}

TEST_F(PlotGeometry, TheCrossIsGoneWhenDrawnTwice) {
  StartPlot("");
  const int x = 100, y = 100;
  SetColor(15);
  SetWriteMode(XORPut);
  for (bool withLine : {false, true}) {
    SCOPED_TRACE(withLine ? "with the line" : "without the line");
    DrawCross(cs, x, y, withLine);
    for (int d : {-3, 3}) {
      EXPECT_EQ(GetPixel(x + d, y + d), 15);
      EXPECT_EQ(GetPixel(x + d, y - d), 15);
    }
    EXPECT_EQ(GetPixel(x + 4, y + 4), 0);
    EXPECT_EQ(GetPixel(x, 0), withLine ? 15 : 0);
    EXPECT_EQ(GetPixel(x, BottomRow), withLine ? 15 : 0);
    EXPECT_EQ(GetPixel(x, BottomRow + 1), 0) << "the line ends at the bottom row";
    DrawCross(cs, x, y, withLine);
    EXPECT_TRUE(AllOf(x - 4, 0, x + 4, BottomRow + 1, 0));
  }
}

// The measurement's range, which the plot range may have moved away from.
TEST_F(PlotGeometry, ClearScanCountsClearsTheMeasuredRangeOnly) {
  StartPlot("");
  for (int k = 1; k <= 10; k++) st.c[k].i = 7;
  st.MeasuredFrom = 3;
  st.MeasuredTo = 6;
  st.beginplot = 5;
  st.endplot = 9;
  ClearScanCounts();
  for (int k = 1; k <= 10; k++) EXPECT_EQ(st.c[k].i, k >= 3 && k <= 6 ? 0 : 7) << "point " << k;
}

TEST_F(PlotGeometry, RangeRefusedWarnsInRedAndTakesOneKey) {
  StartPlot(R"("xq")");
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  RangeRefused();
  for (int hz : {200, 400, 600, 800, 1000})
    EXPECT_NE(LogText().find(" tone " + std::to_string(hz) + "\n"), std::string::npos) << hz;
  EXPECT_EQ(ReadKey(), 'q');
  EXPECT_TRUE(AllOf(0, 0, GetMaxX(), GetMaxY(), 0)) << "the window is gone again";
}

// "Up menu" at once: the scan panel's strip at the bottom shows what it covered.
TEST_F(PlotGeometry, LeavingTheCurveProcedurePutsTheStripBack) {
  StartPlot("Left Enter");
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  SetFillStyle(XHatchFill, 3);
  Bar(0, 0, GetMaxX(), GetMaxY());
  const int x1 = 50, y1 = GetMaxY() - 46, x2 = GetMaxX() - 13, y2 = GetMaxY() - 30;
  Image before, after;
  GetImage(x1, y1, x2, y2, before);
  CeyProc(0);
  EXPECT_TRUE(KeyBufferEmpty());
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  GetImage(x1, y1, x2, y2, after);
  EXPECT_TRUE(after == before);
}

} // namespace
