// Capturing screen rectangles and putting them back.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/internal/graph_internal.h"

namespace {

// The header holds each side minus one in 16 bits; the pixel limit keeps a bad rectangle
// from exhausting memory.
constexpr int64_t MaxSide = 65536;
// One byte per pixel, so the limit is 67108864 bytes; an 8192 x 8192 image just fits.
constexpr int64_t MaxPixels = int64_t(1) << 26;

struct Extent {
  int64_t w, h;
  bool ok;
};

// The corners may come in either order and both belong to the image: 9 and 0 give a side of 10.
// Differences are taken in 64 bits because two ints can lie further apart than an int holds. The
// side checks must precede the product, since two sides of 2^32 would overflow even 64 bits.
Extent ImageExtent(int x1, int y1, int x2, int y2) {
  const int64_t w = std::abs(int64_t(x2) - x1) + 1, h = std::abs(int64_t(y2) - y1) + 1;
  return {w, h, w <= MaxSide && h <= MaxSide && w * h <= MaxPixels};
}

// The put modes are bitwise, so they work on eight pixels at a time; image bytes are
// masked to palette indices.
constexpr uint64_t Low4 = 0x0F0F0F0F0F0F0F0FULL;

// Bitwise operations carry nothing between bytes, so the same code serves eight packed pixels or a
// single one, in either byte order. NotPut ignores the destination: index 3 becomes 12.
uint64_t Combine(uint64_t d, uint64_t s, int mode) {
  s &= Low4;
  switch (mode) {
  case XORPut: return d ^ s;
  case OrPut: return d | s;
  case AndPut: return d & s;
  case NotPut: return s ^ Low4; // 15 - s
  default: return s;
  }
}

// A row of 19 pixels takes two words of eight and then three single bytes. memcpy is used because
// the row may start at an unaligned address.
template <int Mode> void PutRowIn(uint8_t *dst, const uint8_t *src, int64_t n) {
  int64_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t d, s;
    std::memcpy(&d, dst + i, 8);
    std::memcpy(&s, src + i, 8);
    d = Combine(d, s, Mode);
    std::memcpy(dst + i, &d, 8);
  }
  for (; i < n; ++i) dst[i] = uint8_t(Combine(dst[i], src[i], Mode));
}

void PutRow(uint8_t *dst, const uint8_t *src, int64_t n, int mode) {
  switch (mode) {
  case XORPut: PutRowIn<XORPut>(dst, src, n); break;
  case OrPut: PutRowIn<OrPut>(dst, src, n); break;
  case AndPut: PutRowIn<AndPut>(dst, src, n); break;
  case NotPut: PutRowIn<NotPut>(dst, src, n); break;
  default: PutRowIn<CopyPut>(dst, src, n); break;
  }
}

} // namespace

// Bytes needed for the four header bytes and the pixels, or 0 when the rectangle is over the
// limits; corners (0, 0) and (9, 4) give 54.
unsigned ImageSize(int x1, int y1, int x2, int y2) {
  const Extent e = ImageExtent(x1, y1, x2, y2);
  return e.ok ? unsigned(4 + e.w * e.h) : 0;
}

// An image too large to describe comes back empty.
void GetImage(int x1, int y1, int x2, int y2, Image &img) {
  const Extent e = ImageExtent(x1, y1, x2, y2);
  img.clear();
  if (!e.ok) return;
  img.assign(4 + e.w * e.h, 0);
  // Low byte first: a width of 320 is stored as 319, that is 0x3F, 0x01. Storing the side minus
  // one lets 65536 fit in 16 bits.
  img[0] = uint8_t((e.w - 1) & 0xFF);
  img[1] = uint8_t((e.w - 1) >> 8);
  img[2] = uint8_t((e.h - 1) & 0xFF);
  img[3] = uint8_t((e.h - 1) >> 8);
  const int64_t left = std::min(x1, x2) + int64_t(gSet.view.x1);
  const int64_t top = std::min(y1, y2) + int64_t(gSet.view.y1);
  // Capture is bounded by the screen, not by the clip. Pixels off the screen keep the zero from
  // assign, so the image always has its full size.
  const int64_t from = std::max<int64_t>(left, 0),
                to = std::min<int64_t>(left + e.w - 1, ScreenWidth - 1);
  if (from > to) return;
  for (int64_t row = 0; row < e.h; ++row) {
    const int64_t y = top + row;
    if (y < 0 || y >= ScreenHeight) continue;
    std::memcpy(&img[4 + row * e.w + (from - left)], &gScreen[y][from], to - from + 1);
  }
}

// A truncated image draws nothing.
void PutImage(int x, int y, const Image &img, int mode) {
  if (img.size() < 4) return;
  const int64_t w = (img[0] | img[1] << 8) + 1, h = (img[2] | img[3] << 8) + 1;
  // The header's sides must be backed by real bytes, or the row copies below would read past the
  // end; surplus bytes are ignored.
  if (int64_t(img.size()) < 4 + w * h) return;
  const ClipRect clip = DrawClip();
  const int64_t left = x + int64_t(gSet.view.x1), top = y + int64_t(gSet.view.y1);
  const int64_t from = std::max<int64_t>(left, clip.x1),
                to = std::min<int64_t>(left + w - 1, clip.x2);
  const int64_t rowFrom = std::max<int64_t>(top, clip.y1);
  const int64_t rowTo = std::min<int64_t>(top + h - 1, clip.y2);
  if (from > to || rowFrom > rowTo) return;
  for (int64_t sy = rowFrom; sy <= rowTo; ++sy) {
    // Both offsets skip what the clip cut off: an image whose left is -5 against a clip edge of 0
    // starts at its column 5.
    PutRow(&gScreen[sy][from], &img[4 + (sy - top) * w + (from - left)], to - from + 1, mode);
  }
  MarkDirty(from, rowFrom, to, rowTo);
}
