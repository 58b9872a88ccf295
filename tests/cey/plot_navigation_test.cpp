/*
 * Drives the curve view with scripted keys and checks the plot range, the cursor, the redraw
 * request and the pixels left on the screen. Most key tests call Start with a script, adjust st,
 * Draw, and let Move take the keys; two run ViewCurve whole. The last two tests take an unfinished
 * scan back out of the sums, first with hand-set counts and then after real calls of ScanPoint.
 * The range, cursor and sums live in the global st, while cs carries the view's own state, such as
 * the redraw request and the open-scan flag.
 */
#include "cey/plot_navigation.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cey/cursor.h"
#include "cey/scan_loop.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "settings/settings_file.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/curve_fixture.h"
#include "support/support.h"

namespace {

// The space before and the line end after make the match exact at both ends: "tone 200" is not
// found in "tone 2000".
bool LogHas(const std::string &what) {
  return LogText().find(" " + what + "\n") != std::string::npos;
}

// The red window's five rising tones.
bool RedWindowSounded() {
  for (int hz : {200, 400, 600, 800, 1000})
    if (!LogHas("tone " + std::to_string(hz))) return false;
  return true;
}

using PlotNavigation = CurveViewTest;

TEST_F(PlotNavigation, PageButtonsMoveTheRangeByWholeWidths) {
  // A page keeps its width and shares one point with its neighbour: 101..200 becomes 200..299. At
  // the ends of the data it is pushed back inside, so 200..299 becomes 277..376 and 51..150
  // becomes 1..100. With the full range shown there is no page to turn to: the cursor wraps to the
  // other end and Move returns true. Esc leaves the range alone but keeps the wrapped cursor.
  struct Case {
    int bp, ep, q, pageButton;
    const char *script; // the arrow, then the keys of the panel
    int wantBp, wantEp, wantQ;
    bool wantResult, wantRedraw;
    int wantPageButton;
  } cases[] = {
      {101, 200, 200, 1, "Right Enter", 200, 299, 200, false, true, 1},
      {200, 299, 299, 1, "Right Enter", 277, 376, 277, false, true, 1},
      {51, 150, 51, 1, "Left Left Enter", 1, 100, 100, false, true, 2},
      {101, 200, 200, 2, "Right Right Enter", 200, 299, 200, false, true, 1},
      {101, 200, 200, 1, "Right Esc", 101, 200, 101, false, false, 1},
      {101, 200, 101, 1, "Left Left Left", 101, 200, 200, false, false, 2},
      {101, 200, 101, 2, "Left Right Enter", 200, 299, 299, false, true, 1},
      {1, 376, 376, 1, "Right", 1, 376, 1, true, false, 1},
      {1, 376, 2, 1, "Left", 1, 376, 376, true, false, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.bp << ".." << c.ep << " q " << c.q << ": " << c.script);
    Start(c.script);
    st.beginplot = c.bp;
    st.endplot = c.ep;
    st.q = c.q;
    st.velocity = 1;
    cs.PageButton = c.pageButton;
    Draw();
    // The panel opens at the left when the cursor stood on the first point and at the right
    // otherwise, so the place is worked out from the starting q.
    const int x = c.q == c.bp ? 2 : GetMaxX() - 250;
    std::vector<uint8_t> before = Pixels();
    EXPECT_EQ(Move(), c.wantResult);
    EXPECT_EQ(st.beginplot, c.wantBp);
    EXPECT_EQ(st.endplot, c.wantEp);
    EXPECT_EQ(st.q, c.wantQ);
    EXPECT_EQ(cs.RedrawRequest, c.wantRedraw);
    // Button 1 turns to the next page and 2 to the previous one, the reverse of the order of the
    // labels in st.s.
    EXPECT_EQ(cs.PageButton, c.wantPageButton);
    EXPECT_TRUE(KeyBufferEmpty());
    // No panel was opened in these cases, so there are no labels or restored pixels to check.
    if (c.wantResult) continue;
    EXPECT_EQ(st.s[1], cp866(" <-- ПРЕД "));
    EXPECT_EQ(st.s[2], cp866(" СЛЕД --> "));
    int differing = 0; // the panel's place, put back as it was
    for (int y = GetMaxY() - 120; y <= GetMaxY() - 101; y++)
      for (int px = x; px <= x + 158; px++)
        differing += GetPixel(px, y) != before[(y + 50) * ScreenWidth + px + 50];
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(PlotNavigation, ZoomKeysMoveBothBoundsByAThird) {
  // PgUp takes both bounds to two thirds and PgDn to four thirds, so -3..6 becomes -2..4 or -4..8
  // and a bound at 0 stays there. The previous bounds go to OldMinY and OldPeakY.
  struct Case {
    double min, peak;
    const char *key;
    double wantMin, wantPeak;
  } cases[] = {
      {0, 10, "PgUp", 0, 6.667},
      {0, 10, "PgDn", 0, 13.333},
      {-3, 6, "PgUp", -2, 4},
      {-3, 6, "PgDn", -4, 8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.peak << " " << c.key);
    Start(c.key);
    Draw();
    st.min.y = c.min;
    st.Peak.y = c.peak;
    EXPECT_FALSE(Move());
    // The table is rounded to three decimals, so the tolerance is half of the last one.
    EXPECT_NEAR(st.min.y, c.wantMin, 5e-4);
    EXPECT_NEAR(st.Peak.y, c.wantPeak, 5e-4);
    EXPECT_EQ(cs.OldMinY, c.min);
    EXPECT_EQ(cs.OldPeakY, c.peak);
    EXPECT_TRUE(cs.RedrawRequest);
  }
}

// A range keeps two points: the plot cannot start on its end or end on its start.
TEST_F(PlotNavigation, CtrlArrowsCutTheRangeAtTheCursor) {
  // At 375 the cut still leaves the two points 375 and 376. At 376 it would leave one, so the
  // range stays, the red window sounds and the extra Esc in the script closes it.
  struct Case {
    int q;
    const char *script;
    int wantBp, wantEp;
    bool refused;
  } cases[] = {
      {150, "CtrlLeft", 150, 376, false}, {150, "CtrlRight", 1, 150, false},
      {375, "CtrlLeft", 375, 376, false}, {376, "CtrlLeft Esc", 1, 376, true},
      {1, "CtrlRight Esc", 1, 376, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "q " << c.q << ": " << c.script);
    Start(c.script);
    st.q = c.q;
    Draw();
    std::vector<uint8_t> before = Pixels();
    EXPECT_FALSE(Move());
    EXPECT_EQ(st.beginplot, c.wantBp);
    EXPECT_EQ(st.endplot, c.wantEp);
    // A refused cut changes nothing in the plot, so no redraw may be asked for.
    EXPECT_EQ(cs.RedrawRequest, !c.refused);
    EXPECT_EQ(RedWindowSounded(), c.refused);
    EXPECT_TRUE(KeyBufferEmpty());
    if (!c.refused) continue;
    // The window is gone; only the cross stands on the picture.
    int differing = 0;
    for (int y = 100; y <= 200; y++)
      for (int x = 100; x <= 300; x++)
        differing += FrameBuffer()[y * ScreenWidth + x] != before[y * ScreenWidth + x];
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(PlotNavigation, HomeRestoresTheDataRange) {
  // The first cut starts the plot at 150, Right moves the cursor by the velocity of 10, and the
  // second cut ends the plot at 160. Home then brings back 1..376.
  struct Case {
    const char *script;
    int wantBp, wantEp;
  } cases[] = {
      {"CtrlLeft Right CtrlRight", 150, 160},
      {"CtrlLeft Right CtrlRight Home", 1, 376},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    Start(c.script);
    st.q = 150;
    st.velocity = 10;
    // Neither script has a key that leaves the view, so the run ends in a halt with code 3 instead
    // of the -1 of a normal return.
    EXPECT_EQ(RunUntilHalt([] {
                CurveState view;
                ViewCurve(view);
              }),
              3);
    EXPECT_EQ(st.beginplot, c.wantBp);
    EXPECT_EQ(st.endplot, c.wantEp);
  }
}

TEST_F(PlotNavigation, ViewCurveRefusesAnEmptyRange) {
  // A single point counts as empty, just like reversed bounds.
  for (auto [bp, ep] : {std::pair{200, 200}, std::pair{300, 200}}) {
    SCOPED_TRACE(testing::Message() << bp << ".." << ep);
    Start("Esc");
    st.beginplot = bp;
    st.endplot = ep;
    CurveState view;
    EXPECT_EQ(RunUntilHalt([&] { ViewCurve(view); }), -1);
    EXPECT_TRUE(RedWindowSounded());
    std::vector<uint8_t> screen = Pixels();
    // Every pixel is 0: the curve was not drawn and the warning window has been removed.
    EXPECT_EQ(std::count(screen.begin(), screen.end(), 0), ScreenWidth * ScreenHeight);
    EXPECT_EQ(st.beginplot, bp);
    EXPECT_EQ(st.endplot, ep);
  }
}

// The scan count goes down whenever a scan is unfinished, also when none of its points was
// measured: the count always says how many scans the sums hold.
TEST_F(PlotNavigation, RemoveUnfinishedScanTakesTheRunningScanOut) {
  // Points 3..6 carry a running count of half the divisor (1024 x 16).
  struct Case {
    int scanNumber;
    bool oscillo, open, touched;
    int wantScanNumber;
    double wantArTouched, wantYTouched, wantYOther;
    bool beep;
  } cases[] = {
      {3, false, true, true, 2, 3.0, 3.0, 3.5, false}, // y = Ar x Scale 2 / 2
      {1, false, true, true, 0, 3.0, 6.0, 7.0, false}, // the only scan goes too: y = Ar x 2 / 1
      {3, true, true, true, 2, 3.5, 1.25, 1.25, false},
      {3, false, true, false, 2, 3.5, 3.5, 3.5, false},   // no point measured yet: only the count
      {3, false, false, false, 3, 3.5, 1.25, 1.25, true}, // nothing unfinished
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "scans " << c.scanNumber << " oscillo " << c.oscillo
                                    << " open " << c.open << " touched " << c.touched);
    Start("");
    cs.ScanOpen = c.open;
    st.beginplot = 1;
    st.endplot = 10;
    st.NumberPerPoint = 16;
    st.Scale = 2;
    st.ScanNumber = c.scanNumber;
    st.OscilloBool = c.oscillo;
    Draw();
    for (int k = 1; k <= 10; k++) {
      (*st.Ar)[k] = 3.5;
      st.c[k].y = 1.25;
      // 8192 / (1024 x 16) = 0.5, the share to be taken from Ar, so 3.5 becomes 3.0. The ordinates
      // are then Ar x Scale / scans left: 3.0 x 2 / 2 = 3.0 with two scans. With none left the
      // divisor stays 1, giving 6.0. In the oscillo case the count drops and the running counts
      // are cleared, but Ar and y stay.
      st.c[k].i = c.touched && k >= 3 && k <= 6 ? 8192 : 0;
    }
    RemoveUnfinishedScan(cs);
    EXPECT_EQ(st.ScanNumber, c.wantScanNumber);
    for (int k = 1; k <= 10; k++) {
      bool touched = c.touched && k >= 3 && k <= 6;
      EXPECT_EQ((*st.Ar)[k], touched ? c.wantArTouched : 3.5) << "k " << k;
      EXPECT_EQ(st.c[k].y, touched ? c.wantYTouched : c.wantYOther) << "k " << k;
      EXPECT_EQ(st.c[k].i, 0) << "k " << k;
    }
    // The 250 Hz tone answers a request when no scan is open.
    EXPECT_EQ(LogHas("tone 250"), c.beep);
    // The scan-number box, light blue, appears only after a removal.
    EXPECT_EQ(GetPixel(GetMaxX() - 235, 70) == 9, !c.beep);
  }
}

// However many sub-scans the settings file holds, a scan taken out leaves the accumulator
// exactly as it was before that scan went in, and the shown ordinates follow it.
TEST_F(PlotNavigation, TakingAScanOutExactlyUndoesAddingIt) {
  for (int n : {0, 1, 16, 32, 40}) {
    SCOPED_TRACE(testing::Message() << n << " sub-scans in the settings file");
    StartWithPoints("", WithSettings(SettingsText({{24, std::to_string(n)}})));
    IniFile(0);
    cs = CurveState{};
    st.DevicePresent = true;
    st.beginplot = 1;
    st.endplot = 20;
    st.Scale = 2;
    Draw();
    // One whole scan, then half of the next.
    st.ScanNumber = 1;
    for (int p = 1; p <= 20; p++) ScanPoint(cs, p);
    // A copy, because the second scan goes on adding to the same accumulator.
    const Arr before = *st.Ar;
    st.ScanNumber = 2;
    cs.ScanOpen = true;
    // Removal subtracts what the running counts hold, so the first scan's counts must be gone
    // before the second starts or they would be taken out as well.
    for (int p = 1; p <= 20; p++) st.c[p].i = 0;
    for (int p = 1; p <= 10; p++) ScanPoint(cs, p);
    // Makes sure the half scan really added something; otherwise the comparison below would pass
    // with nothing to undo.
    ASSERT_GT((*st.Ar)[5], before[5]);
    EXPECT_TRUE(RemoveUnfinishedScan(cs));
    EXPECT_EQ(st.ScanNumber, 1);
    for (int p = 1; p <= 20; p++) {
      // The comparison is exact on purpose, so even a rounding remainder fails. Points 11..20,
      // which the second scan did not reach, must hold as well.
      ASSERT_EQ((*st.Ar)[p], before[p]) << "point " << p;
      // One scan is left, so the ordinate is the sum times the Scale of 2, divided by 1.
      ASSERT_EQ(st.c[p].y, before[p] * 2) << "point " << p;
    }
  }
}
} // namespace
