// The worksheet's operations point by point: arithmetic on the columns, derivative,
// least-squares smoothing, autocorrelation, exchange and undo.
#include "worksheet/worksheet_ops.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <span>
#include <utility>

#include "numeric/least_squares.h"
#include "numeric/transform.h"
#include "platform/graph/graph.h"
#include "platform/machine/runtime.h"
#include "state/state.h"

namespace {

struct Range {
  int first, last;
};

// The plot range, kept inside the columns.
Range PlotRange() {
  return {std::max(st.beginplot, 1), std::min(st.endplot, n__)};
}

double Y(int k) {
  return st.c[k].y;
}

double M(int k) {
  return (*st.Ar)[k];
}

// What the progress bar shows: its right end and the figure.
struct Progress {
  int right = -1, percent = -1;
};

// Drawn only where it changes, with the same pixels as drawing it whole each time: the bar
// grows by its new strip, and under a new figure the part of the bar it covers is filled again.
// A range of one point is done at once.
void ShowProgress(Progress &shown, int k, Range r) {
  constexpr int Left = 205, Top = 163, Bottom = 175, FigureX = 200, FigureRight = 231;
  double p = r.last > r.first ? double(k - r.first) / (r.last - r.first) : 1.0;
  Progress now{222 + static_cast<int>(Round(163 * p)), static_cast<int>(Round(100 * p))};
  if (now.right == shown.right && now.percent == shown.percent) return;
  if (now.right > shown.right) Bar(std::max(Left, shown.right + 1), Top, now.right, Bottom);
  if (now.percent != shown.percent) {
    Bar(Left, Top, std::min(now.right, FigureRight), Bottom);
    OutTextXY(FigureX, 165, FormatInt(now.percent, 3) + "%");
  }
  shown = now;
}

// An abscissa as the points hold it. Beyond the single range it becomes an infinity, which
// the check after the operation refuses, instead of a conversion without a defined result.
float Single(double x) {
  if (std::fabs(x) > FLT_MAX) return x > 0 ? HUGE_VALF : -HUGE_VALF;
  return static_cast<float>(x);
}

bool BecameNotFinite(double now, double before) {
  return !std::isfinite(now) && std::isfinite(before);
}

bool Differentiate(int k, int n, Range r) {
  int lo = std::max(k - n, r.first), hi = std::min(k + n, r.last);
  double dx = double(st.c[hi].x) - double(st.c[lo].x);
  if (dx == 0) return false;
  st.c[k].y = (M(hi) - M(lo)) / dx;
  return true;
}

// The window runs from n - 1 points before k to n points after it, edge points repeated.
bool Smooth(int k, int n, Range r) {
  std::array<double, 2 * MaxHalfWidth> xs, ys;
  n = std::clamp(n, 1, MaxHalfWidth);
  int count = 2 * n, from = k - n + 1;
  for (int j = 0; j < count; j++) {
    int i = std::clamp(from + j, r.first, r.last);
    xs[j] = st.c[i].x;
    ys[j] = M(i);
  }
  double a = 0, b = 0;
  if (!fit(std::span<const double>(xs.data(), count), std::span<const double>(ys.data(), count), a,
           b))
    return false;
  st.c[k].y = a + b * st.c[k].x;
  return true;
}

// sums holds the range's cyclic sums over S, from lag 0.
bool Correlate(int k, double S, Range r, std::span<const double> sums) {
  if (S == 0) return false;
  st.c[k].y = sums[k - r.first];
  return true;
}

// The autocorrelation of M over the range, every lag at once; nothing for another item or a
// constant curve.
std::span<const double> CorrelationSums(const WorksheetStep &s, Range r) {
  if (s.item != Autocorrelation || s.S == 0 || r.last < r.first) return {};
  return CyclicCorrelation(
      std::span<const double>(st.Ar->data() + r.first, size_t(r.last - r.first + 1)), s.S);
}

bool ApplyToPoint(const WorksheetStep &s, int k, Range r, std::span<const double> sums) {
  data__ &p = st.c[k];
  switch (s.item) {
  case AddToY: p.y = Y(k) + s.C; break;
  case MultiplyY: p.y = Y(k) * s.C; break;
  case AddToX:
    if (k >= st.q) p.x = Single(p.x + s.C);
    break;
  case MultiplyX: p.x = Single(s.C * p.x); break;
  case Derivative: return Differentiate(k, s.n, r);
  case Smoothing: return Smooth(k, s.n, r);
  case Autocorrelation: return Correlate(k, s.S, r, sums);
  case SubtractColumns: p.y = Y(k) - M(k); break;
  case AddColumns: p.y = Y(k) + M(k); break;
  case ExchangeColumns: std::swap(p.y, (*st.Ar)[k]); break;
  case UndoAll:
    p.y = M(k);
    st.c[k + 1].x = Single(p.x + st.voltstep__);
    break;
  }
  return true;
}

} // namespace

double CentreForCorrelation() {
  Range r = PlotRange();
  if (r.last < r.first) return 0;
  Arr &m = *st.Ar;
  auto [lo, hi] = std::minmax_element(m.begin() + r.first, m.begin() + r.last + 1);
  double mid = (*hi + *lo) / 2;
  float x0 = st.c[r.first].x;
  double S = 0;
  for (int k = r.first; k <= r.last; k++) {
    m[k] -= mid;
    S += m[k] * m[k];
    st.c[k].y = 0;
    st.c[k].x -= x0;
  }
  return S;
}

void PrepareUndo() {
  Range r = PlotRange();
  if (r.last >= r.first) st.c[r.first].x = static_cast<float>(st.Nachalo);
  st.MinZeroo = 0;
}

int ApplyToRange(const WorksheetStep &step) {
  Range r = PlotRange();
  std::span<const double> sums = CorrelationSums(step, r);
  Progress shown;
  int missed = 0;
  for (int k = r.first; k <= r.last; k++) {
    ShowProgress(shown, k, r);
    missed += !ApplyToPoint(step, k, r, sums);
  }
  if (step.item == Autocorrelation && r.last >= r.first) {
    st.i__ = st.endplot;
    st.endplot = static_cast<int>(Round((st.endplot + st.beginplot) / 2.0));
  }
  return missed;
}

WorksheetData KeepData() {
  return {st.c, *st.Ar, st.beginplot, st.endplot, st.i__, st.MinZeroo};
}

void PutBack(const WorksheetData &kept) {
  st.c = kept.c;
  *st.Ar = kept.m;
  st.beginplot = kept.beginplot;
  st.endplot = kept.endplot;
  st.i__ = kept.i__;
  st.MinZeroo = kept.MinZeroo;
}

bool LeftTheNumbers(const WorksheetData &kept) {
  for (size_t k = 0; k < st.c.size(); k++)
    if (BecameNotFinite(st.c[k].x, kept.c[k].x) || BecameNotFinite(st.c[k].y, kept.c[k].y))
      return true;
  for (size_t k = 1; k < kept.m.size(); k++)
    if (BecameNotFinite((*st.Ar)[k], kept.m[k])) return true;
  return false;
}
