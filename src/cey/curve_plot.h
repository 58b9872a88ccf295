// Drawing the curve: the plot area, the zero line, the axes with their ticks, labels and
// grids, the points, and the choice of the Y range. Everything here draws relative to the
// plot viewport and goes through one mapping from data to pixels, which the cursor shares.
#pragma once
#include "cey/curve_state.h"

// The plot viewport (50, 50)-(GetMaxX - 20, GetMaxY - 50), clipping on.
void SetPlotViewPort();
// PlotW and PlotH of the current screen.
void SetPlotSize(CurveState &cs);

// The rows above the curve: the top of the Y range lies on row PlotTop - 1 of the plot
// viewport, its bottom PlotH rows lower.
constexpr int PlotTop = 30;
// The row below the bottom of the Y range, where the plot's vertical strokes end.
int PlotBottom(const CurveState &cs);

// The nearest integer of a computed pixel position; a position that cannot be meant
// (infinite, NaN, far off the screen) lands far outside the plot.
int ToPixel(double v);
// The mapping. Point beginplot is at column 0, endplot at PlotW; min.y is on row
// PlotBottom - 1, Peak.y on row PlotTop - 1; the zero row lies one below the row of the
// ordinate 0.
int PlotColumn(const CurveState &cs, int k);
int PlotRow(const CurveState &cs, double v);
int ZeroRow(const CurveState &cs);

// Zero line, Y axis, the first X tick when it is automatic, XDecimals, XSpan, X ticks.
void DrawAxes(CurveState &cs);
// The right-hand axis with its ticks, labels and Y grid; nothing at all unless show.
void DrawYAxis(CurveState &cs, bool show);
// X ticks with labels and X grid; with halfMaxMarks only the two marks at firsttick__ and
// firsttick__ + step__, labelled with 3 decimals above the zero line.
void DrawXTicks(CurveState &cs, bool halfMaxMarks);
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
