// Drawing the curve: the plot area, the points, and the choice of the Y range. Everything
// here draws relative to the plot viewport through the one mapping of plot_geometry.h.
#pragma once
#include "cey/curve_state.h"
#include "cey/plot_geometry.h"

// Peak.y and min.y from the plot range (repaired to 1..1024 when invalid); the range
// includes zero unless keepMin, and Peak.y > min.y afterwards.
void FindExtremes(bool keepMin);

// PgUp (in) narrows the Y range about zero by a third, so that the curve grows; PgDn widens
// it. The old range is kept in OldMinY and OldPeakY, and a redraw is requested.
void Zoom(CurveState &cs, bool in);

// One pixel at point k in colour (15 draws, 0 erases); records PlotX, PlotY.
void PlotPoint(CurveState &cs, int k, int colour);
// Moves every point of the range from the previous Y range to the current one.
void ReplotPoints(CurveState &cs);

// The cross of a cursor or a scan's point at (x, y) in the current colour and write mode;
// withLine adds the vertical line through it down to PlotBottom.
void DrawCross(const CurveState &cs, int x, int y, bool withLine);

// The window behind the plot, (0, 0)-(GetMaxX - 70, GetMaxY - 100) of the plot viewport.
void DrawPlotBackground(int colour, int shadow);
// The redraw of the curve view: plot viewport, background in the paper colours, axes, and
// every point of the range as a marker or joined by lines.
void DrawCurve(CurveState &cs);
// The key hint line just below the plot, in screen coordinates.
void DrawHintLine();
