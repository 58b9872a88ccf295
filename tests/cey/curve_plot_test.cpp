/*
 * Checks how a curve is scaled and drawn: the Y range, first tick, rows and columns, axes, grid,
 * markers, labels and hint line. The fixture gives 376 evenly spaced points and a known range, so
 * each expected pixel follows from a small sum. Tests change the global st or the fixture's cs,
 * call one drawing function and read pixels back. GetPixel counts from the plot viewport's corner,
 * while Pixels and FrameBuffer cover the whole screen, hence the offsets of 50 between them.
 */
#include "cey/curve_axes.h"
#include "cey/curve_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graph/graph.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/support.h"

namespace {

// The plot viewport spans screen columns 50..619 and rows 50..429 of the 640 x 480 screen: its
// right edge is plot column 569. The Y range fills 329 rows from row 30, so the zero row of a
// range from 0 is row 359.
constexpr int RightColumn = 569, ZeroOfRangeFrom0 = 359;

// Pixels of the plot rectangle (plot coordinates) that differ from before.
int Changed(const std::vector<uint8_t> &before, int x1, int y1, int x2, int y2) {
  // Both corners are included. The plot viewport must be the active one, because GetPixel is
  // relative to it and the index into before adds its corner by hand.
  int n = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++) n += GetPixel(x, y) != before[(y + 50) * ScreenWidth + x + 50];
  return n;
}

// The default points 1..376 at (k - 1) * 0.004 V, a Y range 0..10, the plot viewport.
class CurvePlot : public ::testing::Test {
protected:
  CurveState cs;

  void SetUp() override {
    StartMachine("");
    Umolchanie();
    // All n__ points get an abscissa, also those after 376, so a test may widen the range.
    for (int k = 1; k <= n__; k++) st.c[k].x = static_cast<float>((k - 1) * 0.004);
    st.beginplot = 1;
    st.endplot = 376;
    st.firsttickstr__ = "auto";
    st.min.y = 0;
    st.Peak.y = 10;
    SetPlotViewPort();
    SetPlotSize(cs);
    // Some tests call PlotColumn without drawing axes first, so the span has to be ready here: 375
    // * 0.004 = 1.5.
    cs.XSpan = st.c[st.endplot].x - st.c[st.beginplot].x;
  }
  void TearDown() override { StopMachine(); }
};

// Without keepMin a positive minimum is lowered to 0, so 3..8 becomes 0..8; the peak never falls
// below 0, and an all-zero curve gets 0..1. Equal ends, a negative begin or an end over 4096 reset
// the range to 1..1024. The spike at 1000 proves that this happens before the search, since Peak
// is then 7. A reversed range is kept as it is and gives 0..1.
TEST_F(CurvePlot, FindExtremesSettlesTheYRange) {
  struct Case {
    const char *name;
    int bp, ep;
    double first, slope; // c[k].y = first + (k - bp) * slope over the range
    int spikeAt;         // 0: none; else c[spikeAt].y = 7
    bool keepMin;
    double min, peak;
    int wantBp, wantEp;
  } cases[] = {
      {"all zero", 1, 376, 0, 0, 0, false, 0, 1, 1, 376},
      {"all 5", 1, 376, 5, 0, 0, false, 0, 5, 1, 376},
      {"all -5", 1, 376, -5, 0, 0, false, -5, 0, 1, 376},
      {"3..8", 1, 6, 3, 1, 0, false, 0, 8, 1, 6},
      {"3..8 keepMin", 1, 6, 3, 1, 0, true, 3, 8, 1, 6},
      {"-8..-3 keepMin", 1, 6, -8, 1, 0, true, -8, 0, 1, 6},
      {"spike outside the range", 1, 376, 0, 0, 500, false, 0, 1, 1, 376},
      {"begin = end", 5, 5, 0, 0, 1000, false, 0, 7, 1, 1024},
      {"begin < 0", -3, 10, 0, 0, 1000, false, 0, 7, 1, 1024},
      {"end > 4096", 1, 5000, 0, 0, 1000, false, 0, 7, 1, 1024},
      {"end before begin, keepMin", 10, 5, 0, 0, 0, true, 0, 1, 10, 5},
  };
  for (const Case &c : cases) {
    for (data__ &p : st.c) p.y = 0;
    // The clamps keep the fill inside the array for the cases that begin at -3 or end at 5000.
    for (int k = std::max(c.bp, 1); k <= std::min(c.ep, n__); k++)
      st.c[k].y = c.first + (k - c.bp) * c.slope;
    if (c.spikeAt) st.c[c.spikeAt].y = 7;
    st.beginplot = c.bp;
    st.endplot = c.ep;
    FindExtremes(c.keepMin);
    EXPECT_EQ(st.min.y, c.min) << c.name;
    EXPECT_EQ(st.Peak.y, c.peak) << c.name;
    EXPECT_EQ(st.beginplot, c.wantBp) << c.name;
    EXPECT_EQ(st.endplot, c.wantEp) << c.name;
  }
}

// An automatic first tick is a multiple of the step. From 0 upwards it lies after the start, so
// start 1 with step 1 gives 2; a negative start may carry it, so -2 stays -2 and -2.7 gives -2.5.
// Decimals follow the step, 0.25 needing two, and also a tick typed by hand: 1.3 with step 1 needs
// one.
TEST_F(CurvePlot, FirstTickAndLabelDecimals) {
  struct Case {
    float x0;
    double step;
    const char *tickText; // "auto" or a tick entered by hand, stored in firsttick__
    double stored, first;
    int decimals;
  } cases[] = {
      {0, 0.5, "auto", 0, 0.5, 1}, {1, 1, "auto", 0, 2, 0},          {2, 0.5, "auto", 0, 2.5, 1},
      {-2, 0.5, "auto", 0, -2, 1}, {-2.7f, 0.5, "auto", 0, -2.5, 1}, {0, 0.25, "auto", 0, 0.25, 2},
      {0, 1, "1.3", 1.3, 1.3, 1},
  };
  for (const Case &c : cases) {
    st.c[st.beginplot].x = c.x0;
    st.c[st.endplot].x = c.x0 + 1.5f;
    st.step__ = c.step;
    st.firsttickstr__ = c.tickText;
    st.firsttick__ = c.stored;
    DrawAxes(cs);
    EXPECT_EQ(st.firsttick__, c.first) << "x0 " << c.x0 << " step " << c.step;
    EXPECT_EQ(cs.XDecimals, c.decimals) << "x0 " << c.x0 << " step " << c.step;
    EXPECT_EQ(cs.XSpan, 1.5) << "x0 " << c.x0;
  }
}

// A value's row is 358 - (v - min) / (peak - min) * 329: for 5 in 0..10 that is 193.5, shown on
// 194. Zero itself is plotted one row above ZeroRow, 358 against 359, so such points do not merge
// with the zero line.
TEST_F(CurvePlot, RowsAndZeroRow) {
  struct Case {
    double min, peak, v;
    int row, zero;
  } cases[] = {
      {0, 10, 0, 358, 359},     {0, 10, 10, 29, 359},   {0, 10, 5, 194, 359},
      {-10, 10, -10, 358, 195}, {-10, 10, 10, 29, 195}, {-10, 10, 0, 194, 195},
  };
  for (const Case &c : cases) {
    st.min.y = c.min;
    st.Peak.y = c.peak;
    EXPECT_EQ(PlotRow(cs, c.v), c.row) << c.min << ".." << c.peak << " at " << c.v;
    EXPECT_EQ(ZeroRow(cs), c.zero) << c.min << ".." << c.peak;
  }
}

TEST_F(CurvePlot, ColumnsSpanThePlotAndPlotPointPutsThePixel) {
  EXPECT_EQ(PlotColumn(cs, st.beginplot), 0);
  EXPECT_EQ(PlotColumn(cs, st.endplot), RightColumn);
  EXPECT_EQ(PlotColumn(cs, 188), 284); // 0.748 / 1.5 * 569 = 283.7
  // The peak value 10 belongs on row 29, the highest row of the range.
  st.c[st.endplot].y = 10;
  PlotPoint(cs, st.endplot, 15);
  EXPECT_EQ(cs.PlotX, RightColumn);
  EXPECT_EQ(cs.PlotY, 29);
  EXPECT_EQ(GetPixel(RightColumn, 29), 15);
  // Colour 0 takes the point away again at the same place.
  PlotPoint(cs, st.endplot, 0);
  EXPECT_EQ(GetPixel(RightColumn, 29), 0);
}

TEST_F(CurvePlot, YAxisOffDrawsNothing) {
  // The pattern puts colours 0 to 15 under the axis, so drawing or clearing in nearly any colour
  // would show. At (569, 100) it leaves 869 % 16 = 5, so the 15 found there later comes from the
  // axis.
  for (int y = 0; y < 380; y++)
    for (int x = 0; x < 570; x++) PutPixel(x, y, (x + 3 * y) % 16);
  std::vector<uint8_t> before = Pixels();
  DrawYAxis(cs, false);
  EXPECT_EQ(Pixels(), before);
  DrawYAxis(cs, true);
  EXPECT_NE(Pixels(), before);
  EXPECT_EQ(GetPixel(RightColumn, 100), 15); // the axis on the right edge
}

// Grid lines have to cancel themselves when repeated. The stretches stop short of the labels,
// which are not part of this rule.
TEST_F(CurvePlot, GridLineDrawnTwiceVanishes) {
  st.firsttick__ = 1;
  st.step__ = 1;
  struct Case {
    const char *name;
    bool x;
    int x1, y1, x2, y2; // the stretch of one grid line
  } cases[] = {
      {"X grid at 1 V", true, 379, 0, 379, 300},  // 1 / 1.5 * 569 = 379.3
      {"Y grid at 2.5", false, 0, 277, 400, 277}, // 359 - 2.5 / 10 * 329 = 276.75
  };
  for (const Case &c : cases) {
    st.grid.x = c.x;
    st.grid.y = !c.x;
    // Taken anew for each case, so marks left by the X grid do not count against the Y grid.
    std::vector<uint8_t> before = Pixels();
    auto draw = [&] { c.x ? DrawXTicks(cs, false) : DrawYAxis(cs, true); };
    draw();
    // The line must be there after the first call, or the comparison after the second would prove
    // nothing.
    EXPECT_GT(CountColour(c.x1, c.y1, c.x2, c.y2, 8), 0) << c.name;
    draw();
    EXPECT_EQ(Changed(before, c.x1, c.y1, c.x2, c.y2), 0) << c.name;
  }
}

TEST_F(CurvePlot, HalfMaximumMarksAreTwoThickTicksLabelledAbove) {
  st.firsttick__ = 0.3; // left edge
  st.step__ = 0.6;      // the width
  st.grid.x = true;
  DrawXTicks(cs, true);
  EXPECT_EQ(cs.XDecimals, 3);
  for (int p : {114, 341}) // 0.3 and 0.9 of 1.5 across 569 columns
    for (int x : {p - 1, p, p + 1}) EXPECT_GT(CountColour(x, 0, x, 300, 8), 0) << "column " << x;
  // One more step would reach 0.3 + 2 * 0.6 = 1.5, exactly the right edge, so a loop that did not
  // stop at two would leave its mark here.
  EXPECT_EQ(CountColour(RightColumn, 0, RightColumn, 300, 8), 0) << "no third mark";
  EXPECT_GT(CountColour(104, 349, 150, 356, 15), 0) << "label above the zero line";
  EXPECT_EQ(CountColour(0, 366, RightColumn, 379, 15), 0) << "nothing below it";
}

// A step that is zero or negative, or a span that is, would keep the loop from reaching its end.
// Too many ticks are refused as well: 1.5 / 0.004 = 375 are drawn, 1.5 / 0.0001 = 15000 are not.
// The zero line appears in every case.
TEST_F(CurvePlot, TickLoopThatCouldNotEndDrawsNoTicks) {
  struct Case {
    const char *name;
    double step;
    float end; // c[endplot].x, with c[beginplot].x = 0
    bool ticks;
  } cases[] = {
      {"step 1", 1, 1.5f, true},          {"a tick per point", 0.004, 1.5f, true},
      {"step 0", 0, 1.5f, false},         {"negative step", -1, 1.5f, false},
      {"no span", 1, 0, false},           {"reversed span", 1, -1.5f, false},
      {"15000 ticks", 1e-4, 1.5f, false},
  };
  // The Y axis would change pixels in the counted area and pass for ticks.
  st.ShowY = false;
  for (const Case &c : cases) {
    ClearViewPort();
    st.step__ = c.step;
    st.c[st.endplot].x = c.end;
    std::vector<uint8_t> before = Pixels();
    DrawAxes(cs);
    const int zero = ZeroOfRangeFrom0;
    EXPECT_EQ(GetPixel(10, zero), 15) << c.name << ": zero line";
    // The two rectangles leave out the zero row, whose line is drawn with or without ticks.
    int ticks = Changed(before, 0, 0, RightColumn, zero - 1) +
                Changed(before, 0, zero + 1, RightColumn, 379);
    EXPECT_EQ(ticks > 0, c.ticks) << c.name;
  }
}

// With lines, point 1 has an outline in colour 8 and point 2 shows only the background; without
// lines both have outlines in the ink colour. Paper swaps ink and background, 15 and 0, but leaves
// the 8.
TEST_F(CurvePlot, CurveAsLinesOrMarkersInPaperColours) {
  st.beginplot = 1;
  st.endplot = 2;
  st.c[1] = {0, 5, 0};
  st.c[2] = {1, 5, 0}; // a level line on row 194 from column 0 to 569
  st.Radius = 3;
  st.grid = {false, false};
  st.ShowY = false;
  struct Case {
    bool line, paper;
    int midLine, marker1, marker2, paperColour;
  } cases[] = {
      {true, false, 15, 8, 0, 0},
      {false, false, 0, 15, 15, 0},
      {true, true, 0, 8, 15, 15},
      {false, true, 15, 0, 0, 15},
  };
  for (const Case &c : cases) {
    st.Line_ = c.line;
    st.paper = c.paper;
    // Nothing is cleared between cases, so DrawCurve itself must remove the previous picture: the
    // line of the first case has to be gone in the second.
    DrawCurve(cs);
    const char *name = c.line ? (c.paper ? "lines, paper" : "lines") : (c.paper ? "paper" : "dots");
    EXPECT_EQ(GetPixel(284, 194), c.midLine) << name;
    // Two columns and two rows off the centre (0, 194) is a distance of 2.8, on a circle of radius
    // 3.
    EXPECT_EQ(GetPixel(2, 192), c.marker1) << name;   // on the outline of point 1
    EXPECT_EQ(GetPixel(567, 192), c.marker2) << name; // on the outline of point 2
    EXPECT_EQ(GetPixel(300, 100), c.paperColour) << name;
  }
}

TEST_F(CurvePlot, YLabelsOnPaperStayReadable) {
  st.c[st.endplot].y = 10;
  struct Case {
    bool paper;
    int ink, background;
  } cases[] = {{false, 15, 0}, {true, 0, 15}};
  for (const Case &c : cases) {
    st.paper = c.paper;
    DrawCurve(cs);
    // The box of the label 10.000 on row 30, cleared from 90 to 5 columns left of the right edge.
    int x1 = RightColumn - 90, x2 = RightColumn - 5;
    // The box is 86 columns by 9 rows, 774 pixels. Enough ink shows that there is a label, enough
    // background that it is not a solid block, and the two adding up to 774 that no grid or curve
    // colour runs through it.
    EXPECT_GT(CountColour(x1, 26, x2, 34, c.ink), 20) << "paper " << c.paper;
    EXPECT_GT(CountColour(x1, 26, x2, 34, c.background), 400) << "paper " << c.paper;
    EXPECT_EQ(CountColour(x1, 26, x2, 34, c.ink) + CountColour(x1, 26, x2, 34, c.background),
              86 * 9)
        << "paper " << c.paper;
  }
}

// ReplotPoints finds the old pixels from OldMinY and OldPeakY and the new ones from st.min and
// st.Peak, so both ranges must be set before the call.
TEST_F(CurvePlot, ReplotMovesPointsToTheNewRangeInSinglePrecision) {
  for (int k = st.beginplot; k <= st.endplot; k++) st.c[k].y = 5;
  cs.OldMinY = 0;
  cs.OldPeakY = 10;
  // Drawn while Peak.y is still 10, so the pixels match the old range in cs.
  for (int k = st.beginplot; k <= st.endplot; k++) PlotPoint(cs, k, 15); // on row 194
  st.Peak.y = 20.1;
  ReplotPoints(cs);
  EXPECT_EQ(CountColour(0, 194, RightColumn, 194, 15), 0);
  // 358 - 5 / 20.1 * 329 = 276.2, one column per point
  EXPECT_EQ(CountColour(0, 276, RightColumn, 276, 15), st.endplot - st.beginplot + 1);
  // The peak is written back rounded to single precision, and 20.1f widened to double is not 20.1.
  EXPECT_EQ(st.Peak.y, static_cast<double>(20.1f));
  EXPECT_EQ(st.min.y, 0);
}

TEST_F(CurvePlot, HintLineSitsBelowThePlotOnTheScreen) {
  DrawHintLine();
  // The hint line lies below row 429, outside the plot viewport, so it is read from the frame
  // buffer in screen coordinates.
  const uint8_t *fb = FrameBuffer();
  auto at = [&](int x, int y) { return int(fb[y * ScreenWidth + x]); };
  EXPECT_EQ(at(50, 433), 15); // border
  EXPECT_EQ(at(52, 444), 8);  // fill
  EXPECT_EQ(at(601, 448), 7); // shadow
  int text = 0;
  for (int y = 435; y <= 442; y++)
    for (int x = 51; x < 599; x++) text += at(x, y) == 15;
  EXPECT_GT(text, 100);
  ViewPortType vp;
  // The viewport must be the plot's again afterwards, or later plot coordinates would be shifted.
  GetViewSettings(vp);
  EXPECT_EQ(vp.x1, 50);
  EXPECT_EQ(vp.y2, 429);
}

TEST_F(CurvePlot, CurveViewScreen) {
  // A bell curve of height 3000 with its top on point 196; 40 points away it has fallen to 3000 /
  // e, about 1104.
  for (int k = 1; k <= n__; k++) st.c[k].y = 3000 * std::exp(-std::pow((k - 196) / 40.0, 2));
  st.Line_ = true;
  DrawHintLine();
  // The range has to be found before drawing, because SetUp leaves 0..10 and the curve reaches
  // 3000.
  FindExtremes(false);
  DrawCurve(cs);
  EXPECT_TRUE(ScreenMatches("cey", "curve_view"));
}

} // namespace
