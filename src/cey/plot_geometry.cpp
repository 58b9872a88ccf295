/*
 * Maps data points to pixels of the plot viewport; SetPlotSize must run before the mappings, which
 * scale by its PlotW or PlotH.
 */
#include "cey/plot_geometry.h"

#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {
// Far outside every viewport, yet safe to draw to.
constexpr double FarPixel = 1e9;

} // namespace

void SetPlotViewPort() {
  SetViewPort(50, 50, GetMaxX() - 20, GetMaxY() - 50, true);
}

void SetPlotSize(CurveState &cs) {
  cs.PlotW = GetMaxX() - 70;
  cs.PlotH = GetMaxY() - 150;
}

int PlotBottom(const CurveState &cs) {
  return cs.PlotH + PlotTop;
}

int ToPixel(double v) {
  if (!(v > -FarPixel)) return -FarPixel; // NaN as well
  // Clamping first keeps the cast below within the range of int.
  if (v > FarPixel) return FarPixel;
  return static_cast<int>(Round(v));
}

int PlotColumn(const CurveState &cs, int k) {
  double x0 = st.c[st.beginplot].x;
  return ToPixel((st.c[k].x - x0) / cs.XSpan * cs.PlotW);
}

int PlotRow(const CurveState &cs, double v) {
  return ToPixel((cs.PlotH - 1) - (v - st.min.y) / (st.Peak.y - st.min.y) * cs.PlotH + PlotTop);
}

int ZeroRow(const CurveState &cs) {
  // With min.y -1, Peak.y 3 and PlotH 400 this is 430 - 100 = 330, while PlotRow(0) gives 329.
  return PlotBottom(cs) + ToPixel(st.min.y / (st.Peak.y - st.min.y) * cs.PlotH);
}
