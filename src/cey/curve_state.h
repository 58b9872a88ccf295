// The locals of the curve procedure, shared by the procedures nested in it: CeyProc owns one
// and hands it on by reference.
#pragma once
#include <cstdint>

struct CurveState {
  int ScanPos = 0;          // the point to measure next; where a resumed run goes on
  int PlotX = 0, PlotY = 0; // pixel of the last plotted point
  int XDecimals = 0;        // decimals of the X labels
  int8_t ScanDir = 0;       // +1 forward, -1 backward, 0 nothing to resume
  double XSpan = 0;         // abscissa span of the plot
  bool RedrawRequest = false;
  bool StayInCurve = true;
  double OldMinY = 0, OldPeakY = 0; // the Y range before the last change
  bool CalibrDone = false;
  int ScanCode = 0;
  int FinishScan = 0;
  bool Halted = false;
  bool Running = false;
  bool ScanDone = false;
  int PlotW = 0, PlotH = 0;
  int ExtraDelay = 0;
  bool PartialScan = false;
  int PageButton = 1;
  double AreaSum = 0, FwhmMinY = 0;
};
