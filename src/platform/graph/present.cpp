#include "platform/graph/present.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/graph/graph.h"

// Two pixels are looked up and stored as one 64-bit word, the first in the low half.
static_assert(std::endian::native == std::endian::little);

namespace {
uint32_t Argb(int c) {
  return 0xFF000000u | Palette[c & 15];
}

// Entry a | b << 4 holds the pixels of colours a and b.
std::array<uint64_t, 256> PairTable() {
  std::array<uint64_t, 256> t{};
  for (size_t i = 0; i < t.size(); i++) t[i] = Argb(int(i)) | uint64_t(Argb(int(i >> 4))) << 32;
  return t;
}
} // namespace

void IndexedToArgb(const uint8_t *src, uint32_t *dst, size_t n) {
  static const std::array<uint64_t, 256> pairs = PairTable();
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t s;
    std::memcpy(&s, src + i, 8);
    s &= 0x0F0F0F0F0F0F0F0Full;
    s |= s >> 4; // byte 2k now holds colour 2k | colour 2k+1 << 4
    uint64_t out[4] = {pairs[s & 0xFF], pairs[(s >> 16) & 0xFF], pairs[(s >> 32) & 0xFF],
                       pairs[(s >> 48) & 0xFF]};
    std::memcpy(dst + i, out, sizeof out);
  }
  for (; i < n; i++) dst[i] = Argb(src[i]);
}
