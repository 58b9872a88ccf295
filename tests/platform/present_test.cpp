#include "platform/graph/present.h"

#include <gtest/gtest.h>
#include <vector>

#include "platform/graph/graph.h"

namespace {

// Every colour at every place of the 8-pixel blocks, for lengths and start offsets that
// leave odd tails.
TEST(Present, IndexedPixelsBecomeOpaquePaletteColours) {
  for (size_t n : {0, 1, 7, 8, 9, 16, 17, 100}) {
    for (size_t offset : {0, 1, 3}) {
      std::vector<uint8_t> src(offset + n);
      for (size_t i = 0; i < n; i++) src[offset + i] = static_cast<uint8_t>((i * 5 + n) % 16);
      std::vector<uint32_t> dst(offset + n + 1, 0x12345678u);
      IndexedToArgb(src.data() + offset, dst.data() + offset, n);
      for (size_t i = 0; i < n; i++)
        ASSERT_EQ(dst[offset + i], 0xFF000000u | Palette[src[offset + i]])
            << "n " << n << " offset " << offset << " pixel " << i;
      EXPECT_EQ(dst[offset + n], 0x12345678u) << "written past the end, n " << n;
    }
  }
}

} // namespace
