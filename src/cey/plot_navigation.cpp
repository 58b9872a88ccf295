// The curve view of the data in memory, the page buttons at the ends of a partial range,
// the scan-number box and the removal of an unfinished scan.
#include "cey/plot_navigation.h"

#include <algorithm>

#include "cey/cursor.h"
#include "cey/curve_plot.h"
#include "cey/scan_loop.h"
#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

bool WholeRangeShown() {
  return st.beginplot <= st.i_ && st.endplot >= st.i__;
}

void DrawPageItems(int x) {
  DrawMenu(3, 1, 0, x, GetMaxY() - 117, st.s[1], 7);
  DrawMenu(3, 2, 0, x, GetMaxY() - 117, st.s[2], 7);
}

// One width toward lower indices, the width kept when the start meets i_. A page wider
// than the data (the whole array shown for a range of one point) ends at i__: the range
// never leaves the data, nor the arrays.
void PageDown() {
  int old = st.beginplot;
  st.beginplot = 2 * st.beginplot - st.endplot;
  if (st.beginplot <= st.i_) {
    st.beginplot = st.i_;
    st.endplot = std::min(st.i_ + st.endplot - old, st.i__);
  } else {
    st.endplot = old;
  }
}

// One width toward higher indices, the width kept when the end meets i__; a page wider
// than the data starts at i_.
void PageUp() {
  int old = st.endplot;
  st.endplot = 2 * st.endplot - st.beginplot;
  if (st.endplot >= st.i__) {
    st.endplot = st.i__;
    st.beginplot = std::max(st.i__ - old + st.beginplot, st.i_);
  } else {
    st.beginplot = old;
  }
}

// The panel's keys; true when Enter chose a page.
bool ChoosePage(CurveState &cs, int x) {
  for (;;) {
    inverse(3, cs.PageButton, true);
    char key = ReadKey();
    inverse(3, cs.PageButton, false);
    if (key == 13) return true;
    if (key != 0) return false;
    uint8_t code = static_cast<uint8_t>(ReadKey());
    if (code == kLeft && cs.PageButton == 1)
      cs.PageButton = 2;
    else if (code == kRight && cs.PageButton == 2)
      cs.PageButton = 1;
    else
      return false;
    DrawPageItems(x);
  }
}

} // namespace

void RangeRefused() {
  char key;
  Window_(110, 110, 290, 190, 4, "Begin and end of plot", 15, "are out of range !!!", 30, "O'K", 45,
          true, 1, key);
}

void ViewCurve(CurveState &cs) {
  if (st.endplot <= st.beginplot) {
    RangeRefused();
    return;
  }
  if (st.hint) DrawHintLine();
  FindExtremes(false);
  do {
    cs.RedrawRequest = false;
    SetPlotSize(cs);
    DrawCurve(cs);
    SetWriteMode(XORPut);
    CursorLoop(cs);
    SetWriteMode(CopyPut);
  } while (cs.RedrawRequest);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
}

bool PageButtons(CurveState &cs) {
  if (WholeRangeShown()) return true;
  int x = GetMaxX() - 250;
  if (st.beginplot + st.velocity >= st.q) x = 2;
  st.s[2] = cp866(" СЛЕД --> ");
  st.s[1] = cp866(" <-- ПРЕД ");
  BackGround(x, GetMaxY() - 120, x + 158, GetMaxY() - 102, 1);
  DrawPageItems(x);
  if (ChoosePage(cs, x)) {
    if (cs.PageButton == 2)
      PageDown();
    else
      PageUp();
    cs.RedrawRequest = true;
  }
  BackGround(x, GetMaxY() - 120, 0, 0, 0);
  return false;
}

void ShowScanNumber() {
  char key;
  Window_(GetMaxX() - 240, 63, GetMaxX() - 80, 76, 9,
          cp866("Номер скана ") + FormatInt(st.ScanNumber, 2) + " ", 3, "", 0, "", 0, false, 1,
          key);
}

// The scan count goes down whenever a scan is open, also when no point holds it yet: the count
// always says how many scans the sums hold.
bool RemoveUnfinishedScan(CurveState &cs) {
  // The accumulator holds points 1..n__ only.
  const int first = std::max(st.MeasuredFrom, 1), last = std::min(st.MeasuredTo, n__);
  if (!cs.ScanOpen) {
    Beep(500, 200);
    return false;
  }
  cs.ScanOpen = false;
  st.ScanNumber--;
  if (st.ScanNumber == 0) st.ScansUnsaved = false;
  for (int k = first; k <= last; k++) {
    PlotPoint(cs, k, 0);
    // Taken out exactly as it went in, also when it was the only scan: an accumulator
    // must never hold readings its scan count does not.
    if (!st.OscilloBool) {
      (*st.Ar)[k] -= ScanValue(st.c[k].i);
      st.c[k].y = ShownOrdinate(k);
    }
    st.c[k].i = 0;
    PlotPoint(cs, k, 15);
  }
  ShowScanNumber();
  return true;
}
