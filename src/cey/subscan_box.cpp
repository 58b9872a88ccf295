/*
 * Scales a set of readings to a small fixed box and plots them there with a fitted line and their
 * spread. The smallest nonzero and the largest reading set the vertical scale, which markers and
 * line share through BoxRow. The window is drawn first, then the clipped markers, the line and the
 * time labels.
 */
#include "cey/subscan_box.h"

#include <algorithm>
#include <string>

#include "cey/plot_geometry.h"
#include "grafik/message_windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

constexpr int BoxLeft = 240, BoxTop = 6, BoxRight = 370, BoxBottom = 110;
constexpr int LineRight = 368; // the fitted line runs from the box's left edge to here

// Row 91 stands for lo and row 29 for lo + span: with lo 100 and span 50, a value of 125 lands on
// row 60.
int BoxRow(double v, int lo, int span) {
  return 91 - ToPixel((v - lo) * 62 / span);
}

// The markers are clipped to the box: one larger than the box would paint the plot over.
void DrawMarkers(const int *x, const int *y, int n) {
  ViewPortType v;
  GetViewSettings(v);
  int x1 = v.x1 + BoxLeft, y1 = v.y1 + BoxTop, x2 = v.x1 + BoxRight, y2 = v.y1 + BoxBottom;
  if (v.Clip) {
    x1 = std::max(x1, v.x1);
    y1 = std::max(y1, v.y1);
    x2 = std::min(x2, v.x2);
    y2 = std::min(y2, v.y2);
  }
  if (x1 > x2 || y1 > y2) return; // the box lies outside the clip
  SetViewPort(x1, y1, x2, y2, true);
  // Coordinates count from the viewport's corner, so moving the corner to the box needs this
  // opposite shift.
  const int dx = v.x1 - x1, dy = v.y1 - y1;
  for (int k = 1; k <= n; k++) {
    PieSlice(x[k] + dx, y[k] + dy, st.BeginAngle, st.EndAngle, st.Radius);
    PutPixel(x[k] + dx, y[k] + dy, 15);
  }
  SetViewPort(v.x1, v.y1, v.x2, v.y2, v.Clip);
}

} // namespace

void DrawSubscanBox(const int *t, const int *reading, int n, double intercept, double slope) {
  int hi = -32760, lo = 32766;
  for (int k = 1; k <= n; k++) {
    hi = std::max(hi, reading[k]);
    // Zero readings don't lower the scale's bottom.
    if (reading[k] != 0) lo = std::min(lo, reading[k]);
  }
  int span = hi == lo ? hi / 2 : hi - lo;
  if (span == 0) span = 1; // one count on every sub-scan: keep the box's scale finite
  const int tn = t[n];

  static const std::string title = cp866("Погрешности:"), relativeLabel = cp866("относит. "),
                           absoluteLabel = cp866("абсолютная "), delayNote = cp866("Задержка=d/k");
  // Half the spread as a percentage of the largest reading: 200 and 150 give 12.5.
  const double relative = hi != 0 ? double(hi - lo) / hi * 50 : 0;
  char key;
  Window_(BoxLeft, BoxTop, BoxRight, BoxBottom, 0, title, 3,
          relativeLabel + FormatFixed(relative, 4, 2) + "%", 11,
          absoluteLabel + FormatInt(hi - lo, 3), 19, false, 0, key);
  // Indexed from 1, so n must not exceed MaxSubscans.
  int x[MaxSubscans + 1], y[MaxSubscans + 1];
  for (int k = 1; k <= n; k++) {
    // The last time falls on 240 + 128 = 368, which is LineRight, so markers and line share one
    // time axis.
    x[k] = BoxLeft + ToPixel(double(t[k]) / tn * 128);
    y[k] = BoxRow(reading[k], lo, span);
  }
  DrawMarkers(x, y, n);
  MoveTo(BoxLeft, BoxRow(intercept, lo, span));
  LineTo(LineRight, BoxRow(intercept + slope * tn, lo, span));
  if (st.Delay2 < 0) OutTextXY(242, 90, delayNote);
  OutTextXY(242, 100,
            FormatFixed(t[1], 1, 0) + "    " + FormatFixed(t[n / 2], 3, 0) + "    " +
                FormatFixed(t[n], 3, 0));
}
