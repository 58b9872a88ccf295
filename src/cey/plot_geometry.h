// Where the curve lies on the screen: the plot viewport and the one mapping from data to
// pixels that the plot, its axes, the cursor and the scan share.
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
