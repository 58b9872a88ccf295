// The curve procedure: the scan panel at the bottom of the screen and the state machine
// that moves between the panel, the scan runs and the cursor view.
#include "cey/scan_panel.h"

#include "cey/cursor.h"
#include "cey/curve_axes.h"
#include "cey/curve_plot.h"
#include "cey/device_port.h"
#include "cey/plot_navigation.h"
#include "cey/scan_loop.h"
#include "cey/scan_options.h"
#include "files/dat_file.h"
#include "files/file_menu.h"
#include "files/new_file.h"
#include "files/save_options.h"
#include "grafik/menu_panels.h"
#include "grafik/message_windows.h"
#include "mass/energy_calibration.h"
#include "platform/graph/graph.h"
#include "platform/machine/keyboard.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {
// The strip at the bottom of the screen that the scan panel covers: saved on entry (save 1),
// put back when the curve procedure is left.
void PanelStrip(int save) {
  BackGround2(50, GetMaxY() - 46, GetMaxX() - 13, GetMaxY() - 30, save);
}

void AutoSavePrompt() {
  if (st.filename__.empty()) return;
  char key = YesNoQuestion(cp866("После каждых ") + FormatInt(st.AutoSave, 2) +
                               cp866(" сканов данные будут"),
                           cp866("записываться в файл ") + st.filename__);
  if (key == 'n' || key == 'c') st.filename__.clear();
}

void PanelItems(bool alternate) {
  st.s[1] = alternate ? "    New  " : "   Start ";
  st.s[2] = "   Stop ";
  st.s[3] = " Continue";
  st.s[4] = "  Calibr ";
  st.s[5] = "   Save  ";
  st.s[6] = alternate ? "  Delays " : " Options ";
  st.s[7] = " Up menu";
  for (int k = 1; k <= 7; k++) DrawMenu(1, k, 0, 50, GetMaxY() - 43, st.s[k], 8);
}

void StartMeasurement(CurveState &cs) {
  AutoSavePrompt();
  ClearMeasurement(cs);
}

void ContinueMeasurement(CurveState &cs) {
  AutoSavePrompt();
  GoOnMeasuring(cs);
}

// The scans a save of the panel writes: an unfinished scan is left out of the sums of the
// complete ones; in the first scan the file holds the part it has measured.
SaveOptions PanelSaveOptions(const CurveState &cs, Arr &kept) {
  SaveOptions o = DataHolds();
  if (!cs.ScanOpen || st.FileValues) return o;
  if (CompleteScans(cs) >= 1) {
    kept = *st.Ar;
    for (int k = std::max(o.first, 1); k <= std::min(o.last, n__); k++)
      kept[k] -= ScanValue(st.c[k].i);
    o.sums = &kept;
    o.ScanNumber = CompleteScans(cs);
    return o;
  }
  int first, last;
  UnfinishedPart(cs, first, last);
  if (first > last) {
    o.ScanNumber = 0;
    return o;
  }
  o.first = first;
  o.last = last;
  return o;
}

// Save: a measurement that is not stopped first offers Stop, which takes its unfinished scan
// out; the save options start from what the data holds.
void SaveFromPanel(const CurveState &cs, bool &alternate) {
  if (!cs.Halted && YesNoQuestion(cp866(" Не хотите нажать STOP, чтобы убрать"),
                                  cp866("незаконченный скан?")) == 'y')
    return;
  SetViewPort(80, 100, GetMaxX() - 200, GetMaxY() - 50, true);
  auto kept = std::make_unique<Arr>();
  SaveOptions save = PanelSaveOptions(cs, *kept);
  EnterScale(save);
  Open_(0, save);
  alternate = true;
}

// Performs item n; true when the panel is left.
bool PerformItem(CurveState &cs, int n, bool &alternate) {
  switch (n) {
  case 1:
    if (!MayDiscardScans()) return false;
    if (alternate) {
      alternate = false;
      NewFile({Options, InitDevice});
      return false;
    }
    StartMeasurement(cs);
    break;
  case 2: cs.Halted = true; break;
  case 3: ContinueMeasurement(cs); break;
  case 4:
    FileAttrib(st.filename__, false);
    Calibration(cs.CalibrDone);
    if (!cs.CalibrDone) return false;
    break;
  case 5: SaveFromPanel(cs, alternate); return false;
  case 6:
    if (alternate)
      ChangeDelay();
    else
      Options();
    return false;
  default:
    InitADC(st.Calc);
    cs.StayInCurve = false;
    return true;
  }
  cs.StayInCurve = true;
  if (n != 2) cs.Halted = false;
  return true;
}

void ScanPanel(CurveState &cs) {
  bool alternate = false;
  for (;;) {
    SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
    FileAttrib(st.filename__, false);
    PanelItems(alternate);
    int n = 1;
    bool redraw = false;
    while (!redraw) {
      inverse(1, n, true);
      st.cc = ReadKey();
      inverse(1, n, false);
      if (st.cc == 13) {
        if (PerformItem(cs, n, alternate)) {
          SetPlotViewPort();
          cs.ExtraDelay = st.FirstDelay;
          st.Times = false;
          return;
        }
        redraw = true;
      } else if (st.cc == 0) {
        switch (ReadKey()) {
        case kRight: n = n == 7 ? 1 : n + 1; break;
        case kLeft: n = n == 1 ? 7 : n - 1; break;
        case kUp:
        case kDown:
          alternate = !alternate;
          redraw = true;
          break;
        }
      }
    }
  }
}

void DrawScanView(CurveState &cs) {
  SetPlotViewPort();
  SetColor(15);
  cs.RedrawRequest = false;
  cs.StayInCurve = true;
  SetPlotSize(cs);
  DrawPlotBackground(0, 0);
  DrawAxes(cs);
  SetWriteMode(XORPut);
  ReplotPoints(cs);
}

// "Up menu" before any scan was completed keeps the first scan's measured part as the
// measurement, the range cut to it; with no point measured the scan is taken out.
void CutToMeasuredPart(CurveState &cs) {
  if (!cs.ScanOpen) return;
  int first, last;
  UnfinishedPart(cs, first, last);
  if (first > last) {
    RemoveUnfinishedScan(cs);
    return;
  }
  st.beginplot = st.MeasuredFrom = first;
  st.endplot = st.MeasuredTo = last;
  cs.ScanOpen = false;
}

// Leaving keeps only whole scans: an unfinished one is taken out of the complete ones.
void LeaveCurve(CurveState &cs) {
  if (CompleteScans(cs) >= 1)
    RemoveUnfinishedScan(cs);
  else
    CutToMeasuredPart(cs);
  SetWriteMode(CopyPut);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  PanelStrip(0);
  st.Nachalo = st.c[st.beginplot].x;
}

// Takes the running scan out and puts the run back at its first point: Continue then
// measures that scan whole again and counts it once. Only a scan actually taken out is
// counted again, so a Stop on a finished measurement adds no scan that never ran.
void TakeOutUnfinishedScan(CurveState &cs) {
  if (RemoveUnfinishedScan(cs)) cs.PartialScan = true;
  if (cs.ScanDir == 1) cs.ScanPos = st.MeasuredFrom;
  if (cs.ScanDir == -1) cs.ScanPos = st.MeasuredTo;
}

void ApplyCalibration(CurveState &cs) {
  TakeOutUnfinishedScan(cs);
  ShiftEnergyScale();
  CeyProc(1);
  ClearScanCounts();
}

void Measurement(CurveState &cs) {
  enum Step { Panel, AfterPanel, Draw, Cursor } step = Panel;
  for (;;) {
    switch (step) {
    case Panel:
      cs.CalibrDone = false;
      ScanPanel(cs);
      step = AfterPanel;
      break;
    case AfterPanel:
      if (cs.CalibrDone) {
        ApplyCalibration(cs);
        step = Panel;
        break;
      }
      if (!cs.StayInCurve) {
        LeaveCurve(cs);
        return;
      }
      step = Draw;
      // Before the first scan is complete, Stop keeps that scan: Continue goes on with it.
      if (cs.Halted && cs.ScanDone) {
        TakeOutUnfinishedScan(cs);
        ShowScanNumber();
        step = Cursor;
      }
      break;
    case Draw:
      DrawScanView(cs);
      step = Cursor;
      // A measurement that has stopped is not resumed by a redraw (a zoom in the cursor
      // view); only Continue or the continue key start it again.
      if (cs.Running && !cs.Halted) {
        RunScans(cs);
        if (cs.RedrawRequest) step = Draw;
      }
      break;
    case Cursor:
      if (CursorLoop(cs))
        step = AfterPanel;
      else
        step = cs.RedrawRequest ? Draw : Panel;
      break;
    }
  }
}
} // namespace

void CeyProc(int mode) {
  CurveState cs;
  if (mode == 1) {
    ViewCurve(cs);
    return;
  }
  cs.PageButton = 1;
  PanelStrip(1);
  st.min.y = st.YLevel;
  cs.OldMinY = st.YLevel;
  st.Peak.y = st.Scale;
  cs.OldPeakY = st.Scale;
  cs.ScanDone = false;
  cs.Running = true;
  cs.Halted = false;
  Measurement(cs);
}
