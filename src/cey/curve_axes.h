// The curve's axes: the zero line, the Y axis and the X ticks with their labels and grids.
#pragma once
#include "cey/curve_state.h"

// Zero line, Y axis, the first X tick when it is automatic, XDecimals, XSpan, X ticks.
void DrawAxes(CurveState &cs);
// The right-hand axis with its ticks, labels and Y grid; nothing at all unless show.
void DrawYAxis(CurveState &cs, bool show);
// X ticks with labels and X grid; with halfMaxMarks only the two marks at firsttick__ and
// firsttick__ + step__, labelled with 3 decimals above the zero line.
void DrawXTicks(CurveState &cs, bool halfMaxMarks);
