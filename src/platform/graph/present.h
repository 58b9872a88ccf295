// Turning the indexed framebuffer into the window's pixels.
#pragma once
#include <cstddef>
#include <cstdint>

// n indexed pixels -> n 32-bit pixels 0xAARRGGBB of the standard palette.
void IndexedToArgb(const uint8_t *src, uint32_t *dst, size_t n);
