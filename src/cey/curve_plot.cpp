// The Y range, the points and the curve view's picture.
#include "cey/curve_plot.h"

#include "cey/curve_axes.h"

#include "grafik/message_windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

// The point marker: a filled sector in the current colour and fill settings.
void Marker(int x, int y) {
  PieSlice(x, y, st.BeginAngle, st.EndAngle, st.Radius);
}

} // namespace

// Starts both extremes beyond the expected data so that the first point replaces them. A range it
// has to repair is written back to the shared state, so later drawing uses it too.
void FindExtremes(bool keepMin) {
  st.Peak.y = -1.7e38;
  st.min.y = 1.7e38;
  if (st.beginplot == st.endplot || st.beginplot < 0 || st.endplot > n__) {
    st.beginplot = 1;
    st.endplot = 1024;
  }
  for (int k = st.beginplot; k <= st.endplot; k++) {
    if (st.c[k].y > st.Peak.y) st.Peak.y = st.c[k].y;
    if (st.c[k].y < st.min.y) st.min.y = st.c[k].y;
  }
  // An all-zero curve gets the range 0 to 1, because the axes divide by the span.
  if (st.min.y == 0 && st.Peak.y == 0) {
    st.Peak.y = 1;
  } else {
    // Readings from 3 to 8 give the range 0 to 8, or 3 to 8 with keepMin; readings from -8 to -3
    // give -8 to 0 either way.
    if (!keepMin && st.min.y >= 0) st.min.y = 0;
    if (st.Peak.y <= 0) st.Peak.y = 0;
  }
  // A range that ends before it starts has no points and leaves the bottom above the top.
  if (st.min.y >= st.Peak.y) {
    // With keepMin a flat curve at 5 also ends here, since both its extremes are 5.
    st.min.y = 0;
    st.Peak.y = 1;
  }
}

void Zoom(CurveState &cs, bool in) {
  cs.OldMinY = st.min.y;
  cs.OldPeakY = st.Peak.y;
  double sign = in ? -1 : 1;
  // Zooming in turns -3..9 into -2..6, and zooming out again gives about -2.67..8, not the old
  // range.
  st.min.y += sign * st.min.y / 3;
  st.Peak.y += sign * st.Peak.y / 3;
  cs.RedrawRequest = true;
}

void PlotPoint(CurveState &cs, int k, int colour) {
  cs.PlotX = PlotColumn(cs, k);
  cs.PlotY = PlotRow(cs, st.c[k].y);
  PutPixel(cs.PlotX, cs.PlotY, colour);
}

void ReplotPoints(CurveState &cs) {
  for (int k = st.beginplot; k <= st.endplot; k++) {
    float minY = static_cast<float>(st.min.y), peakY = static_cast<float>(st.Peak.y);
    // The old range is put back for a moment so that the erasing pixel falls where the point was
    // drawn before.
    st.min.y = cs.OldMinY;
    st.Peak.y = cs.OldPeakY;
    PlotPoint(cs, k, 0);
    st.min.y = minY;
    st.Peak.y = peakY;
    PlotPoint(cs, k, 15);
  }
}

void DrawCross(const CurveState &cs, int x, int y, bool withLine) {
  Line(x - 3, y - 3, x + 3, y + 3);
  Line(x - 3, y + 3, x + 3, y - 3);
  if (withLine) Line(x, 0, x, PlotBottom(cs));
}

void DrawPlotBackground(int colour, int shadow) {
  char key = 0;
  Window_(0, 0, GetMaxX() - 70, GetMaxY() - 100, colour, "", 0, "", 0, "", 0, false, shadow, key);
}

void DrawCurve(CurveState &cs) {
  SetPlotViewPort();
  const int ink = st.paper ? 0 : 15;
  SetWriteMode(CopyPut);
  // The ink must be set before the axes, whose label boxes take colour 0 to mean white paper.
  SetColor(ink);
  DrawPlotBackground(st.paper ? 15 : 0, 1);
  DrawAxes(cs);
  for (int k = st.beginplot; k <= st.endplot; k++) {
    int x = PlotColumn(cs, k), y = PlotRow(cs, st.c[k].y);
    if (!st.Line_) {
      Marker(x, y);
      continue;
    }
    MoveTo(x, y);
    if (k < st.endplot) { // the last point gets no marker
      LineTo(PlotColumn(cs, k + 1), PlotRow(cs, st.c[k + 1].y));
      // Joined points get grey markers; the ink is restored for the next segment.
      SetColor(8);
      Marker(x, y);
      SetColor(ink);
    }
  }
}

void DrawHintLine() {
  ViewPortType vp;
  GetViewSettings(vp);
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), false);
  char key = 0;
  Window_(50, GetMaxY() - 46, GetMaxX() - 40, GetMaxY() - 33, 8,
          "Keys: [ctr]arrows[home],PgUp-PgDn, 1-4; x,y,a,b for Calculator", 2, "", 0, "", 0, false,
          1, key);
  SetViewPort(vp.x1, vp.y1, vp.x2, vp.y2, vp.Clip);
}
