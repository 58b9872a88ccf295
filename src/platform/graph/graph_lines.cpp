// Lines and rectangles.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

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

// Quotients by d as products: floor(n / d) is (n * Inverse(d)) >> QuotientShift exactly while
// n * d < 2^QuotientShift, as the error of ceil(2^QuotientShift / d) stays below 1 / n.
constexpr int QuotientShift = 40;
constexpr uint64_t QuotientOne = uint64_t(1) << QuotientShift;

// Whether every n up to largest (below 2^24, so that the products fit 64 bits) has its exact
// quotient by d as a product.
bool ExactQuotients(uint64_t largest, uint64_t d) {
  return largest < (1 << 24) && largest * d < QuotientOne;
}

// ceil(2^QuotientShift / d) from the quotient of doubles, which lies within one of it and
// costs less than dividing the integers.
uint64_t Inverse(uint64_t d) {
  uint64_t inverse = uint64_t(std::ceil(double(QuotientOne) / double(d)));
  if (inverse * d < QuotientOne) ++inverse;
  if ((inverse - 1) * d >= QuotientOne) --inverse;
  return inverse;
}

// The minor offsets of a solid thin line, each worked out on its own as a product instead of
// from the step before, so that the steps do not wait for one another. False, with nothing
// drawn, for a line too long for that.
template <bool Xor>
bool TraceByProducts(const LineSteps &l, int64_t first, int64_t last, int64_t idx, int64_t m,
                     uint8_t c) {
  constexpr int Shift = QuotientShift;
  if (l.dmaj >= (1 << 24)) return false;
  const uint64_t d = 2 * uint64_t(std::max<int64_t>(l.dmaj, 1));
  if (!ExactQuotients(2 * uint64_t(last) * uint64_t(l.dmin) + uint64_t(l.dmaj), d)) return false;
  const uint64_t inverse = Inverse(d);
  const int64_t stepA = l.xMajor ? l.sa : l.sa * ScreenWidth;
  const int64_t stepB = l.xMajor ? l.sb * ScreenWidth : l.sb;
  // The pixel of step first + i lies at origin + i * stepA + floor(n / d) * stepB.
  uint8_t *const origin = &gScreen[0][0] + idx - m * stepB;
  const uint64_t step = 2 * uint64_t(l.dmin) * inverse;
  uint64_t product = (2 * uint64_t(l.dmin) * uint64_t(first) + uint64_t(l.dmaj)) * inverse;
  const int64_t count = last - first + 1;
#pragma GCC unroll 4
  for (int64_t i = 0; i < count; ++i, product += step) {
    uint8_t &p = origin[i * stepA + int64_t(product >> Shift) * stepB];
    p = Xor ? uint8_t(p ^ c) : c;
  }
  return true;
}

// The pixels p[0..n-1] of one row set to c (or XORed with it), eight at a time; the bytes
// after them up to the next multiple of eight are read and written back unchanged.
template <bool Xor> void PutRun(uint8_t *p, int64_t n, uint8_t c) {
  const uint64_t fill = c * 0x0101010101010101u;
  const auto put = [&](uint8_t *at, uint64_t mask) {
    uint64_t v;
    std::memcpy(&v, at, 8);
    v = Xor ? v ^ (fill & mask) : (v & ~mask) | (fill & mask);
    std::memcpy(at, &v, 8);
  };
  for (; n > 8; n -= 8, p += 8) put(p, ~uint64_t(0));
  put(p, ~uint64_t(0) >> (64 - 8 * n));
}

// A whole solid thin line with more steps along x than along y, as the runs of pixels it
// sets on each row: run k starts at step ceil((2k - 1) dmaj / (2 dmin)), where the nearest row
// first lies k rows on, worked out as a product. False, with nothing drawn, for a line too
// long for that or too near the screen's right edge for whole words.
template <bool Xor> bool TraceRuns(const LineSteps &l, uint8_t c) {
  constexpr int Shift = QuotientShift;
  if (!l.xMajor || l.dmaj >= (1 << 24) || std::max(l.a1, l.a1 + l.sa * l.dmaj) > ScreenWidth - 8)
    return false;
  uint8_t *row = &gScreen[0][0] + l.b1 * ScreenWidth;
  const int64_t rowStep = l.sb * ScreenWidth;
  const auto run = [&](int64_t from, int64_t to) { // steps from..to, on the row at hand
    PutRun<Xor>(row + (l.sa > 0 ? l.a1 + from : l.a1 - to), to - from + 1, c);
  };
  if (l.dmin == 0) {
    run(0, l.dmaj);
    return true;
  }
  const uint64_t d = 2 * uint64_t(l.dmin);
  if (!ExactQuotients((d - 1) * uint64_t(l.dmaj) + d - 1, d)) return false;
  const uint64_t inverse = Inverse(d);
  // ceil(n / d) is floor((n + d - 1) / d); n grows by 2 dmaj from run to run.
  uint64_t product = (uint64_t(l.dmaj) + d - 1) * inverse;
  const uint64_t step = 2 * uint64_t(l.dmaj) * inverse;
  int64_t start = 0;
  for (int64_t k = 0; k < l.dmin; ++k, product += step, row += rowStep) {
    const int64_t next = int64_t(product >> Shift);
    run(start, next - 1);
    start = next;
  }
  run(start, l.dmaj);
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
  // A solid thin line, the common case, sets every step's pixel; the minor steps are taken
  // without a branch, which a slope would make unpredictable.
  if (pen.pattern == 0xFFFF && !pen.thick) {
    if (first == 0 && last == l.dmaj && TraceRuns<Xor>(l, c)) return;
    if (TraceByProducts<Xor>(l, first, last, idx, m, c)) return;
    for (int64_t i = first; i <= last; ++i) {
      put(idx);
      rem += twoMin;
      const int64_t minor = rem >= twoMaj ? 1 : 0;
      rem -= minor * twoMaj;
      idx += stepA + minor * stepB;
    }
    return;
  }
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
