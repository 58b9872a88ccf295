// The zero line, the Y axis and the X ticks with their labels and grids.
#include "cey/curve_axes.h"

#include <cmath>

#include "cey/plot_geometry.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

// Far more ticks than the plot has columns: only a step or span no one can mean needs
// more, and the tick loop then refuses to start.
constexpr double MaxXTicks = 4096;

double Frac(double v) {
  return v - std::trunc(v);
}

// The ticks sit on the integer part of x0 plus whole steps: the first at or right of a
// negative x0, strictly right of any other.
double AutoFirstTick(double x0, double step) {
  double whole = std::trunc(std::fabs(x0));
  double n = std::trunc(Frac(std::fabs(x0)) / step);
  if (x0 < 0) return -(whole + n * step);
  return whole + (n + 1) * step;
}

int TickDecimals(double first, double step) {
  if (Frac(step) == 0 && Frac(first) == 0) return 0;
  if (Frac(10 * first) == 0 && Frac(10 * step) == 0) return 1;
  return 2;
}

// The X tick loop runs until a tick passes the right edge. It may start only when it gets
// there: a positive step, a positive span (the ticks then move right) and not too many
// ticks on the way. The two half-maximum marks need no more than a span to divide by.
bool XTicksEnd(const CurveState &cs, bool halfMaxMarks) {
  if (cs.XSpan == 0 || !std::isfinite(cs.XSpan)) return false;
  if (halfMaxMarks) return true;
  if (!(st.step__ > 0) || cs.XSpan < 0) return false;
  double passes = (cs.XSpan - (st.firsttick__ - st.c[st.beginplot].x)) / st.step__;
  return passes < MaxXTicks;
}

// Grid lines are exclusive-or lines, so that drawing one again removes it.
void GridLine(int x1, int y1, int x2, int y2, int thickness) {
  int colour = GetColor();
  LineSettingsType line;
  GetLineSettings(line);
  SetColor(8);
  SetWriteMode(XORPut);
  SetLineStyle(DashedLn, 0, thickness);
  Line(x1, y1, x2, y2);
  SetLineStyle(line.LineStyle, line.Pattern, line.Thickness);
  SetWriteMode(CopyPut);
  SetColor(colour);
}

// A tick on the Y axis at row r with its label v; clearBox first clears the label's place
// in the colour of the paper.
void YTick(const CurveState &cs, int r, double v, bool clearBox) {
  Line(cs.PlotW - 3, r, cs.PlotW, r);
  if (clearBox) {
    FillSettingsType fill;
    GetFillSettings(fill);
    // Black labels lie on white paper: a black box would hide them.
    SetFillStyle(SolidFill, GetColor() == 0 ? 15 : 0);
    Bar(cs.PlotW - 90, r - 4, cs.PlotW - 5, r + 4);
    SetFillStyle(fill.Pattern, fill.Color);
  }
  OutTextXY(cs.PlotW - 5, r, FormatFixed(v, 6, 3));
}

} // namespace

void DrawAxes(CurveState &cs) {
  int zero = ZeroRow(cs);
  Line(0, zero, cs.PlotW, zero);
  DrawYAxis(cs, st.ShowY);
  double x0 = st.c[st.beginplot].x;
  if (st.firsttickstr__ == "auto" && st.step__ > 0) st.firsttick__ = AutoFirstTick(x0, st.step__);
  cs.XDecimals = TickDecimals(st.firsttick__, st.step__);
  cs.XSpan = st.c[st.endplot].x - x0;
  DrawXTicks(cs, false);
}

void DrawYAxis(CurveState &cs, bool show) {
  if (!show) return;
  TextSettingsType text;
  GetTextSettings(text);
  SetTextJustify(RightText, CenterText);
  Line(cs.PlotW, 0, cs.PlotW, PlotBottom(cs));
  double span = st.Peak.y - st.min.y;
  double m = std::fabs(st.Peak.y) > std::fabs(st.min.y) ? st.Peak.y : st.min.y;
  for (int i = 1; i <= 4; i++) {
    double v = m / 4 * i;
    int r = PlotBottom(cs) + ToPixel((st.min.y - v) * cs.PlotH / span);
    cs.PlotY = r;
    if (st.grid.y) GridLine(0, r, cs.PlotW - 70, r, NormWidth);
    YTick(cs, r, v, true);
    r = PlotBottom(cs) + ToPixel((st.min.y + m / 4 * i) * cs.PlotH / span);
    cs.PlotY = r;
    YTick(cs, r, -v, false);
  }
  SetTextJustify(text.Horiz, text.Vert);
}

void DrawXTicks(CurveState &cs, bool halfMaxMarks) {
  if (!XTicksEnd(cs, halfMaxMarks)) return;
  TextSettingsType text;
  GetTextSettings(text);
  SetTextJustify(LeftText, TopText);
  int offset = 7;
  if (halfMaxMarks) {
    cs.XDecimals = 3;
    offset = -10;
  }
  double x0 = st.c[st.beginplot].x;
  int zero = ZeroRow(cs);
  for (int t = 0;; t++) {
    double tick = st.firsttick__ + t * st.step__;
    int p = ToPixel((st.firsttick__ - x0 + t * st.step__) * cs.PlotW / cs.XSpan);
    Line(p, zero, p, zero + 5);
    OutTextXY(p - 10, zero + offset, FormatFixed(tick, 2, cs.XDecimals));
    if (st.grid.x) GridLine(p, 0, p, PlotBottom(cs), halfMaxMarks ? ThickWidth : NormWidth);
    if (p >= cs.PlotW || (halfMaxMarks && t == 1)) break;
  }
  SetTextJustify(text.Horiz, text.Vert);
}
