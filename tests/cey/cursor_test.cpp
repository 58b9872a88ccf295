/*
 * Checks the curve cursor by feeding it scripted keys and comparing what they leave in the global
 * state st, on the screen and in the machine's log. Start takes the key script, after which a test
 * sets its own fields of st. From there it enters at one of three depths: Move for a single step,
 * CursorLoop for keys up to the one that ends the loop, or View for the whole curve view. The
 * first two work on the fixture's cs, while View runs on a new CurveState and copies it into cs.
 */
#include "cey/cursor.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cey/plot_navigation.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "state/defaults.h"
#include "state/state.h"
#include "support/checks.h"
#include "support/curve_fixture.h"
#include "support/support.h"

namespace {

// The port writes of the log after mark, as "PORT BYTE".
std::vector<std::string> PortWritesSince(size_t mark) {
  std::vector<std::string> writes;
  // Searching at position 0 only makes rfind a prefix test, and substr(4) drops that prefix: "out
  // 0x37a 0x02" becomes "0x37a 0x02".
  for (const LogLine &l : LogSince(mark))
    if (l.event.rfind("out ", 0) == 0) writes.push_back(l.event.substr(4));
  return writes;
}

// Appends the five writes expected for one converter load: the low byte on 0x378, 0x02 and 0x01 on
// 0x37a, the high byte on 0x378, 0x00 on 0x37a. Whole vectors are compared later, so a swapped,
// missing or additional write fails.
void AddDacLoad(std::vector<std::string> &writes, int low, int high) {
  // The bare literals are wrapped in std::string because a braced list in a range-for needs one
  // element type.
  for (std::string w :
       {"0x378 " + HexByte(low), std::string("0x37a 0x02"), std::string("0x37a 0x01"),
        "0x378 " + HexByte(high), std::string("0x37a 0x00")})
    writes.push_back(w);
}

class Cursor : public CurveViewTest {
protected:
  // Points 1..n at the given abscissae and ordinates form the whole range.
  void Points(const std::vector<float> &xs, const std::vector<double> &ys) {
    // st.c is filled from index 1, so element k of the vectors becomes point k + 1. ys must be at
    // least as long as xs.
    for (size_t k = 0; k < xs.size(); k++) {
      st.c[k + 1].x = xs[k];
      st.c[k + 1].y = ys[k];
    }
    st.beginplot = st.i_ = 1;
    st.endplot = st.i__ = static_cast<int>(xs.size());
  }
  // The view gets a new CurveState, so nothing set in cs beforehand reaches it; the copy
  // afterwards lets a test read AreaSum or FwhmMinY. The script has to hold a key that ends the
  // view.
  void View() {
    CurveState view;
    ViewCurve(view);
    cs = view;
  }
};

// The step goes round at its ends: Up from 50 gives 1 and Down from 1 gives 50, while 7 and 8
// change by one. A move of 50 from point 326 lands exactly on the last point, 376. For point 90
// the column is 89 * 0.004 / 1.5 * 569 = 135.04, so 135.
TEST_F(Cursor, ArrowsMoveAndUpDownChangeTheStep) {
  struct Case {
    int q, velocity;
    const char *key;
    int wantQ, wantVelocity;
    bool wantResult, wantRedraw;
    int wantColumn; // (wantQ - 1) * 0.004 V of the 1.5 V across the plot's 569 columns
  } cases[] = {
      {375, 1, "Right", 376, 1, true, false, 569},
      {326, 50, "Right", 376, 50, true, false, 569},
      {3, 1, "Left", 2, 1, true, false, 2},
      {100, 10, "Left", 90, 10, true, false, 135},
      {50, 50, "Up", 50, 1, true, false, 74},
      {50, 7, "Up", 50, 8, true, false, 74},
      {50, 1, "Down", 50, 50, true, false, 74},
      {50, 8, "Down", 50, 7, true, false, 74},
      // pulled to the middle, 188.5 -> 188, first
      {0, 1, "Right", 189, 1, true, false, 285},
      {50, 1, "F5", 50, 1, false, true, 0},
      {50, 1, "End", 50, 1, false, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "q " << c.q << " step " << c.velocity << " " << c.key);
    Start(c.key);
    st.q = c.q;
    st.velocity = static_cast<uint8_t>(c.velocity);
    Draw();
    std::vector<uint8_t> before = Pixels(); // the cross is not on it yet
    EXPECT_EQ(Move(), c.wantResult);
    EXPECT_EQ(st.q, c.wantQ);
    EXPECT_EQ(st.velocity, c.wantVelocity);
    EXPECT_EQ(cs.RedrawRequest, c.wantRedraw);
    // F5 and End leave the point and the step alone and only ask for a redraw. Their wantColumn of
    // 0 is a filler, so the coordinate checks are skipped.
    if (c.wantRedraw) {
      EXPECT_EQ(Pixels(), before); // nothing is left for the redraw to find
      continue;
    }
    EXPECT_EQ(st.PicCoord.x, c.wantColumn);
    EXPECT_EQ(st.PicCoord.y, 29) << "every point at 1, the top of the range 0..1";
    EXPECT_EQ(GetPixel(st.PicCoord.x - 1, st.PicCoord.y - 1), 15); // the cross
  }
}

// With ordinates 0, 2, 4, 2, 0 the half maximum 2 is met at x = 1 and x = 3, which gives FWHM 2;
// the sum is 8, and the five points are reported as 4 pts. A further key brings the x and y line
// back, and an all-negative curve gets no width and a sum of 0. The link value agrees with 1000 *
// 20 / 25 - 1000 = -200, and at x = 0, where that quotient does not exist, dashes stand in its
// place.
TEST_F(Cursor, ReadoutLines) {
  struct Case {
    const char *name;
    std::vector<float> xs;
    std::vector<double> ys;
    int q;
    double acVolt, link;
    const char *script;
    std::string line1, line2, line3;
  } cases[] = {
      {"half maximum",
       {0, 1, 2, 3, 4},
       {0, 2, 4, 2, 0},
       3,
       0,
       0,
       "\"x\" Space Enter",
       "FWHM=2.000 MinY=0.000",
       cp866("Нач. 0.000 Кон.4.000"),
       "Sum=8.000/   4 pts"},
      {"shown once",
       {0, 1, 2, 3, 4},
       {0, 2, 4, 2, 0},
       3,
       0,
       0,
       "\"x\" Space \"1\" Enter",
       "x=2.000 y=   4.000",
       cp866("Нач. 0.000 Кон.4.000"),
       "Sum=8.000/   4 pts"},
      {"all negative",
       {0, 1, 2, 3, 4},
       {-5, -5, -5, -5, -5},
       3,
       0,
       0,
       "\"x\" Space Enter",
       "x=2.000 y=  -5.000",
       cp866("Нач. 0.000 Кон.4.000"),
       "Sum=0.000/   4 pts"},
      {"before any sum",
       {0, 1, 2, 3, 4},
       {0, 2, 4, 2, 0},
       2,
       0,
       0,
       "\"x\" Enter",
       "x=1.000 y=   2.000",
       cp866("Нач. 0.000 Кон.4.000"),
       "Sum=0.000/   4 pts"},
      {"no link yet",
       {10, 20, 25},
       {1, 2, 3},
       3,
       1000,
       0,
       "\"x\" Enter",
       "x=25.000 y=   3.000",
       "Voltage 1000.0V",
       cp866("Нажми \"\\\" для связки")},
      {"link",
       {10, 20, 25},
       {1, 2, 3},
       3,
       1000,
       20,
       "\"x\" Enter",
       "x=25.000 y=   3.000",
       "Voltage 1000.0V",
       cp866("Связка: -200.000 В")},
      {"link by key",
       {10, 20, 25},
       {1, 2, 3},
       2,
       1000,
       0,
       "\"x\" \"\\\" \"1\" Right Enter",
       "x=25.000 y=   3.000",
       "Voltage 1000.0V",
       cp866("Связка: -200.000 В")},
      {"link at x = 0",
       {0, 20, 25},
       {1, 2, 3},
       1,
       1000,
       20,
       "\"x\" Enter",
       "x=0.000 y=   1.000",
       "Voltage 1000.0V",
       cp866("Связка:  --- В")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.script);
    Points(c.xs, c.ys);
    st.q = c.q;
    st.AcVolt = c.acVolt;
    st.svyazka1 = c.link;
    // The half-maximum marks take step__ as their width, so the view has to borrow the field; a
    // value of 0.5, unlike the width 2, shows whether it comes back.
    st.step__ = 0.5;
    View();
    EXPECT_EQ(utf8(st.chc1___), utf8(c.line1));
    EXPECT_EQ(utf8(st.chc2___), utf8(c.line2));
    EXPECT_EQ(utf8(st.chc1__), utf8(c.line3));
    EXPECT_EQ(st.step__, 0.5); // the marks' scale is given back
    // Only the case "link" gets here. "link by key" starts with a link of 0, and "link at x = 0"
    // has no quotient to check. svyazka2 holds the size of the shown -200 without its sign.
    if (c.link != 0 && c.xs[c.q - 1] != 0) {
      EXPECT_EQ(st.svyazka2, 200);
    }
  }
}

TEST_F(Cursor, HalfMaximumMarksTheEdges) {
  // The same view with and without Space: only the two mark columns differ below the boxes.
  std::vector<uint8_t> frames[2];
  // Both runs start afresh with the same points and cursor, so Space is the one difference between
  // the frames.
  for (int space = 0; space < 2; space++) {
    Start(space ? "\"x\" Space Enter" : "\"x\" Enter");
    Points({0, 1, 2, 3, 4}, {0, 2, 4, 2, 0});
    st.q = 3;
    View();
    frames[space] = Pixels();
    if (space) {
      EXPECT_EQ(cs.AreaSum, 8);
      EXPECT_EQ(cs.FwhmMinY, 0);
    }
  }
  // x = 1 and 3 of the span 0..4 across the plot's 569 columns, right of its 50 on the screen
  const int left = 50 + 142, right = 50 + 427;
  // The scan counts differing pixels in two groups, split by whether the column lies within 3 left
  // to 32 right of an edge mark.
  int atMarks = 0, elsewhere = 0;
  for (int y = 100; y <= 350; y++)
    for (int x = 60; x <= 560; x++) {
      bool differs = frames[0][y * ScreenWidth + x] != frames[1][y * ScreenWidth + x];
      // a mark: its thick grid line and its label to the right
      bool nearMark = (x >= left - 3 && x <= left + 32) || (x >= right - 3 && x <= right + 32);
      (nearMark ? atMarks : elsewhere) += differs;
    }
  // Without this check two identical frames would pass, since the count elsewhere would be 0 as
  // well.
  EXPECT_GT(atMarks, 0);
  EXPECT_EQ(elsewhere, 0);
}

// Starting from step 50, the digits choose a step: "1" gives 1, "2" gives 5 and "3" gives 10. A
// later "x" turns ForCalc from 'y' to 'x'. The backslash links the abscissa of point 100, 99 *
// 0.004 = 0.396, and a second one removes the link.
TEST_F(Cursor, LoopKeysSetTheCursorState) {
  struct Case {
    const char *script; // the first key only shows the cursor
    bool calc;
    int wantVelocity;
    char wantForCalc;
    bool wantAddLine;
    double wantLink, wantACalc;
  } cases[] = {
      {"\"x\" \"3\" Enter", true, 10, 'y', false, 0, 0},
      {"\"x\" \"4\" \"1\" Enter", true, 1, 'y', false, 0, 0},
      {"\"x\" \"2\" \"x\" Enter", true, 5, 'x', false, 0, 0},
      {"\"x\" Esc Esc Enter", true, 50, 'y', false, 0, 0},
      {"\"x\" \"\\\" Enter", true, 50, 'y', true, 0.396, 0},
      {"\"x\" \"\\\" \"\\\" Enter", true, 50, 'y', false, 0, 0},
      {"\"x\" \"a\" Enter", false, 50, 'y', false, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    Start(c.script);
    st.q = 100;
    st.Calc = c.calc;
    st.ACalc = 0;
    // A result of -1 means the view returned by itself; a script that ran out of keys would show
    // up here.
    EXPECT_EQ(RunUntilHalt([this] { View(); }), -1);
    EXPECT_EQ(st.velocity, c.wantVelocity);
    EXPECT_EQ(st.ForCalc, c.wantForCalc);
    EXPECT_EQ(st.AddLine, c.wantAddLine);
    // The abscissae are single precision, so 0.396 is met only nearly.
    EXPECT_NEAR(st.svyazka1, c.wantLink, 1e-6);
    // With Calc off, "a" must not carry anything into ACalc, which therefore keeps its 0.
    EXPECT_EQ(st.ACalc, c.wantACalc);
  }
}

// ForCalc decides the direction. With 'y' point 50 takes the value of point 51 and the cursor goes
// to 49; with 'x' it takes that of point 49 and the cursor goes to 51. At point 1 with 'y' and
// point 376 with 'x' that move would leave the range, so neither the data nor the cursor changes.
TEST_F(Cursor, PointEditTakesTheNeighboursValue) {
  struct Case {
    char forCalc;
    int q, wantQ;
    double wantY, wantAr;
  } cases[] = {
      {'y', 50, 49, 51, 510},
      {'x', 50, 51, 49, 490},
      {'y', 1, 1, 1000, 9999},
      {'x', 376, 376, 1000, 9999}, // the ends are left alone
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.forCalc << " at " << c.q);
    Start("AltEq");
    // Each value names its point, y = k and Ar = 10 * k, so 51 and 510 show which neighbour was
    // copied, and that both arrays were edited.
    for (int k = 1; k <= 376; k++) {
      st.c[k].y = k;
      (*st.Ar)[k] = 10 * k;
    }
    st.c[c.q].y = 1000; // the spike
    (*st.Ar)[c.q] = 9999;
    st.ForCalc = c.forCalc;
    st.q = c.q;
    Draw();
    EXPECT_TRUE(Move());
    EXPECT_EQ(st.q, c.wantQ);
    EXPECT_EQ(st.c[c.q].y, c.wantY);
    EXPECT_EQ((*st.Ar)[c.q], c.wantAr);
  }
}

// "c" on a partial scan counts it, 3 to 4, and clears PartialScan; "C" with no partial scan leaves
// the number at 3. Both return true and set the scan running. Enter returns false, leaves the
// curve and keeps the partial mark.
TEST_F(Cursor, ContinueAndEnterTellTheScanPanel) {
  struct Case {
    const char *script;
    bool partial;
    bool wantResult;
    int wantScanNumber;
    bool wantStay, wantRunning, wantHalted;
  } cases[] = {
      {"\"x\" \"c\"", true, true, 4, true, true, false},
      {"\"x\" \"C\"", false, true, 3, true, true, false},
      {"\"x\" Enter", true, false, 3, false, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    Start(c.script);
    st.ScanNumber = 3;
    Draw();
    cs.PartialScan = c.partial;
    // Running and Halted start opposite to what "c" must leave, and StayInCurve opposite to what
    // Enter must leave, so a key that does nothing fails.
    cs.StayInCurve = true;
    cs.Running = false;
    cs.Halted = true;
    cs.RedrawRequest = false;
    EXPECT_EQ(CursorLoop(cs), c.wantResult);
    EXPECT_EQ(st.ScanNumber, c.wantScanNumber);
    EXPECT_EQ(cs.PartialScan, c.partial && !c.wantResult);
    EXPECT_EQ(cs.StayInCurve, c.wantStay);
    EXPECT_EQ(cs.Running, c.wantRunning);
    EXPECT_EQ(cs.Halted, c.wantHalted);
    EXPECT_FALSE(cs.RedrawRequest);
  }
}

// Loads need DevicePresent, and those that follow the cursor need ManualBool too. The code is (q -
// 1) * DACstep: 9 * 5 = 45, then 10 * 5 = 50. With Calc on it is the complement to 4095, and the
// reset is all ones instead of 0.
TEST_F(Cursor, ConverterFollowsTheCursorAndIsResetByEnter) {
  struct Case {
    bool present, manual, calc;
    std::vector<int> codes; // the DAC loads, the reset last (-1: bytes 0xFF)
  } cases[] = {
      {true, false, false, {0}},
      {true, false, true, {-1}},
      {false, true, false, {}},
      {true, true, false, {45, 50, 0}}, // q 10, then 11, step 5
      {true, true, true, {4095 - 45, 4095 - 50, -1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "present " << c.present << " manual " << c.manual << " calc " << c.calc);
    Start("\"x\" Right Enter");
    st.DevicePresent = c.present;
    st.ManualBool = c.manual;
    st.Calc = c.calc;
    st.DACstep = 5;
    st.q = 10;
    st.velocity = 1;
    Draw();
    // The mark is taken after Draw, so only writes of the cursor loop are compared.
    size_t mark = LogText().size();
    EXPECT_FALSE(CursorLoop(cs));
    std::vector<std::string> want;
    for (int code : c.codes) {
      // The reset of -1 is kept apart from code 4095, whose high byte would be 0x0f and not 0xff.
      if (code < 0)
        AddDacLoad(want, 0xff, 0xff);
      else
        AddDacLoad(want, code & 0xff, code >> 8);
    }
    EXPECT_EQ(PortWritesSince(mark), want);
  }
}

// In the reference-point mode every step first offers the dialog for the point it leaves;
// the step takes place however the dialog is closed.
TEST_F(Cursor, ReferencePointDialogComesBeforeEachStep) {
  // The key after the first arrow belongs to the dialog. In "Right Right" the second arrow closes
  // it and makes no step of its own, so the cursor ends on 101 and not 102.
  struct Case {
    const char *script;
    int q;
    double reference;
  } cases[] = {
      {"Right Esc", 101, 0},
      {"Left Esc", 99, 0},
      {"Right Right", 101, 0},
      {"Left Left", 99, 0},
      {R"(Right Enter "25" Enter)", 101, 25},
  };
  for (const Case &c : cases) {
    Start(c.script);
    st.intomass = true;
    st.q = 100;
    st.velocity = 1;
    Draw();
    EXPECT_TRUE(Move()) << c.script;
    EXPECT_EQ(st.q, c.q) << c.script;
    // The typed 25 goes to point 100, which the cursor leaves, not to point 101.
    EXPECT_EQ((*st.Ar)[100], c.reference) << c.script;
    EXPECT_TRUE(st.intomass) << c.script;
    EXPECT_TRUE(Tones().empty()) << c.script;
    // An empty buffer shows that the closing key was used up and cannot act as a step later.
    EXPECT_TRUE(KeyBufferEmpty()) << c.script;
  }
}

} // namespace
