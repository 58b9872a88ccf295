// Circles and pie slices: the midpoint circle, always in copy mode. Only the rows and arcs
// that can reach the clip are worked out, so that a circle costs no more than the pixels it
// may touch, however large its radius or far its centre.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/internal/graph_internal.h"

namespace {

// Larger circles cannot be meant; refusing them keeps a bad radius from stalling the program.
constexpr int MaxRadius = 1 << 20;

// The largest m >= 0 with m * m < k, or -1 when k <= 0.
int64_t RootBelow(int64_t k) {
  if (k <= 0) return -1;
  int64_t m = int64_t(std::sqrt(double(k - 1)));
  while (m * m >= k) --m;
  while ((m + 1) * (m + 1) < k) ++m;
  return m;
}

// The midpoint circle of radius r steps from (0, r) along its first octant and keeps its row
// while the midpoint below the next column lies inside: column a lies on the largest row b
// with a * a + (b - 1/2)^2 < r * r, that is (2b - 1)^2 < 4 (r * r - a * a).
int64_t OctantRow(int64_t r, int64_t a) {
  return (RootBelow(4 * (r * r - a * a)) + 1) / 2;
}

// The octant's last column: the largest a with a <= OctantRow(r, a).
int64_t OctantEnd(int64_t r) {
  const auto onOctant = [r](int64_t a) { return 8 * a * a - 4 * a + 1 < 4 * r * r; };
  int64_t a = int64_t(double(r) / std::sqrt(2.0));
  while (a > 0 && !onOctant(a)) --a;
  while (onOctant(a + 1)) ++a;
  return a;
}

// The last column of the octant whose row is at least j (1 <= j <= r):
// the largest a with a * a + (j - 1/2)^2 < r * r.
int64_t LastColumnAtRow(int64_t r, int64_t j) {
  return RootBelow(4 * r * r - (2 * j - 1) * (2 * j - 1)) / 2;
}

// The half-width of the disc's row |dy| = j (0 <= j <= r): up to the octant's end, the mirror
// image of the octant's point in column j; beyond it, the octant's last point on row j.
int64_t RowHalfWidth(int64_t r, int64_t end, int64_t j) {
  return j <= end ? OctantRow(r, j) : LastColumnAtRow(r, j);
}

// The midpoint circle of radius r: calls point(a, b) for its first octant (0 <= a <= b).
template <class F> void CircleOctant(int r, F point) {
  int x = 0, y = r, d = 1 - r;
  while (x <= y) {
    point(x, y);
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

// The columns a of the octant whose image lies in the clip, for the image whose coordinate
// along a is ca + sa * a, limited to [lo, hi], and whose coordinate across is
// cb + sb * (b + o) for |o| <= spread, limited to [blo, bhi]; empty when first > last.
struct Columns {
  int64_t first, last;
};

Columns VisibleColumns(int64_t r, int64_t end, int64_t ca, int sa, int64_t lo, int64_t hi,
                       int64_t cb, int sb, int64_t blo, int64_t bhi, int spread) {
  Columns c{0, end};
  c.first = std::max(c.first, sa > 0 ? lo - ca : ca - hi);
  c.last = std::min(c.last, sa > 0 ? hi - ca : ca - lo);
  const int64_t bmin = (sb > 0 ? blo - cb : cb - bhi) - spread;
  const int64_t bmax = (sb > 0 ? bhi - cb : cb - blo) + spread;
  if (bmin > r || bmax < 0 || c.first > c.last) return {1, 0};
  // Rows fall as columns rise: row >= bmin up to one column, row <= bmax from another.
  if (bmin >= 1) c.last = std::min(c.last, LastColumnAtRow(r, bmin));
  if (bmax < r) c.first = std::max(c.first, LastColumnAtRow(r, bmax + 1) + 1);
  return c;
}

// Plots the circle around an absolute centre, widened across each octant's major axis
// when thick; keep(dx, dy) selects the points of an arc.
template <class F>
void PlotCircle(int64_t cx, int64_t cy, int r, bool thick, const ClipRect &clip, F keep) {
  const Pen pen{uint8_t(gSet.color), false, 0xFFFF, false};
  const int spread = thick ? 1 : 0;
  const auto plot = [&](int64_t x, int64_t y) {
    if (Inside(clip, x, y)) SetPixelAbs(x, y, pen);
  };
  // The eight images of the octant point (a, b), as (sx * a, sy * b) and (sx * b, sy * a).
  const auto alongX = [&](int sx, int sy, int64_t a, int64_t b) {
    if (keep(int(sx * a), int(sy * b)))
      for (int o = -spread; o <= spread; ++o) plot(cx + sx * a, cy + sy * (b + o));
  };
  const auto alongY = [&](int sx, int sy, int64_t a, int64_t b) {
    if (keep(int(sx * b), int(sy * a)))
      for (int o = -spread; o <= spread; ++o) plot(cx + sx * (b + o), cy + sy * a);
  };
  const int reach = r + spread;
  if (Inside(clip, cx - reach, cy - reach) && Inside(clip, cx + reach, cy + reach)) {
    CircleOctant(r, [&](int a, int b) {
      for (int sx : {-1, 1}) {
        for (int sy : {-1, 1}) {
          alongX(sx, sy, a, b);
          alongY(sx, sy, a, b);
        }
      }
    });
  } else {
    const int64_t end = OctantEnd(r);
    for (int sx : {-1, 1}) {
      for (int sy : {-1, 1}) {
        const Columns cxs =
            VisibleColumns(r, end, cx, sx, clip.x1, clip.x2, cy, sy, clip.y1, clip.y2, spread);
        for (int64_t a = cxs.first; a <= cxs.last; ++a) alongX(sx, sy, a, OctantRow(r, a));
        const Columns cys =
            VisibleColumns(r, end, cy, sy, clip.y1, clip.y2, cx, sx, clip.x1, clip.x2, spread);
        for (int64_t a = cys.first; a <= cys.last; ++a) alongY(sx, sy, a, OctantRow(r, a));
      }
    }
  }
  MarkDirty(std::max<int64_t>(cx - reach, clip.x1), std::max<int64_t>(cy - reach, clip.y1),
            std::min<int64_t>(cx + reach, clip.x2), std::min<int64_t>(cy + reach, clip.y2));
}

double NormalDegrees(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// One side of a sector's edge: the points (dx, dy) with a * dx + b * dy <= 0. Along a row the
// test only rises or only falls, so the columns on that side are a run from one end.
struct HalfPlane {
  double a, b;

  bool Holds(int64_t dx, int64_t dy) const { return a * double(dx) + b * double(dy) <= 0; }
};

// Angles counter-clockwise from 3 o'clock; the screen's y axis points down. A point lies in a
// sector on the inner side of both edges while the sector is less than a half turn, of either
// edge from a half turn on.
struct Sector {
  double span = 360;
  bool full = true, wide = false;
  HalfPlane from{0, 0}, to{0, 0};

  bool Contains(int64_t dx, int64_t dy) const {
    if (full) return true;
    const bool f = from.Holds(dx, dy), t = to.Holds(dx, dy);
    return wide ? f || t : f && t;
  }
};

// Each edge lies a billionth of a degree outside the sector, so that the points on an edge
// belong to it however its direction rounds; side -1 takes the clockwise side of the edge.
constexpr double Slack = 1e-9;

HalfPlane Edge(double degrees, double side) {
  const double a = degrees * M_PI / 180.0;
  return {side * std::sin(a), side * std::cos(a)};
}

Sector MakeSector(int startAngle, int endAngle) {
  const long diff = long(endAngle) - startAngle;
  const double start = NormalDegrees(startAngle);
  Sector s;
  s.span = NormalDegrees(double(diff));
  s.full = diff != 0 && s.span == 0;
  s.wide = s.span >= 180; // with the slack a half turn is more than one
  s.from = Edge(start - Slack, 1);
  s.to = Edge(start + s.span + Slack, -1);
  return s;
}

// The columns lo..hi of row dy on the side of h where its edge crosses the row, exactly those
// its test takes: from one column beyond where the test changes sign, back to the last column
// that passes. The rounding moves the test's edge by far less than a column on the rows of a
// disc. The slack keeps every edge off the axes, so that h.a is never 0.
Columns CrossedColumns(const HalfPlane &h, int64_t dy, int64_t lo, int64_t hi) {
  const double edge = -h.b * double(dy) / h.a;
  if (h.a > 0) {
    int64_t last = int64_t(std::clamp(std::floor(edge) + 1, double(lo), double(hi)));
    while (last >= lo && !h.Holds(last, dy)) --last;
    return {lo, last};
  }
  int64_t first = int64_t(std::clamp(std::ceil(edge) - 1, double(lo), double(hi)));
  while (first <= hi && !h.Holds(first, dy)) ++first;
  return {first, hi};
}

// Most rows lie on one side of an edge at both ends, and so throughout.
Columns HalfPlaneColumns(const HalfPlane &h, int64_t dy, int64_t lo, int64_t hi) {
  const bool atLo = h.Holds(lo, dy), atHi = h.Holds(hi, dy);
  if (atLo != atHi) return CrossedColumns(h, dy, lo, hi);
  return atLo ? Columns{lo, hi} : Columns{1, 0};
}

void FillColumns(int64_t cx, int64_t y, const Columns &c) {
  if (c.first <= c.last) FillSpanAbs(int(y), int(cx + c.first), int(cx + c.last));
}

// The sector's row dy between the columns left and right of the disc in the clip. A row that
// one edge's side holds whole is the sector's whole (a wide sector) or none of it (a narrow
// one), whatever the other edge does.
void FillSectorRow(int64_t cx, int64_t cy, const Sector &s, int64_t dy, int64_t left,
                   int64_t right) {
  const bool fLo = s.from.Holds(left, dy), fHi = s.from.Holds(right, dy);
  const bool tLo = s.to.Holds(left, dy), tHi = s.to.Holds(right, dy);
  if (s.wide && ((fLo && fHi) || (tLo && tHi))) {
    FillSpanAbs(int(cy + dy), int(cx + left), int(cx + right));
    return;
  }
  if (!s.wide && ((!fLo && !fHi) || (!tLo && !tHi))) return;
  const Columns f = HalfPlaneColumns(s.from, dy, left, right),
                t = HalfPlaneColumns(s.to, dy, left, right);
  const Columns both{std::max(f.first, t.first), std::min(f.last, t.last)};
  if (!s.wide) {
    FillColumns(cx, cy + dy, both);
  } else if (f.first > f.last || t.first > t.last || both.first > both.last + 1) {
    FillColumns(cx, cy + dy, f);
    FillColumns(cx, cy + dy, t);
  } else {
    FillColumns(cx, cy + dy, {std::min(f.first, t.first), std::max(f.last, t.last)});
  }
}

// The largest j with RowHalfWidth(r, end, j) >= w, or -1 when no row is as wide: the rows
// narrow as they leave the centre.
int64_t RowsAsWide(int r, int64_t end, int64_t w) {
  if (r < w) return -1;
  int64_t lo = 0, hi = r;
  while (lo < hi) {
    const int64_t mid = (lo + hi + 1) / 2;
    if (RowHalfWidth(r, end, mid) >= w) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

void FillSector(int64_t cx, int64_t cy, int r, const Sector &s, const ClipRect &clip) {
  const int64_t end = OctantEnd(r);
  const int64_t top = std::max<int64_t>(-r, clip.y1 - cy),
                bottom = std::min<int64_t>(r, clip.y2 - cy);
  // The rows that reach across the whole clip take no root.
  const int64_t across = std::max<int64_t>(cx - clip.x1, clip.x2 - cx),
                acrossRows = RowsAsWide(r, end, across);
  for (int64_t dy = top; dy <= bottom; ++dy) {
    const int64_t e = std::abs(dy) <= acrossRows ? across : RowHalfWidth(r, end, std::abs(dy));
    const int64_t left = std::max<int64_t>(-e, clip.x1 - cx),
                  right = std::min<int64_t>(e, clip.x2 - cx);
    if (left > right) continue;
    if (s.full) {
      FillSpanAbs(int(cy + dy), int(cx + left), int(cx + right));
    } else {
      FillSectorRow(cx, cy, s, dy, left, right);
    }
  }
}

void Radius(int64_t cx, int64_t cy, int r, double degrees, const ClipRect &clip) {
  const double a = degrees * M_PI / 180.0;
  const Pen pen{uint8_t(gSet.color), false, 0xFFFF, gSet.thickness == ThickWidth};
  DrawLineAbs(cx, cy, cx + std::lround(r * std::cos(a)), cy - std::lround(r * std::sin(a)), pen,
              clip);
}

} // namespace

void Circle(int x, int y, int r) {
  if (r < 0 || r > MaxRadius) return;
  PlotCircle(int64_t(x) + gSet.view.x1, int64_t(y) + gSet.view.y1, r, gSet.thickness == ThickWidth,
             DrawClip(), [](int, int) { return true; });
}

void PieSlice(int x, int y, int startAngle, int endAngle, int r) {
  if (r < 0 || r > MaxRadius) return;
  const int64_t cx = int64_t(x) + gSet.view.x1, cy = int64_t(y) + gSet.view.y1;
  const ClipRect clip = DrawClip();
  if (r == 0) {
    if (Inside(clip, cx, cy)) gScreen[cy][cx] = uint8_t(gSet.color);
    MarkDirty(cx, cy, cx, cy);
    return;
  }
  const Sector s = MakeSector(startAngle, endAngle);
  FillSector(cx, cy, r, s, clip);
  PlotCircle(cx, cy, r, gSet.thickness == ThickWidth, clip,
             [&](int dx, int dy) { return s.Contains(dx, dy); });
  if (!s.full) {
    Radius(cx, cy, r, startAngle, clip);
    Radius(cx, cy, r, double(startAngle) + s.span, clip);
  }
}
