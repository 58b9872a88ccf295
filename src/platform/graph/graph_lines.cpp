// Lines and rectangles.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/internal/graph_internal.h"

namespace {

// Coordinates may come from anywhere in the int range; the products of the clipping
// arithmetic need more than 64 bits.
using Wide = __int128;

Wide FloorDiv(Wide a, Wide b) {
  Wide q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
Wide CeilDiv(Wide a, Wide b) {
  return -FloorDiv(-a, b);
}

// The steps i of a line whose coordinate start + sign * f(i) lies in [lo, hi], where f is
// the identity (major axis) or the rounded minor offset.
struct StepRange {
  Wide first, last;
};

StepRange MajorSteps(int64_t start, int sign, int64_t lo, int64_t hi) {
  if (sign > 0) return {Wide(lo) - start, Wide(hi) - start};
  return {Wide(start) - hi, Wide(start) - lo};
}

// The minor offset of step i is floor((2 i dmin + dmaj) / (2 dmaj)).
StepRange MinorSteps(int64_t start, int sign, int64_t lo, int64_t hi, int64_t dmaj, int64_t dmin) {
  const StepRange m = MajorSteps(start, sign, lo, hi);
  if (dmin == 0) return m.first <= 0 && m.last >= 0 ? StepRange{0, Wide(dmaj)} : StepRange{1, 0};
  return {CeilDiv(2 * Wide(dmaj) * m.first - dmaj, 2 * Wide(dmin)),
          CeilDiv(2 * Wide(dmaj) * (m.last + 1) - dmaj, 2 * Wide(dmin)) - 1};
}

// A line as steps along its major axis a, with the rounded offset along the minor axis b.
struct LineSteps {
  bool xMajor;
  int64_t a1, b1;
  int sa, sb;
  int64_t dmaj, dmin;

  int64_t X(int64_t a, int64_t b) const { return xMajor ? a : b; }
  int64_t Y(int64_t a, int64_t b) const { return xMajor ? b : a; }
};

LineSteps MakeSteps(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  const int64_t a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  const int64_t da = (xMajor ? x2 : y2) - a1, db = (xMajor ? y2 : x2) - b1;
  return {xMajor, a1, b1, da < 0 ? -1 : 1, db < 0 ? -1 : 1, std::abs(da), std::abs(db)};
}

// The first and last step that lie in the clip (widened across by spread); false when none.
bool ClipSteps(const LineSteps &l, const ClipRect &clip, int spread, int64_t &first,
               int64_t &last) {
  const int64_t alo = l.xMajor ? clip.x1 : clip.y1, ahi = l.xMajor ? clip.x2 : clip.y2;
  const int64_t blo = (l.xMajor ? clip.y1 : clip.x1) - spread;
  const int64_t bhi = (l.xMajor ? clip.y2 : clip.x2) + spread;
  const StepRange ra = MajorSteps(l.a1, l.sa, alo, ahi);
  const StepRange rb = MinorSteps(l.b1, l.sb, blo, bhi, l.dmaj, l.dmin);
  const Wide f = std::max({Wide(0), ra.first, rb.first});
  const Wide t = std::min({Wide(l.dmaj), ra.last, rb.last});
  if (f > t) return false;
  first = int64_t(f);
  last = int64_t(t);
  return true;
}

// Walks the steps first..last with an index into the framebuffer. Every pixel must be on
// the screen; thick lines also set the two neighbours across the major axis.
template <bool Xor> void Trace(const LineSteps &l, int64_t first, int64_t last, const Pen &pen) {
  const int64_t twoMaj = 2 * std::max<int64_t>(l.dmaj, 1), twoMin = 2 * l.dmin;
  int64_t m = 0, rem = l.dmaj;
  if (first > 0) {
    const Wide num = 2 * Wide(first) * l.dmin + l.dmaj;
    m = int64_t(num / twoMaj);
    rem = int64_t(num % twoMaj);
  }
  uint8_t *const base = &gScreen[0][0];
  const int64_t stepA = l.xMajor ? l.sa : l.sa * ScreenWidth;
  const int64_t stepB = l.xMajor ? l.sb * ScreenWidth : l.sb;
  const int64_t across = l.xMajor ? ScreenWidth : 1;
  const int64_t a = l.a1 + l.sa * first, b = l.b1 + l.sb * m;
  int64_t idx = l.Y(a, b) * ScreenWidth + l.X(a, b);
  const uint8_t c = pen.color;
  const auto put = [&](int64_t k) { base[k] = Xor ? uint8_t(base[k] ^ c) : c; };
  for (int64_t i = first; i <= last; ++i) {
    if ((pen.pattern >> (15 - (i & 15))) & 1) {
      put(idx);
      if (pen.thick) put(idx - across), put(idx + across);
    }
    idx += stepA;
    rem += twoMin;
    if (rem >= twoMaj) rem -= twoMaj, idx += stepB;
  }
}

// A thick line that leaves the clip: its neighbours are clipped one by one.
void TraceClippedThick(const LineSteps &l, int64_t first, int64_t last, const Pen &pen,
                       const ClipRect &clip) {
  const int64_t twoMaj = 2 * std::max<int64_t>(l.dmaj, 1), twoMin = 2 * l.dmin;
  const Wide num = 2 * Wide(first) * l.dmin + l.dmaj;
  int64_t m = int64_t(num / twoMaj), rem = int64_t(num % twoMaj);
  for (int64_t i = first; i <= last; ++i) {
    if ((pen.pattern >> (15 - (i & 15))) & 1) {
      const int64_t a = l.a1 + l.sa * i, b = l.b1 + l.sb * m;
      for (int64_t o = -1; o <= 1; ++o) {
        if (Inside(clip, l.X(a, b + o), l.Y(a, b + o)))
          SetPixelAbs(l.X(a, b + o), l.Y(a, b + o), pen);
      }
    }
    rem += twoMin;
    if (rem >= twoMaj) rem -= twoMaj, ++m;
  }
}

} // namespace

void DrawLineAbs(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Pen &pen,
                 const ClipRect &clip) {
  if (clip.x1 > clip.x2 || clip.y1 > clip.y2) return;
  const LineSteps l = MakeSteps(x1, y1, x2, y2);
  const int spread = pen.thick ? 1 : 0;
  // Most lines lie wholly inside: they need no clipping arithmetic.
  const bool inside = Inside(clip, std::min(x1, x2) - spread, std::min(y1, y2) - spread) &&
                      Inside(clip, std::max(x1, x2) + spread, std::max(y1, y2) + spread);
  int64_t first = 0, last = l.dmaj;
  if (!inside && !ClipSteps(l, clip, spread, first, last)) return;
  if (pen.thick && !inside) {
    TraceClippedThick(l, first, last, pen, clip);
  } else if (pen.xorMode) {
    Trace<true>(l, first, last, pen);
  } else {
    Trace<false>(l, first, last, pen);
  }
  MarkDirty(std::max<int64_t>(std::min(x1, x2) - spread, clip.x1),
            std::max<int64_t>(std::min(y1, y2) - spread, clip.y1),
            std::min<int64_t>(std::max(x1, x2) + spread, clip.x2),
            std::min<int64_t>(std::max(y1, y2) + spread, clip.y2));
}

void Line(int x1, int y1, int x2, int y2) {
  const int64_t ox = gSet.view.x1, oy = gSet.view.y1;
  DrawLineAbs(x1 + ox, y1 + oy, x2 + ox, y2 + oy, CurrentPen(), DrawClip());
}

void MoveTo(int x, int y) {
  gSet.cpX = x;
  gSet.cpY = y;
}

void LineTo(int x, int y) {
  Line(gSet.cpX, gSet.cpY, x, y);
  MoveTo(x, y);
}

// The position stays in the int range, however far the steps go.
void LineRel(int dx, int dy) {
  const auto clamp = [](int64_t v) { return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); };
  LineTo(clamp(int64_t(gSet.cpX) + dx), clamp(int64_t(gSet.cpY) + dy));
}

int GetX() {
  return gSet.cpX;
}
int GetY() {
  return gSet.cpY;
}

// The outline as bands of spans that never share a pixel, so that XOR sets each once.
void Rectangle(int x1, int y1, int x2, int y2) {
  const int64_t ox = gSet.view.x1, oy = gSet.view.y1;
  const int64_t l = std::min(x1, x2) + ox, r = std::max(x1, x2) + ox;
  const int64_t t = std::min(y1, y2) + oy, b = std::max(y1, y2) + oy;
  const int h = gSet.thickness == ThickWidth ? 1 : 0;
  Pen pen = CurrentPen();
  pen.thick = false;
  const ClipRect clip = DrawClip();
  const auto row = [&](int64_t y) { DrawLineAbs(l - h, y, r + h, y, pen, clip); };
  const auto column = [&](int64_t x, int64_t from, int64_t to) {
    DrawLineAbs(x, from, x, to, pen, clip);
  };
  if (b - t <= 2 * h + 1) {
    for (int64_t y = t - h; y <= b + h; ++y) row(y);
    return;
  }
  for (int64_t y = t - h; y <= t + h; ++y) row(y);
  for (int64_t y = b - h; y <= b + h; ++y) row(y);
  const int64_t from = t + h + 1, to = b - h - 1;
  if (r - l <= 2 * h + 1) {
    for (int64_t x = l - h; x <= r + h; ++x) column(x, from, to);
    return;
  }
  for (int64_t x = l - h; x <= l + h; ++x) column(x, from, to);
  for (int64_t x = r - h; x <= r + h; ++x) column(x, from, to);
}
