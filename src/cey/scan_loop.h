// The acquisition of one point and the forward and backward runs with their keys.
#pragma once
#include "cey/curve_state.h"

// Sub-scans per point as a scan takes them, within what the working arrays hold.
int SubscansPerPoint();
// What a scan adds to a point's accumulator for its count; taking the scan out subtracts
// the same value.
double ScanValue(int count);
// The ordinate shown for point p: its accumulator averaged over the scans begun.
double ShownOrdinate(int p);
// Measures point p: sub-scans in cycles, outliers, least squares, the accumulator and the
// displayed ordinate.
void ScanPoint(CurveState &cs, int p);
// Clears the running scan's counts (c[].i) over the plot range.
void ClearScanCounts();
// The XOR cross at (PlotX, PlotY), with the vertical line when withLine.
void ScanMarker(CurveState &cs, bool withLine);
// Resumes the interrupted run (ScanDir 1 or -1, which is then set to 0) or starts a new one
// by ReverseSwitch, and lets runs follow one another. Returns when Backspace stopped a run
// (Running False), when a run ended with FinishScan = 1 (then Halted is set, FinishScan
// cleared, ScanPos put at the run's end and the counts of the range cleared), when PgUp or
// PgDn asked for a redraw in a forward run (RedrawRequest), or when PgUp or PgDn ended a
// backward run.
void RunScans(CurveState &cs);
