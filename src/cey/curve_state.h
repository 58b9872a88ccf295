// The locals of the curve procedure, shared by the procedures nested in it: CeyProc owns one
// and hands it on by reference.
#pragma once
#include <cstdint>

struct CurveState {
  int ScanPos = 0;            // the point to measure next; where a resumed run goes on
  int PlotX = 0, PlotY = 0;   // pixel of the last plotted point
  int XDecimals = 0;          // decimals of the X labels
  int8_t ScanDir = 0;         // +1 forward, -1 backward, 0 nothing to resume
  double XSpan = 0;           // abscissa span of the plot
  bool RedrawRequest = false; // the plot must be drawn again (a zoom, a new range) before going on
  bool StayInCurve = true;    // false once the operator leaves the curve view for the main menu
  double OldMinY = 0, OldPeakY = 0; // the Y range before the last change
  bool CalibrDone = false;          // the scan panel's Calibr produced a calibration to apply
  int ScanCode = 0;                 // scan code of the last key read during a run
  int FinishScan = 0;    // 1: Esc or the required count asked for the current scan to be the last
  bool Halted = false;   // the measurement is stopped (Stop, or finished) until Continue
  bool Running = false;  // scans are to run when the scan view is drawn
  bool ScanDone = false; // a scan of this measurement has been completed
  int PlotW = 0, PlotH = 0; // size of the plot area in pixels
  int ExtraDelay = 0;       // added once to the settling wait of the next point (first delay)
  bool PartialScan = false; // an unfinished scan was taken out: Continue counts it again
  bool ScanOpen = false;    // ScanNumber counts a scan that not every point of the range holds
  int PageButton = 1;       // the page button lit in the navigation strip (1 or 2)
  double AreaSum = 0, FwhmMinY = 0; // the area and the FWHM baseline the readouts show
};
