// Filled bars and the fill patterns, which are aligned to the screen, not to the bar.
#include <algorithm>
#include <cstring>

#include "platform/internal/graph_internal.h"

namespace {

const uint8_t StandardPatterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
};

// One row of the bar: a memset where the pattern row is uniform.
void FillRow(uint8_t *row, int x1, int x2, uint8_t bits) {
  const uint8_t fg = uint8_t(gSet.fillColor), bg = uint8_t(gSet.bkColor);
  if (bits == 0xFF || bits == 0x00) {
    std::memset(row + x1, bits ? fg : bg, x2 - x1 + 1);
    return;
  }
  for (int x = x1; x <= x2; ++x) row[x] = (bits >> (7 - (x & 7))) & 1 ? fg : bg;
}

const uint8_t *FillPatternBytes() {
  return gSet.fillPattern == UserFill ? gSet.userPattern : StandardPatterns[gSet.fillPattern];
}

} // namespace

uint8_t FillColorAt(int x, int y) {
  const uint8_t bits = FillPatternBytes()[y & 7];
  return uint8_t((bits >> (7 - (x & 7))) & 1 ? gSet.fillColor : gSet.bkColor);
}

void FillSpanAbs(int y, int x1, int x2) {
  FillRow(gScreen[y], x1, x2, FillPatternBytes()[y & 7]);
}

void Bar(int x1, int y1, int x2, int y2) {
  const ClipRect clip = DrawClip();
  const int64_t ox = gSet.view.x1, oy = gSet.view.y1;
  const int l = int(std::max<int64_t>(std::min(x1, x2) + ox, clip.x1));
  const int r = int(std::min<int64_t>(std::max(x1, x2) + ox, clip.x2));
  const int t = int(std::max<int64_t>(std::min(y1, y2) + oy, clip.y1));
  const int b = int(std::min<int64_t>(std::max(y1, y2) + oy, clip.y2));
  if (l > r || t > b) return;
  const uint8_t *pattern = FillPatternBytes();
  // A mixed row repeats every eight rows, so it is copied from the row eight above.
  for (int y = t; y <= b; ++y) {
    const uint8_t bits = pattern[y & 7];
    if (bits == 0xFF || bits == 0x00 || y - t < 8) {
      FillRow(gScreen[y], l, r, bits);
    } else {
      std::memcpy(&gScreen[y][l], &gScreen[y - 8][l], r - l + 1);
    }
  }
  MarkDirty(l, t, r, b);
}
