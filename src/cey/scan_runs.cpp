// The forward and backward runs over the plot range, the keys read between points, and the
// order of the runs by the direction mode.
#include <algorithm>

#include "cey/cursor.h"
#include "cey/curve_axes.h"
#include "cey/curve_plot.h"
#include "cey/end_of_scan.h"
#include "cey/plot_navigation.h"
#include "cey/scan_loop.h"
#include "grafik/message_windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "platform/machine/scan_codes.h"
#include "state/state.h"

namespace {

bool InRange(int p) {
  return p >= 1 && p <= n__;
}

void ShowBox(int colour, const std::string &l1, const std::string &l2, const std::string &l3,
             int shadow) {
  char key;
  Window_(GetMaxX() - 260, 6, GetMaxX() - 80, 43, colour, l1, 3, l2, 14, l3, 24, false, shadow,
          key);
}

void PositionBox(int p, bool backward) {
  double y = backward ? (*st.Ar)[p] : st.c[p].y;
  ShowBox(0, cp866(backward ? "Текущее положение" : "Текущая позиция "),
          "x=" + FormatFixed(st.c[p].x, 3, 3) + " y=" + FormatFixed(y, 8, 3), "", 0);
}

void CursorBox() {
  const data__ &c = st.c[st.q];
  ShowBox(0, "x=" + FormatFixed(c.x, 3, 3) + " y=" + FormatFixed(c.y, 8, 3),
          cp866("Начало ") + FormatFixed(st.c[st.beginplot].x, 3, 3) + "   ",
          cp866("Конец  ") + FormatFixed(st.c[st.endplot].x, 3, 3) + "   ", 1);
}

void HelpBox(bool backward) {
  char key;
  Window_(1, 51, 161, 92, 0, cp866("BkSp-немедленно стоп"), 3, cp866("Esc-завершить скан "), 14,
          cp866(backward ? "далее стрелки,PgUp" : "далее стрелки,Enter"), 25, false, 1, key);
}

// A key the run has no scan code case for; true when it asks for a redraw.
bool OtherKey(CurveState &cs, bool backward) {
  char key = ReadKey();
  if (key == 0) {
    uint8_t code = static_cast<uint8_t>(ReadKey());
    if (code != kPgUp && code != kPgDn) return false;
    Zoom(cs, code == kPgUp);
    return true;
  }
  HelpBox(backward);
  FlushKeys();
  Beep(200, 50);
  return false;
}

void StopRun(CurveState &cs) {
  cs.Running = false;
  Timer(cs.ScanPos, false);
}

// The keys waiting after a point, told apart by the scan code of the last key event; false
// when they end the run.
bool ReadRunKeys(CurveState &cs, bool backward) {
  while (KeyPressed()) {
    cs.ScanCode = LastScanCode();
    switch (cs.ScanCode) {
    case ScanBksp:
    case BreakCode(ScanBksp): // the key stays for the cursor view
      StopRun(cs);
      return false;
    case ScanBackslash: st.AddLine = !st.AddLine; return true;
    case ScanLeft:
    case ScanRight:
    case BreakCode(ScanLeft):
    case BreakCode(ScanRight):
      if (st.ManualBool) return true;
      st.cc = ReadKey();
      if (!MoveCursor(cs)) return true;
      CursorBox();
      break;
    case ScanEsc:
    case BreakCode(ScanEsc): // the scan runs to its end
      if (cs.FinishScan == 0) {
        cs.FinishScan = 1;
        cs.Running = false;
        Beep(500, 30);
      }
      return true;
    case ScanPgUp:
    case ScanPgDn:
      if (backward) {
        cs.Running = true;
        return false;
      }
      if (OtherKey(cs, backward)) return false;
      break;
    default:
      if (OtherKey(cs, backward)) return false;
    }
  }
  return true;
}

// The run's opening: timer, counts, scan number and the Y range of the next average.
void BeginRun(CurveState &cs, bool backward) {
  Timer(cs.ScanPos, true);
  cs.FinishScan = 0;
  ClearScanCounts();
  cs.ScanPos = backward ? st.endplot : st.beginplot;
  st.ScanNumber++;
  cs.ScanOpen = true;
  if (st.Equalize) return;
  cs.OldMinY = st.min.y;
  cs.OldPeakY = st.Peak.y;
  st.min.y = cs.OldMinY + cs.OldMinY / (backward ? st.ScanNumber + 1 : st.ScanNumber);
  if (st.ScanNumber != 1) st.Peak.y = cs.OldPeakY - cs.OldPeakY / 4;
  SetWriteMode(CopyPut);
  DrawYAxis(cs, st.ShowY);
  SetWriteMode(XORPut);
}

bool PointsLeft(const CurveState &cs, bool backward) {
  if (!InRange(cs.ScanPos)) return false;
  return backward ? cs.ScanPos >= st.beginplot : cs.ScanPos <= st.endplot;
}

// True when the run reached the end of the range.
bool Run(CurveState &cs, bool backward, bool resume) {
  if (!resume) BeginRun(cs, backward);
  while (PointsLeft(cs, backward)) {
    int p = cs.ScanPos;
    ShowScanNumber();
    cs.ScanCode = 0;
    PlotPoint(cs, p, 0);
    ScanMarker(cs, st.AddLine);
    const bool stored = ScanPoint(cs, p);
    // The first scan is the measurement from its first point on.
    if (stored && st.ScanNumber == 1 && !st.OscilloBool) st.ScansUnsaved = true;
    ScanMarker(cs, st.AddLine);
    PlotPoint(cs, p, 15);
    if (st.Alarm) PositionBox(p, backward);
    // Set after the point: a run's first point keeps the direction it found.
    cs.ScanDir = backward ? -1 : 1;
    // A point Backspace abandoned (also by answering its warning) holds nothing of this
    // scan: going on measures it.
    if (!stored) {
      StopRun(cs);
      return false;
    }
    cs.ScanPos += cs.ScanDir;
    if (!ReadRunKeys(cs, backward)) return false;
  }
  cs.ScanOpen = false;
  EndOfScan(cs);
  return true;
}

void FinishMeasurement(CurveState &cs, bool backward) {
  cs.Halted = true;
  cs.FinishScan = 0;
  cs.ScanPos = backward ? st.beginplot : st.endplot;
  // Nothing is left to resume: Continue begins the next scan as a new run, counted like
  // any other, instead of measuring the finished run's last point once more.
  cs.ScanDir = 0;
  ClearScanCounts();
}

} // namespace

int CompleteScans(const CurveState &cs) {
  return st.ScanNumber - (cs.ScanOpen ? 1 : 0);
}

void UnfinishedPart(const CurveState &cs, int &first, int &last) {
  first = st.MeasuredFrom;
  last = st.MeasuredFrom - 1;
  if (!cs.ScanOpen) return;
  if (cs.ScanDir == 1) last = std::min(cs.ScanPos - 1, st.MeasuredTo);
  if (cs.ScanDir == -1) {
    first = std::max(cs.ScanPos + 1, st.MeasuredFrom);
    last = st.MeasuredTo;
  }
  if (last - first < 1) {
    first = st.MeasuredFrom;
    last = st.MeasuredFrom - 1;
  }
}

void ClearMeasurement(CurveState &cs) {
  cs.PartialScan = false;
  cs.ScanOpen = false;
  for (int j = st.beginplot; j <= st.endplot; j++) {
    st.c[j].y = 0;
    st.c[j].i = 0;
    (*st.Ar)[j] = 0;
  }
  cs.ScanDir = 0;
  st.ScanNumber = 0;
  st.MeasuredFrom = st.beginplot;
  st.MeasuredTo = st.endplot;
  st.ScansUnsaved = false;
  st.FileValues = st.OscilloBool; // the oscilloscope shows each scan as it stands
  // A new measurement has no completed scan yet: a Stop in its first scan must keep that
  // scan, as it does in the first measurement after entry.
  cs.ScanDone = false;
  cs.Running = true;
}

void GoOnMeasuring(CurveState &cs) {
  cs.Running = true;
  if (st.FileValues && !st.OscilloBool) {
    ClearMeasurement(cs);
    return;
  }
  // Over any other range the scans would add to some points and not to others.
  st.beginplot = st.MeasuredFrom;
  st.endplot = st.MeasuredTo;
  if (!cs.PartialScan) return;
  st.ScanNumber++;
  cs.ScanOpen = true;
  cs.PartialScan = false;
}

void ClearScanCounts() {
  for (int j = std::max(st.MeasuredFrom, 1); j <= std::min(st.MeasuredTo, n__); j++) st.c[j].i = 0;
}

void ScanMarker(CurveState &cs, bool withLine) {
  SetWriteMode(XORPut);
  DrawCross(cs, cs.PlotX, cs.PlotY, withLine);
}

void RunScans(CurveState &cs) {
  // A range without points would let runs follow one another without ever reading a key.
  if (st.beginplot < 1 || st.endplot > n__ || st.beginplot > st.endplot) {
    cs.Running = false;
    return;
  }
  bool resume = cs.ScanDir == 1 || cs.ScanDir == -1;
  bool backward = resume ? cs.ScanDir == -1 : st.ReverseSwitch == 22 || st.ReverseSwitch == 44;
  cs.ScanDir = 0;
  for (;;) {
    if (!Run(cs, backward, resume)) return;
    resume = false;
    if (backward && st.ReverseSwitch == 22) st.ReverseSwitch = 11;
    if (cs.FinishScan == 1) {
      FinishMeasurement(cs, backward);
      return;
    }
    backward = backward ? st.ReverseSwitch == 22 || st.ReverseSwitch == 44 : st.ReverseSwitch != 33;
  }
}
