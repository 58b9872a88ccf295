// The curve view of the data in memory, the page buttons, the scan-number box and the
// removal of an unfinished scan.
#pragma once
#include "cey/curve_state.h"

void ViewCurve(CurveState &cs);
// The warning that a plot range would keep fewer than two points; waits for a key.
void RangeRefused();
// At an end of a partial range: the two page buttons. True when the whole data range is
// shown (the cursor then wraps).
bool PageButtons(CurveState &cs);
void ShowScanNumber();
// Takes the unfinished scan out of the accumulator and the scan count; false (with a beep)
// when no scan is unfinished.
bool RemoveUnfinishedScan(CurveState &cs);
