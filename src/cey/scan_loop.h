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
// displayed ordinate. False, with nothing stored, when Backspace abandoned the point.
bool ScanPoint(CurveState &cs, int p);
// The scans of the accumulator that every point of the range holds.
int CompleteScans(const CurveState &cs);
// The points the unfinished scan has measured, when they make a curve of two points at least
// (the views and the loader take no fewer); first > last otherwise.
void UnfinishedPart(const CurveState &cs, int &first, int &last);
// A new measurement over the plot range: the sums, the counts and the scan count cleared.
void ClearMeasurement(CurveState &cs);
// Continue: the measurement goes on over its own range, and a scan that was taken out is
// counted again and measured whole; on a file's ordinates, which are no measurement to go on
// with, a new measurement begins.
void GoOnMeasuring(CurveState &cs);
// Clears the running scan's counts (c[].i) over the measurement's range.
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
