// Circles and pie slices: the midpoint circle, always in copy mode.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/graph_internal.h"

namespace {

// Larger circles cannot be meant; refusing them keeps a bad radius from stalling the program.
constexpr int MaxRadius = 1 << 20;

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

// Plots the circle around an absolute centre, widened across each octant's major axis
// when thick; keep(dx, dy) selects the points of an arc.
template <class F>
void PlotCircle(int64_t cx, int64_t cy, int r, bool thick, const ClipRect &clip, F keep) {
  const Pen pen{uint8_t(gSet.color), false, 0xFFFF, false};
  const int spread = thick ? 1 : 0;
  const auto plot = [&](int64_t x, int64_t y) {
    if (Inside(clip, x, y)) SetPixelAbs(x, y, pen);
  };
  CircleOctant(r, [&](int a, int b) {
    for (int sx : {-1, 1}) {
      for (int sy : {-1, 1}) {
        if (keep(sx * a, sy * b)) {
          for (int o = -spread; o <= spread; ++o) plot(cx + sx * a, cy + sy * (b + o));
        }
        if (keep(sx * b, sy * a)) {
          for (int o = -spread; o <= spread; ++o) plot(cx + sx * (b + o), cy + sy * a);
        }
      }
    }
  });
  MarkDirty(cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1);
}

double NormalDegrees(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// Angles counter-clockwise from 3 o'clock; the screen's y axis points down.
struct Sector {
  double start = 0, span = 360;
  bool full = true;

  bool Contains(int dx, int dy) const {
    if (full || (dx == 0 && dy == 0)) return true;
    double d = NormalDegrees(std::atan2(-double(dy), double(dx)) * 180.0 / M_PI - start);
    if (d > 360.0 - 1e-9) d = 0;
    return d <= span + 1e-9;
  }
};

Sector MakeSector(int startAngle, int endAngle) {
  const long diff = long(endAngle) - startAngle;
  Sector s;
  s.start = NormalDegrees(startAngle);
  s.span = NormalDegrees(double(diff));
  s.full = diff != 0 && s.span == 0;
  return s;
}

// The half-widths of the midpoint circle's rows, indexed by |dy|.
std::vector<int> CircleRowExtents(int r) {
  std::vector<int> ext(r + 1, 0);
  CircleOctant(r, [&](int a, int b) {
    ext[b] = std::max(ext[b], a);
    ext[a] = std::max(ext[a], b);
  });
  return ext;
}

void FillSector(int64_t cx, int64_t cy, int r, const Sector &s, const ClipRect &clip) {
  const std::vector<int> ext = CircleRowExtents(r);
  const int64_t top = std::max<int64_t>(-r, clip.y1 - cy),
                bottom = std::min<int64_t>(r, clip.y2 - cy);
  for (int64_t dy = top; dy <= bottom; ++dy) {
    const int e = ext[std::abs(dy)];
    const int64_t left = std::max<int64_t>(-e, clip.x1 - cx),
                  right = std::min<int64_t>(e, clip.x2 - cx);
    for (int64_t dx = left; dx <= right; ++dx) {
      if (s.Contains(int(dx), int(dy))) {
        gScreen[cy + dy][cx + dx] = FillColorAt(int(cx + dx), int(cy + dy));
      }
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
