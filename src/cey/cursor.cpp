// The measuring cursor: its key loop, the movement and navigation keys, the readout and step
// boxes, the half-maximum measurement and the point edit.
#include "cey/cursor.h"

#include "cey/calculator.h"
#include "cey/curve_axes.h"
#include "cey/curve_plot.h"
#include "cey/device_port.h"
#include "cey/plot_navigation.h"
#include "cey/scan_loop.h"
#include "grafik/message_windows.h"
#include "mass/mass_conversion.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

// Crosses and cursor lines are exclusive-or strokes in white: drawn twice, they are gone.
void CursorPen() {
  SetWriteMode(XORPut);
  SetColor(15);
}

void CursorCross(const CurveState &cs) {
  DrawCross(cs, st.PicCoord.x, st.PicCoord.y, st.AddLine);
}

void PullIntoRange() {
  if (st.q < st.beginplot || st.q > st.endplot)
    st.q = static_cast<int>(Round((st.beginplot + st.endplot) / 2.0));
}

void PlaceCross(const CurveState &cs) {
  st.PicCoord.x = PlotColumn(cs, st.q);
  st.PicCoord.y = PlotRow(cs, st.c[st.q].y);
}

// A dialog drawn over the plot needs the copy mode for its frame; the cursor pen follows.
void ShowRangeRefused() {
  ViewPortType vp;
  GetViewSettings(vp);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  SetWriteMode(CopyPut);
  RangeRefused();
  SetViewPort(vp.x1, vp.y1, vp.x2, vp.y2, vp.Clip);
  CursorPen();
}

// The reference-point dialog draws in copy mode; the cursor pen follows.
void OfferReferencePoints() {
  if (!st.intomass) return;
  ReferencePoints();
  CursorPen();
}

void ShowStepBox() {
  char key;
  Window_(GetMaxX() - 240, 80, GetMaxX() - 80, 93, 0,
          cp866("Шаг курсора ") + FormatInt(st.velocity, 3), 3, "", 0, "", 0, false, 1, key);
}

// A range must keep two points: the plot cannot start or end on the other end.
void StartPlotAtCursor(CurveState &cs) {
  if (st.q >= st.endplot) {
    ShowRangeRefused();
    return;
  }
  st.beginplot = st.q;
  cs.RedrawRequest = true;
}

void EndPlotAtCursor(CurveState &cs) {
  if (st.q <= st.beginplot) {
    ShowRangeRefused();
    return;
  }
  st.endplot = st.q;
  cs.RedrawRequest = true;
}

// Past an end: the page buttons, then the cursor goes to the other end of the range.
bool StepRight(CurveState &cs) {
  if (st.q <= st.endplot - st.velocity) {
    OfferReferencePoints();
    st.q += st.velocity;
    return true;
  }
  bool wrapped = PageButtons(cs);
  CursorPen();
  st.q = st.beginplot;
  return wrapped;
}

bool StepLeft(CurveState &cs) {
  if (st.q > st.beginplot + st.velocity) {
    OfferReferencePoints();
    st.q -= st.velocity;
    return true;
  }
  bool wrapped = PageButtons(cs);
  CursorPen();
  st.q = st.endplot;
  return wrapped;
}

// A bad point takes the value of its neighbour, in the displayed and the measured column.
void EditPoint(CurveState &cs) {
  PlotPoint(cs, st.q, 15);
  if (st.q <= st.beginplot || st.q >= st.endplot) return;
  const int from = st.ForCalc == 'x' ? st.q - 1 : st.q + 1;
  st.c[st.q].y = st.c[from].y;
  (*st.Ar)[st.q] = (*st.Ar)[from];
  if (st.ForCalc == 'x') {
    PlotPoint(cs, st.q, 4);
    st.q++;
  } else {
    PlotPoint(cs, st.q, 2);
    st.q--;
  }
}

bool ActOnExtendedKey(CurveState &cs, uint8_t code) {
  switch (code) {
  case kRight: return StepRight(cs);
  case kLeft: return StepLeft(cs);
  case kPgUp: Zoom(cs, true); return false;
  case kPgDn: Zoom(cs, false); return false;
  case kCtrlLeft: StartPlotAtCursor(cs); return false;
  case kCtrlRight: EndPlotAtCursor(cs); return false;
  case kHome:
    st.beginplot = st.i_;
    st.endplot = st.i__;
    cs.RedrawRequest = true;
    return false;
  case kUp:
    st.velocity = st.velocity >= 50 ? 1 : st.velocity + 1;
    ShowStepBox();
    return true;
  case kDown:
    st.velocity = st.velocity <= 1 ? 50 : st.velocity - 1;
    ShowStepBox();
    return true;
  case kAltEq: EditPoint(cs); return true;
  default: cs.RedrawRequest = true; return false;
  }
}

// The third line of the indicator form: the link voltage once a link is fixed.
std::string LinkLine() {
  if (st.svyazka1 == 0) return cp866("Нажми \"\\\" для связки");
  const double x = st.c[st.q].x;
  if (x == 0) return cp866("Связка:  --- В");
  st.svyazka2 = st.AcVolt - st.svyazka1 * st.AcVolt / x;
  return cp866("Связка: ") + FormatFixed(-st.svyazka2, 4, 3) + cp866(" В");
}

// The three readout lines go to the shared work strings chc1___, chc2___ and chc1__.
void ComposeReadout(const CurveState &cs, double fwhm) {
  const data__ &p = st.c[st.q];
  if (fwhm != 0)
    st.chc1___ = "FWHM=" + FormatFixed(fwhm, 1, 3) + " MinY=" + FormatFixed(cs.FwhmMinY, 1, 3);
  else
    st.chc1___ = "x=" + FormatFixed(p.x, 3, 3) + " y=" + FormatFixed(p.y, 8, 3);
  if (st.AcVolt == 0) {
    st.chc2___ = cp866("Нач. ") + FormatFixed(st.c[st.beginplot].x, 3, 3) + cp866(" Кон.") +
                 FormatFixed(st.c[st.endplot].x, 3, 3);
    st.chc1__ = "Sum=" + FormatFixed(cs.AreaSum, 3, 3) + "/" +
                FormatInt(st.endplot - st.beginplot, 4) + " pts";
  } else {
    st.chc2___ = "Voltage " + FormatFixed(st.AcVolt, 4, 1) + "V";
    st.chc1__ = LinkLine();
  }
}

void ShowReadout(const CurveState &cs, double fwhm) {
  ComposeReadout(cs, fwhm);
  char key;
  Window_(GetMaxX() - 260, 6, GetMaxX() - 80, 43, 0, st.chc1___, 3, st.chc2___, 14, st.chc1__, 24,
          false, 1, key);
}

// The width between the outermost points at or above half height, no interpolation; the
// two marks are drawn as the first two X ticks of a scale that starts at the left edge.
double HalfMaximum(CurveState &cs, double keptFirst, double keptStep) {
  FindExtremes(true);
  const double level = st.min.y + (st.Peak.y - st.min.y) / 2;
  double sum = 0;
  for (int k = st.beginplot; k <= st.endplot; k++) sum += st.c[k].y - st.min.y;
  cs.AreaSum = sum;
  cs.FwhmMinY = st.min.y;
  double fwhm = 0;
  int left = st.beginplot;
  while (left <= st.endplot && st.c[left].y < level) left++;
  if (left <= st.endplot) {
    int right = st.endplot;
    while (st.c[right].y < level) right--;
    st.firsttick__ = st.c[left].x;
    st.step__ = st.c[right].x - st.firsttick__;
    fwhm = st.step__;
  }
  st.min.y = cs.OldMinY;
  st.Peak.y = cs.OldPeakY;
  DrawXTicks(cs, true);
  st.firsttick__ = keptFirst;
  st.step__ = keptStep;
  return fwhm;
}

// In the manual energy mode the converter follows the cursor.
void FollowConverter() {
  if (st.DevicePresent && st.ManualBool) WriteDAC(DACCode(st.q));
}

void ToggleLink() {
  st.AddLine = !st.AddLine;
  st.svyazka1 = st.AddLine ? st.c[st.q].x : 0;
}

double CursorCoordinate() {
  return st.ForCalc == 'x' ? st.c[st.q].x : st.c[st.q].y;
}

void ContinueScanning(CurveState &cs) {
  GoOnMeasuring(cs);
  cs.StayInCurve = true;
  cs.Running = true;
  cs.Halted = false;
}

// Enter: the converter back to the start of its range, and the scan view closes.
void LeaveCursor(CurveState &cs) {
  if (st.DevicePresent) InitADC(st.Calc);
  cs.RedrawRequest = false;
  cs.StayInCurve = false;
}

// An ordinary key of the loop; false for Space, whose readout comes without a move.
bool ActOnKey(CurveState &cs, double &fwhm, double keptFirst, double keptStep) {
  switch (st.cc) {
  case '1': st.velocity = 1; break;
  case '2': st.velocity = 5; break;
  case '3': st.velocity = 10; break;
  case '4': st.velocity = 40; break;
  case '\\': ToggleLink(); break;
  case 'x':
  case 'y': st.ForCalc = st.cc; break;
  case 'a':
    if (!st.Calc) break;
    st.ACalc = CursorCoordinate();
    Relative(st.ACalc, st.BCalc);
    break;
  case 'b':
    if (!st.Calc) break;
    st.BCalc = CursorCoordinate();
    Relative(st.ACalc, st.BCalc);
    break;
  case ' ': fwhm = HalfMaximum(cs, keptFirst, keptStep); return false;
  }
  return true;
}

} // namespace

bool CursorLoop(CurveState &cs) {
  SetWriteMode(XORPut);
  const double keptFirst = st.firsttick__, keptStep = st.step__;
  cs.OldMinY = st.min.y;
  cs.OldPeakY = st.Peak.y;
  double fwhm = 0;
  st.cc = ReadKey();
  // The stored cross may belong to an older scale: it is placed anew before it is shown.
  PullIntoRange();
  PlaceCross(cs);
  CursorPen();
  CursorCross(cs);
  for (bool move = true;;) {
    if (move) {
      if (!MoveCursor(cs)) {
        ShowStepBox();
        if (cs.RedrawRequest) return false;
      }
      FollowConverter();
    }
    ShowReadout(cs, fwhm);
    fwhm = 0;
    st.cc = ReadKey();
    if (st.cc == 'c' || st.cc == 'C') {
      ContinueScanning(cs);
      return true;
    }
    if (st.cc == 13) {
      LeaveCursor(cs);
      return false;
    }
    move = ActOnKey(cs, fwhm, keptFirst, keptStep);
  }
}

bool MoveCursor(CurveState &cs) {
  CursorPen();
  bool moved = false;
  PullIntoRange();
  if (st.cc == 0) {
    CursorCross(cs);
    moved = ActOnExtendedKey(cs, static_cast<uint8_t>(ReadKey()));
    PlaceCross(cs);
    CursorCross(cs);
  }
  if (cs.RedrawRequest) CursorCross(cs);
  return moved;
}
